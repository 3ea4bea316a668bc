// XkIntegerType: the type of integer elements - the plain integer type, and
// grids of a first value, a step and a count of points (1 to 10, 0 to 100
// step 5, intervals 2000 to 2020 step 5), read as points or as intervals.
#pragma once

#include "kernel/types/XkTypeForwarding.h"

// All arithmetic is the saturating integer arithmetic of the element kind, so
// limits and counts may be special: minus infinity when there is no lower
// limit, plus infinity when there is no upper limit or the type is not
// countable. No element is stored; every element, ordinal and bound is
// computed from first, step and count. Integers carry no unit.
//
// A type never changes after construction and is shared through
// XkConstPtr<XkType>; the native integer type and its shared values are
// created once, thread-safely, on first use.
class XkIntegerType final : public XkKindStorage<XkIntegerType, XkInteger>
{
public:
    // Points v(i) = first + step * i for i below count; last becomes the
    // value of the last point (plus infinity when that is special).
    XkIntegerType(const XkInteger& first, const XkInteger& step, const XkInteger& count);
    // The points from first up to last: count = (last - first + step) / step
    // (plus infinity when that is special). Last is kept even when it is no
    // point.
    XkIntegerType(const XkInteger& first, const XkInteger& last, const XkInteger& step, XkTypeCategory category);
    // Stores every field unchanged; callers pass a consistent last and count.
    XkIntegerType(const XkInteger& first, const XkInteger& last, const XkInteger& step, const XkInteger& count,
        XkTypeCategory category);

    // NativeBase when first is special, step is 1 and count is special;
    // otherwise a new type.
    static XkConstPtr<XkType> Create(const XkInteger& first, const XkInteger& step, const XkInteger& count);

    // The plain integer type: unbounded, step 1, not countable. It is the
    // base, the unconstrained type and the distance type of every integer
    // type, and keeps a reference of its own for the life of the process.
    static const XkIntegerType* NativeBase();
    // Shared scalars of NativeBase.
    static const XkValue& Zero();
    static const XkValue& One();
    static const XkValue& PlusInfinityValue();
    static const XkValue& MinusInfinityValue();

    // v(i), the value of point i.
    XkInteger At(int i) const { return XkInteger::Add(m_First, XkInteger::Mul(m_Step, i)); }
    // The value of the last element: last for points, else the start of the
    // last interval.
    XkInteger NativeLast() const;
    XkInteger FirstValue() const { return m_First; }
    XkInteger LastValue() const { return m_Last; }
    XkInteger StepValue() const { return m_Step; }
    XkInteger Count() const { return m_Count; }
    // A new scalar of this type.
    XkValue CreateValue(XkInteger n) const;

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
    const XkType* Unconstrained() const override { return NativeBase(); }
    XkConstPtr<XkType> AsMidpoints() const override;
    XkConstPtr<XkType> AsIntervals() const override { return WithCategory(Intervals); }
    XkConstPtr<XkType> AsIntervalsGrow() const override;
    XkConstPtr<XkType> AsFixpoints() const override { return WithCategory(Fixpoints); }
    XkConstPtr<XkType> AsStages() const override { return WithCategory(Stages); }
    XkConstPtr<XkType> AsLockedStages() const override { return WithCategory(LockedStages); }
    bool IsInterval() const override { return m_Category != Fixpoints; }
    XkTypeCategory TypeCategory() const override { return m_Category; }
    bool SupportsLiterals() const override { return true; }
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;
    bool IsSubrange() const override { return Countable(); }

    // ---- Kind and extent
    XkTypeFamily Family() const override { return IntegerFamily; }
    const XkType* Base() const override { return NativeBase(); }
    void ElementPositionsInOther(const XkType& other, QVector<int>& positions) const override;
    bool Countable() const override { return !m_Count.IsSpecial(); }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override;
    bool Constrained() const override { return !m_Count.IsSpecial() || !m_First.IsSpecial(); }
    bool HasLowerLimit() const override { return !m_First.IsSpecial(); }
    bool HasUpperLimit() const override { return !m_Last.IsSpecial(); }
    bool HasMin() const override { return true; }
    bool HasMax() const override { return true; }
    int Cardinality() const override;
    int PointCardinality() const override { return m_Count; }
    bool Numerical() const override { return true; }
    bool IsStandardVector() const override { return int(m_First) == 1 && int(m_Step) == 1; }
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
    XkValue EndLast() const override;
    XkValue Stop() const override;
    XkValue EndStop() const override;
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;
    void StepAt(int i, XkInteger& step) const override;

