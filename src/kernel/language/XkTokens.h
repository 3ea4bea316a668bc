// XkTokens: the parsed form of one definition - its tokens, normally closed
// by an end token, and one term (a listener) per distinct object the tokens
// name.
#pragma once

#include "foundation/XkFastHeap.h"
#include "foundation/XkPtr.h"
#include "kernel/language/XkToken.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkNamedObjectSink.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class XkCellReference;
class XkDefinition;
class XkLocaleInfo;
class XkNamedComponent;
class XkNamedObject;
class XkTokenlist;

// Copies share the representation; the operations that must not affect the
// other holders (Clear, assignment across definitions) give this sequence a
// representation of its own.
class XkTokens
{
public:
    // What the compiler and the parameter scans learnt about a term's object.
    enum TermRole : unsigned int
    {
        SourceIsFlow = 0x1, // the object is a flow of the owner's special stock
        SpecialOutflow = 0x2, // the owner defines a special outflow of the stock
        DelayedInput = 0x4, // named in the delayed first parameter of a dynamic function
        DelayParameter = 0x8, // named in the delay parameter of a dynamic function
        ComponentArgument = 0x40, // named inside the arguments of a component call
        Scanned = 0x80, // the source scan met the object
        // What clearing the roles before a compilation keeps.
        KeptTermRoles = ComponentArgument | Scanned,
    };

    class RTokens;

    // The null sequence: no representation, reads as empty.
    XkTokens() = default;
    // A new empty sequence of the definition.
    explicit XkTokens(XkDefinition& definition);
    // The tokens [from, to), and the token at to as well when includeLast.
    XkTokens(XkDefinition& definition, const XkToken* from, const XkToken* to, bool includeLast);
    XkTokens(XkDefinition& definition, QList<XkToken>::const_iterator from, QList<XkToken>::const_iterator to,
        bool includeLast);
    // Every token of the list, for the main definition of the list's object.
    explicit XkTokens(const XkTokenlist& list);
    XkTokens(const XkTokens& other) = default;

    // The process-wide empty sequence.
    static const XkTokens& NullTokens();

    RTokens* Rep() const { return m_Rep.Get(); }
    RTokens* operator->() const { return m_Rep.Get(); }
    bool IsNull() const { return m_Rep.IsNull(); }
    int Count() const;
    bool IsEmpty() const { return Count() == 0; }
    // The tokens; empty for the null sequence.
    const QList<XkToken>& List() const;
    const XkToken& At(int index) const { return List().at(index); }

    // A new sequence of the same definition holding the range.
    XkTokens Copy(const XkToken* from, const XkToken* to) const;
    void Append(const XkToken& token);
    // Appends every token of the other sequence, its end token included.
    XkTokens& operator+=(const XkTokens& other);
    XkTokens& operator=(const XkTokens& other);
    // Rebuilds the representation from the list's tokens.
    XkTokens& operator=(const XkTokenlist& list);
    // A new empty representation for the same definition; other holders keep
    // the old one.
    void Clear();

    // From an opening bracket to its closing bracket of the given id; an end
    // token first raises "Unmatched parenthesis." at the opening bracket.
    static void AdvanceToMatchingPar(const XkToken*& cursor, XkKeyword::KeywordId closing);
    static void AdvanceToMatchingPar(XkToken*& cursor, XkKeyword::KeywordId closing);
    // To the "," or ")" that ends the parameter at the cursor, or the end.
    static void SkipParameter(const XkToken*& cursor);

    // The keyword id of a reserved-word name token, else -1.
    static int KeywordId(const XkToken& token);

private:
    XkPtr<RTokens> m_Rep;
};

