// Units of measurement: representation, algebra and queries.
#include "kernel/units/XkUnit.h"

#include "foundation/XkSimpleType.h"
#include "kernel/units/XkUnitDefinition.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

using Factor = XkUnit::RUnit::Factor;
using Factors = XkUnit::RUnit::Factors;
using Terms = XkUnit::RUnit::Terms;
using FactorsBase = XkUnit::RUnit::FactorsBase;

constexpr double c_RaiseTolerance = 1e-6;

// Scales and offsets follow the real element kind: the empty value is any
// positive quiet NaN, the indefinite value the negative quiet NaN.
uint64_t Bits(double x)
{
    return std::bit_cast<uint64_t>(x);
}
bool IsEmpty(double x)
{
    return (Bits(x) >> 51) == 0x0FFF;
}
bool IsQuietNaN(double x)
{
    return ((Bits(x) >> 51) & 0x0FFF) == 0x0FFF;
}
const double c_Empty = std::bit_cast<double>(UINT64_C(0x7FF8000000000000));

// Equal numbers, or the same special value (quiet NaNs whose first 16 bits
// agree, sign included).
bool SameReal(double a, double b)
{
    if (a == b)
        return true;
    return IsQuietNaN(a) && IsQuietNaN(b) && (Bits(a) >> 48) == (Bits(b) >> 48);
}

double ScaleProduct(double a, double b)
{
    if (IsEmpty(a) || IsEmpty(b))
        return c_Empty;
    return a * b;
}

double ScaleQuotient(double a, double b)
{
    if (!std::isnan(a) && IsEmpty(b))
        return a / 0.0;
    return a / b;
}

// The order of reals in the order of units: numbers by value, an empty value
// before anything that is not empty, every other NaN pair tied.
int CompareReals(double a, double b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    const bool emptyA = IsEmpty(a);
    const bool emptyB = IsEmpty(b);
    if (emptyA && !emptyB)
        return -1;
    if (emptyB && !emptyA)
        return 1;
    return 0;
}

int CompareLists(const FactorsBase& a, const FactorsBase& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const XkUnit::UnitId idA = a[i].Id();
        const XkUnit::UnitId idB = b[i].Id();
        if (idA != idB)
            return idA < idB ? -1 : 1;
        if (a[i].m_Power != b[i].m_Power)
            return a[i].m_Power < b[i].m_Power ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A power times a real exponent: the nearest whole number when within the
// tolerance of one, else truncated toward zero.
int RaisedPower(int power, double exponent)
{
    const double raised = power * exponent;
    const double nearest = std::floor(raised + 0.5);
    if (std::fabs(raised - nearest) <= c_RaiseTolerance)
        return static_cast<int>(nearest);
    return static_cast<int>(std::trunc(raised));
}

// The compiled unit behind a factor or term; null when its definition has none.
const XkUnit::RUnit* UnitOf(const Factor& factor)
{
    return factor.m_Definition->UnitPtr().Get();
}

// A numeric term stands for a unit without factors (percent, per mille).
bool IsNumeric(const Factor& term)
{
    const XkUnit::RUnit* unit = UnitOf(term);
    return unit && unit->GetFactors().isEmpty();
}

XkUnit Make(bool asWritten, Terms terms, Factors factors, double scale, double offset, bool point)
{
    return XkUnit(
        XkPtr<XkUnit::RUnit>(new XkUnit::RUnit(asWritten, std::move(terms), std::move(factors), scale, offset, point)));
}

const char c_NoCurrency[4] = { 0, 0, 0, 0 };

} // namespace

// ---------------------------------------------------------------------------
// Factor and factor lists

XkUnit::UnitId XkUnit::RUnit::Factor::Id() const
{
    return m_Definition->UnitId();
}

bool XkUnit::RUnit::Factor::IsCurrency() const
{
    return m_Definition->IsCurrency();
}

bool XkUnit::RUnit::Factor::operator<(const Factor& other) const
{
    const UnitId id = Id();
    const UnitId otherId = other.Id();
    return id < otherId || (id == otherId && m_Power < other.m_Power);
}

void XkUnit::RUnit::FactorsBase::Raise(const double& exponent)
{
    for (Factor& factor : *this)
        factor.m_Power = RaisedPower(factor.m_Power, exponent);
}

