// Token lists: appending with indentation, and the formatting, truncating
// and clipping kinds.
#include "kernel/language/XkTokenlist.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"

#include <cmath>
#include <limits>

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

XkTokenlist::XkTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, bool parseable, bool literalArrays)
    : m_Context(&context)
    , m_Locale(&locale)
    , m_NumberTemplate(parseable ? XkNumberTemplate::Parseable() : locale.NumberTemplate())
    , m_Parseable(parseable)
    , m_LiteralArrays(literalArrays)
{ }

XkTokenlist::~XkTokenlist() = default;

namespace {

// Keyword ids the dispatcher and the adders know.
enum ListKeyword
{
    ThenWord = 8,
    ElseWord = 9,
    ExceptWord = 10,
    EndifWord = 11,
    PlaceholderWord = 82,
};
constexpr int c_IfFunction = 123;
constexpr int c_MultiplyFunction = 30;

bool HasNoWhiteSpace(const XkToken& token)
{
    return (token.Space().Word() & 0x00FFFFFFu) == 0;
}

// Objects of the writing lists' own tokens are not resolved objects.
const XkNamedObject* ResolvedObject(const XkToken& token)
{
    return token.Type() == XkToken::NameToken && !token.Rep()->HasFlag(XkToken::RToken::c_Written)
        ? &token.Rep()->Object()
        : nullptr;
}

} // namespace

XkToken XkTokenlist::KeywordToken(const Space& space, int keywordId) const
{
    if (const XkModel* model = m_Context->Model()) {
        if (XkNamedObject* keyword = model->SymbolTable().PredefinedKeyword(keywordId))
            return XkToken(space, *keyword, false);
    }
    QString text;
    if (m_Locale)
        text = m_Locale->FormatKeyword(keywordId, XkNameFormat::InputDefinitionFormat(), *m_Context);
    if (text.isEmpty())
        text = QString::fromUtf8(XkKeyword::EnglishName(XkKeyword::KeywordId(keywordId)));
    if (text.isEmpty() && keywordId == PlaceholderWord)
        text = QStringLiteral("\u2026");
    return XkToken(space, XkToken::Word, text);
}

XkToken XkTokenlist::AddToList(XkToken token, int level)
{
    // A list written for a scenario names the scenario's copies.
    if (m_Archive)
        token.PrepareForArchive(*m_Archive);
    if (m_AfterIf) {
        // "if(" is the function form: no block to indent.
        if (HasNoWhiteSpace(token)) {
            --m_Level;
            --level;
        }
        m_AfterIf = false;
    }
    if (token.Space().LineBreaks() != 0) {
        const quint32 word = token.Space().Word();
        const quint32 tabs = quint32(qBound(0, level, 255));
        token.SetSpace(Space((word & ~0x00FF0000u) | (tabs << 16)));
    }
    Append(token);
    return token;
}

void XkTokenlist::AddIf(const XkToken& token)
{
    AddToList(token, m_Level);
    ++m_Level;
    m_AfterIf = true;
}

void XkTokenlist::AddOther(const XkToken& token)
{
    if (token.Type() == XkToken::LiteralVectorToken) {
        unsigned int count = 0;
        token.Rep()->VectorType(count);
        const int use = m_ElementPlaceholder;
        if (use == XkLogical::True || (use != XkLogical::False && count >= 6)) {
            AddElementPlaceholder(true, count);
            return;
        }
    }
    AddToList(token, m_Level);
}

void XkTokenlist::AddOpening(const XkToken& token)
{
    AddToList(token, m_Level);
    ++m_Level;
}

void XkTokenlist::AddClosing(const XkToken& token)
{
    --m_Level;
    AddToList(token, m_Level);
}

void XkTokenlist::AddSeparator(const XkToken& token)
{
    AddToList(token, m_Level - 1);
}

void XkTokenlist::AddPlain(const XkToken& token)
{
    AddToList(token, m_Level);
}

void XkTokenlist::AddElementPlaceholder(bool, unsigned int)
{
    Add(KeywordToken(Space::OneSpace(), PlaceholderWord));
}

