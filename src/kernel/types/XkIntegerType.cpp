// XkIntegerType: grids of integers - construction, element access, lookup,
// set relations, union, concatenation and conversion. The texts, tokens and
// element XML are in XkNumericTypeText.cpp.
#include "kernel/types/XkIntegerType.h"

#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>
#include <cmath>

namespace {
// Order tests of two codes: three-valued when either is special (answered
// true only when the comparison is true), else plain.
bool IntegerLtEq(XkInteger a, XkInteger b)
{
    if (a.IsSpecial() || b.IsSpecial())
        return int(XkInteger::HardIsLtEq(a, b)) == 1;
    return int(a) <= int(b);
}

bool IntegerEqual(XkInteger a, XkInteger b)
{
    if (a.IsSpecial() || b.IsSpecial())
        return int(XkInteger::HardIsEq(a, b)) == 1;
    return int(a) == int(b);
}

// A count of new points as an integer code; counts beyond the finite range
// saturate.
XkInteger CountOf(unsigned n)
{
    return n > unsigned(XkElementCode::Maximum) ? XkInteger::PlusInfinity : XkInteger(int(n));
}

// a / b in the real kind: an empty divisor divides as 0, and an invalid
// quotient is the special real the operands call for.
XkReal DivideReal(XkReal a, XkReal b)
{
    const double divisor = XkReal::IsEmptyCoded(b) ? 0.0 : double(b);
    const double quotient = double(a) / divisor;
    return XkReal::IsNaN(quotient) ? XkReal(XkReal::SelectAbnormal(a, divisor)) : XkReal(quotient);
}

// a * b in the real kind: an empty factor gives empty, even against
// indefinite.
XkReal MultiplyReal(XkReal a, XkReal b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::Empty;
    const double product = double(a) * double(b);
    return XkReal::IsNaN(product) ? XkReal::Indefinite : XkReal(product);
}

// The native type and its shared values, made together once so that no
// accessor sees one without the others.
struct SharedIntegers
{
    const XkIntegerType* base;
    XkValue zero;
    XkValue one;
    XkValue plusInfinity;
    XkValue minusInfinity;
};

const SharedIntegers& Shared()
{
    // Thread-safe one-time initialisation; the type keeps a reference of its
    // own and the values are never released.
    static const SharedIntegers* const shared = [] {
        auto* type = new XkIntegerType(XkInteger::MinusInfinity, XkInteger(1), XkInteger::PlusInfinity);
        type->AddRef();
        auto scalar = [type](XkInteger n) { return XkValue(new XkScalarValue<XkInteger>(*type, n)); };
        return new SharedIntegers { type, scalar(XkInteger(0)), scalar(XkInteger(1)), scalar(XkInteger::PlusInfinity),
            scalar(XkInteger::MinusInfinity) };
    }();
    return *shared;
}

// The option of an exact match without clamping at either end.
constexpr int c_ExactMatch = 4;

// The union of two types as explicit subsets, or null when either has none.
XkConstPtr<XkType> IntegerSubsetUnion(const XkType& a, const XkType& b)
{
    const XkConstPtr<XkType> left = a.AsSubset();
    const XkConstPtr<XkType> right = b.AsSubset();
    if (!left || !right)
        return {};
    return *left | *right;
}
} // namespace

// ---- Construction ----------------------------------------------------------

XkIntegerType::XkIntegerType(const XkInteger& first, const XkInteger& step, const XkInteger& count)
    : m_First(first)
    , m_Last(XkInteger::PlusInfinity)
    , m_Step(step)
    , m_Count(count)
    , m_Category(Fixpoints)
{
    const XkInteger last = At(XkInteger::Sub(count, 1));
    if (!last.IsSpecial())
        m_Last = last;
}

XkIntegerType::XkIntegerType(
    const XkInteger& first, const XkInteger& last, const XkInteger& step, XkTypeCategory category)
    : m_First(first)
    , m_Last(last)
    , m_Step(step)
    , m_Count(XkInteger::PlusInfinity)
    , m_Category(category == OwnCategory ? Fixpoints : category)
{
    const XkInteger count = XkInteger::Div(XkInteger::Add(XkInteger::Sub(last, first), step), step);
    if (!count.IsSpecial())
        m_Count = count;
}