bool XkUnit::RUnit::FactorsBase::CanRaise(const double& exponent) const
{
    return std::all_of(begin(), end(), [&](const Factor& factor) {
        const double raised = factor.m_Power * exponent;
        return std::fabs(raised - std::floor(raised + 0.5)) <= c_RaiseTolerance;
    });
}

void XkUnit::RUnit::FactorsBase::Sqrt()
{
    for (Factor& factor : *this)
        factor.m_Power /= 2;
}

bool XkUnit::RUnit::FactorsBase::IsSquare() const
{
    return std::all_of(begin(), end(), [](const Factor& factor) { return factor.m_Power % 2 == 0; });
}

void XkUnit::RUnit::FactorsBase::Insert(unsigned int position, const Factor& factor)
{
    insert(static_cast<qsizetype>(position), factor);
}

bool XkUnit::RUnit::FactorsBase::operator==(const FactorsBase& other) const
{
    if (size() != other.size())
        return false;
    return std::equal(begin(), end(), other.begin());
}

bool XkUnit::RUnit::FactorsBase::operator<(const FactorsBase& other) const
{
    return CompareLists(*this, other) < 0;
}

bool XkUnit::RUnit::FactorsBase::HasCurrencyFactor(const XkUnitDefinition*& currency, int& power) const
{
    for (const Factor& factor : *this) {
        if (factor.IsCurrency()) {
            currency = factor.m_Definition;
            power = factor.m_Power;
            return true;
        }
    }
    return false;
}

bool XkUnit::RUnit::FactorsBase::DependsOnCurrency() const
{
    return std::any_of(begin(), end(), [](const Factor& factor) { return factor.IsCurrency(); });
}

bool XkUnit::RUnit::FactorsBase::DefinedInTermsOf(const XkNamedObject& namedUnit) const
{
    return std::any_of(
        begin(), end(), [&](const Factor& factor) { return factor.m_Definition->Owner() == &namedUnit; });
}

bool XkUnit::RUnit::FactorsBase::CanConvertFlow(const Factors& other, const XkUnitDefinition*& currencyA,
    const XkUnitDefinition*& currencyB, int& currencyPower, int& secondsDifference) const
{
    currencyA = nullptr;
    currencyB = nullptr;
    currencyPower = 0;
    secondsDifference = 0;
    int currencyPowerB = 0;
    int monthsDifference = 0;
    FactorsBase restA;
    FactorsBase restB;
    for (const Factor& factor : *this) {
        if (factor.IsCurrency()) {
            currencyA = factor.m_Definition;
            currencyPower = factor.m_Power;
        } else if (factor.Id() == c_MonthId) {
            monthsDifference -= factor.m_Power;
        } else if (factor.Id() == c_SecondId) {
            secondsDifference -= factor.m_Power;
        } else {
            restA.append(factor);
        }
    }
    for (const Factor& factor : other) {
        if (factor.IsCurrency()) {
            currencyB = factor.m_Definition;
            currencyPowerB = factor.m_Power;
        } else if (factor.Id() == c_MonthId) {
            monthsDifference += factor.m_Power;
        } else if (factor.Id() == c_SecondId) {
            secondsDifference += factor.m_Power;
        } else {
            restB.append(factor);
        }
    }
    if (currencyPowerB != currencyPower)
        return false;
    if (currencyA == currencyB)
        currencyPower = 0;
    return monthsDifference + secondsDifference == 0 && restA == restB;
}

bool XkUnit::RUnit::FactorsBase::MustTrimNumeric() const
{
    int positiveWithFactors = 0;
    bool numericSeen = false;
    for (const Factor& term : *this) {
        if (IsNumeric(term)) {
            if (term.m_Power != 1 || positiveWithFactors > 0 || numericSeen)
                return true;
            numericSeen = true;
        } else if (term.m_Power > 0) {
            if (numericSeen)
                return true;
            ++positiveWithFactors;
        }
    }
    return false;
}

// Factors: sorted by unit id; products and quotients are linear merges that
// drop entries whose power becomes 0.

