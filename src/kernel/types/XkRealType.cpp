// XkRealType: grids and ranges of reals - construction, element access,
// lookup, set relations, union, concatenation and conversion.
#include "kernel/types/XkRealType.h"

#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
// Real arithmetic of the element kind: an empty operand of a sum counts as
// 0, an indefinite one wins; a product with an empty factor is empty.
XkReal RealAdd(XkReal a, XkReal b)
{
    a += b;
    return a;
}

XkReal RealSub(XkReal a, XkReal b)
{
    a -= b;
    return a;
}

XkReal RealMul(XkReal a, XkReal b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::Empty;
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::Indefinite;
    const double product = double(a) * double(b);
    return XkReal::IsNaN(product) ? XkReal::Indefinite : XkReal(product);
}

bool Same(XkReal a, XkReal b)
{
    return XkElementTraits<XkReal>::Same(a, b);
}

// a comes before b in the real subset order: numbers by value, empty-coded
// reals before every number.
bool Before(XkReal a, XkReal b)
{
    return XkReal::CmpLt(a, b);
}

bool IsSecondPoint(const XkUnit& unit)
{
    return !unit.IsNull() && unit->Compatible(XkUnit::c_SecondId, true);
}

bool IsMonthPoint(const XkUnit& unit)
{
    return !unit.IsNull() && unit->Compatible(XkUnit::c_MonthId, true);
}

double MonthOf(XkReal time)
{
    return XkMonth(XkTime(double(time))).Value();
}

double TimeOf(XkReal month)
{
    return XkTime(XkMonth(double(month))).Value();
}

// Two integer codes in the order test of a lower bound: three-valued when
// either is special, else plain.
bool CountLtEq(XkInteger a, XkInteger b)
{
    if (a.IsSpecial() || b.IsSpecial())
        return int(XkInteger::HardIsLtEq(a, b)) == 1;
    return int(a) <= int(b);
}

// The smaller (or larger) of two reals; when they are unordered an
// empty-coded one gives way to the other, otherwise indefinite.
XkReal Extreme(XkReal a, XkReal b, bool larger)
{
    if (double(a) < double(b))
        return larger ? b : a;
    if (double(b) < double(a) || double(a) == double(b))
        return larger ? a : b;
    if (XkReal::IsEmptyCoded(a))
        return b;
    if (XkReal::IsEmptyCoded(b))
        return a;
    return XkReal::Indefinite;
}
// The union of two types listed as explicit subsets; null when either
// cannot list its elements.
XkConstPtr<XkType> RealSubsetUnion(const XkType& a, const XkType& b)
{
    const XkConstPtr<XkType> left = a.AsSubset();
    const XkConstPtr<XkType> right = b.AsSubset();
    if (!left || !right)
        return {};
    return *left | *right;
}
} // namespace

// ---- Construction ----------------------------------------------------------

XkRealType::XkRealType(
    const XkUnit& unit, const XkReal& first, const XkUnit& step, const XkInteger& count, XkTypeCategory category)
    : m_First(first)
    , m_Last(XkReal::PlusInfinity)
    , m_Step(step.IsNull() ? XkUnit::ContinuousUnit() : step)
    , m_Count(count)
    , m_Unit(unit)
    , m_Category(category == OwnCategory ? Fixpoints : category)
{
    BindStepFunctions();
    if (!m_Count.IsSpecial())
        m_Last = At(XkInteger::Sub(m_Count, 1));
}

XkRealType::XkRealType(
    const XkUnit& unit, const XkReal& first, const XkReal& last, const XkUnit& step, XkTypeCategory category)
    : m_First(first)
    , m_Last(last)
    , m_Step(step.IsNull() ? XkUnit::ContinuousUnit() : step)
    , m_Count(XkInteger::PlusInfinity)
    , m_Unit(unit)
    , m_Category(category == OwnCategory ? Fixpoints : category)
{
    BindStepFunctions();
    // Without a step length there are no points to count: the type is the
    // continuous range from first to last (dividing by the zero step would
    // make every such range end at its first value).
    if (StepLength() == 0)
        return;
    const XkReal position = RealAdd(PointPosition(last), 1.5);
    m_Count = XkInteger(XkReal(std::floor(double(position))));
    if (!m_Count.IsSpecial())
        m_Last = At(XkInteger::Sub(m_Count, 1));
}

XkRealType::XkRealType(const XkUnit& unit, const XkReal& first, const XkReal& last, const XkUnit& step,
    const XkInteger& count, XkTypeCategory category)
    : m_First(first)
    , m_Last(last)
    , m_Step(step.IsNull() ? XkUnit::ContinuousUnit() : step)
    , m_Count(count)
    , m_Unit(unit)
    , m_Category(category == OwnCategory ? Fixpoints : category)
{
    BindStepFunctions();
}

XkRealType::~XkRealType()
{
    if (const XkType* cache = m_UnconstrainedCache.load(std::memory_order_acquire))
        cache->Release();
}

