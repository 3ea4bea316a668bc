// XkTokenlist and XkFormattingTokenlist: appending tokens and rendering them.
#include "kernel/language/XkTokenlist.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/units/XkLocaleInfo.h"

namespace {
const XkLocaleInfo* LanguageOf(const XkNamedObject& context)
{
    const XkModel* model = context.Model();
    return model ? model->Language() : nullptr;
}
} // namespace

XkTokenlist::XkTokenlist(const XkNamedObject& context, bool parseable, bool literalArrays)
    : m_Context(&context)
    , m_Locale(LanguageOf(context))
    , m_NumberTemplate(parseable ? XkNumberTemplate::Parseable() : XkNumberTemplate::Standard())
    , m_Parseable(parseable)
    , m_LiteralArrays(literalArrays)
{ }

XkTokenlist::XkTokenlist(
    const XkNamedObject& context, const XkLocaleInfo& locale, bool parseable, const XkNumberTemplate& numberTemplate)
    : m_Context(&context)
    , m_Locale(&locale)
    , m_NumberTemplate(numberTemplate)
    , m_Parseable(parseable)
    , m_LiteralArrays(false)
{ }

XkTokenlist::~XkTokenlist() = default;

void XkTokenlist::Append(XkToken token)
{
    const int length = int(token.Space().Text().size() + token.TokenText().size());
    if (m_Limit >= 0 && m_Length + length > m_Limit)
        throw XkTruncateException(QStringLiteral("The text is too long."));
    m_Length += length;
    m_Tokens.append(std::move(token));
}

void XkTokenlist::AddWord(const Space& space, const char* englishText)
{
    Append(XkToken(space, XkToken::Word, QString::fromUtf8(englishText)));
}

void XkTokenlist::AddKeyword(const Space& space, int keywordId)
{
    QString text;
    if (m_Locale)
        text = m_Locale->FormatKeyword(keywordId, XkNameFormat::InputDefinitionFormat(), *m_Context);
    if (text.isEmpty())
        text = QString::fromUtf8(XkKeyword::EnglishName(XkKeyword::KeywordId(keywordId)));
    Append(XkToken(space, XkToken::Word, text));
}

QString XkTokenlist::NumberText(const XkReal& number) const
{
    if (m_Locale)
        return m_Locale->Format(number, m_NumberTemplate);
    if (XkReal::IsAbnormal(number))
        return XkLocaleInfo::FormatNonFinite(number);
    return QString::number(double(number), 'g', m_Parseable ? 17 : 15);
}

void XkTokenlist::Add(const Space& space, const QString& text)
{
    Append(XkToken(space, XkToken::Text, m_Parseable ? XkLocaleInfo::QuoteString(text) : text));
}

void XkTokenlist::Add(const Space& space, const XkNamedObject& object, bool)
{
    QString name;
    if (m_Locale)
        name = m_Locale->Format(object, XkNameFormat::InputDefinitionFormat(), *m_Context);
    if (name.isEmpty())
        name = object.Name();
    Append(XkToken(space, XkToken::Object, name, &object));
}

void XkTokenlist::Add(const Space& space, const XkReal& number)
{
    Append(XkToken(space, XkToken::Number, NumberText(number)));
}

void XkTokenlist::Add(const Space& space, const XkInteger& number)
{
    QString text;
    if (m_Locale)
        text = m_Locale->Format(number, m_NumberTemplate);
    else if (number.IsFinite())
        text = QString::number(int(number));
    else
        text = XkLocaleInfo::FormatNonFinite(XkReal(number));
    Append(XkToken(space, XkToken::Number, text));
}

void XkTokenlist::AddQuestion(const Space& space)
{
    AddKeyword(space, XkKeyword::Question);
}

void XkTokenlist::AddTrue(const Space& space)
{
    Append(XkToken(space, XkToken::Word, m_Locale ? m_Locale->True() : QStringLiteral("true")));
}

void XkTokenlist::AddFalse(const Space& space)
{
    Append(XkToken(space, XkToken::Word, m_Locale ? m_Locale->False() : QStringLiteral("false")));
}