namespace {

template <class Combine> Factors MergeFactors(const Factors& a, const Factors& b, Combine combine, int rightSign)
{
    Factors result;
    result.reserve(a.size() + b.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const XkUnit::UnitId idA = a[i].Id();
        const XkUnit::UnitId idB = b[j].Id();
        if (idA < idB) {
            result.append(a[i++]);
        } else if (idB < idA) {
            result.append(Factor(rightSign * b[j].m_Power, b[j].m_Definition));
            ++j;
        } else {
            const int power = combine(a[i].m_Power, b[j].m_Power);
            if (power != 0)
                result.append(Factor(power, a[i].m_Definition));
            ++i;
            ++j;
        }
    }
    for (; i < a.size(); ++i)
        result.append(a[i]);
    for (; j < b.size(); ++j)
        result.append(Factor(rightSign * b[j].m_Power, b[j].m_Definition));
    return result;
}

// Terms keep written order: a right entry merges into an earlier entry of the
// same unit (a power of 0 stays), else it is appended.
Terms MergeTerms(const Terms& a, const Terms& b, int rightSign)
{
    Terms result = a;
    result.reserve(a.size() + b.size());
    for (const Factor& term : b) {
        const XkUnit::UnitId id = term.Id();
        auto found = std::find_if(result.begin(), result.end(), [&](const Factor& f) { return f.Id() == id; });
        if (found != result.end())
            found->m_Power += rightSign * term.m_Power;
        else
            result.append(Factor(rightSign * term.m_Power, term.m_Definition));
    }
    return result;
}

} // namespace

XkUnit::RUnit::Factors XkUnit::RUnit::Factors::operator*(const Factors& other) const
{
    return MergeFactors(
        *this, other, [](int a, int b) { return a + b; }, 1);
}

XkUnit::RUnit::Factors XkUnit::RUnit::Factors::operator/(const Factors& other) const
{
    return MergeFactors(
        *this, other, [](int a, int b) { return a - b; }, -1);
}

XkUnit::RUnit::Factors XkUnit::RUnit::Factors::operator^(int power) const
{
    Factors result;
    if (power == 0)
        return result;
    result.reserve(size());
    for (const Factor& factor : *this)
        result.append(Factor(factor.m_Power * power, factor.m_Definition));
    return result;
}

bool XkUnit::RUnit::Factors::Compatible(const Factors& other) const
{
    return FactorsBase::operator==(other);
}

bool XkUnit::RUnit::Factors::Compatible(UnitId id) const
{
    return size() == 1 && front().m_Power == 1 && front().Id() == id;
}

bool XkUnit::RUnit::Factors::CompatibleTime() const
{
    return size() == 1 && front().m_Power == 1 && front().IsTime();
}

bool XkUnit::RUnit::Factors::FactorOf(UnitId id, int& power) const
{
    if (size() != 1 || front().Id() != id)
        return false;
    power = front().m_Power;
    return true;
}

bool XkUnit::RUnit::Factors::FactorOfTime(int& power) const
{
    if (size() != 1 || !front().IsTime())
        return false;
    power = front().m_Power;
    return true;
}

int XkUnit::RUnit::Factors::Order(UnitId id) const
{
    for (const Factor& factor : *this) {
        if (factor.Id() == id)
            return factor.m_Power;
    }
    return 0;
}

int XkUnit::RUnit::Factors::OrderOfTime() const
{
    int order = 0;
    for (const Factor& factor : *this) {
        if (factor.IsTime())
            order += factor.m_Power;
    }
    return order;
}

const char* XkUnit::RUnit::Factors::CurrencyId(int& power) const
{
    if (size() != 1)
        return c_NoCurrency;
    power = front().m_Power;
    return front().m_Definition->CurrencyCode();
}

bool XkUnit::RUnit::Factors::CanConvertCurrency(
    const Factors& other, const char*& codeA, const char*& codeB, int& power) const
{
    if (size() != other.size())
        return false;
    bool recordedA = false;
    bool recordedB = false;
    int powerA = 0;
    int powerB = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    auto recordA = [&] {
        codeA = at(i).m_Definition->CurrencyCode();
        powerA = at(i).m_Power;
        recordedA = true;
        ++i;
    };
    auto recordB = [&] {
        codeB = other.at(j).m_Definition->CurrencyCode();
        powerB = other.at(j).m_Power;
        recordedB = true;
        ++j;
    };
    for (;;) {
        const bool endA = i == size();
        const bool endB = j == other.size();
        if (endA && endB) {
            if (powerA != powerB)
                return false;
            power = powerA;
            return powerA != 0;
        }
        if (endA) {
            if (recordedB || !other.at(j).IsCurrency())
                return false;
            recordB();
        } else if (endB) {
            if (recordedA || !at(i).IsCurrency())
                return false;
            recordA();
        } else if (at(i).Id() == other.at(j).Id()) {
            if (at(i).m_Power != other.at(j).m_Power)
                return false;
            ++i;
            ++j;
        } else if (!recordedA) {
            if (recordedB)
                return false;
            if (at(i).IsCurrency())
                recordA();
            else if (other.at(j).IsCurrency())
                recordB();
            else
                return false;
        } else {
            if (at(i).IsCurrency() || recordedB || !other.at(j).IsCurrency())
                return false;
            recordB();
        }
    }
}

