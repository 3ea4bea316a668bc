// XkScenarioVariableDefinition: a short-lived view of the definition of a
// variable's copy inside a scenario - its prolog, its dimension entries,
// its element data and its tail - that lets the data follow element changes
// of one dimension and writes the whole definition back, undoably, as the
// copy's own definition. The copy's tokens are the only stored form; the
// view lives on the stack of one operation.
//
// Shape of the definition: prolog tokens up to and including "{", the
// dimension entries separated by "," and closed by "|", the element data
// separated by "," and closed by "}", then a tail (a type cast) up to and
// including the end token. The element data hold one entry (or, with "data"
// in the prolog, one element of a literal vector) per combination of the
// dimension entries' positions, the last entry varying fastest.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkToken.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class XkNamedObject;
class XkNamedVariable;
class XkSymbolTable;
class XkTokenlist;
class XkType;
class XkTypeClientNotification;
class XkValue;

class XkScenarioVariableDefinition
{
public:
    // The texts the view throws (as XkUserException) when the definition
    // does not have the shape it can adjust.
    static QString TooManyDimensionsText() { return QStringLiteral("Too many dimensions"); }
    static QString WrongNumberOfDimensionsText() { return QStringLiteral("Wrong numer of dimensions"); }
    static QString SparseNotSupportedText() { return QStringLiteral("Sparse not supported"); }
    static QString UnexpectedEndText() { return QStringLiteral("Unexpected end"); }
    static QString MissingEndParenthesisText() { return QStringLiteral("Missing end parenthesis"); }

    // Everything up to and including the opening "{" (or the end token when
    // there is none).
    class Prolog
    {
    public:
        void DistributeTokens(const XkToken*& cursor);
        bool Data() const { return m_Data; }
        bool Stock() const { return m_Stock; }
        const QList<XkToken>& Tokens() const { return m_Tokens; }

    private:
        bool m_Data = false;
        bool m_Stock = false;
        QList<XkToken> m_Tokens;
    };

    // One entry of the element data.
    class ElementDefinition
    {
    public:
        // Collects the tokens up to the "," or "}" that ends the entry;
        // returns that separator's keyword id.
        int DistributeTokens(const XkToken*& cursor);
        // The tokens, then the separator: after the last entry "}" (keeping
        // the separator's white space), after every other entry ",".
        void GetTokensDeep(XkTokenlist& list, bool last) const;
        // One placeholder token ("expression"), after a tab for every fifth
        // entry (index 0, 5, 10, ...) and a space otherwise.
        void SetPlaceholder(const XkSymbolTable* symbols, int index);
        // The separator becomes the reserved word (keyword id), keeping the
        // old separator's white space; an entry without tokens first gets a
        // placeholder.
        void SetSeparator(const XkSymbolTable& symbols, int keywordId, int index);

        const QList<XkToken>& Tokens() const { return m_Tokens; }
        QList<XkToken>& Tokens() { return m_Tokens; }
        const XkToken& Separator() const { return m_Separator; }
        void SetSeparatorToken(const XkToken& separator) { m_Separator = separator; }

    private:
        QList<XkToken> m_Tokens;
        XkToken m_Separator;
    };

    class ElementDefinitions
    {
    public:
        void DistributeTokens(const XkToken*& cursor);
        // With no entry a lone " }".
        void GetTokensDeep(XkTokenlist& list) const;
        // The entries become the first count of elements, "," after each but
        // the last and "}" after the last; entries without tokens get
        // placeholders.
        void Replace(const XkSymbolTable& symbols, const ElementDefinition* elements, int count);

        int Count() const { return int(m_Elements.size()); }
        ElementDefinition& operator[](int index) { return m_Elements[size_t(index)]; }
        const ElementDefinition& operator[](int index) const { return m_Elements[size_t(index)]; }

    private:
        std::vector<ElementDefinition> m_Elements;
    };

