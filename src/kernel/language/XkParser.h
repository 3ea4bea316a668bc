// XkParser: the lexer of the expression language - white space, language
// prefixes, numbers, texts, placeholders, cell references, names and name
// paths, special integers, operators and reserved words.
#pragma once

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/language/XkToken.h"
#include "kernel/units/XkLocale.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>

class XkCellReference;
class XkLocaleInfo;
class XkNamedObject;
class XkObjectNames;
class XkSymbolTable;

// What the lexer accepts, passed with every token request.
enum XkParserHint : unsigned int
{
    SignIsOperator = 0x0001, // "+" or "-" before a digit is an operator
    GroupSeparators = 0x0002, // the language's group separator may stand between digits
    KeepNames = 0x0004, // names stay unresolved, "&" separating their forms
    SpacesInNames = 0x0008, // a single space between name characters belongs to the name
    DotsInNames = 0x0010,
    RejectUnknown = 0x0020, // a name not found is an error, not a new unknown object
    CellReferences = 0x0040, // A1 and R1C1 references are read
    EqualsInNames = 0x0080,
    HashesInNames = 0x0100, // "#" and "." inside a name
    AnyCharInNames = 0x0200, // every other printable character inside a name
    AmpersandsInNames = 0x0400,
    UnresolvedPaths = 0x0800, // a relative path that does not resolve stays a name
    ListElementNames = 0x1000,
    SpecialNumbers = 0x2000, // "?", "-?" and "+?" are integer literals
};
using XkParserHints = QFlags<XkParserHint>;
Q_DECLARE_OPERATORS_FOR_FLAGS(XkParserHints)

// The symbol table a language belongs to, and what the lexer and the tokens
// read of it through the language.
namespace XkLanguageTable {
// The table of the language's model; the hint object's model when the
// language itself does not say. Null for neither.
XkSymbolTable* Of(const XkLocaleInfo& language, const XkNamedObject* hint);
// The model language of a code (language code alone) of the language's
// table; the language itself when the code is its own; null else.
const XkLocaleInfo* FindLanguage(const XkLocaleInfo& language, const QString& code);
// Whether the language's model writes cell references in R1C1 notation.
bool UsesR1C1(const XkLocaleInfo& language);
} // namespace XkLanguageTable

// One reading of one text in one language: a caller pulls tokens with
// GetToken until the end token. Used once, by one thread, never copied.
class XkParser
{
public:
    // A lexical error: the message with the stretch [Start, End) of Text it
    // concerns.
    class Exception : public XkUserException, public XkParseOrCompileError
    {
    public:
        Exception(const QString& text, const QString& message, int position)
            : Exception(text, message, position, position + 1)
        { }
        Exception(const QString& text, const QString& message, int start, int end)
            : XkUserException(message)
            , Start(start)
            , End(end)
            , Text(text)
        { }

        int Start;
        int End;
        QString Text;
    };

    // A language the application knows but the model lacks.
    class LocaleException : public Exception
    {
    public:
        LocaleException(const QString& text, const QString& message, const XkLocaleId& locale, int start, int end)
            : Exception(text, message, start, end)
            , Locale(locale)
        { }

        XkLocaleId Locale;
    };

    // Owner: the object whose definition is read; scope: start of relative
    // paths (the owner when null); outer: where plain names are sought (the
    // parent of the scope, or of the owner, when null). All may be null.
    XkParser(const QString& text, const XkLocaleInfo& locale, XkNamedObject* owner = nullptr,
        XkNamedObject* scope = nullptr, XkNamedObject* outer = nullptr);
    XkParser(const XkParser&) = delete;
    XkParser& operator=(const XkParser&) = delete;
    ~XkParser();

    // The next token; after the end, end tokens again.
    XkToken GetToken(XkParserHints hints);
    // The characters of the text that the tokens of the location were read
    // from (white space before them excluded), as the position map of a
    // written text answers: a token read twice or not read here stands for
    // the start of the text or the end of the last token.
    QPair<int, int> TextRange(const XkSourceLocation& location) const { return m_TokenPositions.Position(location); }

    // A language prefix at Position ("_", a code, "_"): the language it
    // names.
    const XkLocaleInfo* GetLocale();
    // A number at Position in the language.
    XkToken GetNumberToken(const XkLocaleInfo& locale, XkParserHints hints);
    // A name, its forms or its path at Position.
    XkToken GetNameToken(const XkLocaleInfo& locale, bool prefixed, XkParserHints hints);
    // Consumes the "." at Position and reads a path from the scope (or from
    // start).
    XkToken GetRelativePath(const XkLocaleInfo& locale, XkParserHints hints);
    XkToken GetRelativePath(XkNamedObject* start, const XkLocaleInfo& locale, XkParserHints hints);
    // Consumes the "#" at Position and reads a path from "globals".
    XkToken GetGlobalPath(const XkLocaleInfo& locale, XkParserHints hints);