    // ---- Element access
    XkValue EndValueAt(int i) const override;
    void EndValueAt(int i, XkInteger& element) const override;
    XkValue MidValueAt(int i) const override;
    void MidValueAt(int i, XkReal& element) const override;
    void MidValueAt(int i, XkInteger& element) const override;
    void ValueAt(int i, XkInteger& element) const override;
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    // ---- Step types
    XkConstPtr<XkType> DistanceType() const override { return NativeBase(); }
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue& step) const override;

    // ---- Search, ordinals and lookup (the key searches and the value and
    // value-element forms come from XkKindForwarding)
    XkValue LowerBound(const XkValue& value) const override;
    XkInteger LowerBound(XkInteger element) const override;
    int OrdinalLowerBound(XkInteger element) const override;
    bool Contains(const XkValue& value) const override;
    bool Contains(XkInteger element) const override;
    bool Contains(XkReal element) const override;
    bool Contains(const void* array, unsigned count) const override;
    QList<XkValue> NonMembers(const void* array, unsigned count) const override;
    // These two read the element as a real, so that a fraction finds its
    // position between two integers.
    XkReal RealOrdinalEx(const XkValue& value, int option, int count) const override;
    XkReal RealOrdinalEx(const XkValueElement& element, int option, int count) const override;
    XkReal RealOrdinalEx(XkInteger element, int option, int count) const override;
    XkReal RealOrdinalEx(XkReal element, int option, int count) const override;
    int Ordinal(XkInteger element) const override;

    // ---- Growth
    XkConstPtr<XkType> GrowHead(unsigned n) const override;
    XkConstPtr<XkType> GrowTail(unsigned n) const override;
    XkConstPtr<XkType> Append(const XkType& other) const override;

    // ---- Element by kind
    XkInteger IntegerAt(int i) const override { return At(i); }

    // ---- Text and tokens
    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkInteger element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The short-form flag plays no part for integers.
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    // The first integer, then "to" and the second when the two differ.
    QString IntervalAsText(XkInteger from, XkInteger to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;

    // ---- Value and type factories
    XkValue CreateValue() const override;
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
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& positions) const override;
    XkConstPtr<XkType> AsSubset() const override;

    // ---- Normal form, compatibility, unit and algebra
    bool Compatible(const XkType& other) const override;
    bool CompatibleNormal(const XkType& other) const override;
    bool StaticConvertible(const XkType& other, bool flag) const override;
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    bool IsTermlessNumeric() const override { return true; }
    XkConstPtr<XkType> operator*(const XkType& other) const override;
    XkConstPtr<XkType> operator/(const XkType& other) const override;
    XkConstPtr<XkType> operator^(int power) const override;
    XkConstPtr<XkType> operator|(const XkType& other) const override;
    XkConstPtr<XkType> DerivedUnion(const XkType& other) const override;

    // ---- Casts
    const XkIntegerType* CastToInteger() const override { return this; }

    // ---- Comparison hooks
    void VisitTerms(XkValueTermVisitor& visitor) const override;
    bool IsEqual(const XkType& other, bool flag) const override;
    bool IsLessThan(const XkType& other) const override;
    bool DerivedHasSameElements(const XkType& other) const override;
    bool DerivedHasSameStep(const XkType& other) const override;
    bool DerivedIsCompactSubset(const XkType& other) const override;
    bool DerivedIsSubset(const XkType& other) const override;

private:
    XkValue Scalar(XkInteger n) const;
    XkConstPtr<XkType> WithCategory(XkTypeCategory category) const;
    // The integer of Last(): last for points, else last - step.
    XkInteger LastStart() const;
    // The values of the points 0 to n - 1.
    QVector<XkInteger> PointValues(int n) const;
    XkInteger LowerBoundAndOrdinal(XkInteger x, int& ordinal) const;
    // Both types range over each other as DerivedIsCompactSubset and
    // DerivedIsSubset require.
    bool WithinRangeOf(const XkIntegerType& other) const;

    XkInteger m_First;
    XkInteger m_Last;
    XkInteger m_Step;
    XkInteger m_Count;
    XkTypeCategory m_Category;
};

// The shared plus and minus infinity values of the native integer type.
const XkValue& XkPlusInfinityIntegerValue();
const XkValue& XkMinusInfinityIntegerValue();