XkIntegerType::XkIntegerType(const XkInteger& first, const XkInteger& last, const XkInteger& step,
    const XkInteger& count, XkTypeCategory category)
    : m_First(first)
    , m_Last(last)
    , m_Step(step)
    , m_Count(count)
    , m_Category(category == OwnCategory ? Fixpoints : category)
{ }

XkConstPtr<XkType> XkIntegerType::Create(const XkInteger& first, const XkInteger& step, const XkInteger& count)
{
    if (first.IsSpecial() && int(step) == 1 && count.IsSpecial())
        return NativeBase();
    return new XkIntegerType(first, step, count);
}

const XkIntegerType* XkIntegerType::NativeBase()
{
    return Shared().base;
}

const XkValue& XkIntegerType::Zero()
{
    return Shared().zero;
}

const XkValue& XkIntegerType::One()
{
    return Shared().one;
}

const XkValue& XkIntegerType::PlusInfinityValue()
{
    return Shared().plusInfinity;
}

const XkValue& XkIntegerType::MinusInfinityValue()
{
    return Shared().minusInfinity;
}

const XkValue& XkPlusInfinityIntegerValue()
{
    return XkIntegerType::PlusInfinityValue();
}

const XkValue& XkMinusInfinityIntegerValue()
{
    return XkIntegerType::MinusInfinityValue();
}

XkValue XkIntegerType::Scalar(XkInteger n) const
{
    return XkValue(new XkScalarValue<XkInteger>(*this, n));
}

XkValue XkIntegerType::CreateValue(XkInteger n) const
{
    return Scalar(n);
}

XkConstPtr<XkType> XkIntegerType::WithCategory(XkTypeCategory category) const
{
    if (m_Category == category)
        return this;
    return new XkIntegerType(m_First, m_Last, m_Step, m_Count, category);
}

// ---- Members answered from the fields --------------------------------------

bool XkIntegerType::HasOrdinals() const
{
    return !m_First.IsSpecial() && int(m_Step) > 0 && int(m_Step) <= 0x7FFFFFFD;
}

// Points are elements for fixpoints and for a step of one, whatever the
// category; otherwise each element spans two points.
int XkIntegerType::Cardinality() const
{
    if (m_Category == Fixpoints || int(m_Step) == 1)
        return m_Count;
    return XkInteger::Sub(m_Count, 1);
}

XkConstPtr<XkType> XkIntegerType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

XkInteger XkIntegerType::NativeLast() const
{
    if (m_Category == Fixpoints)
        return m_Last;
    return At(XkInteger::Sub(Cardinality(), 1));
}

XkInteger XkIntegerType::LastStart() const
{
    return m_Category == Fixpoints ? m_Last : XkInteger::Sub(m_Last, m_Step);
}

XkValue XkIntegerType::operator[](unsigned i) const
{
    return Scalar(At(int(i)));
}

// ---- Element objects -------------------------------------------------------

XkValueElement XkIntegerType::CreateElement(int i) const
{
    return XkValueElement(new XkElement<XkInteger>(At(i)));
}

XkValueElement XkIntegerType::CreateEmptyElement() const
{
    return XkValueElement(new XkElement<XkInteger>(XkInteger::Empty));
}

// ---- Bounds and steps ------------------------------------------------------

XkValue XkIntegerType::Min() const
{
    return m_First.IsSpecial() ? Scalar(XkInteger::Minimum) : First();
}

XkValue XkIntegerType::Max() const
{
    return m_Last.IsSpecial() ? Scalar(XkInteger::Maximum) : Last();
}

XkValue XkIntegerType::First() const
{
    return Scalar(m_First);
}

XkValue XkIntegerType::Last() const
{
    return Scalar(LastStart());
}

XkValue XkIntegerType::EndLast() const
{
    return Scalar(XkInteger::Add(LastStart(), 1));
}

XkValue XkIntegerType::Stop() const
{
    return Scalar(m_Last);
}

XkValue XkIntegerType::EndStop() const
{
    return Scalar(XkInteger::Add(m_Last, 1));
}