void XkTokenlist::Add(const XkToken& token)
{
    if (token.Type() == XkToken::EndToken) {
        m_PendingEnd = token;
        return;
    }
    const XkNamedObject* object = ResolvedObject(token);
    if (object && object->ObjectType() == XkNamedObject::ReservedWordObject) {
        switch (object->PredefinedId()) {
        case XkKeyword::LeftBrace:
        case XkKeyword::LeftBracket:
            AddOpening(token);
            return;
        case XkKeyword::RightBrace:
        case XkKeyword::RightBracket:
        case EndifWord:
            AddClosing(token);
            return;
        case XkKeyword::ListSep:
        case ThenWord:
        case ElseWord:
        case ExceptWord:
        case XkKeyword::Bar:
        case XkKeyword::Row:
            AddSeparator(token);
            return;
        case XkKeyword::LeftPar:
        case XkKeyword::RightPar:
            AddPlain(token);
            return;
        default:
            AddOther(token);
            return;
        }
    }
    if (object && object->ObjectType() == XkNamedObject::FunctionObject && object->PredefinedId() == c_IfFunction) {
        AddIf(token);
        return;
    }
    AddOther(token);
}

XkTokenlist& XkTokenlist::operator+=(const XkToken& token)
{
    Add(token);
    return *this;
}

XkTokenlist& XkTokenlist::operator+=(const XkTokens& tokens)
{
    for (const XkToken& token : tokens.List())
        Add(token);
    return *this;
}

XkTokenlist& XkTokenlist::operator+=(const QList<XkToken>& tokens)
{
    for (const XkToken& token : tokens)
        Add(token);
    return *this;
}

void XkTokenlist::Finalize()
{
    if (m_Tokens.isEmpty() || m_Tokens.constLast().Type() != XkToken::EndToken)
        m_Tokens.append(m_PendingEnd.IsNull() ? XkToken::CreateEnd(Space::NoSpace()) : m_PendingEnd);
    m_PendingEnd = XkToken();
}

void XkTokenlist::Clear()
{
    m_Tokens.clear();
    m_PendingEnd = XkToken();
    m_Level = 0;
    m_AfterIf = false;
    m_Length = 0;
    m_CastStart = -1;
}

bool XkTokenlist::operator==(const XkTokenlist& other) const
{
    if (m_Tokens.size() != other.m_Tokens.size())
        return false;
    for (qsizetype index = 0; index < m_Tokens.size(); ++index) {
        const XkToken::RToken* left = m_Tokens[index].Rep();
        const XkToken::RToken* right = other.m_Tokens[index].Rep();
        if (left != right && (!left || !right || *left != *right))
            return false;
    }
    return true;
}

void XkTokenlist::AddKeywordOther(const Space& space, int keywordId)
{
    AddOther(KeywordToken(space, keywordId));
}

void XkTokenlist::Add(const Space& space, XkLogical value)
{
    const int code = value;
    if (code == XkLogical::False) {
        AddFalse(space);
        return;
    }
    if (code == XkLogical::True) {
        AddTrue(space);
        return;
    }
    if (code == XkLogical::Indefinite)
        AddIndefinite(space);
    else
        AddEmpty(space);
    AddLeftPar(Space::NoSpace());
    AddLogical(Space::NoSpace());
    AddRightPar(Space::NoSpace());
}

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
    AddOther(XkToken(space, XkToken::Word, QString::fromUtf8(englishText)));
}

void XkTokenlist::AddKeyword(const Space& space, int keywordId)
{
    const XkToken token = KeywordToken(space, keywordId);
    switch (keywordId) {
    case XkKeyword::LeftBrace:
    case XkKeyword::LeftBracket:
        AddOpening(token);
        break;
    case XkKeyword::RightBrace:
    case XkKeyword::RightBracket:
    case EndifWord:
        AddClosing(token);
        break;
    case XkKeyword::ListSep:
    case ThenWord:
    case ElseWord:
    case ExceptWord:
    case XkKeyword::Bar:
    case XkKeyword::Row:
        AddSeparator(token);
        break;
    case XkKeyword::LeftPar:
    case XkKeyword::RightPar:
    case XkKeyword::Key:
        AddPlain(token);
        break;
    default:
        AddOther(token);
        break;
    }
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
    AddOther(XkToken(space, XkToken::Text, m_Parseable ? XkLocaleInfo::QuoteString(text) : text));
}

void XkTokenlist::Add(const Space& space, const XkNamedObject& object, bool)
{
    QString name;
    if (m_Locale)
        name = m_Locale->Format(object, XkNameFormat::InputDefinitionFormat(), *m_Context);
    if (name.isEmpty())
        name = object.Name();
    AddOther(XkToken(space, XkToken::Object, name, &object));
}

