// XkParser: reading one token at a time, numbers, quoted stretches,
// language prefixes, names, name paths and name lists.
#include "kernel/language/XkParser.h"

#include "foundation/XkSerializable.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr QChar c_ParserSoftHyphen = QChar(0x00AD);
constexpr char16_t c_FormSeparator = 0x0001;
constexpr char16_t c_LanguageSwitch = 0x0004;
// The function id of the equality operator "=".
constexpr int c_EqualsFunction = 114;
// Exponents beyond this give zero or infinity whatever the digits; reading
// stops counting there so that no digit string can overflow the count.
constexpr int c_ExponentLimit = 100000;

QString Tr(const char* text, const char* comment = "exception")
{
    return QCoreApplication::translate("XkParser", text, comment);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The closing quote of a quoted name, or U+0000 when c opens none.
QChar NameQuoteClosing(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
        return u'\'';
    case 0x2018: // ‘
    case 0x201A: // ‚
        return QChar(0x2019);
    default:
        return QChar();
    }
}

// Token-text buffers of the parsers of one thread. A parser takes one for
// its life and gives it back with its capacity, so that reading a text
// takes no allocation for it once a few texts have been read; parsers that
// nest (a name lookup that leads to another parse) each get their own.
std::vector<QString>& SpareTokenTexts()
{
    thread_local std::vector<QString> spare;
    return spare;
}

} // namespace

// ---------------------------------------------------------------------------
// The symbol table of a language

XkSymbolTable* XkLanguageTable::Of(const XkLocaleInfo& language, const XkNamedObject* hint)
{
    if (XkSymbolTable* table = XkSymbolTable::OfLanguage(language))
        return table;
    if (hint && hint->Model())
        return &hint->Model()->SymbolTable();
    return nullptr;
}

const XkLocaleInfo* XkLanguageTable::FindLanguage(const XkLocaleInfo& language, const QString& code)
{
    if (language.LanguageCode() == code)
        return &language;
    if (const XkSymbolTable* table = Of(language, nullptr))
        return table->Locales().Find(XkLocaleId(code, QString()), true);
    return nullptr;
}

bool XkLanguageTable::UsesR1C1(const XkLocaleInfo&)
{
    return false;
}

// ---------------------------------------------------------------------------
// Errors

void XkParser::ThrowMismatchedOpeningQuote(const QString& text, const QString& opening, int position)
{
    throw Exception(text, Tr("Mismatched %1.").arg(opening), position);
}

void XkParser::ThrowSyntaxError(const QString& text, int position)
{
    throw Exception(text, Tr("Syntax error."), position);
}

void XkParser::ThrowDigitExpected(const QString& text, int position)
{
    throw Exception(text, Tr("Digit expected."), position);
}

void XkParser::ThrowNameExpected(const QString& text, int position)
{
    throw Exception(text, Tr("Name expected."), position);
}

void XkParser::ThrowExpected(const QString& text, const QString& expected, int position)
{
    throw Exception(text, Tr("%1 expected.").arg(expected), position);
}

void XkParser::ThrowExpected(const QString& text, const QString& expected1, const QString& expected2, int position)
{
    throw Exception(text, Tr("%1 or %2 expected.").arg(expected1, expected2), position);
}

void XkParser::ThrowEndExpected(const QString& text, int position)
{
    throw Exception(text, Tr("Characters past end."), position);
}

void XkParser::ThrowTooManyNameForms(const QString& text, int position)
{
    throw Exception(text, Tr("Too many name forms."), position);
}

void XkParser::ThrowPathUnknownChild(
    const QString& text, const QString& parent, const QString& child, int start, int end)
{
    throw Exception(text, Tr("%2 is not a child of %1.").arg(parent, child), start, end);
}

void XkParser::ThrowPathNoParent(const QString& text, const QString& separator, int position)
{
    throw Exception(text, Tr("Name path extends beyond toplevel. (Too many '%1')").arg(separator), position);
}

void XkParser::ThrowInvalidLocalePrefix(const QString& text, const QString& prefix, int start, int end)
{
    throw Exception(text, Tr("Invalid locale prefix: %1.").arg(prefix), start, end);
}