void XkIntegerType::StepAt(int, XkValue& step) const
{
    if (step.IsNull()) {
        step = NativeBase()->CreateValue(m_Step);
        return;
    }
    step = step->UnsharedValue();
    *step = m_Step;
}

void XkIntegerType::StepAt(int, XkValue::RValue& step) const
{
    step = m_Step;
}

void XkIntegerType::StepAt(int, XkInteger& step) const
{
    step = m_Step;
}

bool XkIntegerType::StepIs(const XkValue& step) const
{
    return IntegerEqual(XkElementOf<XkInteger>(step), m_Step);
}

// ---- Element access --------------------------------------------------------

// An element covers the integers up to the next point.
XkValue XkIntegerType::EndValueAt(int i) const
{
    XkInteger end;
    EndValueAt(i, end);
    return Scalar(end);
}

void XkIntegerType::EndValueAt(int i, XkInteger& element) const
{
    element = XkInteger::Sub(At(XkInteger::Add(i, 1)), 1);
}

XkValue XkIntegerType::MidValueAt(int i) const
{
    XkInteger middle;
    MidValueAt(i, middle);
    return Scalar(middle);
}

void XkIntegerType::MidValueAt(int i, XkInteger& element) const
{
    element = XkInteger::Add(At(i), XkInteger::Div(m_Step, 2));
}

void XkIntegerType::MidValueAt(int i, XkReal& element) const
{
    XkReal middle = XkReal(m_First);
    middle += MultiplyReal(XkReal(m_Step), i + 0.5);
    element = middle;
}

void XkIntegerType::ValueAt(int i, XkInteger& element) const
{
    element = At(i);
}

void XkIntegerType::ValueAt(int i, XkValue& value) const
{
    XkStoreElement(value, XkInteger(At(i)), [this](XkInteger n) { return Scalar(n); });
}

void XkIntegerType::ValueAt(int i, XkValue::RValue& value) const
{
    value = At(i);
}

// ---- Search, ordinals and lookup -------------------------------------------

int XkIntegerType::Ordinal(XkInteger x) const
{
    if (int(m_Step) == 0 || x.IsSpecial())
        return -1;
    const XkInteger difference = XkInteger::Sub(x, m_First);
    if (difference.IsSpecial())
        return -1;
    const int quotient = int(difference) / int(m_Step);
    if (int(difference) % int(m_Step) != 0 || quotient < 0)
        return -1;
    if (m_Count.IsSpecial())
        return quotient;
    const bool pointsAreElements = int(m_Step) == 1 || m_Category == Fixpoints;
    const qint64 limit = pointsAreElements ? qint64(int(m_Count)) : qint64(int(m_Count)) - 1;
    return quotient < limit ? quotient : -1;
}

// A grid without a step has no positions to round down to: such a type
// answers empty instead of dividing by zero.
XkInteger XkIntegerType::LowerBoundAndOrdinal(XkInteger x, int& ordinal) const
{
    ordinal = -1;
    const XkInteger difference = XkInteger::Sub(x, m_First);
    if (difference.IsSpecial() || int(m_Step) == 0)
        return XkInteger::Empty;
    int quotient = int(difference) / int(m_Step);
    if (int(difference) % int(m_Step) < 0)
        --quotient;
    const qint64 k = std::min(qint64(quotient), qint64(Cardinality()) - 1);
    if (k < 0)
        return XkInteger::Empty;
    ordinal = int(k);
    return At(ordinal);
}

XkInteger XkIntegerType::LowerBound(XkInteger element) const
{
    int ordinal;
    return LowerBoundAndOrdinal(element, ordinal);
}

XkValue XkIntegerType::LowerBound(const XkValue& value) const
{
    return Scalar(LowerBound(XkElementOf<XkInteger>(value)));
}

int XkIntegerType::OrdinalLowerBound(XkInteger element) const
{
    int ordinal;
    LowerBoundAndOrdinal(element, ordinal);
    return ordinal;
}

