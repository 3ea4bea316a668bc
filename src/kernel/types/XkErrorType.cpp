// XkErrorType: the native error type, its shared values, and the error
// element's tokens, texts and XML.
#include "kernel/types/XkErrorType.h"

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

constexpr int c_CodeCount = 9;

bool IsCode(int code)
{
    return code >= 0 && code < c_CodeCount;
}

// The display texts of the codes 0 to 8.
const char* const c_CodeTexts[c_CodeCount]
    = { "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#UNIT!", "#DIM!" };
} // namespace

// The native type and its shared values, made together once.
struct XkErrorTypeShared
{
    const XkErrorType* base;
    std::array<XkValue, c_CodeCount> values;
    XkValue empty;
    XkValue indefinite;

    static const XkErrorTypeShared& Get()
    {
        // Thread-safe one-time initialisation; the type keeps a reference of
        // its own and nothing here is ever released.
        static const XkErrorTypeShared* const shared = [] {
            auto* type = new XkErrorType;
            type->AddRef();
            auto* made
                = new XkErrorTypeShared { type, {}, Scalar(*type, XkError::Empty), Scalar(*type, XkError::Indefinite) };
            for (int code = 0; code < c_CodeCount; ++code)
                made->values[code] = Scalar(*type, XkError(code));
            return made;
        }();
        return *shared;
    }

    static XkValue Scalar(const XkType& type, XkError code) { return XkValue(new XkScalarValue<XkError>(type, code)); }
};

// ---- The native type and its shared values ---------------------------------

const XkErrorType* XkErrorType::NativeBase()
{
    return XkErrorTypeShared::Get().base;
}

XkConstPtr<XkType> XkErrorType::Create()
{
    return NativeBase();
}

XkValue XkErrorType::EmptyValue()
{
    return XkErrorTypeShared::Get().empty;
}

XkValue XkErrorType::IndefiniteValue()
{
    return XkErrorTypeShared::Get().indefinite;
}

XkValue XkErrorType::DivZeroValue()
{
    return ConstErrorValue(XkError::DivZero);
}

XkValue XkErrorType::TypeErrorValue()
{
    return ConstErrorValue(XkError::TypeError);
}

XkValue XkErrorType::RefErrorValue()
{
    return ConstErrorValue(XkError::RefError);
}

XkValue XkErrorType::NumErrorValue()
{
    return ConstErrorValue(XkError::NumError);
}

XkValue XkErrorType::UnitErrorValue()
{
    return ConstErrorValue(XkError::UnitError);
}

XkValue XkErrorType::DimErrorValue()
{
    return ConstErrorValue(XkError::DimError);
}

XkValue XkErrorType::NA()
{
    return ConstErrorValue(XkError::SubscriptError);
}

XkValue XkErrorType::SubscriptErrorValue()
{
    return ConstErrorValue(XkError::SubscriptError);
}

XkValue XkErrorType::ErrorValue(int code)
{
    return ConstErrorValue(IsCode(code) ? code : int(XkError::SubscriptError));
}

const XkValue& XkErrorType::ConstErrorValue(int code)
{
    return XkErrorTypeShared::Get().values[size_t(code)];
}

XkValue XkErrorType::CreateValue(XkError code) const
{
    return (*this)[unsigned(int(code))];
}

XkValue XkErrorType::operator[](unsigned i) const
{
    const XkErrorTypeShared& shared = XkErrorTypeShared::Get();
    switch (int(i)) {
    case XkElementCode::Indefinite:
        return shared.indefinite;
    case XkElementCode::Empty:
        return shared.empty;
    default:
        return shared.values[IsCode(int(i)) ? i : unsigned(XkError::DimError)];
    }
}

XkConstPtr<XkType> XkErrorType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

// ---- Element objects -------------------------------------------------------

XkValueElement XkErrorType::CreateElement(const QDomElement& element) const
{
    const QString text = XkNumericTypeText::ElementText(element);
    XkError code = XkError::Indefinite;
    if (text.isEmpty()) {
        code = XkError::Empty;
    } else {
        bool ok = false;
        const int number = text.toInt(&ok, 10);
        if (ok && IsCode(number))
            code = number;
    }
    return XkValueElement(new XkElement<XkError>(code));
}

QDomElement XkErrorType::AsDomElement(QDomDocument& document, const XkValueElement& element) const
{
    const XkError code = XkElementOf<XkError>(element);
    QString text;
    if (int(code) == XkElementCode::Indefinite)
        text = QStringLiteral("?");
    else if (int(code) != XkElementCode::Empty)
        text = QString::number(int(code));
    return XkNumericTypeText::ElementNode(document, text);
}

// ---- Bounds and steps ------------------------------------------------------

XkValue XkErrorType::First() const
{
    return ConstErrorValue(XkError::IntersectError);
}

XkValue XkErrorType::Last() const
{
    return ConstErrorValue(XkError::DimError);
}

void XkErrorType::StepAt(int, XkValue& step) const
{
    step = ConstErrorValue(XkError::DimError);
}

void XkErrorType::StepAt(int, XkValue::RValue& step) const
{
    step = XkError::NumError;
}

// ---- Element access --------------------------------------------------------