void XkParser::ThrowUnavailableLocale(const QString& text, const XkLocaleId& locale, int start, int end)
{
    throw LocaleException(text,
        Tr("Locale %1 must be added to document before it can be used.", "XkParser").arg(QString(locale)), locale,
        start, end);
}

// ---------------------------------------------------------------------------
// Construction and the token loop

XkParser::XkParser(
    const QString& text, const XkLocaleInfo& locale, XkNamedObject* owner, XkNamedObject* scope, XkNamedObject* outer)
    : m_Text(text)
    , m_Length(int(text.size()))
    , m_Locale(&locale)
    , m_Owner(owner)
    , m_Scope(scope ? scope : owner)
    , m_Outer(outer)
{
    if (!m_Outer) {
        if (scope)
            m_Outer = scope->Parent();
        else if (owner)
            m_Outer = owner->Parent();
    }
    m_Table = XkLanguageTable::Of(locale, m_Owner ? m_Owner : (m_Scope ? m_Scope : m_Outer));
    std::vector<QString>& spare = SpareTokenTexts();
    if (!spare.empty()) {
        m_TokenText = std::move(spare.back());
        spare.pop_back();
    }
}

XkParser::~XkParser()
{
    // A buffer shared with a token or a caller is not kept: it would detach
    // on its next change anyway.
    if (m_TokenText.isDetached() && m_TokenText.capacity() <= 4096) {
        m_TokenText.truncate(0);
        SpareTokenTexts().push_back(std::move(m_TokenText));
    }
}

XkSymbolTable& XkParser::Table() const
{
    // A language of no model knows no names: every lookup is a syntax error
    // at the token.
    if (!m_Table)
        ThrowSyntaxError(m_Text, m_TokenStart);
    return *m_Table;
}

QStringView XkParser::ConsumeWhiteSpace()
{
    const int start = m_Position;
    while (Current().isSpace() || Current() == c_ParserSoftHyphen)
        Advance();
    m_TokenStart = m_Position;
    return QStringView(m_Text).mid(start, m_Position - start);
}

XkToken XkParser::GetToken(XkParserHints hints)
{
    const int before = m_Position;
    XkToken token = ReadToken(hints);
    if (token.Type() != XkToken::EndToken)
        m_TokenPositions.Insert(token, before + int(m_WhiteSpace.size()), m_Position);
    return token;
}

XkToken XkParser::ReadToken(XkParserHints hints)
{
    m_WhiteSpace = ConsumeWhiteSpace();
    m_TokenText.truncate(0);
    m_Space = XkToken::WhiteSpaceAndAttrib(m_WhiteSpace);

    const XkLocaleInfo* language = m_Locale;
    bool prefixed = false;
    QChar c = Current();
    if (c == u'_') {
        language = GetLocale();
        prefixed = true;
        c = Current();
    }

    if (c.isNull()) {
        // A U+0000 inside the text would otherwise end it silently.
        if (!AtEnd())
            ThrowSyntaxError(m_Text, m_Position);
        return XkToken::CreateEnd(m_Space);
    }
    if (c == u'#')
        return GetGlobalPath(*language, hints);
    const QChar next = At(m_Position + 1);
    if ((c == language->DecimalSep() || c == u'.') && next.isDigit())
        return GetNumberToken(*language, hints);
    if (c == u'.')
        return GetRelativePath(*language, hints);

    QChar closing;
    bool lineBreaks = false;
    switch (c.unicode()) {
    case u'"':
        closing = u'"';
        break;
    case 0x201E: // „
    case 0x201C: // “
        closing = QChar(0x201D);
        break;
    case 0x00A7: // §
        closing = QChar(0x00A7);
        lineBreaks = true;
        break;
    default:
        break;
    }
    if (!closing.isNull()) {
        GetQuotedText(closing, lineBreaks, m_TokenText);
        return XkToken(m_Space, m_TokenText, XkToken::TextToken);
    }

    if (hints & CellReferences) {
        XkCellReference reference;
        reference.Valid = true;
        reference.ReadAsA1 = true;
        reference.Unprefixed = true;
        if (PeekReference(*language, reference))
            return XkToken(m_Space, reference);
    }
    if (!NameQuoteClosing(c).isNull() || ((hints & KeepNames) && c == u'&') || XkLocaleInfo::ValidFirstInName(c))
        return GetNameToken(*language, prefixed, hints);
    if (c.isNumber())
        return GetNumberToken(*language, hints);
    if ((c == u'-' || c == u'+') && !(hints & SignIsOperator) && IsAsciiDigit(next))
        return GetNumberToken(*language, hints);
    bool made = false;
    XkToken special = SpecialInteger(hints, made);
    if (made)
        return special;
    if (c == QChar(0x00AB)) { // «
        GetQuotedText(QChar(0x00BB), false, m_TokenText);
        return XkToken(m_Space, m_TokenText, XkToken::PlaceholderToken);
    }
    return SpecialWord(*language, prefixed);
}