void XkTokenlist::Add(const Space& space, const XkReal& number)
{
    AddOther(XkToken(space, XkToken::Number, NumberText(number)));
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
    AddOther(XkToken(space, XkToken::Number, text));
}

void XkTokenlist::Add(const Space& space, const XkReal& number, const QString& text)
{
    AddOther(XkToken(space, text, number, true));
}

namespace {
constexpr int c_TokenlistDateFunction = 163;
constexpr int c_TokenlistMonthUnit = 20;
// A month value this close to a whole month is written as that month.
constexpr double c_TokenlistWholeMonth = 1.0 / 2592000.0;
} // namespace

// "date" as the model's own function where it has one.
void XkTokenlist::AddFunction(const Space& space, int functionId, const char* englishName)
{
    const XkModel* model = m_Context->Model();
    if (XkNamedObject* function = model ? model->SymbolTable().PredefinedFunction(functionId) : nullptr)
        AddOther(XkToken(space, *function, false));
    else
        AddWord(space, englishName);
}

void XkTokenlist::AddDateWord(const Space& space)
{
    AddFunction(space, c_TokenlistDateFunction, "date");
}

// A month of the model's month list; its number from 1 where the model has
// no month elements.
void XkTokenlist::AddMonthElement(const Space& space, int month)
{
    const XkModel* model = m_Context->Model();
    if (XkNamedObject* element = model ? model->SymbolTable().PredefinedElement(month) : nullptr)
        AddOther(XkToken(space, *element, false));
    else
        Add(space, XkInteger(month + 1));
}

