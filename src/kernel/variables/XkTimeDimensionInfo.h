// XkTimeDimensionInfo: the analysis of one dimension entry of a variable
// (or of a scenario copy's data) when the model's horizon rolls - what the
// entry's range refers to, the type it denotes before and after the roll,
// its text with literal limits cut to the new horizon, and the mapping
// between its old and new elements.
#pragma once

#include "foundation/XkException.h"
#include "foundation/XkPtr.h"
#include "kernel/language/XkToken.h"
#include "kernel/values/XkValue.h"

#include <QList>
#include <QVector>

class XkNamedObject;
class XkNamedVariable;
class XkTokenlist;
class XkType;

// The structural failures of the analysis and of the roll built on it. They
// carry a short fixed text; the roll's callers catch them.
class XkTimeDimensionException : public XkUserException
{
public:
    using XkUserException::XkUserException;
};

// Made on the stack for one dimension entry and thrown away afterwards. The
// constructor scans the entry: an optional prolog (index name, dimension
// operator, lookup operator), then the range expression, in which variables
// and types are replaced by their definitions down to the predefined time
// objects ("start time", "stop time", "start future", "horizon").
class XkTimeDimensionInfo
{
public:
    // The entry's tokens are taken from the list (index and operator
    // included). Throws XkTimeDimensionException on a token the scanner does
    // not accept.
    XkTimeDimensionInfo(XkNamedVariable& variable, const XkTokenlist& list);
    XkTimeDimensionInfo(const XkTimeDimensionInfo&) = delete;
    XkTimeDimensionInfo& operator=(const XkTimeDimensionInfo&) = delete;

    // The range refers, directly or through expanded definitions, to a
    // predefined time object.
    bool RefersToHorizon() const { return m_RefersToHorizon; }
    // The prolog holds a lookup operator ("~", "~<", "|~|", ...).
    bool HasLookup() const { return m_Lookup; }
    // The range with references to variables and types replaced by their
    // definitions (a variable's in parentheses), ending in an end token.
    const QList<XkToken>& ExpandedTokens() const { return m_Expanded; }
    const QList<XkToken>& OwnTokens() const { return m_Own; }

    // Whether the range's start (before its top-level "to") or its stop
    // (between "to" and "step") is free of predefined variables; false when
    // that "to" or "step" is not written in the entry itself at top level.
    bool StartIsLiteral() const;
    bool StopIsLiteral() const;

    // The type the range denotes now; it must be compatible with the type
    // given, else "Incompatible new dimension" is thrown.
    XkConstPtr<XkType> OldDimType(const XkType& type);
    // The type the range will denote when the horizon runs from start to
    // stop, with "start future" at startFuture. With clearBefore (clearAfter)
    // a literal start (stop) outside the new horizon is cut to it, and
    // NewDimTokens then writes the cut limits. The model is left as it was,
    // also when this throws.
    XkConstPtr<XkType> NewDimType(
        const XkValue& start, const XkValue& startFuture, const XkValue& stop, bool clearBefore, bool clearAfter);
    // The entry's tokens after the roll: the own tokens unchanged unless a
    // limit was cut. Throws "Unable make new tokens" for an empty result.
    QList<XkToken> NewDimTokens() const;
    // NewDimType cut a limit: NewDimTokens differ from the own tokens.
    bool LimitsCut() const { return !m_NewStart.isEmpty() || !m_NewStop.isEmpty(); }

    // The horizon from start to stop: a real grid with the horizon's unit and
    // step for a real horizon, else the horizon's subrange with its first
    // step; both as fixpoints. Null when the horizon is no subrange.
    static XkConstPtr<XkType> NewHorizon(const XkType& horizon, const XkValue& start, const XkValue& stop);
    // How the elements of the old type sit in the new one. front: old
    // elements dropped at the front (positive) or new ones added there
    // (negative); back: new elements added at the end (positive) or old ones
    // dropped there (negative); offset: the shift of the kept elements. The
    // maps hold one entry per old (new) position, -1 where nothing matches.
    // Types that do not overlap keep nothing: front and back are the two
    // cardinalities.
    static void ComputeMapping(const XkType& oldType, const XkType& newType, int& front, int& back, int& offset,
        QVector<int>& oldToNew, QVector<int>& newToOld);

private:
    using Cursor = const XkToken*;

    void ParseDimension();
    void ParseProlog(Cursor& cursor, Cursor end);
    void ParseNestedExpresssion(Cursor& cursor, Cursor end);
    void ParseParenthesis(Cursor& cursor, Cursor end);
    void SubsituteExpression(const XkNamedObject& object, const XkToken& token);
    // The own-token position of a cursor while the own tokens are scanned;
    // -1 inside expanded definitions.
    int OwnPosition(Cursor cursor) const;
    // Whether an expanded token in [from, to) names a predefined variable.
    bool NamesPredefinedVariable(int from, int to) const;
    XkToken ParenthesisToken(bool opening) const;
    // The own tokens as a sequence for the variable's definition.
    XkConstPtr<XkType> ReadType(const QList<XkToken>& tokens);
    // The value's tokens, led by the white space given.
    QList<XkToken> ValueTokens(const XkValue& value, const XkToken::WhiteSpaceAndAttrib& space) const;

    int m_ParenthesisDepth = 0;
    int m_SubstitutionDepth = 0;
    bool m_RefersToHorizon = false;
    bool m_Lookup = false;
    QList<XkToken> m_Expanded;
    int m_ToIndex = -1;
    int m_StepIndex = -1;
    QList<XkToken> m_NewStart;
    QList<XkToken> m_NewStop;
    // Positions in the own tokens (the end position where a keyword is
    // missing).
    int m_ExpressionStart = 0;
    int m_StartPart = 0;
    int m_ToPosition = 0;
    int m_StepPosition = 0;
    int m_End = 0;
    XkNamedVariable* m_Variable;
    QList<XkToken> m_Own;
};