    // One dimension entry: its tokens, how it lays its positions out (the
    // operator), and the type of the stored dimension it stands for.
    class DimensionDefinition
    {
    public:
        // Follows one dimension's element changes over a flat copy of the
        // element data (XkElementListAdjuster.h).
        class ElementListAdjusterBase;

        // Kinds by operator: "=" (or none) one entry per element, "==" one
        // for all, ":=" one for the first and one for the following, "=:"
        // one for the leading and one for the last, "<=" sparse.
        enum Kind
        {
            EachElement = 0,
            AllElements = 1,
            FirstAndFollowing = 2,
            LeadingAndLast = 3,
            Sparse = 4,
        };

        DimensionDefinition(XkScenarioVariableDefinition& owner, int index);
        ~DimensionDefinition();
        DimensionDefinition(const DimensionDefinition&) = delete;
        DimensionDefinition& operator=(const DimensionDefinition&) = delete;

        // Collects the entry up to "," or "|" and classifies it; returns the
        // separator's keyword id. A sparse entry throws.
        int DistributeTokens(const XkToken*& cursor);

        XkScenarioVariableDefinition& Owner() const { return *m_Owner; }
        int Index() const { return m_Index; }
        int Kind() const { return m_Kind; }
        // Positions in the token list (-1 when none): the operator that
        // decided the kind, the lookup operator; the first token of the
        // expression (after the operator, or the lookup operator itself).
        int OperatorPosition() const { return m_OperatorPosition; }
        int LookupPosition() const { return m_LookupPosition; }
        int ExpressionStart() const { return m_ExpressionStart; }
        const QList<XkToken>& Tokens() const { return m_Tokens; }
        void SetTokens(const QList<XkToken>& tokens) { m_Tokens = tokens; }
        const XkToken& Separator() const { return m_Separator; }
        // The type of the stored dimension; adjusters keep it in step.
        const XkType* Type() const { return m_Type.Get(); }
        void SetType(const XkType* type) { m_Type = XkConstPtr<XkType>(type); }

        // The number of data positions the entry spans: the type's
        // cardinality for "=", 1 for "==", 2 for ":=" and "=:", 0 for "<=".
        int ExpressionCount() const;
        // The lookup mode code of the lookup operator; 0 without one.
        int HorizonLookupOption() const;

        // A type the dimension uses changes: the data follow when the
        // dimension is over a list (or a forecast is rolled) and the change
        // concerns its type or its base.
        void OnTypeChanging(XkTypeClientNotification& notification);
        // Applies the change to the element data (front < 0: that many
        // positions at the front are refilled; back > 0: that many at the
        // end, with copies of the nearest kept position when copyLast), then
        // writes the whole definition back (Write).
        void Notify(XkTypeClientNotification& notification, int front, int back, bool copyLast);

        ElementListAdjusterBase* Adjuster() const { return m_Adjuster.get(); }

    private:
        void Classify();

        XkScenarioVariableDefinition* m_Owner;
        int m_Index;
        XkConstPtr<XkType> m_Type;
        int m_Kind = EachElement;
        int m_OperatorPosition = -1;
        int m_LookupPosition = -1;
        int m_ExpressionStart = 0;
        QList<XkToken> m_Tokens;
        XkToken m_Separator;
        std::unique_ptr<ElementListAdjusterBase> m_Adjuster;
    };

    class DimensionDefinitions
    {
    public:
        explicit DimensionDefinitions(XkScenarioVariableDefinition& owner)
            : m_Owner(&owner)
        { }
        // Entries up to the one closed by "|"; throws when their number does
        // not fit the stored dimensions.
        void DistributeTokens(const XkToken*& cursor);

        int Count() const { return int(m_Definitions.size()); }
        DimensionDefinition& At(int index) const { return *m_Definitions[size_t(index)]; }
        // The position, among the dimensions of the stored values, of the
        // first entry.
        int FirstDimensionOffset() const { return m_FirstDimensionOffset; }

    private:
        XkScenarioVariableDefinition* m_Owner;
        std::vector<std::unique_ptr<DimensionDefinition>> m_Definitions;
        int m_FirstDimensionOffset = 0;
    };