void XkTokenlist::Add(const Space& space, const XkTime& time)
{
    if (!std::isfinite(time.Value())) {
        Add(space, XkReal(time.Value()));
        return;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    double dayFraction = 0;
    time.Date(year, month, day, dayFraction);
    AddDateWord(space);
    AddLeftPar(Space::NoSpace());
    Add(Space::NoSpace(), XkInteger(year));
    AddListSep(Space::NoSpace());
    AddMonthElement(Space::OneSpace(), month);
    AddListSep(Space::NoSpace());
    Add(Space::OneSpace(), XkInteger(day));
    if (dayFraction != 0) {
        AddListSep(Space::NoSpace());
        Add(Space::OneSpace(), time.Hour());
        AddListSep(Space::NoSpace());
        Add(Space::OneSpace(), time.Minute());
        AddListSep(Space::NoSpace());
        Add(Space::OneSpace(), time.Second());
    }
    AddRightPar(Space::NoSpace());
}

void XkTokenlist::Add(const Space& space, const XkMonth& month)
{
    const double value = month.Value();
    if (!std::isfinite(value)) {
        Add(space, XkReal(value));
        return;
    }
    const double whole = std::floor(value + 0.5);
    if (std::fabs(value - whole) > c_TokenlistWholeMonth) {
        Add(space, XkReal(value));
        AddAt(Space::NoSpace());
        const XkModel* model = m_Context->Model();
        if (XkNamedObject* unit = model ? model->SymbolTable().PredefinedUnit(c_TokenlistMonthUnit) : nullptr)
            AddOther(XkToken(Space::NoSpace(), *unit, false));
        return;
    }
    const XkMonth rounded(whole);
    AddDateWord(space);
    AddLeftPar(Space::NoSpace());
    Add(Space::NoSpace(), rounded.Year());
    const int monthOfYear = int(rounded.Month());
    if (monthOfYear != 0) {
        AddListSep(Space::NoSpace());
        AddMonthElement(Space::OneSpace(), monthOfYear);
    }
    AddRightPar(Space::NoSpace());
}

void XkTokenlist::AddQuestion(const Space& space)
{
    AddKeyword(space, XkKeyword::Question);
}

void XkTokenlist::AddTrue(const Space& space)
{
    AddOther(XkToken(space, XkToken::Word, m_Locale ? m_Locale->True() : QStringLiteral("true")));
}

void XkTokenlist::AddFalse(const Space& space)
{
    AddOther(XkToken(space, XkToken::Word, m_Locale ? m_Locale->False() : QStringLiteral("false")));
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
        AddSeparator(XkToken(space, XkToken::Word, QString(m_Locale->ListSep())));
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

bool IsNumberToken(const XkToken& token)
{
    return token.Type() == XkToken::IntegerToken || token.Type() == XkToken::RealToken;
}

bool IsNameToken(const XkToken& token)
{
    return token.Type() == XkToken::NameToken || token.Type() == XkToken::UnknownNameToken;
}

bool IsWritten(const XkToken& token)
{
    return token.Rep() && token.Rep()->HasFlag(XkToken::RToken::c_Written);
}
} // namespace

QString XkFormattingTokenlist::TokenTextIn(
    const XkToken& token, const XkNamedObject* context1, const XkNamedObject* context2) const
{
    if (!Locale() || !token.Rep())
        return token.TokenText();
    if (token.TokenKind() == XkToken::Object && IsWritten(token) && token.ObjectPtr()) {
        const QString name = Locale()->Format(*token.ObjectPtr(), m_NameFormat, context1 ? context1 : context2);
        if (!name.isEmpty())
            return name;
    }
    return token.AsText(*Locale(), m_NameFormat, context1, context2).mid(token.Space().Length());
}

XkToken XkFormattingTokenlist::AddToList(XkToken token, int level)
{
    if (m_NameFormat.IsInputFormat()) {
        const QString text = TokenTextIn(token, &Context(), Context().Parent());
        if (!text.isEmpty()) {
            const bool number = IsNumberToken(token);
            const bool name = IsNameToken(token);
            if (HasNoWhiteSpace(token)) {
                bool space = false;
                const QChar first = text.front();
                if (m_AfterNumber) {
                    space = number
                        || (name && XkLocaleInfo::IsExpChar(first)
                            && (text.size() == 1 || text[1].isDigit() || XkLocaleInfo::IsSign(text[1])));
                } else if (m_AfterName) {
                    space = first == QLatin1Char('.')
                        || (XkLocaleInfo::ValidFollowInName(m_LastChar) && XkLocaleInfo::ValidFollowInName(first));
                }
                if (space)
                    token.SetSpace(Space((token.Space().Word() & 0xFF000000u) | 1u));
            }
            m_AfterNumber = number;
            m_AfterName = name;
            m_LastChar = name ? text.back() : QLatin1Char(' ');
        }
    }
    const XkNamedObject* object = ResolvedObject(token);
    const bool unit = object && object->ObjectType() == XkNamedObject::UnitObject;
    if (m_PluralNumber && m_PluralUnitSeen && !unit) {
        FlushPlural();
        m_PluralNumber = false;
    }
    if (IsNumberToken(token)) {
        m_PluralNumber = token.Rep()->IsPluralNumber(false);
        m_PluralUnitSeen = false;
    } else if (token.Type() == XkToken::NameToken) {
        Space space = token.Space();
        space.SetAttributes(space.Attributes() & ~Space::c_Plural);
        token.SetSpace(space);
        if (unit)
            m_PluralUnitSeen = m_PluralNumber;
        else if (!(object && object->ObjectType() == XkNamedObject::FunctionObject
                     && object->PredefinedId() == c_MultiplyFunction))
            m_PluralNumber = false;
    } else {
        m_PluralNumber = false;
    }
    return XkTokenlist::AddToList(token, level);
}

void XkFormattingTokenlist::FlushPlural()
{
    if (!m_PluralNumber || !m_PluralUnitSeen || IsEmpty())
        return;
    XkToken& last = TokensForEdit().last();
    Space space = last.Space();
    space.SetAttributes(space.Attributes() | Space::c_Plural);
    last.SetSpace(space);
}

void XkFormattingTokenlist::Clear()
{
    XkTokenlist::Clear();
    m_PluralNumber = m_PluralUnitSeen = m_AfterNumber = m_AfterName = false;
    m_LastChar = QLatin1Char(' ');
}

// Written tokens of the value writers that would run together into one word
// are kept apart by a space, so that the text reads back as the same tokens.
QList<XkToken> XkFormattingTokenlist::RenderedTokens() const
{
    QList<XkToken> tokens = Tokens();
    if (m_PluralNumber && m_PluralUnitSeen && !tokens.isEmpty()) {
        Space space = tokens.last().Space();
        space.SetAttributes(space.Attributes() | Space::c_Plural);
        tokens.last().SetSpace(space);
    }
    return tokens;
}

QString XkFormattingTokenlist::AsText(const XkNamedObject* context1, const XkNamedObject* context2) const
{
    QString text;
    bool previousWritten = false;
    for (const XkToken& token : RenderedTokens()) {
        const QString tokenText = TokenTextIn(token, context1, context2);
        const QString space = token.Space().Text();
        const bool written = IsWritten(token);
        if (written && previousWritten && space.isEmpty() && !text.isEmpty() && !tokenText.isEmpty()
            && IsWordCharacter(text.back()) && IsWordCharacter(tokenText.front()))
            text += QLatin1Char(' ');
        previousWritten = written || tokenText.isEmpty();
        text += space + tokenText;
    }
    return text;
}

// ---- Truncating list -------------------------------------------------------

XkTruncatingTokenlist::XkTruncatingTokenlist(
    const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat, int budget)
    : XkFormattingTokenlist(context, locale, nameFormat)
    , m_Budget(budget)
{
    SetOmitSpecialCast((nameFormat.Word() & XkNameFormat::c_OmitSpecialCast) != 0);
}

XkToken XkTruncatingTokenlist::AddToList(XkToken token, int level)
{
    const int budget = m_Budget;
    if (m_Budget != std::numeric_limits<int>::max())
        --m_Budget;
    if (budget <= 1 && token.Type() != XkToken::EndToken) {
        m_Budget = budget;
        throw XkTruncateException(QString());
    }
    return XkFormattingTokenlist::AddToList(token, level);
}

void XkTruncatingTokenlist::ClearLimit()
{
    XkFormattingTokenlist::ClearLimit();
    m_Budget = std::numeric_limits<int>::max();
}

// ---- Clipping list ---------------------------------------------------------

XkClippingTokenlist::XkClippingTokenlist(
    const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat, int width, int lineLimit)
    : XkFormattingTokenlist(context, locale, nameFormat)
    , m_Width(width)
    , m_LineLimit(lineLimit)
{
    SetOmitSpecialCast((nameFormat.Word() & XkNameFormat::c_OmitSpecialCast) != 0);
}

XkToken XkClippingTokenlist::AddToList(XkToken token, int level)
{
    if (token.Space().LineBreaks() != 0) {
        if (m_LineLimit <= m_LineCount + 1) {
            m_CutIndex = Count();
            throw XkTruncateException(QString());
        }
        ++m_LineCount;
    }
    return XkFormattingTokenlist::AddToList(token, level);
}

void XkClippingTokenlist::BeginCast()
{
    m_CastStart = Count();
}

void XkClippingTokenlist::Clear()
{
    XkFormattingTokenlist::Clear();
    m_LineCount = 0;
    m_CutIndex = -1;
    m_CastStart = -1;
}

QString XkClippingTokenlist::AsText(const XkNamedObject* context1, const XkNamedObject* context2) const
{
    const QList<XkToken> tokens = RenderedTokens();
    QString cast;
    if (m_CastStart >= 0) {
        for (int index = m_CastStart; index < tokens.size(); ++index)
            cast += tokens[index].Space().Text() + TokenTextIn(tokens[index], context1, context2);
    }
    const int end = m_CutIndex >= 0 ? m_CutIndex : (m_CastStart >= 0 ? m_CastStart : int(tokens.size()));
    const bool withCast = m_CastStart >= 0;
    const auto castReduced = [&] { return std::max(0, m_Width - int(cast.size())); };
    QString text;
    int lineStart = 0;
    int lineBreaks = 0;
    int limit = withCast && m_LineCount == 0 ? castReduced() : m_Width;
    bool clipped = false;
    for (int index = 0; index < end; ++index) {
        const XkToken& token = tokens[index];
        if (token.Space().LineBreaks() != 0) {
            if (lineBreaks == m_LineCount)
                break;
            ++lineBreaks;
            text += QLatin1Char('\n');
            lineStart = int(text.size());
            clipped = false;
            limit = lineBreaks == m_LineCount && withCast ? castReduced() : m_Width;
        }
        if (clipped)
            continue;
        const QString segment = QString(token.Space().Spaces() + 3 * token.Space().Tabs(), QLatin1Char(' '))
            + TokenTextIn(token, context1, context2);
        const int lineLength = int(text.size()) - lineStart;
        if (lineLength + segment.size() < limit) {
            text += segment;
        } else {
            if (limit != 0 && lineLength == 0)
                text += segment.left(limit - 1);
            text += QChar(0x2026);
            clipped = true;
        }
    }
    if (!clipped && m_CutIndex >= 0)
        text += QChar(0x2026);
    return text + cast;
}
