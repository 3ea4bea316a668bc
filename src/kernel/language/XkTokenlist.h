// XkTokenlist: the writer's side of the expression language - definitions,
// types and values append tokens, one call per word, operator, literal or
// reference, and the kind of list decides what becomes of them:
// XkFormattingTokenlist renders display or input text, the truncating and
// clipping kinds bound its size.
#pragma once

#include "kernel/language/XkToken.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkNumberTemplate.h"

#include <QList>
#include <QString>

class XkArchivedModel;
class XkError;
class XkInteger;
class XkLocaleInfo;
class XkNamedObject;
class XkMonth;
class XkReal;
class XkTime;
class XkTokens;

class XkTokenlist
{
public:
    // A list for a context object (from which names are written). A
    // parseable list holds text that is read back: numbers use the parseable
    // template, special values come out as tokens, and array literals are
    // followed by their type. literalArrays allows literal arrays.
    XkTokenlist(const XkNamedObject& context, bool parseable, bool literalArrays);
    // A list in a language with the language's own number template, made
    // parseable when parseable.
    XkTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, bool parseable, bool literalArrays);
    XkTokenlist(const XkTokenlist&) = delete;
    XkTokenlist& operator=(const XkTokenlist&) = delete;
    virtual ~XkTokenlist();

    const XkNamedObject& Context() const { return *m_Context; }
    bool IsParseable() const { return m_Parseable; }
    bool LiteralArrays() const { return m_LiteralArrays; }
    // The language numbers and words are written in; null for a list that
    // writes plain English and C-locale numbers.
    const XkLocaleInfo* Locale() const { return m_Locale; }
    const XkNumberTemplate& NumberTemplate() const { return m_NumberTemplate; }

    // While set, a special value is written without its type note (such as
    // "(real)" after "empty").
    bool OmitSpecialCast() const { return m_OmitSpecialCast; }
    void SetOmitSpecialCast(bool on) { m_OmitSpecialCast = on; }
    bool OmitCasts() const { return m_OmitSpecialCast; }
    // While set, definitions leave their common prolog out.
    bool OmitProlog() const { return m_OmitProlog; }
    void SetOmitProlog(bool on) { m_OmitProlog = on; }
    // While set, the target implies the unit: values are written as bare
    // numbers in their unit's terms.
    bool OmitUnits() const { return m_OmitUnits; }
    void SetOmitUnits(bool on) { m_OmitUnits = on; }
    // The indentation level in tabs, and whether the last word was "if".
    int Level() const { return m_Level; }
    bool AfterIf() const { return m_AfterIf; }
    // When set, every token added is prepared for that scenario.
    void SetArchivedModel(XkArchivedModel* archive) { m_Archive = archive; }

    // The length limit counts the characters of the tokens' texts and white
    // space; an append that passes it raises XkTruncateException.
    void SetLimit(int characters) { m_Limit = characters; }
    // Writing may go on without limit (a closing token that must appear).
    virtual void ClearLimit() { m_Limit = -1; }
    int Limit() const { return m_Limit; }

    // Makes sure the list ends with exactly one end token: the pending one,
    // or a new one without white space.
    virtual void Finalize();
    // Back to the initial state.
    virtual void Clear();
    // The dispatcher: reserved words to their indentation adders, end tokens
    // aside as pending, "if" to AddIf, everything else to AddOther.
    virtual void Add(const XkToken& token);
    // Appends the token at the level; answers the token as appended.
    virtual XkToken AddToList(XkToken token, int level);
    // Whether literal vectors become "…": false never, true always,
    // otherwise for vectors of 6 or more elements.
    virtual XkLogical UseElementPlaceholder() const { return m_ElementPlaceholder; }
    virtual void SetUseElementPlaceholder(XkLogical use) { m_ElementPlaceholder = use; }
    virtual void AddElementPlaceholder(bool vector, unsigned int count);

    XkTokenlist& operator+=(const XkToken& token);
    XkTokenlist& operator+=(const XkTokens& tokens);
    XkTokenlist& operator+=(const QList<XkToken>& tokens);
    // Into the list directly, with no indentation handling.
    void Insert(int index, const XkToken& token) { m_Tokens.insert(index, token); }

    // The indentation adders.
    void AddIf(const XkToken& token);
    void AddOther(const XkToken& token);
    void AddOpening(const XkToken& token); // "{", "["
    void AddClosing(const XkToken& token); // "}", "]", "endif"
    void AddSeparator(const XkToken& token); // "then", "else", "except", "|", "||", ","
    void AddPlain(const XkToken& token); // "(", ")", "=>"

    // A reserved word by keyword id through AddOther (the prolog words).
    void AddKeywordOther(const XkToken::WhiteSpaceAndAttrib& space, int keywordId);
    void Add(const XkToken::WhiteSpaceAndAttrib& space, XkLogical value);
    // The list's tokens equal the other's in order; white space ignored.
    bool operator==(const XkTokenlist& other) const;

    const QList<XkToken>& Tokens() const { return m_Tokens; }
    int Count() const { return int(m_Tokens.size()); }
    bool IsEmpty() const { return m_Tokens.isEmpty(); }
    const XkToken& At(int index) const { return m_Tokens.at(index); }
    const XkToken& Last() const { return m_Tokens.last(); }

    // Starts a cast suffix: the tokens appended next state the type of what
    // precedes. The position of the suffix's first token, or -1.
    virtual void BeginCast() { m_CastStart = Count(); }
    int CastStart() const { return m_CastStart; }

    using Space = XkToken::WhiteSpaceAndAttrib;

    void Add(const Space& space, const QString& text);
    void Add(const Space& space, const XkNamedObject& object, bool qualified);
    void Add(const Space& space, const XkReal& number);
    void Add(const Space& space, const XkInteger& number);
    // A number token with a text of its own that keeps the exact value.
    void Add(const Space& space, const XkReal& number, const QString& text);
    // Date literals: "date(" year, month element, day and, with a time of
    // day, hour, minute and second ")"; a month value on a whole month as
    // "date(" year and month element ")", else as months "@" the month unit.
    // A value that is not finite is written as a real.
    void Add(const Space& space, const XkTime& time);
    void Add(const Space& space, const XkMonth& month);

    void AddEmpty(const Space& space) { AddWord(space, "empty"); }
    void AddIndefinite(const Space& space) { AddWord(space, "indefinite"); }
    void AddInfinity(const Space& space) { AddWord(space, "infinity"); }
    void AddQuestion(const Space& space);
    void AddTrue(const Space& space);
    void AddFalse(const Space& space);

    void AddError(const Space& space) { AddWord(space, "error"); }
    void AddInteger(const Space& space) { AddWord(space, "integer"); }
    void AddReal(const Space& space) { AddWord(space, "real"); }
    void AddLogical(const Space& space) { AddWord(space, "logical"); }
    void AddMixed(const Space& space) { AddWord(space, "mixed"); }
    void AddString(const Space& space) { AddWord(space, "text"); }

    void AddNullError(const Space& space) { AddWord(space, "#NULL!"); }
    void AddDivZeroError(const Space& space) { AddWord(space, "#DIV/0!"); }
    void AddValueError(const Space& space) { AddWord(space, "#VALUE!"); }
    void AddRefError(const Space& space) { AddWord(space, "#REF!"); }
    void AddNameError(const Space& space) { AddWord(space, "#NAME?"); }
    void AddNumError(const Space& space) { AddWord(space, "#NUM!"); }
    void AddNAError(const Space& space) { AddWord(space, "#N/A"); }
    void AddUnitError(const Space& space) { AddWord(space, "#UNIT!"); }
    void AddDimError(const Space& space) { AddWord(space, "#DIM!"); }

    void AddTo(const Space& space);
    void AddStep(const Space& space);
    void AddAs(const Space& space);
    void AddIntervals(const Space& space);
    void AddStages(const Space& space);
    void AddLocked(const Space& space);
    void AddSubset(const Space& space);

    void AddLeftPar(const Space& space);
    void AddRightPar(const Space& space);
    void AddLeftBrace(const Space& space);
    void AddRightBrace(const Space& space);
    void AddLeftBracket(const Space& space);
    void AddRightBracket(const Space& space);
    void AddBar(const Space& space);
    void AddRow(const Space& space);
    void AddListSep(const Space& space);
    void AddKey(const Space& space);
    void AddMultiply(const Space& space) { AddWord(space, "*"); }
    void AddMinus(const Space& space) { AddWord(space, "-"); }
    void AddPower(const Space& space) { AddWord(space, "^"); }
    void AddAt(const Space& space) { AddWord(space, "@"); }
    void AddDivide(const Space& space) { AddWord(space, "/"); }
    // "…", where a text was cut at the length limit.
    void AddEllipsis(const Space& space) { AddWord(space, "\u2026"); }
    // A built-in function by its id: the model's own function object, or its
    // English name where the model has none.
    void AddFunction(const Space& space, int functionId, const char* englishName);

    // The tokens' texts with their white space, names as the tokens carry
    // them.
    QString PlainText() const;