    // The tokens after the closing "}", up to and including the end token.
    class CastDefinition
    {
    public:
        void DistributeTokens(const XkToken*& cursor);
        const QList<XkToken>& Tokens() const { return m_Tokens; }

    private:
        QList<XkToken> m_Tokens;
    };

    // Installs a serialised definition as the copy's own definition; the
    // inverse (the definition before) is recorded while the undo manager
    // records, unless the copy still shows its original's definition.
    class SetScenarioTokensCommand : public XkUndoUnit
    {
    public:
        SetScenarioTokensCommand(XkNamedVariable& variable, QString serializedText);
        void Do(XkUndoManager& manager) override;
        const QString& SerializedText() const { return m_SerializedText; }

    private:
        XkNamedVariable* m_Variable;
        QString m_SerializedText;
    };

    // The view of the copy's current definition; throws the texts above.
    explicit XkScenarioVariableDefinition(XkNamedVariable& variable);
    // The view of the given tokens (ending with an end token) for the copy.
    XkScenarioVariableDefinition(XkNamedVariable& variable, const QList<XkToken>& tokens);
    ~XkScenarioVariableDefinition();
    XkScenarioVariableDefinition(const XkScenarioVariableDefinition&) = delete;
    XkScenarioVariableDefinition& operator=(const XkScenarioVariableDefinition&) = delete;

    XkNamedVariable& Variable() const { return *m_Variable; }
    const Prolog& GetProlog() const { return m_Prolog; }
    DimensionDefinitions& Dimensions() { return m_Dimensions; }
    const DimensionDefinitions& Dimensions() const { return m_Dimensions; }
    ElementDefinitions& Elements() { return m_Elements; }
    const ElementDefinitions& Elements() const { return m_Elements; }
    const CastDefinition& Cast() const { return m_Cast; }

    void DistributeTokens(const QList<XkToken>& tokens);
    // The whole definition, as distributed or as adjusted since.
    void GetTokensDeep(XkTokenlist& list) const;
    // The serialised text of the whole definition, its references prepared
    // for the copy's scenario.
    QString SerializedText() const;
    // Executes a SetScenarioTokensCommand with SerializedText() in the
    // model's undo manager.
    void Write();

    // Passes the change to every dimension entry in order.
    void OnTypeChanging(XkTypeClientNotification& notification);
    // Rolls the dimensions over the forecast horizon (XkRollForecast.cpp).
    void RollForecast(const XkValue& start, const XkValue& startFuture, const XkValue& stop, bool clearBefore,
        bool clearAfter, bool copyLast);

    // The reaction of a scenario copy (an input of its scenario) to a type
    // change: the view of its definition follows the change. When it cannot
    // (ReportUpdateFailure), the definition is kept as it was.
    static void UpdateScenarioCopy(XkNamedVariable& copy, XkTypeClientNotification& notification);
    // A copy's data could not follow a change of its dimensions: its
    // definition stays as it was, its scenario is marked as needing an
    // update (undoably, through the model's archive seam) and the user is
    // warned through the model's owner. operation and reason go to the
    // diagnostic line too.
    static void ReportUpdateFailure(XkNamedVariable& copy, const char* operation, const QString& reason);

    // Appends tokens up to "," or the terminator (keyword id), bracketed
    // groups whole; the separator goes to separator and the cursor past it.
    // Returns the separator's keyword id. Throws at the end token.
    static int CollectTokens(QList<XkToken>& list, XkToken& separator, const XkToken*& cursor, int terminator);
    // Appends an opening bracket and its group up to (not including) the
    // closing bracket, on which the cursor stays. Throws at the end token.
    static void CollectParenthesis(QList<XkToken>& list, const XkToken*& cursor);

private:
    XkNamedVariable* m_Variable;
    Prolog m_Prolog;
    DimensionDefinitions m_Dimensions;
    ElementDefinitions m_Elements;
    CastDefinition m_Cast;
};
