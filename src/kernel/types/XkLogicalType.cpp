// XkLogicalType: the native logical type, its shared values, and the logical
// element's tokens, texts and XML.
#include "kernel/types/XkLogicalType.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkNumericTypeText.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <algorithm>
#include <array>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

XkValue Scalar(const XkType& type, XkLogical code)
{
    return XkValue(new XkScalarValue<XkLogical>(type, code));
}
} // namespace

// The native type and its shared values, made together once.
struct XkLogicalTypeShared
{
    const XkLogicalType* base;
    std::array<XkValue, 3> values; // false, true, indefinite
    XkValue empty;

    static const XkLogicalTypeShared& Get()
    {
        // Thread-safe one-time initialisation; the type keeps a reference of
        // its own and nothing here is ever released.
        static const XkLogicalTypeShared* const shared = [] {
            auto* type = new XkLogicalType;
            type->AddRef();
            return new XkLogicalTypeShared { type,
                { Scalar(*type, XkLogical::False), Scalar(*type, XkLogical::True),
                    Scalar(*type, XkLogical::Indefinite) },
                Scalar(*type, XkLogical::Empty) };
        }();
        return *shared;
    }
};

// ---- The native type and its shared values ---------------------------------

const XkLogicalType* XkLogicalType::NativeBase()
{
    return XkLogicalTypeShared::Get().base;
}

const XkValue& XkLogicalType::SharedValue(int ordinal)
{
    const XkLogicalTypeShared& shared = XkLogicalTypeShared::Get();
    return shared.values[ordinal == 0 || ordinal == 1 ? size_t(ordinal) : 2];
}

const XkValue& XkLogicalType::SharedEmpty()
{
    return XkLogicalTypeShared::Get().empty;
}

XkLogical XkLogicalType::At(int i) const
{
    return i == 0 || i == 1 ? XkLogical(i) : XkLogical::Indefinite;
}

XkValue XkLogicalType::CreateValue(XkLogical code) const
{
    return Scalar(*this, code);
}

XkValue XkLogicalType::operator[](unsigned i) const
{
    if (int(i) == XkElementCode::Empty)
        return SharedEmpty();
    return SharedValue(int(i));
}

XkConstPtr<XkType> XkLogicalType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

// ---- Element objects -------------------------------------------------------

XkValueElement XkLogicalType::CreateElement(int i) const
{
    return XkValueElement(new XkElement<XkLogical>(At(i)));
}

XkValueElement XkLogicalType::CreateEmptyElement() const
{
    return XkValueElement(new XkElement<XkLogical>(XkLogical::Empty));
}

XkValueElement XkLogicalType::CreateElement(const QDomElement& element) const
{
    const QString text = XkNumericTypeText::ElementText(element).toLower();
    XkLogical code = XkLogical::Indefinite;
    if (text.isEmpty())
        code = XkLogical::Empty;
    else if (text == QLatin1String("true"))
        code = XkLogical::True;
    else if (text == QLatin1String("false"))
        code = XkLogical::False;
    return XkValueElement(new XkElement<XkLogical>(code));
}

QDomElement XkLogicalType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    const int code = XkElementOf<XkLogical>(element);
    QString text;
    if (code == 0)
        text = QStringLiteral("false");
    else if (code == 1)
        text = QStringLiteral("true");
    else if (code != XkElementCode::Empty)
        text = QStringLiteral("?");
    return XkNumericTypeText::ElementNode(document, text);
}

// ---- Bounds, steps and element access --------------------------------------

// Logical values have no distance: every step is indefinite.
void XkLogicalType::StepAt(int, XkValue& step) const
{
    if (step.IsNull()) {
        step = CreateValue(XkLogical::Indefinite);
        return;
    }
    step = step->UnsharedValue();
    *step = XkLogical::Indefinite;
}

void XkLogicalType::StepAt(int, XkValue::RValue& step) const
{
    step = XkLogical::Indefinite;
}

void XkLogicalType::ValueAt(int i, XkValue& value) const
{
    XkStoreElement(value, XkLogical(At(i)), [this](XkLogical x) { return CreateValue(x); });
}

