// XkRealType: the type of real elements measured in a unit - unbounded, or
// a grid of a first value, a step and a count of points, read as points or
// as intervals; calendar grids step dates by months or month dates by spans.
#pragma once

#include "kernel/types/XkTypeForwarding.h"
#include "kernel/units/XkUnit.h"

#include <atomic>

// Values, the first and last values and the step length are held in the
// base units of the type's unit. The step is held as a unit: its scale is
// the step length, its factors say what is counted (month, second or plain
// numbers); the continuous unit (scale 0) means that there is no step.
//
// A real type never changes after construction; the one member written
// later is the cache of its unbounded type, published once atomically.
class XkRealType final : public XkKindStorage<XkRealType, XkReal>
{
public:
    // Fields from the arguments; last is plus infinity when the count is
    // special, else the value of the last point.
    XkRealType(
        const XkUnit& unit, const XkReal& first, const XkUnit& step, const XkInteger& count, XkTypeCategory category);
    // Counts the points from first to last; last snaps to the nearest point
    // of the grid, halves going up. A step of length zero gives the
    // continuous range from first to last.
    XkRealType(
        const XkUnit& unit, const XkReal& first, const XkReal& last, const XkUnit& step, XkTypeCategory category);
    // Stores every argument unchanged; callers pass a consistent last.
    XkRealType(const XkUnit& unit, const XkReal& first, const XkReal& last, const XkUnit& step, const XkInteger& count,
        XkTypeCategory category);
    ~XkRealType() override;

    // NativeBase when the unit is the plain number unit, the first value is
    // not finite, the step handle holds no unit and the count is special;
    // otherwise a new type.
    static XkConstPtr<XkType> Create(
        const XkUnit& unit, const XkReal& first, const XkUnit& step, const XkInteger& count, XkTypeCategory category);
    static XkConstPtr<XkType> Create(const XkUnit& unit, const XkReal& first, const XkReal& last, const XkUnit& step,
        const XkInteger& count, XkTypeCategory category);

    // The plain real type: unit one, unbounded, no step. The base of every
    // real type; created once and never released.
    static const XkRealType* NativeBase();
    // Shared scalars of NativeBase holding 0, 1 and the indefinite real.
    static const XkValue& Zero();
    static const XkValue& One();
    static const XkValue& Indefinite();

    XkConstPtr<XkType> CreateWithNewUnit(const XkUnit& unit) const;

    // v(i), the value of point i.
    XkReal At(int i) const { return (this->*m_ValueFunction)(i); }
    // The value of the last element: last for points, else the start of the
    // last interval.
    XkReal NativeLast() const;
    XkReal FirstValue() const { return m_First; }
    XkReal LastValue() const { return m_Last; }
    const XkUnit& StepUnit() const { return m_Step; }
    // The step length s (0 when there is no step).
    double StepLength() const;
    XkInteger Count() const { return m_Count; }

    // The overloads of XkType that this class does not override stay
    // visible.
    using XkType::Contains;
    using XkType::CreateElement;
    using XkType::CreateSubrange;
    using XkType::CreateSubset;
    using XkType::CreateValue;
    using XkType::EndValueAt;
    using XkType::IntervalAsText;
    using XkType::IsSubset;
    using XkType::LowerBound;
    using XkType::MidValueAt;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAsTokens;
    using XkType::ValueAt;

    // ---- Shape and category
    const XkType* Unconstrained() const override;
    XkConstPtr<XkType> WithTrimmedUnit() const override;
    XkConstPtr<XkType> AsMidpoints() const override;
    XkConstPtr<XkType> AsIntervals() const override;
    XkConstPtr<XkType> AsIntervalsGrow() const override;
    XkConstPtr<XkType> AsFixpoints() const override;
    XkConstPtr<XkType> AsStages() const override;
    XkConstPtr<XkType> AsLockedStages() const override;
    bool IsInterval() const override { return m_Category != Fixpoints; }
    XkTypeCategory TypeCategory() const override { return m_Category; }
    XkIntervalNaming IntervalNaming(const XkModel& model) const override;
    bool SupportsLiterals() const override { return true; }
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;
    bool IsSubrange() const override { return Countable(); }

    // ---- Kind and extent
    XkTypeFamily Family() const override { return RealFamily; }
    const XkType* Base() const override { return NativeBase(); }
    void ElementPositionsInOther(const XkType& other, QVector<int>& positions) const override;
    bool Countable() const override { return !m_Count.IsSpecial(); }
    bool Continuous() const override { return true; }
    bool HasOrdinals() const override;
    bool Constrained() const override;
    bool HasLowerLimit() const override { return !XkReal::IsAbnormal(m_First); }
    bool HasUpperLimit() const override { return !XkReal::IsAbnormal(m_Last); }
    bool HasMin() const override { return true; }
    bool HasMax() const override { return true; }
    int Cardinality() const override;
    int PointCardinality() const override { return m_Count; }
    bool Numerical() const override { return true; }
    XkValue operator[](unsigned i) const override;

    // ---- Element objects
    XkValueElement CreateElement(int i) const override;
    XkValueElement CreateEmptyElement() const override;
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;

    // ---- Bounds and steps
    XkValue Min() const override;
    XkValue Max() const override;
    XkValue First() const override;
    XkValue Last() const override;
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override;
    XkValue EndStop() const override { return Stop(); }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;
    void StepAt(int i, XkReal& step) const override;