void XkRealType::BindStepFunctions()
{
    if (m_Step->Compatible(XkUnit::c_MonthId, false) && IsSecondPoint(m_Unit)) {
        m_OrdinalFunction = &XkRealType::OrdinalMonth;
        m_ValueFunction = &XkRealType::ValueMonth;
    } else if (m_Step->Compatible(XkUnit::c_SecondId, false) && IsMonthPoint(m_Unit)) {
        m_OrdinalFunction = &XkRealType::OrdinalSecond;
        m_ValueFunction = &XkRealType::ValueSecond;
    } else {
        m_OrdinalFunction = &XkRealType::OrdinalEquidistant;
        m_ValueFunction = &XkRealType::ValueEquidistant;
    }
}

namespace {
bool IsPlainShortcut(const XkUnit& unit, const XkReal& first, const XkUnit& step, const XkInteger& count)
{
    return !unit.IsNull() && unit.IsNormalFactorlessIdentity() && XkReal::IsAbnormal(first) && step.IsNull()
        && count.IsSpecial();
}
} // namespace

XkConstPtr<XkType> XkRealType::Create(
    const XkUnit& unit, const XkReal& first, const XkUnit& step, const XkInteger& count, XkTypeCategory category)
{
    if (IsPlainShortcut(unit, first, step, count))
        return NativeBase();
    return new XkRealType(unit, first, step, count, category);
}

XkConstPtr<XkType> XkRealType::Create(const XkUnit& unit, const XkReal& first, const XkReal& last, const XkUnit& step,
    const XkInteger& count, XkTypeCategory category)
{
    if (IsPlainShortcut(unit, first, step, count) && XkReal::IsAbnormal(last))
        return NativeBase();
    return new XkRealType(unit, first, last, step, count, category);
}