XkUnit::RUnit::Factors XkUnit::RUnit::Factors::ReplaceCurrency(
    const XkUnitDefinition& from, const XkUnitDefinition& to) const
{
    Factors result = *this;
    auto found = std::find_if(
        result.begin(), result.end(), [&](const Factor& factor) { return factor.m_Definition == &from; });
    if (found != result.end()) {
        found->m_Definition = &to;
        std::sort(result.begin(), result.end());
    }
    return result;
}

// ---------------------------------------------------------------------------
// Terms

XkUnit::RUnit::Terms XkUnit::RUnit::Terms::operator*(const Terms& other) const
{
    return MergeTerms(*this, other, 1);
}

XkUnit::RUnit::Terms XkUnit::RUnit::Terms::operator/(const Terms& other) const
{
    return MergeTerms(*this, other, -1);
}

XkUnit::RUnit::Terms XkUnit::RUnit::Terms::operator^(int power) const
{
    Terms result = *this;
    for (Factor& term : result)
        term.m_Power *= power;
    return result;
}

double XkUnit::RUnit::Terms::Scale() const
{
    double scale = 1;
    for (const Factor& term : *this) {
        const RUnit* unit = UnitOf(term);
        // A term without a compiled unit has no known scale.
        const double termScale = unit ? unit->Scale() : c_Empty;
        if (term.m_Power != 0 && IsEmpty(termScale))
            return c_Empty;
        scale *= std::pow(termScale, term.m_Power);
        if (IsEmpty(scale))
            return c_Empty;
    }
    return scale;
}

double XkUnit::RUnit::Terms::Offset() const
{
    if (size() != 1)
        return 0;
    const RUnit* unit = UnitOf(front());
    return unit ? unit->Offset() : 0;
}

void XkUnit::RUnit::Terms::CancelPowers()
{
    if (size() < 2)
        return;
    bool cancelled = false;
    for (qsizetype p = 0; p < size(); ++p) {
        const RUnit* unitP = UnitOf(at(p));
        if (!unitP)
            continue;
        for (qsizetype q = p + 1; q < size(); ++q) {
            const RUnit* unitQ = UnitOf(at(q));
            if (!unitQ || unitQ->IsPoint() != unitP->IsPoint() || !unitP->GetFactors().Compatible(unitQ->GetFactors()))
                continue;
            (*this)[p].m_Power += at(q).m_Power;
            (*this)[q].m_Power = 0;
        }
    }
    for (const Factor& term : *this)
        cancelled = cancelled || term.m_Power == 0;
    if (cancelled)
        removeIf([](const Factor& term) { return term.m_Power == 0; });
}

XkUnit::RUnit::Terms XkUnit::RUnit::Terms::ReplaceCurrency(
    const XkUnitDefinition& from, const XkUnitDefinition& to) const
{
    Terms result;
    result.reserve(size());
    qsizetype first = -1;
    for (const Factor& term : *this) {
        if (term.m_Definition != &from) {
            result.append(term);
        } else if (first < 0) {
            first = result.size();
            result.append(Factor(term.m_Power, &to));
        } else {
            result[first].m_Power += term.m_Power;
        }
    }
    return result;
}

XkUnit::RUnit::Terms XkUnit::RUnit::Terms::TrimNumeric() const
{
    Terms result;
    int positiveCount = 0;
    qsizetype rememberedPosition = -1;
    const XkUnitDefinition* remembered = nullptr;
    for (const Factor& term : *this) {
        if (!IsNumeric(term)) {
            if (term.m_Power != 0) {
                result.append(term);
                if (term.m_Power > 0)
                    ++positiveCount;
            }
        } else if (term.m_Power > 0) {
            if (!remembered && positiveCount == 0) {
                remembered = term.m_Definition;
                rememberedPosition = result.size();
            }
            ++positiveCount;
        }
    }
    if (remembered && positiveCount == 1)
        result.Insert(static_cast<unsigned int>(rememberedPosition), Factor(1, remembered));
    return result;
}