void XkErrorType::ValueAt(int i, XkValue& value) const
{
    XkStoreElement(value, XkError(At(i)), [](XkError e) { return XkErrorTypeShared::Scalar(*NativeBase(), e); });
}

void XkErrorType::ValueAt(int i, XkValue::RValue& value) const
{
    value = At(i);
}

// ---- Search, ordinals and lookup -------------------------------------------

int XkErrorType::Ordinal(XkError element) const
{
    return IsCode(element) ? int(element) : -1;
}

bool XkErrorType::Contains(XkError element) const
{
    return IsCode(element);
}

XkReal XkErrorType::RealOrdinalEx(XkError element, int, int) const
{
    return double(Ordinal(element));
}

// ---- Text and tokens -------------------------------------------------------

QString XkErrorType::ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(At(i), locale, nameFormat, numberTemplate, context);
}

QString XkErrorType::ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(At(i), locale, nameFormat, numberTemplate, context);
}

QString XkErrorType::IntervalAsText(const XkValue& from, const XkValue&, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool) const
{
    return ValueAsText(XkElementOf<XkError>(from), locale, nameFormat, numberTemplate, context);
}

QString XkErrorType::IntervalAsText(XkError from, XkError, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return ValueAsText(from, locale, nameFormat, numberTemplate, context);
}

void XkErrorType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (!value.IsNull() && value->DimensionCount() != 0) {
        ArrayAsTokens(tokens, space, value);
        return;
    }
    ValueAsTokens(tokens, space, XkElementOf<XkError>(value));
}

// Stored text names each error by its reserved word, and empty and
// indefinite by theirs followed by "(error)"; display text shows the error
// texts themselves. Any unknown code is written as "#N/A".
void XkErrorType::ValueAsTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkError element) const
{
    const int code = element;
    if (!tokens.IsParseable()) {
        if (code == XkElementCode::Indefinite)
            tokens.AddQuestion(space);
        else if (code != XkElementCode::Empty)
            tokens.Add(space, QString::fromLatin1(c_CodeTexts[IsCode(code) ? code : int(XkError::SubscriptError)]));
        return;
    }
    switch (code) {
    case 0:
        tokens.AddNullError(space);
        return;
    case 1:
        tokens.AddDivZeroError(space);
        return;
    case 2:
        tokens.AddValueError(space);
        return;
    case 3:
        tokens.AddRefError(space);
        return;
    case 4:
        tokens.AddNameError(space);
        return;
    case 5:
        tokens.AddNumError(space);
        return;
    case 7:
        tokens.AddUnitError(space);
        return;
    case 8:
        tokens.AddDimError(space);
        return;
    case XkElementCode::Indefinite:
        tokens.AddIndefinite(space);
        break;
    case XkElementCode::Empty:
        tokens.AddEmpty(space);
        break;
    default:
        tokens.AddNAError(space);
        return;
    }
    if (tokens.OmitSpecialCast())
        return;
    tokens.AddLeftPar(Space::NoSpace());
    tokens.AddError(Space::NoSpace());
    tokens.AddRightPar(Space::NoSpace());
}

void XkErrorType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddError(space);
}

void XkErrorType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddError(space);
}

void XkErrorType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddError(space);
}

// ---- Value and type factories ----------------------------------------------

XkValue XkErrorType::CreateValue() const
{
    return XkErrorTypeShared::Scalar(*this, XkError::Empty);
}

XkValue XkErrorType::CreateValue(const XkValueElement& element) const
{
    return CreateValue(XkElementOf<XkError>(element));
}

XkValue XkErrorType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<XkError>(*this, dimensions));
}

XkValue XkErrorType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (value.IsNull() || value->IsEmpty())
        return XkErrorTypeShared::Scalar(type, XkError::Empty);
    const XkType& source = value->Type();
    if (&source == &type)
        return value;
    switch (source.Family()) {
    case MixedFamily:
        return CreateValue(type, value->Specific());
    case ErrorFamily:
        return XkErrorTypeShared::Scalar(type, value->Error());
    default:
        return {};
    }
}

XkValue XkErrorType::CreateValueFromReal(XkReal x) const
{
    return XkErrorTypeShared::Scalar(*this, XkError::CastFromReal(x));
}

XkConstPtr<XkType> XkErrorType::CreateSubset() const
{
    return new XkSubsetType<XkError>(*this, nullptr);
}

XkConstPtr<XkType> XkErrorType::CreateSubset(const QVector<unsigned int>& codes) const
{
    QVector<XkError> elements;
    elements.reserve(codes.size());
    for (unsigned int code : codes)
        elements.append(At(int(code)));
    const XkConstPtr<XkType> subset = new XkSubsetType<XkError>(*this, elements, Fixpoints, nullptr);
    return subset->Simplify();
}

XkConstPtr<XkType> XkErrorType::AsSubset() const
{
    QVector<XkError> elements;
    for (int code = 0; code < c_CodeCount; ++code)
        elements.append(XkError(code));
    return new XkSubsetType<XkError>(*this, elements, Fixpoints, nullptr);
}

XkConstPtr<XkType> XkErrorType::TryStaticConvert(const XkType& other) const
{
    if (other.Base() == Base())
        return this;
    return {};
}