const XkRealType* XkRealType::NativeBase()
{
    // Built once on first use (thread-safe static initialisation) and kept
    // for the life of the process by its own reference.
    static const XkRealType* const base = [] {
        auto* type = new XkRealType(
            XkUnit::DefaultUnit(), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
        type->AddRef();
        return type;
    }();
    return base;
}

const XkValue& XkRealType::Zero()
{
    static const XkValue value = NativeBase()->CreateValueFromReal(0.0);
    return value;
}

const XkValue& XkRealType::One()
{
    static const XkValue value = NativeBase()->CreateValueFromReal(1.0);
    return value;
}

const XkValue& XkRealType::Indefinite()
{
    static const XkValue value = NativeBase()->CreateValueFromReal(XkReal::Indefinite);
    return value;
}

XkConstPtr<XkType> XkRealType::CreateWithNewUnit(const XkUnit& unit) const
{
    return new XkRealType(unit, m_First, m_Last, m_Step, m_Count, m_Category);
}

XkConstPtr<XkType> XkRealType::UnboundedOf(const XkUnit& unit)
{
    return Create(unit, XkReal::MinusInfinity, XkUnit(XkPtr<XkUnit::RUnit>()), XkInteger::PlusInfinity, Fixpoints);
}

XkConstPtr<XkType> XkRealType::WithCategory(XkTypeCategory category) const
{
    if (m_Category == category)
        return this;
    return new XkRealType(m_Unit, m_First, m_Last, m_Step, m_Count, category);
}

// ---- Step functions --------------------------------------------------------

double XkRealType::StepLength() const
{
    const double s = m_Step->Scale();
    return XkReal::IsEmptyCoded(s) ? 0.0 : s;
}

// A grid without a step length has no positions: every value would divide
// by zero.
XkReal XkRealType::DivideByStep(XkReal difference) const
{
    const double s = StepLength();
    if (s == 0 || XkReal::IsNaN(s))
        return XkReal::Empty;
    return double(difference) / s;
}

XkReal XkRealType::OrdinalEquidistant(XkReal x) const
{
    return DivideByStep(RealSub(x, m_First));
}

XkReal XkRealType::OrdinalMonth(XkReal x) const
{
    return DivideByStep(XkMonth(MonthOf(x)).Sub(XkMonth(MonthOf(m_First))).Value());
}

XkReal XkRealType::OrdinalSecond(XkReal x) const
{
    return DivideByStep(XkTime(TimeOf(x)).Sub(XkTime(TimeOf(m_First))).Value());
}

XkReal XkRealType::ValueEquidistant(int i) const
{
    return RealAdd(m_First, RealMul(double(i), m_Step->Scale()));
}

XkReal XkRealType::ValueMonth(int i) const
{
    return TimeOf(RealAdd(MonthOf(m_First), RealMul(double(i), m_Step->Scale())));
}

XkReal XkRealType::ValueSecond(int i) const
{
    return MonthOf(RealAdd(TimeOf(m_First), RealMul(double(i), m_Step->Scale())));
}

// ---- Members answered from the fields --------------------------------------

bool XkRealType::HasOrdinals() const
{
    return !XkReal::IsAbnormal(m_First) && XkReal::IsPositiveFinite(StepLength());
}

bool XkRealType::Constrained() const
{
    return !m_Count.IsSpecial() || !XkReal::IsAbnormal(m_First) || !XkReal::IsAbnormal(m_Last);
}

int XkRealType::Cardinality() const
{
    return m_Category == Fixpoints ? int(m_Count) : int(XkInteger::Sub(m_Count, 1));
}

XkConstPtr<XkType> XkRealType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

XkReal XkRealType::NativeLast() const
{
    if (m_Category == Fixpoints || m_Count.IsSpecial())
        return m_Last;
    return At(Cardinality() - 1);
}

XkReal XkRealType::LastPoint() const
{
    return m_Count.IsSpecial() ? m_Last : At(int(m_Count) - 1);
}

XkValue XkRealType::Scalar(XkReal x) const
{
    return XkValue(new XkScalarValue<XkReal>(*this, x));
}

XkValue XkRealType::operator[](unsigned i) const
{
    return Scalar(At(int(i)));
}

XkValue XkRealType::Min() const
{
    return XkReal::IsAbnormal(m_First) ? Scalar(XkReal::Minimum) : First();
}

XkValue XkRealType::Max() const
{
    return XkReal::IsAbnormal(m_Last) ? Scalar(XkReal::Maximum) : Last();
}

XkValue XkRealType::First() const
{
    return Scalar(m_First);
}

XkValue XkRealType::Last() const
{
    return Scalar(NativeLast());
}

XkValue XkRealType::Stop() const
{
    return Scalar(m_Last);
}

// ---- Shape and category ----------------------------------------------------

const XkType* XkRealType::Unconstrained() const
{
    if (double(m_First) == XkReal::NativeMinusInfinity && int(m_Count) == XkElementCode::PlusInfinity
        && double(m_Last) == XkReal::NativePlusInfinity)
        return this;
    if (const XkType* cache = m_UnconstrainedCache.load(std::memory_order_acquire))
        return cache;
    // Two threads may build the type at once: the first to publish wins and
    // the other drops its own, so the cache holds exactly one reference.
    XkConstPtr<XkType> candidate = UnboundedOf(m_Unit);
    const XkType* expected = nullptr;
    candidate->AddRef();
    if (m_UnconstrainedCache.compare_exchange_strong(expected, candidate.Get(), std::memory_order_acq_rel)) {
        return candidate.Get();
    }
    candidate->Release();
    return expected;
}

XkConstPtr<XkType> XkRealType::WithTrimmedUnit() const
{
    const XkUnit trimmed = m_Unit.TrimTerms();
    if (trimmed.IsSame(m_Unit))
        return this;
    return CreateWithNewUnit(trimmed);
}

XkReal XkRealType::ShiftedByHalfStep() const
{
    const double half = m_Step->Scale() / 2;
    if (m_OrdinalFunction == &XkRealType::OrdinalMonth)
        return TimeOf(RealAdd(MonthOf(m_First), half));
    if (m_OrdinalFunction == &XkRealType::OrdinalSecond)
        return XkMonth(double(m_First)).Add(XkTimeSpan(half)).Value();
    return RealAdd(m_First, half);
}

XkConstPtr<XkType> XkRealType::AsMidpoints() const
{
    return Create(m_Unit, ShiftedByHalfStep(), m_Step, m_Count, m_Category);
}

XkConstPtr<XkType> XkRealType::AsIntervals() const
{
    return WithCategory(Intervals);
}

XkConstPtr<XkType> XkRealType::AsIntervalsGrow() const
{
    if (m_Category == Intervals)
        return this;
    const XkInteger count = XkInteger::Add(m_Count, 1);
    const XkReal last = m_Count.IsSpecial() ? m_Last : At(m_Count);
    return new XkRealType(m_Unit, m_First, last, m_Step, count, Intervals);
}

XkConstPtr<XkType> XkRealType::AsFixpoints() const
{
    return WithCategory(Fixpoints);
}

XkConstPtr<XkType> XkRealType::AsStages() const
{
    return WithCategory(Stages);
}

XkConstPtr<XkType> XkRealType::AsLockedStages() const
{
    return WithCategory(LockedStages);
}

// ---- Element objects -------------------------------------------------------

XkValueElement XkRealType::CreateElement(int i) const
{
    return XkValueElement(new XkElement<XkReal>(At(i)));
}

XkValueElement XkRealType::CreateEmptyElement() const
{
    return XkValueElement(new XkElement<XkReal>(XkReal::Empty));
}

// ---- Steps and element access ----------------------------------------------

void XkRealType::StepAt(int i, XkReal& step) const
{
    step = RealSub(At(i + 1), At(i));
}

void XkRealType::StepAt(int i, XkValue& step) const
{
    XkReal x;
    StepAt(i, x);
    if (step.IsNull()) {
        step = DistanceType()->CreateValueFromReal(x);
        return;
    }
    step = step->UnsharedValue();
    *step = x;
}

void XkRealType::StepAt(int i, XkValue::RValue& step) const
{
    XkReal x;
    StepAt(i, x);
    step = x;
}

void XkRealType::ValueAt(int i, XkReal& element) const
{
    element = At(i);
}

void XkRealType::ValueAt(int i, XkValue& value) const
{
    XkStoreElement(value, XkReal(At(i)), [this](XkReal x) { return Scalar(x); });
}

void XkRealType::ValueAt(int i, XkValue::RValue& value) const
{
    value = At(i);
}

XkValue XkRealType::EndValueAt(int i) const
{
    return Scalar(At(i + 1));
}

void XkRealType::EndValueAt(int i, XkReal& element) const
{
    element = At(i + 1);
}

void XkRealType::MidValueAt(int i, XkReal& element) const
{
    const XkReal sum = RealAdd(At(i), At(i + 1));
    element = XkReal::IsEmptyCoded(sum) ? XkReal::Empty : XkReal(double(sum) / 2);
}

XkValue XkRealType::MidValueAt(int i) const
{
    XkReal middle;
    MidValueAt(i, middle);
    return Scalar(middle);
}

XkValue XkRealType::ValueAt(double x, XkLookupOption option) const
{
    const int n = Cardinality();
    const int mode = option & LookupMatchMask;
    // Positions between -1 and 0 have the integer part 0.
    if (!std::isnan(x) && x > -1.0 && x < double(n)) {
        const int i = int(x);
        const double f = x - i;
        if (f == 0)
            return Scalar(At(i));
        switch (mode) {
        case LookupUpper:
            if (i + 1 < n)
                return Scalar(At(i + 1));
            break;
        case LookupLower:
            return Scalar(At(i));
        case LookupInterpolate:
            if (i + 1 < n)
                return Scalar(RealAdd(RealMul(1 - f, At(i)), RealMul(f, At(i + 1))));
            break;
        default:
            return Scalar(XkReal::Empty);
        }
    }
    if (x < 0) {
        switch ((option >> 4) & 3) {
        case 2:
            return First();
        case 1:
            if (n < 2)
                return First();
            return Scalar(RealAdd(RealMul(1 - x, At(0)), RealMul(x, At(1))));
        default:
            return Scalar(XkReal::Empty);
        }
    }
    switch ((option >> 6) & 3) {
    case 2:
        return Scalar(At(n - 1));
    case 1: {
        if (n < 2)
            return Scalar(At(n - 1));
        const double h = x - (n - 1);
        return Scalar(RealSub(RealMul(1 + h, At(n - 1)), RealMul(h, At(n - 2))));
    }
    default:
        return Scalar(XkReal::Empty);
    }
}

// ---- Step types ------------------------------------------------------------

XkConstPtr<XkType> XkRealType::DistanceType() const
{
    if (m_Step->Compatible(*m_Unit.AsNormal()))
        return UnboundedOf(m_Step.ScaleToTerms());
    return UnboundedOf(m_Unit.AsNormal().ScaleToTerms());
}

XkConstPtr<XkType> XkRealType::StepType() const
{
    return UnboundedOf(m_Step.ScaleToTerms());
}

bool XkRealType::EquidistantSteps() const
{
    return m_Step->Compatible(*m_Unit.AsNormal());
}

bool XkRealType::StepIs(const XkValue& step) const
{
    if (step.IsNull() || step->Type().Family() != RealFamily)
        return false;
    return m_Step->Compatible(*step->Type().Unit()) && int(XkReal::IsEq(step->Real(), StepLength())) == 1;
}

// ---- Search, ordinals and lookup -------------------------------------------

int XkRealType::Ordinal(XkReal x) const
{
    const double position = PointPosition(x);
    if (!(position > -2.0 && position < 2147483647.0))
        return -1;
    int i = int(position);
    double f = position - i;
    if (f < 0) {
        i -= 1;
        f += 1;
    }
    if (f > 0.999999) {
        i += 1;
        f = 0;
    }
    return i >= 0 && f < 1e-6 && i < Cardinality() ? i : -1;
}

XkReal XkRealType::LowerBoundAndOrdinal(XkReal x, int& ordinal) const
{
    ordinal = -1;
    const XkReal position = PointPosition(x);
    // No step: no point to bound a value by.
    if (XkReal::IsNaN(position) && !XkReal::IsEmptyCoded(x))
        return XkReal::Empty;
    XkInteger k(XkReal(std::floor(double(RealAdd(position, 1e-5)))));
    const XkInteger limit = m_Category == Fixpoints ? m_Count : XkInteger::Sub(m_Count, 1);
    if (CountLtEq(limit, k))
        k = XkInteger::Sub(limit, 1);
    if (!CountLtEq(0, k) || k.IsSpecial())
        return XkReal::Empty;
    ordinal = k;
    return At(k);
}

XkReal XkRealType::LowerBound(XkReal element) const
{
    int ordinal;
    return LowerBoundAndOrdinal(element, ordinal);
}

XkValue XkRealType::LowerBound(const XkValue& value) const
{
    return Scalar(LowerBound(XkElementOf<XkReal>(value)));
}

int XkRealType::OrdinalLowerBound(XkReal element) const
{
    int ordinal;
    LowerBoundAndOrdinal(element, ordinal);
    return ordinal;
}

bool XkRealType::Contains(XkReal x) const
{
    if (XkReal::IsNaN(x))
        return XkReal::IsEmptyCoded(x);
    if (Countable())
        return Ordinal(x) >= 0;
    if (!XkReal::IsAbnormal(m_First) && !(double(x) + 1e-12 > double(m_First)))
        return false;
    if (XkReal::IsAbnormal(m_Last))
        return true;
    return double(x) < double(NativeLast()) + 1e-12;
}

bool XkRealType::Contains(const XkValue& value) const
{
    return Contains(XkElementOf<XkReal>(value));
}

bool XkRealType::Contains(const void* array, unsigned count) const
{
    const auto* elements = static_cast<const XkReal*>(array);
    const bool firstFinite = !XkReal::IsAbnormal(m_First);
    const bool lastFinite = !XkReal::IsAbnormal(m_Last);
    if (!Countable() && !firstFinite && (count == 0 || !lastFinite))
        return true;
    for (unsigned i = 0; i < count; ++i) {
        const XkReal x = elements[i];
        if (XkReal::IsEmptyCoded(x))
            continue;
        bool member;
        if (Countable())
            member = Ordinal(x) >= 0;
        else if (!firstFinite)
            member = int(XkReal::IsLtEq(x, m_Last)) == 1;
        else if (!lastFinite)
            member = int(XkReal::IsLtEq(m_First, x)) == 1;
        else
            member = int(XkLogical::And(XkReal::IsLtEq(m_First, x), XkReal::IsLtEq(x, m_Last))) == 1;
        if (!member)
            return false;
    }
    return true;
}

QList<XkValue> XkRealType::NonMembers(const void* array, unsigned count) const
{
    const auto* elements = static_cast<const XkReal*>(array);
    const bool firstFinite = !XkReal::IsAbnormal(m_First);
    const bool lastFinite = !XkReal::IsAbnormal(m_Last);
    const double lower = double(m_First) - 1e-12;
    const double upper = double(NativeLast()) + 1e-12;
    // A range open above lists its non-members in input order.
    const bool inInputOrder = !Countable() && firstFinite && !lastFinite;
    QList<XkValue> nonMembers;
    for (unsigned i = 0; i < count && nonMembers.size() < 10; ++i) {
        const XkReal x = elements[i];
        if (XkReal::IsEmptyCoded(x))
            continue;
        bool outside;
        if (Countable())
            outside = Ordinal(x) == -1;
        else if (firstFinite && lastFinite)
            outside = !(double(x) >= lower && double(x) <= upper);
        else if (firstFinite)
            outside = !(double(x) >= lower);
        else if (lastFinite)
            outside = !(double(x) <= upper);
        else
            outside = false;
        if (!outside)
            continue;
        if (inInputOrder)
            nonMembers.append(Scalar(x));
        else
            XkValue::InsertSorted(nonMembers, Scalar(x));
    }
    return nonMembers;
}

XkReal XkRealType::RealOrdinalEx(XkReal element, int option, int count) const
{
    const XkReal position = PointPosition(element);
    // A grid without a step answers no position.
    if (StepLength() == 0)
        return XkReal::Empty;
    return RealOrdinalHelper(position, count, option);
}

void XkRealType::ElementPositionsInOther(const XkType& other, QVector<int>& positions) const
{
    if (Cardinality() > other.Cardinality()) {
        for (int a = other.Cardinality() - 1; a >= 0; --a) {
            const int k = Ordinal(other.RealAt(a));
            if (k >= 0)
                positions[k] = a;
        }
    } else {
        for (int i = Cardinality() - 1; i >= 0; --i)
            positions[i] = other.Ordinal(At(i));
    }
}

// ---- Growth ----------------------------------------------------------------

XkConstPtr<XkType> XkRealType::GrowHead(unsigned n) const
{
    if (n == 0)
        return this;
    const XkInteger count = XkInteger::Add(m_Count, XkInteger(n));
    if (count.IsSpecial())
        return {};
    return new XkRealType(m_Unit, At(-int(n)), m_Step, count, m_Category);
}

XkConstPtr<XkType> XkRealType::GrowTail(unsigned n) const
{
    if (n == 0)
        return this;
    const XkInteger count = XkInteger::Add(m_Count, XkInteger(n));
    if (count.IsSpecial())
        return {};
    return new XkRealType(m_Unit, m_First, m_Step, count, m_Category);
}

XkConstPtr<XkType> XkRealType::Append(const XkType& other) const
{
    if (!Countable() || !other.Countable())
        return {};
    const int m = Cardinality();
    const int d = other.Cardinality();
    if (d == 0)
        return this;
    if (m == 0)
        return &other;
    if (other.Family() != RealFamily)
        return {};
    // The other's elements must all come after this type's last element.
    const XkReal nativeLast = NativeLast();
    const auto follows = [&nativeLast](XkReal next) {
        return double(next) > double(nativeLast) || (!XkReal::IsNaN(next) && XkReal::IsEmptyCoded(nativeLast));
    };
    QVector<XkReal> points;
    points.reserve(m + d + 1);
    for (int i = 0; i < m; ++i)
        points.append(At(i));
    if (other.IsSubset()) {
        // The subset's end boundary stays when both are interval types.
        const QVector<XkReal>& tail = other.CastToRealSubset()->Elements();
        if (!follows(tail.first()))
            return {};
        const int h = d + (m_Category != Fixpoints && other.IsInterval() ? 1 : 0);
        points.append(tail.mid(0, h));
        return new XkSubsetType<XkReal>(*this, points, m_Category, nullptr);
    }
    const XkRealType& grid = *other.CastToReal();
    if (!follows(grid.m_First))
        return {};
    const int w = d + (m_Category != Fixpoints ? 1 : 0);
    if (Same(At(m), grid.m_First) && *m_Step == *grid.m_Step)
        return new XkRealType(m_Unit, m_First, m_Step, XkInteger(m + w), m_Category);
    for (int i = 0; i < w; ++i)
        points.append(grid.At(i));
    return new XkSubsetType<XkReal>(*this, points, m_Category, nullptr);
}

// ---- Value and type factories ----------------------------------------------

XkValue XkRealType::CreateValue() const
{
    return Scalar(XkReal::Empty);
}

XkValue XkRealType::CreateValue(XkReal x) const
{
    return Scalar(x);
}

XkValue XkRealType::CreateValue(const XkValueElement& element) const
{
    return Scalar(XkElementOf<XkReal>(element));
}

XkValue XkRealType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return Scalar(XkReal::Empty);
    return XkValue(new XkArrayValue<XkReal>(*this, dimensions));
}

