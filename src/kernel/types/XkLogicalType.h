// XkLogicalType: the type of logical values, a list-like type of the three
// elements false, true and indefinite, and the shared logical values.
#pragma once

#include "kernel/types/XkTypeForwarding.h"

// The result type of every comparison and condition. Its elements, in
// ordinal order, are false, true and indefinite; empty is no element. There
// is one native instance, created together with the four shared values once
// and thread-safely by the first call of any accessor.
class XkLogicalType final : public XkKindStorage<XkLogicalType, XkLogical>
{
public:
    static const XkLogicalType* NativeBase();
    // The shared values: false, true and indefinite by ordinal (any other
    // ordinal gives indefinite), and empty.
    static const XkValue& SharedValue(int ordinal);
    static const XkValue& SharedEmpty();

    // The code of ordinal i: false, true, and indefinite for 2 or any other
    // ordinal.
    XkLogical At(int i) const;
    // A new scalar of this type.
    XkValue CreateValue(XkLogical code) const;

    using XkType::Contains;
    using XkType::CreateElement;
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

    // ---- Shape and category
    const XkType* Unconstrained() const override { return NativeBase(); }
    bool SupportsLiterals() const override { return true; }
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;

    // ---- Kind and extent
    XkTypeFamily Family() const override { return LogicalFamily; }
    const XkType* Base() const override { return NativeBase(); }
    bool Countable() const override { return true; }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override { return true; }
    bool Constrained() const override { return false; }
    bool HasLowerLimit() const override { return true; }
    bool HasUpperLimit() const override { return true; }
    bool HasMin() const override { return true; }
    bool HasMax() const override { return true; }
    int Cardinality() const override { return 3; }
    bool Numerical() const override { return false; }
    XkValue operator[](unsigned i) const override;

    // ---- Element objects
    XkValueElement CreateElement(int i) const override;
    XkValueElement CreateEmptyElement() const override;
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;

    // ---- Bounds and steps (the last element is indefinite, not true)
    XkValue First() const override { return SharedValue(0); }
    XkValue Last() const override { return SharedValue(2); }
    XkValue EndLast() const override { return SharedValue(2); }
    XkValue Stop() const override { return SharedValue(2); }
    XkValue EndStop() const override { return SharedValue(2); }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;

    // ---- Element access
    void ValueAt(int i, XkLogical& element) const override { element = At(i); }
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;
    XkLogical LogicalAt(int i) const override { return At(i); }

    // ---- Step types
    XkConstPtr<XkType> DistanceType() const override { return NativeBase(); }
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue&) const override { return false; }

    // ---- Search, ordinals and lookup (the key searches and the value and
    // value-element forms come from XkKindForwarding)
    XkValue LowerBound(const XkValue& value) const override { return value; }
    XkLogical LowerBound(XkLogical element) const override { return element; }
    int OrdinalLowerBound(XkLogical element) const override { return Ordinal(element); }
    bool Contains(const XkValue&) const override { return true; }
    bool Contains(XkLogical) const override { return true; }
    // Every code is an element of the native type; empty ones are skipped.
    bool Contains(const void*, unsigned) const override { return true; }
    QList<XkValue> NonMembers(const void*, unsigned) const override { return {}; }
    XkReal RealOrdinalEx(XkLogical element, int option, int count) const override;
    int Ordinal(XkLogical element) const override;

    // ---- Text and tokens
    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkLogical element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The display text of the first end; the second is not used.
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    QString IntervalAsText(XkLogical from, XkLogical to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;

    // ---- Value and type factories
    XkValue CreateValue() const override { return CreateValue(XkLogical::Empty); }
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override { return SharedValue(2); }
    XkValue CreateMinusInfinityValue() const override { return SharedValue(2); }
    XkValue CreateIndefiniteValue() const override { return SharedValue(2); }
    XkValue CreateEmptyValue() const override { return SharedEmpty(); }
    XkValue CreateValueFromReal(XkReal x) const override;
    XkConstPtr<XkType> CreateSubrange(int, int) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const override
    {
        return {};
    }
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& ordinals) const override;
    XkConstPtr<XkType> AsSubset() const override;

    // ---- Normal form, compatibility, unit and algebra
    bool Compatible(const XkType& other) const override { return other.Base() == Base(); }
    bool CompatibleNormal(const XkType& other) const override { return other.Base() == Base(); }
    bool StaticConvertible(const XkType& other, bool) const override { return other.Base() == Base(); }
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> operator|(const XkType&) const override { return this; }
    XkConstPtr<XkType> DerivedUnion(const XkType&) const override { return this; }

    // ---- Casts
    const XkLogicalType* CastToLogical() const override { return this; }

    // ---- Comparison hooks
    void VisitTerms(XkValueTermVisitor&) const override { }
    bool IsEqual(const XkType&, bool) const override { return true; }
    bool IsLessThan(const XkType&) const override { return false; }

private:
    XkLogicalType() = default;
    friend struct XkLogicalTypeShared;
};