void XkLogicalType::ValueAt(int i, XkValue::RValue& value) const
{
    value = At(i);
}

// ---- Search, ordinals and lookup -------------------------------------------

int XkLogicalType::Ordinal(XkLogical element) const
{
    switch (int(element)) {
    case 0:
        return 0;
    case 1:
        return 1;
    case XkElementCode::Indefinite:
        return 2;
    default:
        return -1;
    }
}

XkReal XkLogicalType::RealOrdinalEx(XkLogical element, int, int) const
{
    return double(Ordinal(element));
}

// ---- Text and tokens -------------------------------------------------------

QString XkLogicalType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(At(i), locale, nameFormat, numberTemplate, context);
}

QString XkLogicalType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(At(i), locale, nameFormat, numberTemplate, context);
}

QString XkLogicalType::IntervalAsText(const XkValue& from, const XkValue&, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool) const
{
    return ValueAsText(XkElementOf<XkLogical>(from), locale, nameFormat, numberTemplate, context);
}

QString XkLogicalType::IntervalAsText(XkLogical from, XkLogical, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(from, locale, nameFormat, numberTemplate, context);
}

void XkLogicalType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0) {
        ArrayAsTokens(tokens, space, value);
        return;
    }
    ValueAsTokens(tokens, space, XkElementOf<XkLogical>(value));
}

// In stored text empty and indefinite are words followed by "(logical)", so
// that they read back as logicals; display text leaves empty out and shows
// indefinite as "?".
void XkLogicalType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkLogical element) const
{
    const int code = element;
    if (code == 1) {
        tokens.AddTrue(space);
        return;
    }
    if (code == 0) {
        tokens.AddFalse(space);
        return;
    }
    if (!tokens.IsParseable()) {
        if (code != XkElementCode::Empty)
            tokens.AddQuestion(space);
        return;
    }
    if (code == XkElementCode::Empty)
        tokens.AddEmpty(space);
    else
        tokens.AddIndefinite(space);
    if (tokens.OmitSpecialCast())
        return;
    tokens.AddLeftPar(Space::NoSpace());
    tokens.AddLogical(Space::NoSpace());
    tokens.AddRightPar(Space::NoSpace());
}

void XkLogicalType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddLogical(space);
}

void XkLogicalType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddLogical(space);
}

void XkLogicalType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddLogical(space);
}

// ---- Value and type factories ----------------------------------------------

XkValue XkLogicalType::CreateValue(const XkValueElement& element) const
{
    return CreateValue(XkElementOf<XkLogical>(element));
}

XkValue XkLogicalType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<XkLogical>(*this, dimensions));
}

XkValue XkLogicalType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (value.IsNull() || value->IsEmpty())
        return Scalar(type, XkLogical::Empty);
    const XkType& source = value->Type();
    if (&source == &type)
        return value;
    switch (source.Family()) {
    case MixedFamily:
        return CreateValue(type, value->Specific());
    case LogicalFamily:
        return Scalar(type, value->Logical());
    default:
        return {};
    }
}

XkValue XkLogicalType::CreateValueFromReal(XkReal x) const
{
    return CreateValue(XkLogical::CastFromReal(x));
}

XkConstPtr<XkType> XkLogicalType::CreateSubset() const
{
    return new XkSubsetType<XkLogical>(*this, nullptr);
}

XkConstPtr<XkType> XkLogicalType::CreateSubset(const QVector<unsigned int>& ordinals) const
{
    QVector<XkLogical> elements;
    elements.reserve(ordinals.size());
    for (unsigned int ordinal : ordinals)
        elements.append(At(int(ordinal)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkLogical>(*this, elements, Fixpoints, nullptr);
    return subset->Simplify();
}

XkConstPtr<XkType> XkLogicalType::AsSubset() const
{
    const QVector<XkLogical> elements = { XkLogical::False, XkLogical::True, XkLogical::Indefinite };
    return new XkSubsetType<XkLogical>(*this, elements, Fixpoints, nullptr);
}

XkConstPtr<XkType> XkLogicalType::TryStaticConvert(const XkType& other) const
{
    if (other.Base() == Base())
        return this;
    return {};
}
