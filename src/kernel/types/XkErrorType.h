// XkErrorType: the type of error values, whose elements are the error codes
// 0 to 8 ("#NULL!" ... "#DIM!"), and the shared error values.
#pragma once

#include "kernel/types/XkTypeForwarding.h"

// There is one native error type; every error value refers to it or to a
// subset of it. It owns one shared value per error code, the empty error
// value and the indefinite error value, which the rest of the system hands
// out instead of building new ones. The ordinal of an element is its code;
// empty and indefinite are not elements.
//
// The native type and its shared values are created together, once and
// thread-safely, by the first call of any accessor below; none of them can
// see a type that is half made.
class XkErrorType final : public XkKindStorage<XkErrorType, XkError>
{
public:
    // The native error type.
    static const XkErrorType* NativeBase();
    static const XkErrorType* StaticBase() { return NativeBase(); }
    // A new reference to the native error type.
    static XkConstPtr<XkType> Create();

    // New references to the shared values.
    static XkValue EmptyValue();
    static XkValue IndefiniteValue();
    static XkValue DivZeroValue();
    static XkValue TypeErrorValue();
    static XkValue RefErrorValue();
    static XkValue NumErrorValue();
    static XkValue UnitErrorValue();
    static XkValue DimErrorValue();
    // "#N/A", the value of a subscript that finds nothing.
    static XkValue NA();
    static XkValue SubscriptErrorValue();
    // The shared value of a code 0 to 8; any other number gives "#N/A".
    static XkValue ErrorValue(int code);
    // The stored shared value of a code; the caller passes 0 to 8 only.
    static const XkValue& ConstErrorValue(int code);

    // The element of ordinal i: the code itself, unchecked.
    XkError At(int i) const { return XkError(i); }
    // The shared value of a code: the empty and indefinite values for those
    // codes, the value of code 8 for any other code beyond 0 to 8.
    XkValue CreateValue(XkError code) const;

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
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;

    // ---- Kind and extent
    XkTypeFamily Family() const override { return ErrorFamily; }
    const XkType* Base() const override { return NativeBase(); }
    bool Countable() const override { return true; }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override { return true; }
    bool Constrained() const override { return false; }
    bool HasLowerLimit() const override { return true; }
    bool HasUpperLimit() const override { return true; }
    bool HasMin() const override { return true; }
    bool HasMax() const override { return true; }
    int Cardinality() const override { return 9; }
    bool Numerical() const override { return false; }
    XkValue operator[](unsigned i) const override;

    // ---- Element objects
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;

    // ---- Bounds and steps
    XkValue First() const override;
    XkValue Last() const override;
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override { return Last(); }
    XkValue EndStop() const override { return Last(); }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;

    // ---- Element access
    void ValueAt(int i, XkError& element) const override { element = At(i); }
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;
    XkError ErrorAt(int i) const override { return At(i); }

    // ---- Step types
    XkConstPtr<XkType> DistanceType() const override { return NativeBase(); }
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue&) const override { return false; }

    // ---- Search, ordinals and lookup (the key searches and the value and
    // value-element forms come from XkKindForwarding)
    XkValue LowerBound(const XkValue& value) const override { return value; }
    XkError LowerBound(XkError element) const override { return element; }
    int OrdinalLowerBound(XkError element) const override { return Ordinal(element); }
    bool Contains(const XkValue&) const override { return true; }
    bool Contains(XkError element) const override;
    bool Contains(const void*, unsigned) const override { return true; }
    QList<XkValue> NonMembers(const void*, unsigned) const override { return {}; }
    XkReal RealOrdinalEx(XkError element, int option, int count) const override;
    int Ordinal(XkError element) const override;

    // ---- Text and tokens
    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkError element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The display text of the first end; the second is not used.
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    QString IntervalAsText(XkError from, XkError to, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;

    // ---- Value and type factories
    XkValue CreateValue() const override;
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override { return NumErrorValue(); }
    XkValue CreateMinusInfinityValue() const override { return NumErrorValue(); }
    XkValue CreateIndefiniteValue() const override { return IndefiniteValue(); }
    XkValue CreateEmptyValue() const override { return EmptyValue(); }
    XkValue CreateValueFromReal(XkReal x) const override;
    XkConstPtr<XkType> CreateSubrange(int, int) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const override
    {
        return {};
    }
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& codes) const override;
    XkConstPtr<XkType> AsSubset() const override;

    // ---- Normal form, compatibility, unit and algebra
    bool Compatible(const XkType& other) const override { return other.Base() == Base(); }
    bool CompatibleNormal(const XkType& other) const override { return other.Base() == Base(); }
    bool StaticConvertible(const XkType& other, bool) const override { return other.Base() == Base(); }
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> operator|(const XkType&) const override { return this; }
    XkConstPtr<XkType> DerivedUnion(const XkType&) const override { return this; }

    // ---- Casts
    const XkErrorType* CastToError() const override { return this; }

    // ---- Comparison hooks
    void VisitTerms(XkValueTermVisitor&) const override { }
    bool IsEqual(const XkType&, bool) const override { return true; }
    bool IsLessThan(const XkType&) const override { return false; }

private:
    XkErrorType() = default;
    friend struct XkErrorTypeShared;
};