class XkTokens::RTokens : public XkShared<XkTokens::RTokens>
{
public:
    // The token array, shared copy-on-write between representations; Begin
    // and End detach first, so pointers always point into our own copy.
    class Tokens
    {
    public:
        XkToken* Begin();
        XkToken* End();
        const XkToken* Begin() const { return m_List.constData(); }
        const XkToken* End() const { return m_List.constData() + m_List.size(); }
        const QList<XkToken>& List() const { return m_List; }
        QList<XkToken>& List() { return m_List; }
        int Count() const { return int(m_List.size()); }
        // Same length and equal representations; white space not compared.
        bool operator==(const Tokens& other) const;
        // The first name token of the reserved word; End() when none.
        const XkToken* FindKeyword(XkKeyword::KeywordId id) const;
        void MakeUnknown(const XkNamedObject& object);
        void MakeDestroyedName(const XkNamedObject& object);

    private:
        QList<XkToken> m_List;
    };

    // The listener on one object named by the tokens, with its roles.
    // The notifications are implemented in XkTokenTerm.cpp.
    class Term : public XkNamedObjectSink, public XkFastHeapObject<Term>
    {
    public:
        // Re-points a term and its tokens to another object (XkTokenTerm.h).
        class SetTermSourceCommand;

        Term(RTokens& tokens, XkNamedObject& object);
        // The watched object.
        XkNamedObject& Object() const { return *Source(); }
        RTokens& Tokens() const { return *m_Tokens; }
        // The object whose definition holds the term; null outside one.
        XkNamedObject* Owner() const;
        unsigned int Roles() const { return m_Roles; }
        void AddRoles(unsigned int roles) { m_Roles |= roles; }
        void SetRoles(unsigned int roles) { m_Roles = roles; }

        // The object goes: the term leaves it, either deleted with its tokens
        // turned into destroyed or unresolved names, or moved (undoably) to
        // a replacement object.
        void OnSourceDestroyed() override;
        unsigned int CloneCount() const override;
        bool UsesSourceAsFlow() const override;
        bool HasSpecialOutflow(const XkNamedVariable& level) const override;
        void OnNameChanged(bool indirect) override;
        void OnLockChanged() override;
        void OnDefinitionChanged() override { }
        void OnDefinitionTextChanged(bool) override { }
        bool OnSourceChanging(XkNamedObject& newSource) override;
        void OnParentChanged(XkNamedObject* newParent) override;
        void OnCellsMoved(XkUndoManager& manager, int dimension, int from, int count, int to) override;
        void OnCellsShifted(
            XkUndoManager& manager, int dimension, const int* positions, const int* shifts, bool insert) override;
        void OnComponentChildDefinitionChanged(
            const QList<const XkNamedObject*>& path, const NotifyDefinitionFun& notify) override;
        void OnComponentResync() override;
        bool GetActualParameter(XkTokens& tokens, int number, bool& searchOn) override;
        // A call of the watched component in a variable's element
        // definition gets an instance of its own; true when this term moved
        // from the component to an instance.
        bool CloneIfFunction() override;

    private:
        RTokens* m_Tokens;
        unsigned int m_Roles = 0;
    };

    explicit RTokens(XkDefinition* definition);
    // Shares the token array; the terms are copied (roles cleared) and report
    // to the new representation.
    RTokens(const RTokens& other);
    // A copy of other's tokens with terms of its own, for definition (which
    // may be none).
    RTokens(XkDefinition* definition, const RTokens& other);
    RTokens& operator=(const RTokens&) = delete;
    // Deletes the terms and releases the tokens.
    ~RTokens();

    XkDefinition* Definition() const { return m_Definition; }
    Tokens& GetTokens() { return m_Tokens; }
    const Tokens& GetTokens() const { return m_Tokens; }
    const QList<Term*>& Terms() const { return m_Terms; }
    Term* FindTerm(const XkNamedObject& object) const;
    // Whether the object is one a term is kept for.
    static bool AcceptsTerm(const XkNamedObject& object);

    void Append(const XkToken& token);
    // Deletes the terms, empties the tokens and appends every token of other.
    void Copy(const RTokens& other);
    void Copy(const XkTokenlist& list);
    // Removes the tokens before position (the prolog) and those from position
    // on (the tail).
    void RemoveProlog(int position);
    void RemoveTail(int position);

    QString AsText(const XkLocaleInfo& language, const XkNameFormat& format) const;
    XkToken::WhiteSpaceAndAttrib InitialSpace(const XkToken::WhiteSpaceAndAttrib& otherwise) const;

