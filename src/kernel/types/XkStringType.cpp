// XkStringType: the native text type, and the text element's tokens, texts
// and XML.
#include "kernel/types/XkStringType.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkNumericTypeText.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <algorithm>

namespace {
XkValue Scalar(const XkType& type, const QString& text)
{
    return XkValue(new XkScalarValue<QString>(type, text));
}
} // namespace

const XkStringType* XkStringType::NativeBase()
{
    // Thread-safe one-time initialisation; the type keeps a reference of its
    // own for the life of the process.
    static const XkStringType* const base = [] {
        auto* type = new XkStringType;
        type->AddRef();
        return type;
    }();
    return base;
}

XkValue XkStringType::CreateValue(const QString& text) const
{
    return Scalar(*this, text);
}

XkConstPtr<XkType> XkStringType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

// ---- Element objects -------------------------------------------------------

// The text is kept exactly as written, leading and trailing spaces included.
XkValueElement XkStringType::CreateElement(const QDomElement& element) const
{
    return XkValueElement(new XkElement<QString>(element.firstChild().toText().data()));
}

QDomElement XkStringType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    QString text;
    element.GetValue(text);
    return XkNumericTypeText::ElementNode(document, text);
}

// ---- Steps and element access ----------------------------------------------

// Steps and elements of the text type are all the empty text.
void XkStringType::StoreEmptyText(XkValue& value) const
{
    if (value.IsNull()) {
        value = CreateValue(QString());
        return;
    }
    value = value->UnsharedValue();
    *value = QString();
}

void XkStringType::StepAt(int, XkValue& step) const
{
    StoreEmptyText(step);
}

void XkStringType::StepAt(int, XkValue::RValue& step) const
{
    step = QString();
}

void XkStringType::ValueAt(int, XkValue& value) const
{
    StoreEmptyText(value);
}

void XkStringType::ValueAt(int, XkValue::RValue& value) const
{
    value = QString();
}

// ---- Text and tokens -------------------------------------------------------

QString XkStringType::IntervalAsText(const XkValue& from, const XkValue&, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool) const
{
    return ValueAsText(XkElementOf<QString>(from), locale, nameFormat, numberTemplate, context);
}

QString XkStringType::IntervalAsText(const QString& from, const QString&, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(from, locale, nameFormat, numberTemplate, context);
}

void XkStringType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0) {
        ArrayAsTokens(tokens, space, value);
        return;
    }
    tokens.Add(space, XkElementOf<QString>(value));
}

void XkStringType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const QString& element) const
{
    tokens.Add(space, element);
}

void XkStringType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddString(space);
}

void XkStringType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddString(space);
}

void XkStringType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddString(space);
}

// ---- Value and type factories ----------------------------------------------

XkValue XkStringType::CreateValue(const XkValueElement& element) const
{
    QString text;
    element.GetValue(text);
    return CreateValue(text);
}

XkValue XkStringType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<QString>(*this, dimensions));
}

XkValue XkStringType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (value.IsNull() || value->IsEmpty())
        return Scalar(type, QString());
    const XkType& source = value->Type();
    if (&source == &type)
        return value;
    switch (source.Family()) {
    case MixedFamily:
        return CreateValue(type, value->Specific());
    case StringFamily:
        return Scalar(type, value->String());
    default:
        return {};
    }
}

XkValue XkStringType::CreatePlusInfinityValue() const
{
    return CreateValue(QStringLiteral("+?"));
}

XkValue XkStringType::CreateMinusInfinityValue() const
{
    return CreateValue(QStringLiteral("-?"));
}

XkValue XkStringType::CreateIndefiniteValue() const
{
    return CreateValue(QStringLiteral("?"));
}

XkConstPtr<XkType> XkStringType::CreateSubset() const
{
    return new XkSubsetType<QString>(*this, nullptr);
}

XkConstPtr<XkType> XkStringType::TryStaticConvert(const XkType& other) const
{
    if (other.Base() == Base())
        return this;
    return {};
}