XkToken XkParser::SpecialInteger(XkParserHints hints, bool& made)
{
    made = false;
    if (!(hints & SpecialNumbers))
        return XkToken();
    const QChar c = Current();
    qint32 value = 0;
    if ((c == u'-' || c == u'+') && At(m_Position + 1) == u'?') {
        value = c == u'-' ? XkElementCode::MinusInfinity : XkElementCode::PlusInfinity;
        m_TokenText = c;
        Advance(2);
    } else if (c == u'?') {
        value = XkElementCode::Indefinite;
        m_TokenText = c;
        Advance();
    } else {
        return XkToken();
    }
    made = true;
    return XkToken(m_Space, m_TokenText, XkInteger(value));
}

// An operator or reserved word: the longest chain of special words that
// grows one character at a time.
XkToken XkParser::SpecialWord(const XkLocaleInfo& language, bool prefixed)
{
    const XkSymbolTable& table = Table();
    m_TokenText = Current();
    Advance();
    for (;;) {
        XkNamedObject* found = nullptr;
        const int result = table.FindSpecial(m_TokenText, Current(), language, prefixed, found);
        if (result == 2 && !AtEnd()) {
            m_TokenText += Current();
            Advance();
            continue;
        }
        if (result == 1 && found)
            return XkToken(m_Space, *found, false);
        ThrowSyntaxError(m_Text, m_TokenStart);
    }
}

// ---------------------------------------------------------------------------
// Character-level reading

void XkParser::GetQuotedText(QChar closing, bool lineBreaks, QString& out)
{
    const int opening = m_Position;
    const QChar openingChar = Current();
    Advance();
    for (;;) {
        if (AtEnd())
            ThrowMismatchedOpeningQuote(m_Text, QString(openingChar), opening);
        const QChar c = Current();
        if (c == closing) {
            Advance();
            if (Current() != closing || AtEnd())
                return;
            out += closing;
            Advance();
            continue;
        }
        if (c == u'\n' && !lineBreaks)
            ThrowMismatchedOpeningQuote(m_Text, QString(openingChar), opening);
        out += c;
        Advance();
    }
}

QStringView XkParser::GetName(const XkLocaleInfo&, XkParserHints hints)
{
    const int start = m_Position;
    const QChar first = Current();
    Advance();
    if (XkLocaleInfo::IsSingleCharacterName(first))
        return QStringView(m_Text).mid(start, 1);
    for (;;) {
        const QChar c = Current();
        bool taken = XkLocaleInfo::ValidFollowInName(c);
        if (!taken && c.isNull())
            break;
        if (!taken) {
            if (c == u' ')
                taken = (hints & SpacesInNames) && XkLocaleInfo::ValidFollowInName(At(m_Position + 1));
            else if (c == u'#')
                taken = bool(hints & HashesInNames);
            else if (c == u'&')
                taken = bool(hints & AmpersandsInNames);
            else if (c == u'.')
                taken = (hints & DotsInNames) || (hints & HashesInNames);
            else if (c == u'=')
                taken = bool(hints & EqualsInNames);
            else
                taken = (hints & AnyCharInNames) && c.isPrint();
        }
        if (!taken)
            break;
        Advance();
    }
    return QStringView(m_Text).mid(start, m_Position - start);
}