void XkTokenlist::AddTo(const Space& space)
{
    AddKeyword(space, XkKeyword::To);
}

void XkTokenlist::AddStep(const Space& space)
{
    AddKeyword(space, XkKeyword::Step);
}

void XkTokenlist::AddAs(const Space& space)
{
    AddKeyword(space, XkKeyword::As);
}

void XkTokenlist::AddIntervals(const Space& space)
{
    AddKeyword(space, XkKeyword::Intervals);
}

void XkTokenlist::AddStages(const Space& space)
{
    AddKeyword(space, XkKeyword::Stages);
}

void XkTokenlist::AddLocked(const Space& space)
{
    AddKeyword(space, XkKeyword::Locked);
}

void XkTokenlist::AddSubset(const Space& space)
{
    AddKeyword(space, XkKeyword::Subset);
}

void XkTokenlist::AddLeftPar(const Space& space)
{
    AddKeyword(space, XkKeyword::LeftPar);
}

void XkTokenlist::AddRightPar(const Space& space)
{
    AddKeyword(space, XkKeyword::RightPar);
}

void XkTokenlist::AddLeftBrace(const Space& space)
{
    AddKeyword(space, XkKeyword::LeftBrace);
}

void XkTokenlist::AddRightBrace(const Space& space)
{
    AddKeyword(space, XkKeyword::RightBrace);
}

void XkTokenlist::AddLeftBracket(const Space& space)
{
    AddKeyword(space, XkKeyword::LeftBracket);
}

void XkTokenlist::AddRightBracket(const Space& space)
{
    AddKeyword(space, XkKeyword::RightBracket);
}

void XkTokenlist::AddBar(const Space& space)
{
    AddKeyword(space, XkKeyword::Bar);
}

void XkTokenlist::AddRow(const Space& space)
{
    AddKeyword(space, XkKeyword::Row);
}

void XkTokenlist::AddListSep(const Space& space)
{
    // The language's own list separator; English writes ",".
    if (m_Locale && !m_Locale->ListSep().isNull())
        Append(XkToken(space, XkToken::Word, QString(m_Locale->ListSep())));
    else
        AddKeyword(space, XkKeyword::ListSep);
}

void XkTokenlist::AddKey(const Space& space)
{
    AddKeyword(space, XkKeyword::Key);
}

QString XkTokenlist::PlainText() const
{
    QString text;
    for (const XkToken& token : m_Tokens)
        text += token.Space().Text() + token.TokenText();
    return text;
}

// ---- Formatting list -----------------------------------------------------

XkFormattingTokenlist::XkFormattingTokenlist(
    const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat)
    : XkTokenlist(context, locale, nameFormat.IsInputFormat(),
        nameFormat.IsInputFormat() ? XkNumberTemplate::Parseable() : XkNumberTemplate::Standard())
    , m_NameFormat(nameFormat)
{ }

XkFormattingTokenlist::XkFormattingTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate)
    : XkTokenlist(context, locale, nameFormat.IsInputFormat(), numberTemplate)
    , m_NameFormat(nameFormat)
{ }

namespace {
bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}
} // namespace

// Two tokens that would run together into one word are kept apart by a
// space, so that the text reads back as the same tokens.
QString XkFormattingTokenlist::AsText(const XkNamedObject* context1, const XkNamedObject* context2) const
{
    QString text;
    for (const XkToken& token : Tokens()) {
        QString name;
        if (token.TokenKind() == XkToken::Object && token.ObjectPtr() && Locale())
            name = Locale()->Format(*token.ObjectPtr(), m_NameFormat, context1 ? context1 : context2);
        const QString& tokenText = name.isEmpty() ? token.TokenText() : name;
        const QString space = token.Space().Text();
        if (space.isEmpty() && !text.isEmpty() && !tokenText.isEmpty() && IsWordCharacter(text.back())
            && IsWordCharacter(tokenText.front()))
            text += QLatin1Char(' ');
        text += space + tokenText;
    }
    return text;
}