    // The parameter scans: cursor on "(" (else positions stays empty); the
    // positions of "(", of every "," at depth 1 and of the closing token.
    // GetParameters counts from start and stops at the first end token.
    void GetParameters(const XkToken* start, const XkToken*& cursor, QVector<int>& positions) const;
    void GetCompFunParameters(XkToken*& cursor, QVector<int>& positions);
    void GetDelayFunParameters(XkToken*& cursor, QVector<int>& positions, unsigned int delayParameter);

    void SetPositionInGrid(int row, int column, int lastRow, int lastColumn);
    // Rows (dimension 0) or columns of the variable's grid: the block of
    // count starting at from now starts at to. References to that grid
    // follow their cells; when any changed, the old tokens are recorded in
    // the manager as an XkSetTokensCommand. Answers whether any changed.
    bool OnCellsMoved(XkNamedObject& variable, XkUndoManager& manager, int dimension, int from, int count, int to);
    // Cells inserted (or deleted) at positions[dimension], shifts[dimension]
    // of them, within the band of the other dimension from
    // positions[other] of width shifts[other]. A reference into deleted
    // cells becomes invalid.
    bool OnCellsShifted(XkNamedObject& variable, XkUndoManager& manager, int dimension, const int* positions,
        const int* shifts, bool insert);
    // The tokens of the number-th actual parameter of the call of the
    // component-function instance, followed by an end token; false for a
    // number outside the call's parameters (tokens untouched).
    bool GetActualParameter(XkTokens& tokens, int number, const XkNamedObject& instance) const;
    // Every call of the component in the sequence gets a new instance that
    // its token and a term name; uses without a call keep a term on the
    // component. Resets the definition's sources when anything changed.
    // True when the component's own term moved to an instance.
    bool CloneFunction(XkNamedComponent& component);
    // Queues the components the terms name (instances aside), last term
    // first, so that the model's cloning pass gives their calls instances.
    void RegisterComponentCalls() const;
    // Tells the owner's listeners that its text changed, unless the object
    // is the owner itself; guarded against re-entry.
    void OnDefinitionTextChanged(const XkNamedObject& object, bool indirect);
    // The term's position in the table; -1 when it is not there.
    int IndexOf(const Term& term) const { return int(m_Terms.indexOf(const_cast<Term*>(&term))); }
    // The serialised text of every token, with its white space.
    QString SerializedText() const;
    // Removes and deletes the term (the caller must not use it again).
    void RemoveTerm(Term& term);
    // Keeps the component-argument and scan roles and clears the others.
    void ClearTermRoles();
    void GetVariableSources(QSet<XkNamedObject*>& sources) const;

    // Resolves every unknown name of the sequence.
    void ResolveUnknownNames(bool cellReferences);
    void ResolveUnknownName(XkToken& token, bool cellReferences);
    void ResolveUnknownName(XkToken& token, XkNamedObject& object);
    void ResolveUnknownName(XkToken& token, XkCellReference& reference);

    void MakeUnknown(const XkNamedObject& object);
    void MakeDestroyedName(const XkNamedObject& object);
    // Only references to predefined objects stay resolved.
    void ReplaceNameWithUnknown();
    // The tokens of the old object name the new one; terms are not touched.
    void ChangeTermObject(XkNamedObject& oldObject, XkNamedObject& newObject);
    // ORs the roles into the terms of the variables named from the token
    // sharing from's representation to the one sharing to's.
    void AddTermRoles(unsigned int roles, const XkToken& from, const XkToken& to);

private:
    void CopyTerms(const RTokens& other);
    void AddTermFor(XkNamedObject& object);
    void DeleteTerms();
    void RebuildTerms();
    // Scans a call from the "(" at index; marks the terms inside when roles
    // are asked for.
    void ScanCall(int base, int& index, int stop, QVector<int>& positions, bool markComponent,
        unsigned int delayParameter, bool markDelay);

    Tokens m_Tokens;
    QList<Term*> m_Terms;
    XkDefinition* m_Definition;
};