    // The names in front of a definition: a name and its "&" forms, then "="
    // when definitionAllowed, else nothing more.
    QList<XkObjectNames> GetNames(bool definitionAllowed, bool& namesFound, bool& definitionFollows);
    // GetNames that never fails: a text not beginning with names and "=" is
    // read again from its start as a definition.
    QList<XkObjectNames> GetNamesBeforeDefinition(bool& namesFound, bool& definitionFollows);
    QList<XkObjectNames> GetNamesOnly();

    // Cell references at Position; on success Position has moved past the
    // reference, on failure it is unchanged. The caller presets reference.
    bool PeekReference(const XkLocaleInfo& locale, XkCellReference& reference);
    bool PeekA1Reference(const XkLocaleInfo& locale, XkCellReference& reference);
    bool PeekR1C1Reference(const XkLocaleInfo& locale, XkCellReference& reference);

    const QString& Text() const { return m_Text; }
    int Position() const { return m_Position; }
    int TokenStart() const { return m_TokenStart; }
    const XkLocaleInfo& Locale() const { return *m_Locale; }
    XkNamedObject* Owner() const { return m_Owner; }
    XkNamedObject* Scope() const { return m_Scope; }
    XkNamedObject* Outer() const { return m_Outer; }
    // The white space before the last token, and its text as recorded.
    QStringView WhiteSpace() const { return m_WhiteSpace; }
    const QString& TokenText() const { return m_TokenText; }

    // The error makers; text is the text the positions refer to.
    [[noreturn]] static void ThrowMismatchedOpeningQuote(const QString& text, const QString& opening, int position);
    [[noreturn]] static void ThrowSyntaxError(const QString& text, int position);
    [[noreturn]] static void ThrowDigitExpected(const QString& text, int position);
    [[noreturn]] static void ThrowNameExpected(const QString& text, int position);
    [[noreturn]] static void ThrowExpected(const QString& text, const QString& expected, int position);
    [[noreturn]] static void ThrowExpected(
        const QString& text, const QString& expected1, const QString& expected2, int position);
    [[noreturn]] static void ThrowEndExpected(const QString& text, int position);
    [[noreturn]] static void ThrowTooManyNameForms(const QString& text, int position);
    [[noreturn]] static void ThrowPathUnknownChild(
        const QString& text, const QString& parent, const QString& child, int start, int end);
    [[noreturn]] static void ThrowPathNoParent(const QString& text, const QString& separator, int position);
    [[noreturn]] static void ThrowInvalidLocalePrefix(const QString& text, const QString& prefix, int start, int end);
    [[noreturn]] static void ThrowUnavailableLocale(const QString& text, const XkLocaleId& locale, int start, int end);

private:
    // The character at an index; U+0000 at and past the end.
    QChar At(int index) const { return index < m_Length ? m_Text[index] : QChar(); }
    QChar Current() const { return At(m_Position); }
    bool AtEnd() const { return m_Position >= m_Length; }
    void Advance(int count = 1) { m_Position = std::min(m_Position + count, m_Length); }

    // The white space at Position; sets TokenStart after it.
    QStringView ConsumeWhiteSpace();
    // The contents of a quoted stretch opening at Position, appended to out.
    void GetQuotedText(QChar closing, bool lineBreaks, QString& out);
    // A plain name at Position, as a stretch of the text.
    QStringView GetName(const XkLocaleInfo& locale, XkParserHints hints);
    // A quoted or plain name at Position into TokenText; false when none
    // starts there.
    bool ReadNameInto(const XkLocaleInfo& locale, XkParserHints hints, bool& plain);

    XkNamedObject* FindByName(const XkLocaleInfo& locale, bool prefixed, XkParserHints hints) const;
    XkNamedObject* AcquireName(XkNamedObject* scope, const XkLocaleInfo& locale, bool prefixed);
    QString NameInMessage(const XkNamedObject* object, const XkLocaleInfo& locale) const;
    [[noreturn]] void ThrowNotFound(const XkLocaleInfo& locale, int start) const;
    XkSymbolTable& Table() const;
    XkToken ReadToken(XkParserHints hints);
    XkToken SpecialWord(const XkLocaleInfo& locale, bool prefixed);
    XkToken SpecialInteger(XkParserHints hints, bool& made);

    QString m_Text;
    int m_Length;
    int m_Position = 0;
    int m_TokenStart = 0;
    const XkLocaleInfo* m_Locale;
    XkNamedObject* m_Owner;
    XkNamedObject* m_Scope;
    XkNamedObject* m_Outer;
    XkSymbolTable* m_Table;
    QStringView m_WhiteSpace;
    // Reused from token to token: it keeps its capacity.
    QString m_TokenText;
    XkToken::WhiteSpaceAndAttrib m_Space;
    // Where each token handed out was read.
    XkTokenPosMap m_TokenPositions;
};