protected:
    XkTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, bool parseable,
        const XkNumberTemplate& numberTemplate);

    void Append(XkToken token);
    QList<XkToken>& TokensForEdit() { return m_Tokens; }
    // The token of a reserved word: the model's own when there is one, else
    // its written text.
    XkToken KeywordToken(const Space& space, int keywordId) const;
    void AddWord(const Space& space, const char* englishText);
    void AddKeyword(const Space& space, int keywordId);
    QString NumberText(const XkReal& number) const;
    void AddDateWord(const Space& space);
    void AddMonthElement(const Space& space, int month);

private:
    const XkNamedObject* m_Context;
    const XkLocaleInfo* m_Locale = nullptr;
    XkNumberTemplate m_NumberTemplate;
    bool m_Parseable;
    bool m_LiteralArrays;
    bool m_OmitSpecialCast = false;
    int m_Limit = -1;
    int m_Length = 0;
    int m_CastStart = -1;
    QList<XkToken> m_Tokens;
    XkToken m_PendingEnd;
    int m_Level = 0;
    bool m_AfterIf = false;
    bool m_OmitProlog = false;
    bool m_OmitUnits = false;
    XkArchivedModel* m_Archive = nullptr;
    XkLogical m_ElementPlaceholder = XkLogical(0);
};