XkValue XkRealType::CreatePlusInfinityValue() const
{
    return Scalar(XkReal::PlusInfinity);
}

XkValue XkRealType::CreateMinusInfinityValue() const
{
    return Scalar(XkReal::MinusInfinity);
}

XkValue XkRealType::CreateIndefiniteValue() const
{
    return Scalar(XkReal::Indefinite);
}

XkValue XkRealType::CreateEmptyValue() const
{
    return Scalar(XkReal::Empty);
}

XkValue XkRealType::CreateValueFromReal(XkReal x) const
{
    return Scalar(x);
}

XkValue XkRealType::CreateValue(const XkType& type, const XkValue& value) const
{
    const XkRealType* target = type.Family() == RealFamily && !type.IsSubset() ? type.CastToReal() : nullptr;
    if (!target)
        return {};
    if (value.IsNull() || value->IsEmpty())
        return target->Scalar(XkReal::Empty);
    if (&value->Type() == &type)
        return value;
    const XkUnit& unit = target->m_Unit;
    switch (value->Type().Family()) {
    case MixedFamily:
        return CreateValue(type, value->Specific());
    case IntegerFamily:
        if (!unit->GetFactors().isEmpty())
            return {};
        return target->Scalar(XkReal(value->Integer()));
    case RealFamily: {
        const XkReal x = value->Real();
        const XkUnit sourceUnit = value->Type().Unit();
        if (unit->Compatible(*sourceUnit))
            return target->Scalar(x);
        if (IsSecondPoint(unit))
            return IsMonthPoint(sourceUnit) ? target->Scalar(TimeOf(x)) : XkValue();
        if (IsMonthPoint(unit))
            return IsSecondPoint(sourceUnit) ? target->Scalar(MonthOf(x)) : XkValue();
        XkReal converted = x;
        if (value->TryConvertCurrency(unit, converted))
            return target->Scalar(converted);
        return {};
    }
    default:
        return {};
    }
}