bool XkUnit::RUnit::Terms::IsAllNumeric() const
{
    return !isEmpty() && std::all_of(begin(), end(), IsNumeric);
}

// ---------------------------------------------------------------------------
// RUnit

XkUnit::RUnit::RUnit(bool asWritten, Terms terms, Factors factors, double scale, double offset, bool point) noexcept
    : m_Point(point)
    , m_AsWritten(asWritten)
    , m_Scale(scale)
    , m_Offset(offset)
    , m_Factors(std::move(factors))
    , m_Terms(std::move(terms))
{ }

XkUnit::RUnit::RUnit(
    bool asWritten, const Terms& terms, const Factors& factors, XkReal scale, XkReal offset, bool point)
    : RUnit(asWritten, Terms(terms), Factors(factors), double(scale), double(offset), point)
{ }

XkUnit XkUnit::RUnit::operator*(const RUnit& other) const
{
    return Make(
        false, m_Terms * other.m_Terms, m_Factors * other.m_Factors, ScaleProduct(m_Scale, other.m_Scale), 0, false);
}

XkUnit XkUnit::RUnit::operator/(const RUnit& other) const
{
    return Make(
        false, m_Terms / other.m_Terms, m_Factors / other.m_Factors, ScaleQuotient(m_Scale, other.m_Scale), 0, false);
}

XkUnit XkUnit::RUnit::operator^(int power) const
{
    return Make(false, m_Terms ^ power, m_Factors ^ power, std::pow(m_Scale, static_cast<double>(power)), 0, false);
}

XkUnit XkUnit::RUnit::Raise(const double& exponent) const
{
    Factors factors = m_Factors;
    factors.Raise(exponent);
    Terms terms;
    if (m_Terms.CanRaise(exponent)) {
        terms = m_Terms;
        terms.Raise(exponent);
    } else {
        terms = Terms();
        terms.append(factors);
    }
    return Make(false, std::move(terms), std::move(factors), std::pow(m_Scale, exponent), 0, false);
}

XkUnit XkUnit::RUnit::Sqrt() const
{
    Factors factors = m_Factors;
    factors.Sqrt();
    Terms terms;
    if (m_Terms.IsSquare()) {
        terms = m_Terms;
        terms.Sqrt();
    } else {
        terms.append(factors);
    }
    return Make(false, std::move(terms), std::move(factors), std::sqrt(m_Scale), 0, false);
}

XkUnit XkUnit::RUnit::operator*(double factor) const
{
    return Make(false, m_Terms, m_Factors, ScaleProduct(m_Scale, factor), 0, false);
}

XkUnit XkUnit::RUnit::operator/(double divisor) const
{
    return Make(false, m_Terms, m_Factors, ScaleQuotient(m_Scale, divisor), 0, false);
}

bool XkUnit::RUnit::CanRaise(const double& exponent) const
{
    return !m_Point && m_Factors.CanRaise(exponent);
}

bool XkUnit::RUnit::IsSquare() const
{
    return !m_Point && m_Factors.IsSquare();
}

bool XkUnit::RUnit::IsEq(const RUnit& other, bool ignoreAsWritten) const
{
    return SameReal(m_Scale, other.m_Scale) && SameReal(m_Offset, other.m_Offset) && m_Point == other.m_Point
        && (ignoreAsWritten || m_AsWritten == other.m_AsWritten) && m_Terms == other.m_Terms
        && m_Factors == other.m_Factors;
}

namespace {

int CompareUnits(const XkUnit::RUnit& a, const XkUnit::RUnit& b)
{
    if (a.IsPoint() != b.IsPoint())
        return a.IsPoint() ? 1 : -1;
    if (const int scale = CompareReals(a.Scale(), b.Scale()))
        return scale;
    if (const int offset = CompareReals(a.Offset(), b.Offset()))
        return offset;
    if (a.IsAsWritten() != b.IsAsWritten())
        return a.IsAsWritten() ? 1 : -1;
    if (const int terms = CompareLists(a.GetTerms(), b.GetTerms()))
        return terms;
    return CompareLists(a.GetFactors(), b.GetFactors());
}

} // namespace

bool XkUnit::RUnit::operator<(const RUnit& other) const
{
    return CompareUnits(*this, other) < 0;
}

bool XkUnit::RUnit::operator>(const RUnit& other) const
{
    return CompareUnits(*this, other) > 0;
}