// A list that renders display text for a context object in a language and a
// name format; it is in parseable form when the name format is an input
// format.
class XkFormattingTokenlist : public XkTokenlist
{
public:
    XkFormattingTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat);
    XkFormattingTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate);

    // Spacing (input formats) and plural unit names, then the base.
    XkToken AddToList(XkToken token, int level) override;
    void Clear() override;

    // The concatenated text of the tokens, names written as seen from the
    // two context objects.
    // A pending plural form of the last unit is applied to the text; the list
    // itself is not changed.
    QString AsText(const XkNamedObject* context1, const XkNamedObject* context2) const;

    const XkNameFormat& NameFormat() const { return m_NameFormat; }

protected:
    // The last token in the list takes its plural form when a number asked
    // for it and a unit followed.
    void FlushPlural();
    // The tokens as AsText renders them: the pending plural applied.
    QList<XkToken> RenderedTokens() const;
    QString TokenTextIn(const XkToken& token, const XkNamedObject* context1, const XkNamedObject* context2) const;

private:
    XkNameFormat m_NameFormat;
    bool m_PluralNumber = false;
    bool m_PluralUnitSeen = false;
    bool m_AfterNumber = false;
    bool m_AfterName = false;
    QChar m_LastChar = QLatin1Char(' ');
};

// Stops after a budget of tokens: a budget of N admits N - 1 tokens before
// the next one throws XkTruncateException.
class XkTruncatingTokenlist : public XkFormattingTokenlist
{
public:
    XkTruncatingTokenlist(
        const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat, int budget);

    XkToken AddToList(XkToken token, int level) override;
    void ClearLimit() override;
    int Budget() const { return m_Budget; }

private:
    int m_Budget;
};

// Keeps a number of lines of a width; cut lines end with "…", and a trailing
// cast begun with BeginCast stays visible.
class XkClippingTokenlist : public XkFormattingTokenlist
{
public:
    XkClippingTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        int width, int lineLimit);

    XkToken AddToList(XkToken token, int level) override;
    void BeginCast() override;
    void Clear() override;
    QString AsText(const XkNamedObject* context1, const XkNamedObject* context2) const;

private:
    int m_Width;
    int m_LineLimit;
    int m_LineCount = 0;
    int m_CutIndex = -1;
    int m_CastStart = -1;
};