const XkLocaleInfo* XkParser::GetLocale()
{
    const int start = m_Position;
    int index = start + 1;
    for (;; ++index) {
        if (index >= m_Length)
            ThrowMismatchedOpeningQuote(m_Text, QStringLiteral("_"), start);
        const QChar c = m_Text[index];
        if (c == u'_')
            break;
        if (!c.isLetterOrNumber())
            ThrowInvalidLocalePrefix(m_Text, m_Text.mid(start + 1, index - start), start, index);
    }
    m_Position = index + 1;
    const QString code = m_Text.mid(start + 1, index - start - 1);
    XkSymbolTable* table = m_Table;
    if (code.isEmpty()) {
        if (!table)
            ThrowInvalidLocalePrefix(m_Text, code, start, m_Position);
        return table->Locales().Neutral();
    }
    XkLocaleId id;
    if (code.size() == 2)
        id = XkLocaleId(code.toLower(), QString());
    else if (code.size() == 4)
        id = XkLocaleId(code.left(2).toLower(), code.mid(2).toUpper());
    else
        ThrowInvalidLocalePrefix(m_Text, code, start, m_Position);
    if (!table) {
        if (m_Locale->Locale().Id() == id || (id.Country().isEmpty() && m_Locale->LanguageCode() == id.Language()))
            return m_Locale;
        ThrowInvalidLocalePrefix(m_Text, code, start, m_Position);
    }
    if (const XkLocaleInfo* found = table->Locales().Find(id, true))
        return found;
    if (XkSerializable::c_NondiscardingDelete) {
        if (XkLocale::Find(id))
            ThrowUnavailableLocale(m_Text, id, start, m_Position);
        ThrowInvalidLocalePrefix(m_Text, code, start, m_Position);
    }
    const XkLocaleInfo* acquired = table->AcquireLocale(id);
    if (!acquired)
        ThrowInvalidLocalePrefix(m_Text, code, start, m_Position);
    return acquired;
}

// ---------------------------------------------------------------------------
// Numbers

XkToken XkParser::GetNumberToken(const XkLocaleInfo& language, XkParserHints hints)
{
    m_TokenText.truncate(0);
    // The digits read, as ASCII, for one correctly rounded conversion.
    QVarLengthArray<char, 64> digits;
    double factor = 1.0;
    const QChar groupSeparator = language.GroupSep();
    const bool groups = (hints & GroupSeparators) && !groupSeparator.isNull();

    if (Current() == u'+' || Current() == u'-') {
        factor = Current() == u'-' ? -1.0 : 1.0;
        m_TokenText += Current();
        Advance();
    }
    auto readDigits = [&](int& count) {
        for (;;) {
            const QChar c = Current();
            const int value = c.digitValue();
            if (value >= 0) {
                digits.append(char('0' + value));
                m_TokenText += c;
                ++count;
                Advance();
            } else if (groups && c == groupSeparator && !AtEnd()) {
                m_TokenText += u',';
                Advance();
            } else {
                break;
            }
        }
    };
    int integerDigits = 0;
    readDigits(integerDigits);

    int fractionDigits = 0;
    bool fraction = false;
    QChar fractionSeparator;
    if ((Current() == language.DecimalSep() || Current() == u'.') && !AtEnd() && At(m_Position + 1).isNumber()) {
        fraction = true;
        fractionSeparator = Current();
        m_TokenText += u'.';
        digits.append('.');
        Advance();
        readDigits(fractionDigits);
        if (fractionDigits == 0)
            ThrowDigitExpected(m_Text, m_Position);
    }
    if (integerDigits == 0 && fractionDigits == 0)
        ThrowDigitExpected(m_Text, m_Position);

    bool exponent = false;
    int exponentValue = 0;
    const QChar next = At(m_Position + 1);
    if (XkLocaleInfo::IsExpChar(Current())
        && (next.isNumber() || (XkLocaleInfo::IsSign(next) && At(m_Position + 2).isNumber()))) {
        exponent = true;
        m_TokenText += u'e';
        Advance();
        int sign = 1;
        if (XkLocaleInfo::IsSign(Current())) {
            sign = Current() == u'-' ? -1 : 1;
            m_TokenText += Current();
            Advance();
        }
        int exponentDigits = 0;
        for (;;) {
            const QChar c = Current();
            const int value = c.digitValue();
            if (value >= 0) {
                exponentValue = std::min(exponentValue * 10 + value, c_ExponentLimit);
                m_TokenText += c;
                ++exponentDigits;
                Advance();
            } else if (groups && c == groupSeparator && !AtEnd()) {
                m_TokenText += u',';
                Advance();
            } else {
                break;
            }
        }
        if (exponentDigits == 0)
            ThrowDigitExpected(m_Text, m_Position);
        exponentValue *= sign;
    } else if (fraction && Current() == fractionSeparator && !AtEnd()) {
        throw Exception(m_Text, Tr("Ambiguous use of separators."), m_Position);
    }

    if (exponent) {
        digits.append('e');
        char buffer[16];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, exponentValue);
        digits.append(buffer, written.ptr - buffer);
    }
    double value = 0.0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Beyond every real: the real infinity, or zero below the smallest
        // magnitude.
        value = (exponentValue + integerDigits > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    const double result = factor * value;
    if (fraction || exponent || result > XkElementCode::Maximum || result < XkElementCode::Minimum)
        return XkToken(m_Space, m_TokenText, XkReal(result), false);
    return XkToken(m_Space, m_TokenText, XkInteger(qint32(result)));
}