bool XkUnit::RUnit::Atomic() const
{
    return m_Factors.size() == 1 && m_Terms.size() == 1 && m_Factors.front().m_Power == m_Terms.front().m_Power
        && m_Factors.front().Id() == m_Terms.front().Id() && m_Scale == 1 && m_Offset == 0;
}

bool XkUnit::RUnit::IsPercent() const
{
    return !m_Point && m_Scale == 0.01 && m_Factors.isEmpty() && m_Terms.size() == 1 && m_Terms.front().m_Power == 1;
}

bool XkUnit::RUnit::IsNormalTermlessIdentity() const
{
    return m_Scale == 1 && m_Offset == 0 && !m_Point && m_Factors.isEmpty() && m_Terms.isEmpty();
}

bool XkUnit::RUnit::CanDisplaySpecialFormat() const
{
    if (m_Point)
        return m_Factors.Compatible(c_SecondId) || m_Factors.Compatible(c_MonthId);
    if (m_Factors.Compatible(c_SecondId))
        return true;
    return m_Factors.size() == 1 && m_Factors.front().m_Power == 1 && m_Factors.front().IsCurrency();
}

bool XkUnit::RUnit::Compatible(const RUnit& other) const
{
    return m_Point == other.m_Point && m_Factors.Compatible(other.m_Factors);
}

bool XkUnit::RUnit::CompatibleNormal(const RUnit& other) const
{
    return !m_Point && m_Factors.Compatible(other.m_Factors);
}

bool XkUnit::RUnit::Compatible(UnitId id, bool point) const
{
    return m_Point == point && m_Factors.Compatible(id);
}

namespace {

// The ratio test behind IsUnitOverUnit and IsTimeOverTime: no factors, and
// either one term of power 0 or two terms of powers +1 and -1, each written
// in a unit that the predicate accepts.
template <class Accepts> bool IsRatioOf(const XkUnit::RUnit& unit, Accepts accepts)
{
    if (!unit.GetFactors().isEmpty())
        return false;
    const Terms& terms = unit.GetTerms();
    auto termAccepted = [&](const Factor& term) {
        const XkUnit::RUnit* termUnit = UnitOf(term);
        return termUnit && accepts(termUnit->GetFactors());
    };
    if (terms.size() == 1)
        return terms[0].m_Power == 0 && termAccepted(terms[0]);
    if (terms.size() == 2) {
        const int a = terms[0].m_Power;
        const int b = terms[1].m_Power;
        return (a == 1 || a == -1) && a + b == 0 && termAccepted(terms[0]) && termAccepted(terms[1]);
    }
    return false;
}

} // namespace

bool XkUnit::RUnit::IsUnitOverUnit(UnitId id) const
{
    return IsRatioOf(*this, [id](const Factors& factors) { return factors.Compatible(id); });
}

bool XkUnit::RUnit::IsTimeOverTime() const
{
    return IsRatioOf(*this, [](const Factors& factors) { return factors.CompatibleTime(); });
}

int XkUnit::RUnit::OrderOf(const RUnit& other) const
{
    if (other.m_Factors.size() != 1)
        return 0;
    const Factor& factor = other.m_Factors.front();
    return factor.IsTime() ? m_Factors.OrderOfTime() : m_Factors.Order(factor.Id());
}

XkUnit XkUnit::RUnit::ReplaceCurrency(const XkUnitDefinition& from, const XkUnitDefinition& to) const
{
    return Make(
        false, m_Terms.ReplaceCurrency(from, to), m_Factors.ReplaceCurrency(from, to), m_Scale, m_Offset, m_Point);
}

bool XkUnit::RUnit::MustTrimTerms() const
{
    if (m_AsWritten)
        return false;
    return m_Terms.size() > 2 || m_Terms.MustTrimNumeric();
}

XkUnit XkUnit::RUnit::TrimTerms() const
{
    Terms trimmed = m_Terms.TrimNumeric();
    if (!m_Factors.isEmpty())
        trimmed.CancelPowers();
    const double scale = trimmed.Scale();
    const double offset = trimmed.Offset();
    return Make(true, std::move(trimmed), m_Factors, scale, offset, m_Point);
}

// ---------------------------------------------------------------------------
// XkUnit