bool XkIntegerType::Contains(XkInteger x) const
{
    if (m_First.IsSpecial()) {
        // Unbounded below: only an upper limit is tested, no step.
        return m_Last.IsSpecial() || IntegerLtEq(x, LastStart());
    }
    if (!IntegerLtEq(m_First, x))
        return false;
    if (m_Count.IsSpecial())
        return true;
    // A grid whose points all coincide has no step to test against.
    if (int(m_Step) == 0)
        return false;
    if (!IntegerLtEq(x, At(XkInteger::Sub(m_Count, 1))))
        return false;
    // The difference is taken with saturation, so that an empty x counts as
    // 0 and nothing wraps around.
    const XkInteger difference = XkInteger::Sub(x, m_First);
    return !difference.IsSpecial() && int(difference) % int(m_Step) == 0;
}

bool XkIntegerType::Contains(XkReal x) const
{
    double integral;
    if (std::modf(double(x), &integral) != 0.0)
        return false; // a fraction, or a NaN
    return Contains(XkInteger(x));
}

bool XkIntegerType::Contains(const XkValue& value) const
{
    if (value.IsNull())
        return false;
    switch (value->Type().Family()) {
    case RealFamily:
        return Contains(value->Real());
    case IntegerFamily:
        return Contains(value->Integer());
    default:
        return false;
    }
}

bool XkIntegerType::Contains(const void* array, unsigned count) const
{
    const auto* elements = static_cast<const XkInteger*>(array);
    for (unsigned i = 0; i < count; ++i) {
        if (int(elements[i]) != XkElementCode::Empty && !Contains(elements[i]))
            return false;
    }
    return true;
}

QList<XkValue> XkIntegerType::NonMembers(const void* array, unsigned count) const
{
    const auto* elements = static_cast<const XkInteger*>(array);
    QList<XkValue> nonMembers;
    for (unsigned i = 0; i < count && nonMembers.size() < 10; ++i) {
        if (int(elements[i]) != XkElementCode::Empty && !Contains(elements[i]))
            XkValue::InsertSorted(nonMembers, Scalar(elements[i]));
    }
    return nonMembers;
}

XkReal XkIntegerType::RealOrdinalEx(XkInteger element, int option, int count) const
{
    const XkInteger difference = XkInteger::Sub(element, m_First);
    return RealOrdinalHelper(DivideReal(XkReal(difference), XkReal(m_Step)), count, option);
}

XkReal XkIntegerType::RealOrdinalEx(XkReal element, int option, int count) const
{
    XkReal difference = element;
    difference -= XkReal(m_First);
    return RealOrdinalHelper(DivideReal(difference, XkReal(m_Step)), count, option);
}

XkReal XkIntegerType::RealOrdinalEx(const XkValue& value, int option, int count) const
{
    return RealOrdinalEx(XkElementOf<XkReal>(value), option, count);
}

XkReal XkIntegerType::RealOrdinalEx(const XkValueElement& element, int option, int count) const
{
    return RealOrdinalEx(XkElementOf<XkReal>(element), option, count);
}

void XkIntegerType::ElementPositionsInOther(const XkType& other, QVector<int>& positions) const
{
    const int size = int(positions.size());
    if (Cardinality() > other.Cardinality()) {
        for (int a = other.Cardinality() - 1; a >= 0; --a) {
            const int k = Ordinal(other.IntegerAt(a));
            if (k >= 0 && k < size)
                positions[k] = a;
        }
        return;
    }
    for (int i = std::min(Cardinality(), size) - 1; i >= 0; --i)
        positions[i] = other.Ordinal(At(i));
}

// ---- Growth ----------------------------------------------------------------

XkConstPtr<XkType> XkIntegerType::GrowHead(unsigned n) const
{
    if (n == 0)
        return this;
    const XkInteger first = XkInteger::Sub(m_First, XkInteger::Mul(m_Step, CountOf(n)));
    const XkInteger count = XkInteger::Add(m_Count, CountOf(n));
    if (first.IsSpecial() || count.IsSpecial())
        return {};
    return new XkIntegerType(first, m_Step, count);
}

XkConstPtr<XkType> XkIntegerType::GrowTail(unsigned n) const
{
    if (n == 0)
        return this;
    const XkInteger count = XkInteger::Add(m_Count, CountOf(n));
    if (count.IsSpecial())
        return {};
    return new XkIntegerType(m_First, m_Step, count);
}

