// XkStringType: the type of text values.
#pragma once

#include "kernel/types/XkTypeForwarding.h"

// Texts have no order of their own as a type: no ordinals, bounds or steps,
// and no coded special values - the special values are texts ("" empty, "?"
// indefinite, "+?" and "-?" the infinities), made new on each request and
// ordinary texts afterwards. Subsets of the text type enumerate texts. There
// is one native instance, created once and thread-safely on first use; it
// keeps no shared values.
class XkStringType final : public XkKindStorage<XkStringType, QString>
{
public:
    static const XkStringType* NativeBase();

    // A new scalar of this type.
    XkValue CreateValue(const QString& text) const;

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
    XkTypeFamily Family() const override { return StringFamily; }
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
    XkValue operator[](unsigned) const override { return {}; }

    // ---- Element objects
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;

    // ---- Bounds and steps
    XkValue First() const override { return {}; }
    XkValue Last() const override { return {}; }
    XkValue EndLast() const override { return {}; }
    XkValue Stop() const override { return {}; }
    XkValue EndStop() const override { return {}; }
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;

    // ---- Element access: every position holds the empty text
    void ValueAt(int, QString& element) const override { element = QString(); }
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;

    // ---- Step types
    XkConstPtr<XkType> DistanceType() const override { return NativeBase(); }
    bool EquidistantSteps() const override { return false; }
    bool StepIs(const XkValue&) const override { return false; }

    // ---- Search, ordinals and lookup (the key searches come from
    // XkKindForwarding; texts have no ordinals)
    XkValue LowerBound(const XkValue& value) const override { return value; }
    QString LowerBound(const QString& element) const override { return element; }
    int OrdinalLowerBound(const XkValue&) const override { return -1; }
    int OrdinalLowerBound(const QString&) const override { return -1; }
    int OrdinalLowerBound(const XkValueElement&) const override { return -1; }
    bool Contains(const XkValue&) const override { return true; }
    bool Contains(const QString&) const override { return true; }
    bool Contains(const void*, unsigned) const override { return true; }
    QList<XkValue> NonMembers(const void*, unsigned) const override { return {}; }
    XkReal RealOrdinalEx(const XkValue&, int, int) const override { return XkReal::Indefinite; }
    XkReal RealOrdinalEx(const XkValueElement&, int, int) const override { return XkReal::Indefinite; }
    XkReal RealOrdinalEx(const QString&, int, int) const override { return XkReal::Indefinite; }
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
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const QString& element) const override;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    // The display text of the first end; the second is not used.
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    QString IntervalAsText(const QString& from, const QString& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const override;

    // ---- Value and type factories
    XkValue CreateValue() const override { return CreateValue(QString()); }
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    XkValue CreatePlusInfinityValue() const override;
    XkValue CreateMinusInfinityValue() const override;
    XkValue CreateIndefiniteValue() const override;
    XkValue CreateEmptyValue() const override { return CreateValue(QString()); }
    // Numbers are not turned into text here: every real gives "?".
    XkValue CreateValueFromReal(XkReal) const override { return CreateIndefiniteValue(); }
    XkConstPtr<XkType> CreateSubrange(int, int) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&) const override { return {}; }
    XkConstPtr<XkType> CreateSubrange(const XkValue&, const XkValue&, const XkValue&, XkTypeCategory) const override
    {
        return {};
    }
    XkConstPtr<XkType> CreateSubset() const override;
    // The text type has no elements to select.
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>&) const override { return {}; }
    XkConstPtr<XkType> AsSubset() const override { return {}; }

    // ---- Normal form, compatibility, unit and algebra
    bool Compatible(const XkType& other) const override { return other.Base() == Base(); }
    bool CompatibleNormal(const XkType& other) const override { return other.Base() == Base(); }
    bool StaticConvertible(const XkType& other, bool) const override { return other.Base() == Base(); }
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    XkConstPtr<XkType> operator|(const XkType&) const override { return {}; }
    XkConstPtr<XkType> DerivedUnion(const XkType&) const override { return {}; }

    // ---- Casts
    const XkStringType* CastToString() const override { return this; }

    // ---- Comparison hooks
    void VisitTerms(XkValueTermVisitor&) const override { }
    bool IsEqual(const XkType&, bool) const override { return true; }
    bool IsLessThan(const XkType&) const override { return false; }

private:
    XkStringType() = default;
    void StoreEmptyText(XkValue& value) const;
};