XkConstPtr<XkType> XkRealType::CreateSubrange(int first, int count) const
{
    const int points = m_Category == Fixpoints ? count : count + 1;
    return new XkRealType(m_Unit, At(first), m_Step, XkInteger(points), m_Category);
}

XkConstPtr<XkType> XkRealType::CreateSubrange(const XkValue& from, const XkValue& to) const
{
    return new XkRealType(m_Unit, XkElementOf<XkReal>(from), XkElementOf<XkReal>(to), XkUnit::ContinuousUnit(),
        XkInteger::PlusInfinity, Fixpoints);
}

XkConstPtr<XkType> XkRealType::CreateSubrange(
    const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const
{
    const XkUnit stepUnit
        = step.IsNull() ? XkUnit::ContinuousUnit() : step->Type().Unit().DeriveNormalUnit(step->Real());
    return new XkRealType(m_Unit, XkElementOf<XkReal>(from), XkElementOf<XkReal>(to), stepUnit, category);
}

XkConstPtr<XkType> XkRealType::CreateExpanded(int, int count, const QByteArray&) const
{
    return new XkRealType(m_Unit, m_First, m_Step, XkInteger::Add(m_Count, count), m_Category);
}

XkConstPtr<XkType> XkRealType::CreateContracted(int, int count, QByteArray&) const
{
    return new XkRealType(m_Unit, m_First, m_Step, XkInteger::Sub(m_Count, count), m_Category);
}

XkConstPtr<XkType> XkRealType::CreateSubset() const
{
    return new XkSubsetType<XkReal>(*this, nullptr);
}

// The points at the given positions, in the order given; a run of points
// comes back as a range.
XkConstPtr<XkType> XkRealType::CreateSubset(const QVector<unsigned int>& positions) const
{
    QVector<XkReal> points;
    points.reserve(positions.size());
    for (unsigned int position : positions)
        points.append(At(int(position)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkReal>(*this, points, m_Category, nullptr);
    return subset->Simplify();
}

// Every point listed; a type without a count has no list.
XkConstPtr<XkType> XkRealType::AsSubset() const
{
    if (!Countable())
        return {};
    QVector<XkReal> points;
    points.reserve(int(m_Count));
    for (int i = 0; i < int(m_Count); ++i)
        points.append(At(i));
    return new XkSubsetType<XkReal>(*this, points, m_Category, nullptr);
}

// ---- Normal form, compatibility, unit and algebra --------------------------

XkConstPtr<XkType> XkRealType::AsNormal() const
{
    if (!m_Unit->IsPoint())
        return this;
    return UnboundedOf(m_Unit.AsNormal());
}

bool XkRealType::Compatible(const XkType& other) const
{
    return other.Family() == RealFamily && m_Unit->Compatible(*other.Unit());
}

bool XkRealType::CompatibleNormal(const XkType& other) const
{
    return other.Family() == RealFamily && m_Unit->CompatibleNormal(*other.Unit());
}

bool XkRealType::StaticConvertible(const XkType& other, bool) const
{
    switch (other.Family()) {
    case IntegerFamily:
        return m_Unit->GetFactors().isEmpty();
    case RealFamily: {
        const XkUnit otherUnit = other.Unit();
        if (m_Unit->Compatible(*otherUnit))
            return true;
        return m_Unit->IsPoint() && otherUnit->IsPoint() && m_Unit->GetFactors().CompatibleTime()
            && otherUnit->GetFactors().CompatibleTime();
    }
    default:
        return false;
    }
}

XkConstPtr<XkType> XkRealType::TryStaticConvert(const XkType& other) const
{
    if (other.Family() == IntegerFamily) {
        if (!m_Unit->GetFactors().isEmpty() || Countable())
            return {};
        return other.Base(); // the native integer type
    }
    if (other.Family() != RealFamily)
        return {};
    const XkUnit otherUnit = other.Unit();
    if (m_Unit->Compatible(*otherUnit))
        return this;
    const bool secondsToMonths = IsSecondPoint(m_Unit) && IsMonthPoint(otherUnit);
    const bool monthsToSeconds = IsMonthPoint(m_Unit) && IsSecondPoint(otherUnit);
    if (!secondsToMonths && !monthsToSeconds)
        return {};
    // A countable calendar grid converts point by point into a subset of the
    // other calendar.
    if (Countable()) {
        QVector<XkReal> points;
        points.reserve(int(m_Count));
        for (int i = 0; i < int(m_Count); ++i)
            points.append(secondsToMonths ? MonthOf(At(i)) : TimeOf(At(i)));
        return new XkSubsetType<XkReal>(other, points, Fixpoints, nullptr);
    }
    return UnboundedOf(otherUnit);
}

bool XkRealType::HasFactorlessUnit() const
{
    return m_Unit->GetFactors().isEmpty();
}

bool XkRealType::HasNormalFactorlessIdentityUnit() const
{
    return m_Unit.IsNormalFactorlessIdentity();
}

bool XkRealType::HasNormalTermlessIdentityUnit() const
{
    return m_Unit.IsNormalTermlessIdentity();
}

bool XkRealType::IsTermlessNumeric() const
{
    return m_Unit.IsNormalTermlessIdentity();
}

XkConstPtr<XkType> XkRealType::operator*(const XkType& other) const
{
    return new XkRealType(
        m_Unit * other.Unit(), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

XkConstPtr<XkType> XkRealType::operator/(const XkType& other) const
{
    return new XkRealType(
        m_Unit / other.Unit(), XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

XkConstPtr<XkType> XkRealType::operator^(int power) const
{
    return new XkRealType(
        m_Unit ^ power, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

XkConstPtr<XkType> XkRealType::operator|(const XkType& other) const
{
    if (&other == this)
        return this;
    if (IsSubset(other))
        return &other;
    if (other.IsSubset(*this))
        return this;
    if (other.IsSubrange())
        return DerivedUnion(other);
    return RealSubsetUnion(*this, other);
}

XkConstPtr<XkType> XkRealType::DerivedUnion(const XkType& other) const
{
    // Only another real type can share elements with this grid (an integer
    // range is a subrange too); one that does not continue it joins it as
    // explicit subsets.
    if (other.Family() != RealFamily)
        return {};
    if (other.IsSubset())
        return RealSubsetUnion(*this, other);
    const XkRealType& grid = *other.CastToReal();
    if (!(*m_Step == *grid.m_Step))
        return RealSubsetUnion(*this, other);
    const XkReal first = Extreme(m_First, grid.m_First, false);
    int index = int(grid.m_Count) - 1;
    if (m_Category != grid.m_Category)
        index = m_Category != Fixpoints ? int(grid.m_Count) : int(grid.m_Count) - 2;
    const XkReal last = Extreme(m_Last, grid.At(index), true);
    XkConstPtr<XkType> joined(new XkRealType(m_Unit, first, last, m_Step, m_Category));
    const qint64 limit = qint64(Cardinality()) + qint64(grid.Cardinality());
    if (qint64(joined->Cardinality()) <= limit && joined->Contains(m_First) && joined->Contains(grid.m_First))
        return joined;
    return RealSubsetUnion(*this, other);
}

// ---- Comparison hooks ------------------------------------------------------

void XkRealType::VisitTerms(XkValueTermVisitor& visitor) const
{
    auto visit = [&visitor](const XkUnit::RUnit::FactorsBase& entries) {
        for (const XkUnit::RUnit::Factor& entry : entries) {
            if (entry.m_Definition && entry.m_Definition->Owner())
                visitor(*entry.m_Definition->Owner());
        }
    };
    visit(m_Unit->GetFactors());
    visit(m_Unit->GetTerms());
}

bool XkRealType::IsEqual(const XkType& other, bool flag) const
{
    const XkRealType& grid = *other.CastToReal();
    return Same(m_First, grid.m_First) && Same(m_Last, grid.m_Last) && *m_Step == *grid.m_Step
        && int(m_Count) == int(grid.m_Count) && m_Unit->IsEq(*grid.m_Unit, flag) && m_Category == grid.m_Category;
}

bool XkRealType::IsLessThan(const XkType& other) const
{
    const XkRealType& grid = *other.CastToReal();
    if (Before(m_First, grid.m_First))
        return true;
    if (Before(grid.m_First, m_First))
        return false;
    if (Before(m_Last, grid.m_Last))
        return true;
    if (Before(grid.m_Last, m_Last))
        return false;
    if (*m_Step < *grid.m_Step)
        return true;
    if (*m_Step > *grid.m_Step)
        return false;
    const XkReal count(m_Count);
    const XkReal otherCount(grid.m_Count);
    if (Before(count, otherCount))
        return true;
    if (Before(otherCount, count))
        return false;
    if (*m_Unit < *grid.m_Unit)
        return true;
    if (*m_Unit > *grid.m_Unit)
        return false;
    return m_Category < grid.m_Category;
}

bool XkRealType::DerivedHasSameStep(const XkType& other) const
{
    const XkRealType& grid = *other.CastToReal();
    return m_Step->Compatible(*grid.m_Step) && Same(StepLength(), grid.StepLength());
}

bool XkRealType::DerivedHasSameElements(const XkType& other) const
{
    const XkRealType& grid = *other.CastToReal();
    if (!Same(m_First, grid.m_First) || !m_Unit->Compatible(*grid.m_Unit) || !m_Step->Compatible(*grid.m_Step)
        || !Same(StepLength(), grid.StepLength()))
        return false;
    const bool points = m_Category == Fixpoints;
    const bool otherPoints = grid.m_Category == Fixpoints;
    if (points == otherPoints)
        return int(m_Count) == int(grid.m_Count);
    if (points)
        return int(m_Count) == int(XkInteger::Sub(grid.m_Count, 1));
    return int(XkInteger::Sub(m_Count, 1)) == int(grid.m_Count);
}

bool XkRealType::DerivedIsCompactSubset(const XkType& other) const
{
    const XkRealType& grid = *other.CastToReal();
    return !Before(m_First, grid.m_First) && !Before(grid.LastPoint(), LastPoint()) && m_Unit->Compatible(*grid.m_Unit)
        && m_Step->Compatible(*grid.m_Step) && Same(StepLength(), grid.StepLength())
        && !XkReal::IsNaN(grid.RealOrdinalEx(m_First, LookupExactNoClamp, grid.Cardinality()));
}

bool XkRealType::DerivedIsSubset(const XkType& other) const
{
    const XkRealType& grid = *other.CastToReal();
    if (Before(m_First, grid.m_First) || Before(grid.NativeLast(), NativeLast()) || !m_Unit->Compatible(*grid.m_Unit)
        || !m_Step->Compatible(*grid.m_Step))
        return false;
    const double otherStep = grid.StepLength();
    if (XkReal::IsZeroLike(otherStep))
        return true;
    // This step must be a whole multiple of the other's.
    const double ratio = StepLength() / otherStep;
    const double multiple = ratio >= 0 ? std::floor(ratio + 0.5) : std::ceil(ratio - 0.5);
    if (!Same(otherStep * multiple, StepLength()))
        return false;
    return !XkReal::IsNaN(grid.RealOrdinalEx(m_First, LookupExactNoClamp, grid.Cardinality()));
}