QVector<XkInteger> XkIntegerType::PointValues(int n) const
{
    QVector<XkInteger> values;
    if (n <= 0)
        return values;
    values.reserve(n);
    XkInteger value = m_First;
    for (int i = 0; i < n; ++i) {
        values.append(value);
        value = XkInteger::Add(value, m_Step);
    }
    return values;
}

XkConstPtr<XkType> XkIntegerType::Append(const XkType& other) const
{
    if (!Countable() || !other.Countable() || other.Family() != IntegerFamily)
        return {};
    const int m = Cardinality();
    const XkInteger lastOwn = At(m - 1);
    if (other.IsSubset()) {
        const QVector<XkInteger>& tail = other.CastToIntegerSubset()->Elements();
        if (tail.isEmpty() || !(int(lastOwn) < int(tail.first())))
            return {};
        return new XkSubsetType<XkInteger>(*NativeBase(), PointValues(m) + tail, Fixpoints, nullptr);
    }
    const XkIntegerType& grid = *other.CastToInteger();
    const XkInteger start = grid.m_First;
    const XkInteger next = At(m);
    const bool stepsOfOne = int(m_Step) == 1 && int(grid.m_Step) == 1;
    // A step-one type starting at 1 continues the numbering of this one.
    if ((stepsOfOne && (int(start) == 1 || int(start) == int(next)))
        || (int(start) == int(next) && int(m_Step) == int(grid.m_Step)))
        return new XkIntegerType(m_First, m_Step, XkInteger::Add(m, grid.m_Count));
    if (int(lastOwn) < int(start))
        return new XkSubsetType<XkInteger>(
            *NativeBase(), PointValues(m) + grid.PointValues(grid.m_Count), Fixpoints, nullptr);
    return {};
}

// ---- Value and type factories ----------------------------------------------

XkValue XkIntegerType::CreateValue() const
{
    return Scalar(XkInteger::Empty);
}

XkValue XkIntegerType::CreateValue(const XkValueElement& element) const
{
    return Scalar(XkElementOf<XkInteger>(element));
}

XkValue XkIntegerType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<XkInteger>(*this, dimensions));
}

XkValue XkIntegerType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (value.IsNull() || value->IsEmpty())
        return XkValue(new XkScalarValue<XkInteger>(type, XkInteger::Empty));
    const XkType& source = value->Type();
    if (&source == &type)
        return value;
    switch (source.Family()) {
    case MixedFamily:
        return CreateValue(type, value->Specific());
    case RealFamily:
        if (!source.HasFactorlessUnit())
            return {};
        return XkValue(new XkScalarValue<XkInteger>(type, XkInteger(value->Real())));
    case IntegerFamily:
        return XkValue(new XkScalarValue<XkInteger>(type, value->Integer()));
    default:
        return {};
    }
}

XkValue XkIntegerType::CreatePlusInfinityValue() const
{
    return Scalar(XkInteger::PlusInfinity);
}

XkValue XkIntegerType::CreateMinusInfinityValue() const
{
    return Scalar(XkInteger::MinusInfinity);
}

XkValue XkIntegerType::CreateIndefiniteValue() const
{
    return Scalar(XkInteger::Indefinite);
}

XkValue XkIntegerType::CreateEmptyValue() const
{
    return Scalar(XkInteger::Empty);
}

XkValue XkIntegerType::CreateValueFromReal(XkReal x) const
{
    return Scalar(XkInteger(x));
}

XkConstPtr<XkType> XkIntegerType::CreateSubrange(int first, int count) const
{
    return new XkIntegerType(At(first), m_Step, XkInteger(count));
}

XkConstPtr<XkType> XkIntegerType::CreateSubrange(const XkValue& from, const XkValue& to) const
{
    return new XkIntegerType(XkElementOf<XkInteger>(from), XkElementOf<XkInteger>(to), XkInteger(1), Fixpoints);
}