    // ---- Element access
    XkValue ValueAt(double position, XkLookupOption option) const override;
    XkValue EndValueAt(int i) const override;
    void EndValueAt(int i, XkReal& element) const override;
    XkValue MidValueAt(int i) const override;
    void MidValueAt(int i, XkReal& element) const override;
    void ValueAt(int i, XkReal& element) const override;
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    // ---- Step types
    XkConstPtr<XkType> DistanceType() const override;
    XkConstPtr<XkType> StepType() const override;
    bool EquidistantSteps() const override;
    bool StepIs(const XkValue& step) const override;

    // ---- Search, ordinals and lookup (the key searches and the value and
    // value-element forms come from XkKindForwarding)
    XkValue LowerBound(const XkValue& value) const override;
    XkReal LowerBound(XkReal element) const override;
    int OrdinalLowerBound(XkReal element) const override;
    bool Contains(const XkValue& value) const override;
    bool Contains(XkReal element) const override;
    bool Contains(const void* array, unsigned count) const override;
    QList<XkValue> NonMembers(const void* array, unsigned count) const override;
    XkReal RealOrdinalEx(XkReal element, int option, int count) const override;
    int Ordinal(XkReal element) const override;

    // ---- Growth
    XkConstPtr<XkType> GrowHead(unsigned n) const override;
    XkConstPtr<XkType> GrowTail(unsigned n) const override;
    XkConstPtr<XkType> Append(const XkType& other) const override;

    // ---- Element by kind
    XkReal RealAt(int i) const override { return At(i); }

    // ---- Text and tokens
    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkReal element) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    QString IntervalAsText(XkReal from, XkReal to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool shortForm) const override;

    // ---- Value and type factories
    XkValue CreateValue() const override;
    XkValue CreateValue(XkReal x) const;
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override;
    XkValue CreateMinusInfinityValue() const override;
    XkValue CreateIndefiniteValue() const override;
    XkValue CreateEmptyValue() const override;
    XkValue CreateValueFromReal(XkReal x) const override;
    XkConstPtr<XkType> CreateSubrange(int first, int count) const override;
    XkConstPtr<XkType> CreateSubrange(const XkValue& from, const XkValue& to) const override;
    XkConstPtr<XkType> CreateSubrange(
        const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const override;
    XkConstPtr<XkType> CreateExpanded(int position, int count, const QByteArray& removed) const override;
    XkConstPtr<XkType> CreateContracted(int position, int count, QByteArray& removed) const override;
    bool CanExpand() const override { return Countable(); }
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& ordinals) const override;
    XkConstPtr<XkType> AsSubset() const override;

    // ---- Normal form, compatibility, unit and algebra
    XkConstPtr<XkType> AsNormal() const override;
    bool Compatible(const XkType& other) const override;
    bool CompatibleNormal(const XkType& other) const override;
    bool StaticConvertible(const XkType& other, bool flag) const override;
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    bool HasFactorlessUnit() const override;
    bool HasNormalFactorlessIdentityUnit() const override;
    bool HasNormalTermlessIdentityUnit() const override;
    bool IsTermlessNumeric() const override;
    XkUnit Unit() const override { return m_Unit; }
    XkConstPtr<XkType> operator*(const XkType& other) const override;
    XkConstPtr<XkType> operator/(const XkType& other) const override;
    XkConstPtr<XkType> operator^(int power) const override;
    XkConstPtr<XkType> operator|(const XkType& other) const override;
    XkConstPtr<XkType> DerivedUnion(const XkType& other) const override;

    // ---- Casts
    const XkRealType* CastToReal() const override { return this; }

    // ---- Comparison hooks
    void VisitTerms(XkValueTermVisitor& visitor) const override;
    bool IsEqual(const XkType& other, bool flag) const override;
    bool IsLessThan(const XkType& other) const override;
    bool DerivedHasSameElements(const XkType& other) const override;
    bool DerivedHasSameStep(const XkType& other) const override;
    bool DerivedIsCompactSubset(const XkType& other) const override;
    bool DerivedIsSubset(const XkType& other) const override;

private:
    using OrdinalFunction = XkReal (XkRealType::*)(XkReal) const;
    using ValueFunction = XkReal (XkRealType::*)(int) const;

    void BindStepFunctions();
    // o(x), the real point position of a value; empty when the grid has no
    // step to measure positions with.
    XkReal PointPosition(XkReal x) const { return (this->*m_OrdinalFunction)(x); }
    XkReal OrdinalEquidistant(XkReal x) const;
    XkReal OrdinalMonth(XkReal x) const;
    XkReal OrdinalSecond(XkReal x) const;
    XkReal ValueEquidistant(int i) const;
    XkReal ValueMonth(int i) const;
    XkReal ValueSecond(int i) const;
    XkReal DivideByStep(XkReal difference) const;
    XkReal ShiftedByHalfStep() const;

    XkValue Scalar(XkReal x) const;
    // The unbounded type of a unit (first minus infinity, no step, count plus
    // infinity, points).
    static XkConstPtr<XkType> UnboundedOf(const XkUnit& unit);
    XkConstPtr<XkType> WithCategory(XkTypeCategory category) const;
    XkReal LowerBoundAndOrdinal(XkReal x, int& ordinal) const;
    XkReal LastPoint() const;

    OrdinalFunction m_OrdinalFunction = &XkRealType::OrdinalEquidistant;
    ValueFunction m_ValueFunction = &XkRealType::ValueEquidistant;
    mutable std::atomic<const XkType*> m_UnconstrainedCache { nullptr };
    XkReal m_First;
    XkReal m_Last;
    XkUnit m_Step;
    XkInteger m_Count;
    XkUnit m_Unit;
    XkTypeCategory m_Category;
};
