// The text forms of values: the value writes its tokens into a formatting
// token list, which renders them; a token budget or a line box shortens the
// text.
#include "foundation/XkException.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QStringList>

namespace {
// The predefined submodel "model", the top object of every model.
constexpr int c_ModelSubmodel = 0;

// A formatting list that can take over the first tokens of another list, so
// that a text cut at a token budget renders like the whole text.
class TextTokenlist : public XkFormattingTokenlist
{
public:
    using XkFormattingTokenlist::XkFormattingTokenlist;

    void AppendFirst(const XkTokenlist& source, int count)
    {
        for (int i = 0; i < count; ++i)
            Append(source.At(i));
    }
};

// Real elements as numbers in their unit (the stored base value x is
// (x - offset) / scale in the unit), held by a value without a unit.
XkValue WithoutUnit(const XkValue::RValue& value)
{
    const XkUnit unit = value.Type().Unit();
    XkValue plain = XkRealType::NativeBase()->CreateValue(value.Dimensions());
    const auto* source = static_cast<const XkReal*>(value.AddressCompact());
    auto* target = static_cast<XkReal*>(plain->AddressCompact());
    for (int i = 0, n = qMin(value.CompactElementCount(), plain->CompactElementCount()); i < n; ++i) {
        const double x = source[i];
        target[i] = unit.IsNull() || XkReal::IsNaN(x) ? x : (x - unit->Offset()) / unit->Scale();
    }
    return plain;
}

// Writes the whole value into the list; without its unit, when asked, a
// value that has one.
void WriteValue(const XkValue::RValue& value, XkTokenlist& tokens, bool withoutUnit)
{
    tokens.SetOmitSpecialCast(tokens.OmitSpecialCast() || withoutUnit);
    if (withoutUnit && value.Type().Family() == RealFamily && !value.Type().HasNormalFactorlessIdentityUnit())
        WithoutUnit(value)->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    else
        value.GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
}

// Bit 19 of a name format's option word asks for values without their unit.
bool AsksWithoutUnit(const XkNameFormat& nameFormat)
{
    return nameFormat.OmitsSpecialCast();
}

QString RenderedTokens(const XkFormattingTokenlist& tokens, const XkNamedObject& context)
{
    return tokens.AsText(&context, context.Parent());
}

QString ClippedLines(const QString& text, unsigned int lines, unsigned int width)
{
    QStringList kept = text.split(QLatin1Char('\n'));
    if (unsigned(kept.size()) > lines)
        kept.resize(qsizetype(lines));
    for (QString& line : kept)
        line.truncate(qsizetype(width));
    return kept.join(QLatin1Char('\n'));
}
} // namespace

QString XkValue::RValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    WriteValue(*this, tokens, AsksWithoutUnit(nameFormat));
    return RenderedTokens(tokens, context);
}

QString XkValue::RValue::TextWithoutUnit(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    WriteValue(*this, tokens, true);
    return RenderedTokens(tokens, context);
}

QString XkValue::RValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject* context) const
{
    // Written for the model's top object; names are seen from the given
    // object, if any.
    const XkNamedObject* top
        = locale.Model() ? locale.Model()->Predefined(XkLocaleModel::Submodel, c_ModelSubmodel) : nullptr;
    const XkNamedObject* owner = top ? top : context;
    if (!owner)
        return QString();
    XkFormattingTokenlist tokens(*owner, locale, nameFormat, numberTemplate);
    WriteValue(*this, tokens, AsksWithoutUnit(nameFormat));
    return tokens.AsText(nullptr, context);
}

QString XkValue::RValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, int tokenLimit) const
{
    TextTokenlist tokens(context, locale, nameFormat, numberTemplate);
    bool truncated = false;
    try {
        WriteValue(*this, tokens, AsksWithoutUnit(nameFormat));
    } catch (const XkTruncateException&) {
        truncated = true;
    }
    if (!truncated && tokens.Count() <= tokenLimit)
        return RenderedTokens(tokens, context);
    TextTokenlist first(context, locale, nameFormat, numberTemplate);
    first.AppendFirst(tokens, qBound(0, tokenLimit, tokens.Count()));
    return RenderedTokens(first, context) + QStringLiteral(" ...");
}

QString XkValue::RValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, unsigned int lines, unsigned int width) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    try {
        WriteValue(*this, tokens, AsksWithoutUnit(nameFormat));
    } catch (const XkTruncateException&) {
        // What was written before the list stopped is shown.
    }
    return ClippedLines(RenderedTokens(tokens, context), lines, width);
}

QString XkValue::RValue::TextInMessage(const XkNamedObject& object) const
{
    const XkModel* model = object.Model();
    const XkLocaleInfo* language = model ? model->Language() : nullptr;
    if (!language)
        return QString();
    return Text(*language, XkNameFormat::NameFormat(), language->NumberTemplate(), object);
}

// ---- Handle ------------------------------------------------------------------

QString XkValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return m_Rep ? m_Rep->Text(locale, nameFormat, numberTemplate, context) : QString();
}

QString XkValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject* context) const
{
    return m_Rep ? m_Rep->Text(locale, nameFormat, numberTemplate, context) : QString();
}

QString XkValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, int tokenLimit) const
{
    return m_Rep ? m_Rep->Text(locale, nameFormat, numberTemplate, context, tokenLimit) : QString();
}

QString XkValue::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, unsigned int lines, unsigned int width) const
{
    return m_Rep ? m_Rep->Text(locale, nameFormat, numberTemplate, context, lines, width) : QString();
}

QString XkValue::TextWithoutUnit(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    return m_Rep ? m_Rep->TextWithoutUnit(locale, nameFormat, numberTemplate, context) : QString();
}

QString XkValue::TextInMessage(const XkNamedObject& object) const
{
    return m_Rep ? m_Rep->TextInMessage(object) : QString();
}
