// XkMixedType: the type of mixed values, whose elements are values of any
// kind, and the shared mixed special values.
#pragma once

#include "kernel/types/XkType.h"

// A mixed value holds in each element a value (possibly null) that keeps its
// own type, so one array can hold a number, a text and an error. The mixed
// type has no elements of its own, no order, no bounds and no steps: it
// wraps and unwraps.
//
// There is one native instance. It is created with its four shared values
// once and thread-safely by the first call of any accessor; creating it
// first creates the native error type (whose indefinite value the indefinite
// mixed value holds) and the native integer type (whose infinity values the
// infinite mixed values hold), so the order of first use does not matter.
class XkMixedType final : public XkType
{
public:
    static const XkMixedType* NativeBase();
    // The shared values; the caller copies a value to keep it.
    static const XkValue& EmptyValue(); // holds null
    static const XkValue& IndefiniteValue(); // holds the error type's indefinite value
    static const XkValue& PlusInfinityValue(); // holds the integer type's plus infinity
    static const XkValue& MinusInfinityValue(); // holds the integer type's minus infinity

    using XkType::Contains;
    using XkType::CreateSubrange;
    using XkType::CreateSubset;
    using XkType::CreateValue;
    using XkType::IntervalAsText;
    using XkType::LowerBound;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAsTokens;
    using XkType::ValueAt;

    // ---- Levels
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;

    // ---- Kind and extent
    XkTypeFamily Family() const override { return MixedFamily; }
    const XkType* Base() const override { return NativeBase(); }
    bool Countable() const override { return false; }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override { return false; }
    bool Constrained() const override { return false; }
    bool HasLowerLimit() const override { return false; }
    bool HasUpperLimit() const override { return false; }
    bool HasMin() const override { return false; }
    bool HasMax() const override { return false; }
    int Cardinality() const override { return 0; }
    bool Numerical() const override { return false; }
    bool IsStandardVector() const override { return false; }
    XkValue operator[](unsigned) const override { return {}; }

    // ---- Element objects
    XkValueElementVector CreateValueElementVector(unsigned n) const override;
    XkValueElement CreateValueElement(const void* element) const override;
    XkValueElement CreateValueElement(const void* array, unsigned index) const override;

    // ---- Bounds and steps
    XkValue First() const override { return {}; }
    XkValue Last() const override { return {}; }
    XkValue EndLast() const override { return {}; }
    XkValue Stop() const override { return {}; }
    XkValue EndStop() const override { return {}; }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;

    // ---- Element access
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    // ---- Step types
    XkConstPtr<XkType> DistanceType() const override { return NativeBase(); }
    bool EquidistantSteps() const override { return false; }
    bool StepIs(const XkValue&) const override { return false; }

    // ---- Search, ordinals and lookup: nothing is found, everything belongs
    int MatchExact(const XkValue&, const void*, int) const override { return -1; }
    int MatchLowerAscending(const XkValue&, const void*, int) const override { return -1; }
    int MatchUpperDescending(const XkValue&, const void*, int) const override { return -1; }
    XkValue LowerBound(const XkValue& value) const override { return value; }
    int OrdinalLowerBound(const XkValue&) const override { return -1; }
    int OrdinalLowerBound(const XkValueElement&) const override { return -1; }
    bool Contains(const XkValue&) const override { return true; }
    bool Contains(const void*, unsigned) const override { return true; }
    QList<XkValue> NonMembers(const void*, unsigned) const override { return {}; }
    XkReal RealOrdinalEx(const XkValue&, int, int) const override { return XkReal::Indefinite; }
    XkReal RealOrdinalEx(const XkValueElement&, int, int) const override { return XkReal::Indefinite; }
    int Ordinal(const XkValue&) const override { return -1; }
    int Ordinal(const XkValueElement&) const override { return -1; }

    // ---- Text and tokens
    QString ElementAsPoint(
        int, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const override
    {
        return {};
    }
    QString ElementAsInterval(
        int, const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, const XkNamedObject&) const override
    {
        return {};
    }
    // Each value is written by its own type.
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The span as the first value's own type writes it.
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;

    // ---- Value and type factories
    XkValue CreateValue() const override;
    // A new scalar holding the value (which may be null).
    XkValue CreateValue(const XkValue& value) const override;
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override { return PlusInfinityValue(); }
    XkValue CreateMinusInfinityValue() const override { return MinusInfinityValue(); }
    XkValue CreateIndefiniteValue() const override { return IndefiniteValue(); }
    XkValue CreateEmptyValue() const override { return EmptyValue(); }
    // A real of the native real type, wrapped.
    XkValue CreateValueFromReal(XkReal x) const override;
    XkConstPtr<XkType> CreateSubrange(int, int) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const override
    {
        return {};
    }
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>&) const override { return {}; }
    XkConstPtr<XkType> AsSubset() const override { return {}; }

    // ---- Normal form, compatibility, unit and algebra
    bool Compatible(const XkType& other) const override { return other.Base() == Base(); }
    // Anything may be stored in a mixed value.
    bool CompatibleNormal(const XkType&) const override { return true; }
    bool StaticConvertible(const XkType& other, bool) const override { return other.Base() == Base(); }
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> operator|(const XkType&) const override { return {}; }
    XkConstPtr<XkType> DerivedUnion(const XkType&) const override { return {}; }
    void Sort(void* array, unsigned count) const override;
    void SortPositions(QVector<int>& positions, const void* array, bool descending) const override;

    // ---- Casts
    const XkMixedType* CastToMixed() const override { return this; }

    // ---- Comparison hooks
    void VisitTerms(XkValueTermVisitor&) const override { }
    bool IsEqual(const XkType&, bool) const override { return true; }
    bool IsLessThan(const XkType&) const override { return false; }

private:
    XkMixedType() = default;
    friend struct XkMixedTypeShared;
};

// The shared mixed values of XkMixedType.
const XkValue& XkEmptyMixedValue();
const XkValue& XkIndefiniteMixedValue();
const XkValue& XkPlusInfinityMixedValue();
const XkValue& XkMinusInfinityMixedValue();