// ---------------------------------------------------------------------------
// Cell references

bool XkParser::PeekReference(const XkLocaleInfo& language, XkCellReference& reference)
{
    return PeekR1C1Reference(language, reference) || PeekA1Reference(language, reference);
}

bool XkParser::PeekA1Reference(const XkLocaleInfo&, XkCellReference& reference)
{
    XkCellReference read = reference;
    const int count = XkCellReference::ReadA1(m_Text, m_Position, read);
    if (count == 0)
        return false;
    reference = read;
    Advance(count);
    return true;
}

bool XkParser::PeekR1C1Reference(const XkLocaleInfo& language, XkCellReference& reference)
{
    XkCellReference read = reference;
    const int count
        = XkCellReference::ReadR1C1(m_Text, m_Position, language.RowLetter(), language.ColumnLetter(), read);
    if (count == 0)
        return false;
    reference = read;
    Advance(count);
    return true;
}

// ---------------------------------------------------------------------------
// Names and paths

bool XkParser::ReadNameInto(const XkLocaleInfo& language, XkParserHints hints, bool& plain)
{
    const QChar closing = NameQuoteClosing(Current());
    if (!closing.isNull()) {
        GetQuotedText(closing, false, m_TokenText);
        plain = false;
        return true;
    }
    if (!XkLocaleInfo::ValidFirstInName(Current()))
        return false;
    m_TokenText += GetName(language, hints);
    plain = true;
    return true;
}

QString XkParser::NameInMessage(const XkNamedObject* object, const XkLocaleInfo& language) const
{
    if (!object)
        return QString();
    return language.Format(*object, XkNameFormat::InputDefinitionFormat(), m_Scope);
}

void XkParser::ThrowNotFound(const XkLocaleInfo& language, int start) const
{
    const XkNamedObject* from = m_Outer ? m_Outer : m_Scope;
    if (from) {
        throw Exception(m_Text,
            Tr("%2 is not found by search starting from %1.").arg(NameInMessage(from, language), m_TokenText), start,
            m_Position);
    }
    throw Exception(m_Text, Tr("%1 is not found.").arg(m_TokenText), start, m_Position);
}

XkNamedObject* XkParser::FindByName(const XkLocaleInfo& language, bool prefixed, XkParserHints) const
{
    return Table().Find(XkObjectName(language, m_TokenText), m_Outer, prefixed);
}

