// XkTokenlist: the token sequence through which element kinds, types and
// values write themselves as definition text; XkFormattingTokenlist renders
// such a sequence as display or input text.
#pragma once

#include "kernel/language/XkToken.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkNumberTemplate.h"

#include <QList>
#include <QString>

class XkError;
class XkInteger;
class XkLocaleInfo;
class XkNamedObject;
class XkReal;

class XkTokenlist
{
public:
    // A list for a context object (from which names are written). A
    // parseable list holds text that is read back: numbers use the parseable
    // template, special values come out as tokens, and array literals are
    // followed by their type. literalArrays allows literal arrays.
    XkTokenlist(const XkNamedObject& context, bool parseable, bool literalArrays);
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

    // The length limit counts the characters of the tokens' texts and white
    // space; an append that passes it raises XkTruncateException.
    void SetLimit(int characters) { m_Limit = characters; }
    void ClearLimit() { m_Limit = -1; }
    int Limit() const { return m_Limit; }

    const QList<XkToken>& Tokens() const { return m_Tokens; }
    int Count() const { return int(m_Tokens.size()); }
    bool IsEmpty() const { return m_Tokens.isEmpty(); }
    const XkToken& At(int index) const { return m_Tokens.at(index); }
    const XkToken& Last() const { return m_Tokens.last(); }

    // Starts a cast suffix: the tokens appended next state the type of what
    // precedes. The position of the suffix's first token, or -1.
    void BeginCast() { m_CastStart = Count(); }
    int CastStart() const { return m_CastStart; }

    using Space = XkToken::WhiteSpaceAndAttrib;

    void Add(const Space& space, const QString& text);
    void Add(const Space& space, const XkNamedObject& object, bool qualified);
    void Add(const Space& space, const XkReal& number);
    void Add(const Space& space, const XkInteger& number);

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
    // "…", where a text was cut at the length limit.
    void AddEllipsis(const Space& space) { AddWord(space, "\u2026"); }

    // The tokens' texts with their white space, names as the tokens carry
    // them.
    QString PlainText() const;

protected:
    XkTokenlist(const XkNamedObject& context, const XkLocaleInfo& locale, bool parseable,
        const XkNumberTemplate& numberTemplate);

    void Append(XkToken token);
    void AddWord(const Space& space, const char* englishText);
    void AddKeyword(const Space& space, int keywordId);
    QString NumberText(const XkReal& number) const;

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

    // The concatenated text of the tokens, names written as seen from the
    // two context objects.
    QString AsText(const XkNamedObject* context1, const XkNamedObject* context2) const;

private:
    XkNameFormat m_NameFormat;
};
