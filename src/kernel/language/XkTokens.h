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
        Scanned = 0x1, // the source scan met the object
        ComponentArgument = 0x2, // named inside the arguments of a component call
        DelayedInput = 0x4, // named in the delayed first parameter of a dynamic function
        DelayParameter = 0x8, // named in the delay parameter of a dynamic function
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
    class Term : public XkNamedObjectSink, public XkFastHeapObject<Term>
    {
    public:
        Term(RTokens& tokens, XkNamedObject& object);
        XkNamedObject& Object() const { return *Source(); }
        RTokens& Tokens() const { return *m_Tokens; }
        unsigned int Roles() const { return m_Roles; }
        void AddRoles(unsigned int roles) { m_Roles |= roles; }
        void SetRoles(unsigned int roles) { m_Roles = roles; }
        // The object goes: its tokens become destroyed names and the term
        // deletes itself.
        void OnSourceDestroyed() override;

    private:
        RTokens* m_Tokens;
        unsigned int m_Roles = 0;
    };

    explicit RTokens(XkDefinition* definition);
    // Shares the token array; the terms are copied (roles cleared) and report
    // to the new representation.
    RTokens(const RTokens& other);
    RTokens(XkDefinition& definition, const RTokens& other);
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