XkConstPtr<XkType> XkIntegerType::CreateSubrange(
    const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const
{
    return new XkIntegerType(
        XkElementOf<XkInteger>(from), XkElementOf<XkInteger>(to), XkElementOf<XkInteger>(step), category);
}

XkConstPtr<XkType> XkIntegerType::CreateExpanded(int, int count, const QByteArray&) const
{
    return new XkIntegerType(m_First, XkInteger::Add(m_Last, XkInteger::Mul(m_Step, count)), m_Step,
        XkInteger::Add(m_Count, count), m_Category);
}

XkConstPtr<XkType> XkIntegerType::CreateContracted(int, int count, QByteArray&) const
{
    return new XkIntegerType(m_First, XkInteger::Sub(m_Last, XkInteger::Mul(m_Step, count)), m_Step,
        XkInteger::Sub(m_Count, count), m_Category);
}

XkConstPtr<XkType> XkIntegerType::CreateSubset() const
{
    return new XkSubsetType<XkInteger>(*this, nullptr);
}

XkConstPtr<XkType> XkIntegerType::CreateSubset(const QVector<unsigned int>& positions) const
{
    QVector<XkInteger> elements;
    elements.reserve(positions.size());
    for (unsigned int position : positions)
        elements.append(At(int(position)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkInteger>(*this, elements, m_Category, nullptr);
    return subset->Simplify();
}

// An uncountable type has no point list to hold.
XkConstPtr<XkType> XkIntegerType::AsSubset() const
{
    if (!Countable())
        return {};
    return new XkSubsetType<XkInteger>(*this, PointValues(m_Count), m_Category, nullptr);
}

XkConstPtr<XkType> XkIntegerType::AsIntervalsGrow() const
{
    if (m_Category == Intervals)
        return this;
    return new XkIntegerType(m_First, XkInteger::Add(m_Last, m_Step), m_Step, XkInteger::Add(m_Count, 1), Intervals);
}

XkConstPtr<XkType> XkIntegerType::AsMidpoints() const
{
    const XkInteger half = XkInteger::Div(m_Step, 2);
    return new XkIntegerType(XkInteger::Add(m_First, half), XkInteger::Add(m_Last, half), m_Step, m_Count, Intervals);
}

// ---- Normal form, compatibility, unit and algebra --------------------------

bool XkIntegerType::Compatible(const XkType& other) const
{
    return other.Family() == IntegerFamily;
}

bool XkIntegerType::CompatibleNormal(const XkType& other) const
{
    return other.Family() == IntegerFamily || other.Family() == EnumerationFamily;
}

bool XkIntegerType::StaticConvertible(const XkType& other, bool flag) const
{
    switch (other.Family()) {
    case IntegerFamily:
        return true;
    case RealFamily:
        return flag || other.HasFactorlessUnit();
    default:
        return false;
    }
}

XkConstPtr<XkType> XkIntegerType::TryStaticConvert(const XkType& other) const
{
    switch (other.Family()) {
    case IntegerFamily:
        return this;
    case RealFamily:
        if (!other.HasFactorlessUnit())
            return {};
        if (!Countable())
            return XkRealType::NativeBase();
        return new XkRealType(XkUnit::DefaultUnit(), XkReal(m_First), XkReal(At(XkInteger::Sub(m_Count, 1))),
            XkUnit(int(m_Step), 0), m_Count, m_Category);
    default:
        return {};
    }
}

XkConstPtr<XkType> XkIntegerType::operator*(const XkType&) const
{
    return this;
}

XkConstPtr<XkType> XkIntegerType::operator/(const XkType&) const
{
    return this;
}

XkConstPtr<XkType> XkIntegerType::operator^(int) const
{
    return this;
}

XkConstPtr<XkType> XkIntegerType::operator|(const XkType& other) const
{
    if (&other == this)
        return this;
    if (IsSubset(other))
        return &other;
    if (other.IsSubset(*this))
        return this;
    if (other.IsSubrange())
        return DerivedUnion(other);
    return IntegerSubsetUnion(*this, other);
}

// Two grids of one step join into one grid when they overlap or touch and
// their points are aligned; otherwise into the subset of both point lists.
XkConstPtr<XkType> XkIntegerType::DerivedUnion(const XkType& other) const
{
    if (other.Family() != IntegerFamily || other.IsSubset())
        return IntegerSubsetUnion(*this, other);
    const XkIntegerType& grid = *other.CastToInteger();
    if (int(m_Step) != int(grid.m_Step))
        return IntegerSubsetUnion(*this, other);
    const XkInteger first = std::min(int(m_First), int(grid.m_First));
    const XkInteger last = std::max(int(m_Last), int(grid.m_Last));
    XkInteger needed = XkInteger::Div(XkInteger::Sub(last, first), m_Step);
    if (m_Category == Fixpoints)
        needed = XkInteger::Add(needed, 1);
    const qint64 available = qint64(int(m_Count)) - (m_Category == Fixpoints ? 0 : 1) + qint64(int(grid.m_Count))
        - (grid.m_Category == Fixpoints ? 0 : 1);
    const XkConstPtr<XkType> joined = new XkIntegerType(first, last, m_Step, m_Category);
    if (available >= qint64(int(needed)) && joined->Contains(m_First) && joined->Contains(grid.m_First))
        return joined;
    return IntegerSubsetUnion(*this, other);
}

// ---- Comparison hooks ------------------------------------------------------

void XkIntegerType::VisitTerms(XkValueTermVisitor&) const
{ }

bool XkIntegerType::IsEqual(const XkType& other, bool) const
{
    const XkIntegerType& grid = *other.CastToInteger();
    return int(m_First) == int(grid.m_First) && int(m_Step) == int(grid.m_Step) && int(m_Last) == int(grid.m_Last)
        && int(m_Count) == int(grid.m_Count) && m_Category == grid.m_Category;
}

bool XkIntegerType::IsLessThan(const XkType& other) const
{
    const XkIntegerType& grid = *other.CastToInteger();
    const int own[] = { m_First, m_Step, m_Count, m_Last, m_Category };
    const int others[] = { grid.m_First, grid.m_Step, grid.m_Count, grid.m_Last, grid.m_Category };
    return std::lexicographical_compare(std::begin(own), std::end(own), std::begin(others), std::end(others));
}

bool XkIntegerType::DerivedHasSameElements(const XkType& other) const
{
    const XkIntegerType& grid = *other.CastToInteger();
    if (int(m_First) != int(grid.m_First) || int(m_Step) != int(grid.m_Step))
        return false;
    const bool points = m_Category == Fixpoints;
    const bool otherPoints = grid.m_Category == Fixpoints;
    if (points == otherPoints)
        return int(m_Count) == int(grid.m_Count);
    if (points)
        return int(m_Count) == int(XkInteger::Sub(grid.m_Count, 1));
    return int(XkInteger::Sub(m_Count, 1)) == int(grid.m_Count);
}

bool XkIntegerType::DerivedHasSameStep(const XkType& other) const
{
    return int(m_Step) == int(other.CastToInteger()->m_Step);
}

// The codes order as the values do (minus infinity below, plus infinity
// above every finite value), so the plain comparison serves for the bounds.
bool XkIntegerType::WithinRangeOf(const XkIntegerType& other) const
{
    return int(m_First) >= int(other.m_First) && int(NativeLast()) <= int(other.NativeLast());
}

bool XkIntegerType::DerivedIsCompactSubset(const XkType& other) const
{
    const XkIntegerType& grid = *other.CastToInteger();
    return WithinRangeOf(grid) && int(m_Step) == int(grid.m_Step)
        && !XkReal::IsEmptyCoded(grid.RealOrdinalEx(m_First, c_ExactMatch, grid.Cardinality()));
}

bool XkIntegerType::DerivedIsSubset(const XkType& other) const
{
    const XkIntegerType& grid = *other.CastToInteger();
    if (!WithinRangeOf(grid))
        return false;
    if (int(grid.m_First) == XkElementCode::MinusInfinity)
        return true;
    // This step must be a whole multiple of the other's; the saturating
    // division also answers a zero step without dividing by it.
    if (int(XkInteger::Mul(XkInteger::Div(m_Step, grid.m_Step), grid.m_Step)) != int(m_Step))
        return false;
    return !XkReal::IsEmptyCoded(grid.RealOrdinalEx(m_First, c_ExactMatch, grid.Cardinality()));
}