namespace {

// The two shared units live for the whole process; their first use
// initialises them once, also when two threads race for it.
const XkPtr<XkUnit::RUnit>& SharedDefault()
{
    static const XkPtr<XkUnit::RUnit> unit(new XkUnit::RUnit(true, Terms(), Factors(), 1.0, 0.0, false));
    return unit;
}

const XkPtr<XkUnit::RUnit>& SharedContinuous()
{
    static const XkPtr<XkUnit::RUnit> unit(new XkUnit::RUnit(true, Terms(), Factors(), 0.0, 0.0, false));
    return unit;
}

} // namespace

XkUnit::XkUnit()
    : m_Rep(SharedDefault())
{ }

XkUnit::XkUnit(XkUnitDefinition& definition, XkReal scale, XkReal offset, bool point)
    : m_Rep(new RUnit(
        true, Terms(Factor(1, &definition)), Factors(Factor(1, &definition)), double(scale), double(offset), point))
{ }

XkUnit::XkUnit(XkUnitDefinition& definition, const XkUnit& expressionUnit)
    : m_Rep(new RUnit(true, Terms(Factor(1, &definition)), expressionUnit->GetFactors(), expressionUnit->Scale(),
        expressionUnit->Offset(), expressionUnit->IsPoint()))
{ }

XkUnit::XkUnit(int step, int)
    : m_Rep(step == 0 ? SharedContinuous()
                      : XkPtr<RUnit>(new RUnit(true, Terms(), Factors(), static_cast<double>(step), 0.0, false)))
{ }

XkUnit XkUnit::DefaultUnit()
{
    return XkUnit(SharedDefault());
}

XkUnit XkUnit::ContinuousUnit()
{
    return XkUnit(SharedContinuous());
}

XkUnit XkUnit::operator*(const XkUnit& other) const
{
    return *m_Rep * *other.m_Rep;
}

XkUnit XkUnit::operator/(const XkUnit& other) const
{
    return *m_Rep / *other.m_Rep;
}

XkUnit XkUnit::operator^(int power) const
{
    return *m_Rep ^ power;
}

XkUnit XkUnit::operator^(const double& power) const
{
    return m_Rep->Raise(power);
}

XkUnit XkUnit::Sqrt() const
{
    return m_Rep->Sqrt();
}

XkUnit XkUnit::operator*(XkReal factor) const
{
    return *m_Rep * double(factor);
}

XkUnit XkUnit::operator/(XkReal divisor) const
{
    return *m_Rep / double(divisor);
}

XkUnit XkUnit::AsNormal() const
{
    return Make(false, m_Rep->GetTerms(), m_Rep->GetFactors(), m_Rep->Scale(), 0, false);
}

XkUnit XkUnit::DerivePointUnit(XkReal scale, XkReal offset) const
{
    return Make(true, m_Rep->GetTerms(), m_Rep->GetFactors(), double(scale), double(offset), true);
}

XkUnit XkUnit::DerivePointUnit() const
{
    return Make(true, m_Rep->GetTerms(), m_Rep->GetFactors(), m_Rep->Scale(), 0, true);
}

XkUnit XkUnit::DeriveNormalUnit(XkReal scale) const
{
    return Make(true, m_Rep->GetTerms(), m_Rep->GetFactors(), double(scale), 0, false);
}

XkUnit XkUnit::ScaleToTerms() const
{
    const double termsScale = m_Rep->GetTerms().Scale();
    if (SameReal(m_Rep->Scale(), termsScale))
        return *this;
    return Make(false, m_Rep->GetTerms(), m_Rep->GetFactors(), termsScale, 0, false);
}

bool XkUnit::IsNormalTermlessIdentity() const
{
    return m_Rep == SharedDefault() || m_Rep->IsNormalTermlessIdentity();
}

bool XkUnit::IsNormalFactorlessIdentity() const
{
    if (m_Rep == SharedDefault())
        return true;
    return m_Rep->Scale() == 1 && m_Rep->Offset() == 0 && !m_Rep->IsPoint() && m_Rep->GetFactors().isEmpty();
}

XkUnit XkUnit::TrimTerms() const
{
    if (!m_Rep->MustTrimTerms())
        return *this;
    return m_Rep->TrimTerms();
}

XkUnit XkUnit::ReplaceCurrency(const XkUnitDefinition& from, const XkUnitDefinition& to) const
{
    if (&from == &to || m_Rep.IsNull())
        return *this;
    return m_Rep->ReplaceCurrency(from, to);
}