XkNamedObject* XkParser::AcquireName(XkNamedObject* scope, const XkLocaleInfo& language, bool prefixed)
{
    // The table may keep the name: it gets a text of its own.
    return Table().Acquire(
        XkObjectName(language, QString(m_TokenText.constData(), m_TokenText.size())), scope, prefixed);
}

XkToken XkParser::GetNameToken(const XkLocaleInfo& language, bool prefixed, XkParserHints hints)
{
    const int start = m_Position;
    m_TokenText.truncate(0);
    bool plain = false;
    bool anyForm = false;

    // The first form.
    if ((hints & KeepNames) && Current() == u'&') {
        if (prefixed) {
            m_TokenText += QChar(c_LanguageSwitch);
            m_TokenText += language.LanguageCode();
            m_TokenText += QChar(c_FormSeparator);
        }
    } else {
        ReadNameInto(language, hints, plain);
        plain = plain && !prefixed;
        anyForm = !m_TokenText.isEmpty();
    }

    if ((hints & KeepNames) && Current() != u'.') {
        int forms = 1;
        while (Current() == u'&') {
            Advance();
            plain = false;
            if (Current() == u'_') {
                const XkLocaleInfo* switched = GetLocale();
                m_TokenText += QChar(c_LanguageSwitch);
                m_TokenText += switched->LanguageCode();
                forms = 1;
            } else if (++forms > XkObjectNames::c_FormCount) {
                ThrowTooManyNameForms(m_Text, m_Position);
            }
            m_TokenText += QChar(c_FormSeparator);
            const qsizetype before = m_TokenText.size();
            bool unused = false;
            ReadNameInto(language, hints, unused);
            anyForm = anyForm || m_TokenText.size() > before;
        }
        if (!anyForm)
            throw Exception(m_Text, Tr("Name cannot be empty."), start, m_Position);
        return XkToken(m_Space, m_TokenText, language, prefixed, plain);
    }

    if (m_TokenText.isEmpty())
        throw Exception(m_Text, Tr("Name cannot be empty."), start, m_Position);

    if (m_Owner && Current() != u'.') {
        if (const XkDefinition* definition = m_Owner->DefinitionPtr()) {
            if (XkNamedObject* index = definition->FindIndex(XkObjectName(language, m_TokenText), prefixed))
                return XkToken(m_Space, *index, false);
        }
    }

    XkNamedObject* object = FindByName(language, prefixed, hints);
    if (!object) {
        if ((hints & RejectUnknown) || Current() == u'.')
            ThrowNotFound(language, start);
        return XkToken(m_Space, *AcquireName(m_Outer, language, prefixed), false);
    }

    while (Current() == u'.') {
        Advance();
        const int componentStart = m_Position;
        const XkLocaleInfo* componentLanguage = &language;
        bool componentPrefixed = false;
        if (Current() == u'_') {
            componentLanguage = GetLocale();
            componentPrefixed = true;
        }
        m_TokenText.truncate(0);
        bool unused = false;
        if (!ReadNameInto(*componentLanguage, hints, unused))
            ThrowNameExpected(m_Text, m_Position);
        XkNamedObject* child
            = Table().FindChild(object, XkObjectName(*componentLanguage, m_TokenText), componentPrefixed);
        if (!child) {
            if (Current() == u'.' || (hints & RejectUnknown)) {
                ThrowPathUnknownChild(m_Text, NameInMessage(object, language), m_TokenText, componentStart, m_Position);
            }
            child = AcquireName(object, *componentLanguage, componentPrefixed);
        }
        object = child;
    }
    return XkToken(m_Space, *object, false);
}

XkToken XkParser::GetRelativePath(const XkLocaleInfo& language, XkParserHints hints)
{
    return GetRelativePath(m_Scope, language, hints);
}

XkToken XkParser::GetRelativePath(XkNamedObject* start, const XkLocaleInfo& language, XkParserHints hints)
{
    // The leading "." (or "#") introduces the path.
    int lastDot = m_Position;
    Advance();
    const bool mayStayUnresolved = (hints & UnresolvedPaths) || XkNamedObject::c_pBlueprintRoot;
    XkNamedObject* current = start;
    bool stepUp = true;
    bool expectName = true;
    bool unresolved = false;
    m_TokenText.truncate(0);
    const XkLocaleInfo* lastLanguage = &language;
    bool lastPrefixed = false;

    for (;;) {
        const QChar c = Current();
        if (expectName && (c == u'_' || !NameQuoteClosing(c).isNull() || XkLocaleInfo::ValidFirstInName(c))) {
            const XkLocaleInfo* nameLanguage = &language;
            bool namePrefixed = false;
            if (c == u'_') {
                nameLanguage = GetLocale();
                namePrefixed = true;
            }
            const int nameStart = m_Position;
            m_TokenText.truncate(0);
            bool unused = false;
            if (!ReadNameInto(*nameLanguage, hints, unused))
                ThrowNameExpected(m_Text, m_Position);
            lastLanguage = nameLanguage;
            lastPrefixed = namePrefixed;
            if (!unresolved) {
                XkNamedObject* child = current
                    ? Table().FindChild(current, XkObjectName(*nameLanguage, m_TokenText), namePrefixed)
                    : nullptr;
                if (!child) {
                    if (!mayStayUnresolved)
                        ThrowPathUnknownChild(
                            m_Text, NameInMessage(current, language), m_TokenText, nameStart, m_Position);
                    unresolved = true;
                }
                current = child;
            }
            stepUp = false;
            expectName = false;
        } else if (c == u'.') {
            lastDot = m_Position;
            Advance();
            expectName = true;
            if (!stepUp) {
                stepUp = true;
                continue;
            }
            if (unresolved)
                continue;
            XkNamedObject* parent = current ? current->Parent() : nullptr;
            if (!parent) {
                if (!mayStayUnresolved)
                    ThrowPathNoParent(m_Text, QStringLiteral("."), lastDot);
                unresolved = true;
            }
            current = parent;
        } else {
            break;
        }
    }
    if (!unresolved && current)
        return XkToken(m_Space, *current, false);
    if (mayStayUnresolved)
        return XkToken(m_Space, m_TokenText, *lastLanguage, lastPrefixed, false);
    ThrowPathNoParent(m_Text, QStringLiteral("."), lastDot);
}

XkToken XkParser::GetGlobalPath(const XkLocaleInfo& language, XkParserHints hints)
{
    return GetRelativePath(Table().Globals(), language, hints);
}

// ---------------------------------------------------------------------------
// Name lists

QList<XkObjectNames> XkParser::GetNames(bool definitionAllowed, bool& namesFound, bool& definitionFollows)
{
    namesFound = false;
    definitionFollows = false;
    QList<XkObjectNames> names;
    XkParserHints hints = KeepNames | SpacesInNames | HashesInNames | AnyCharInNames;
    if (!definitionAllowed)
        hints |= EqualsInNames;
    XkToken token = GetToken(hints);
    if (token.Type() == XkToken::UnknownNameToken) {
        names = token.Rep()->Names();
        namesFound = true;
        token = GetToken(KeepNames);
    }
    if (token.Type() == XkToken::EndToken)
        return names;
    const XkNamedObject* object = token.ObjectPtr();
    const bool equals = token.Type() == XkToken::NameToken && object
        && object->ObjectType() == XkNamedObject::FunctionObject && object->PredefinedId() == c_EqualsFunction;
    if (equals && definitionAllowed) {
        definitionFollows = true;
        return names;
    }
    if (definitionAllowed)
        ThrowExpected(m_Text, QStringLiteral("="), m_Position);
    ThrowEndExpected(m_Text, m_Position);
}

QList<XkObjectNames> XkParser::GetNamesBeforeDefinition(bool& namesFound, bool& definitionFollows)
{
    try {
        return GetNames(true, namesFound, definitionFollows);
    } catch (const XkException&) {
        m_Position = 0;
        m_WhiteSpace = QStringView();
        m_TokenText.truncate(0);
        namesFound = false;
        definitionFollows = true;
        return {};
    }
}

QList<XkObjectNames> XkParser::GetNamesOnly()
{
    bool namesFound = false;
    bool definitionFollows = false;
    return GetNames(false, namesFound, definitionFollows);
}
