// XkTokens: token sequences, their term tables, prolog and tail cutting,
// parameter scans and name resolution.
#include "kernel/language/XkTokens.h"

#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"

#include <QDebug>

namespace {

bool IsComponentFunctionInstance(const XkNamedObject& object)
{
    return object.TestFlag(XkNamedObject::c_ComponentFunction);
}

bool IsOpening(int id)
{
    return id == XkKeyword::LeftPar || id == XkKeyword::LeftBrace || id == XkKeyword::LeftBracket;
}

bool IsClosing(int id)
{
    return id == XkKeyword::RightPar || id == XkKeyword::RightBrace || id == XkKeyword::RightBracket;
}

const XkNamedObject* NamedObject(const XkToken& token)
{
    return token.Type() == XkToken::NameToken && !token.Rep()->HasFlag(XkToken::RToken::c_Written)
        ? &token.Rep()->Object()
        : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// XkTokens

XkTokens::XkTokens(XkDefinition& definition)
    : m_Rep(new RTokens(&definition))
{ }

XkTokens::XkTokens(XkDefinition& definition, const XkToken* from, const XkToken* to, bool includeLast)
    : m_Rep(new RTokens(&definition))
{
    for (const XkToken* token = from; token != to; ++token)
        m_Rep->Append(*token);
    if (includeLast)
        m_Rep->Append(*to);
}

XkTokens::XkTokens(
    XkDefinition& definition, QList<XkToken>::const_iterator from, QList<XkToken>::const_iterator to, bool includeLast)
    : m_Rep(new RTokens(&definition))
{
    for (auto token = from; token != to; ++token)
        m_Rep->Append(*token);
    if (includeLast)
        m_Rep->Append(*to);
}

XkTokens::XkTokens(const XkTokenlist& list)
    : m_Rep(new RTokens(const_cast<XkNamedObject&>(list.Context()).DefinitionPtr()))
{
    m_Rep->Copy(list);
}

const XkTokens& XkTokens::NullTokens()
{
    static const XkTokens null;
    return null;
}

int XkTokens::Count() const
{
    return m_Rep ? m_Rep->GetTokens().Count() : 0;
}

const QList<XkToken>& XkTokens::List() const
{
    static const QList<XkToken> empty;
    return m_Rep ? m_Rep->GetTokens().List() : empty;
}

XkTokens XkTokens::Copy(const XkToken* from, const XkToken* to) const
{
    XkTokens copy;
    copy.m_Rep = new RTokens(m_Rep ? m_Rep->Definition() : nullptr);
    for (const XkToken* token = from; token != to; ++token)
        copy.m_Rep->Append(*token);
    return copy;
}

void XkTokens::Append(const XkToken& token)
{
    if (!m_Rep)
        m_Rep = new RTokens(nullptr);
    m_Rep->Append(token);
}

XkTokens& XkTokens::operator+=(const XkTokens& other)
{
    // A copy first: other may be this sequence.
    const QList<XkToken> tokens = other.List();
    for (const XkToken& token : tokens)
        Append(token);
    return *this;
}

XkTokens& XkTokens::operator=(const XkTokens& other)
{
    if (m_Rep == other.m_Rep)
        return *this;
    // A component-function instance belongs to the last representation of a
    // token naming it: neutralise our token of an instance the incoming
    // sequence keeps, so that dropping our tokens does not delete it.
    if (m_Rep && other.m_Rep) {
        QSet<XkNamedObject*> kept;
        for (const RTokens::Term* term : other.m_Rep->Terms()) {
            if (IsComponentFunctionInstance(term->Object()))
                kept.insert(&term->Object());
        }
        bool ownInstance = false;
        for (const RTokens::Term* term : m_Rep->Terms())
            ownInstance = ownInstance || IsComponentFunctionInstance(term->Object());
        if (!kept.isEmpty() && ownInstance) {
            for (XkToken& token : m_Rep->GetTokens().List()) {
                const XkNamedObject* object = NamedObject(token);
                if (object && kept.remove(const_cast<XkNamedObject*>(object))) {
                    token.Rep()->MakeDestroyedName(*object);
                    if (kept.isEmpty())
                        break;
                }
            }
        }
    }
    XkDefinition* definition = m_Rep ? m_Rep->Definition() : nullptr;
    if (!other.m_Rep || !m_Rep || other.m_Rep->Definition() == definition)
        m_Rep = other.m_Rep;
    else
        m_Rep = new RTokens(definition, *other.m_Rep);
    return *this;
}

XkTokens& XkTokens::operator=(const XkTokenlist& list)
{
    if (!m_Rep)
        m_Rep = new RTokens(const_cast<XkNamedObject&>(list.Context()).DefinitionPtr());
    m_Rep->Copy(list);
    return *this;
}

void XkTokens::Clear()
{
    m_Rep = new RTokens(m_Rep ? m_Rep->Definition() : nullptr);
}

int XkTokens::KeywordId(const XkToken& token)
{
    const XkNamedObject* object = NamedObject(token);
    return object && object->ObjectType() == XkNamedObject::ReservedWordObject ? object->PredefinedId() : -1;
}

void XkTokens::AdvanceToMatchingPar(const XkToken*& cursor, XkKeyword::KeywordId closing)
{
    const XkToken* opening = cursor;
    for (;;) {
        ++cursor;
        if (cursor->Type() == XkToken::EndToken)
            ThrowUnmatchedParenthesis(XkSourceLocation(*opening));
        const int id = KeywordId(*cursor);
        if (IsOpening(id))
            AdvanceToMatchingPar(cursor, XkKeyword::KeywordId(id + 1));
        else if (id == closing)
            return;
    }
}

void XkTokens::AdvanceToMatchingPar(XkToken*& cursor, XkKeyword::KeywordId closing)
{
    const XkToken* position = cursor;
    AdvanceToMatchingPar(position, closing);
    cursor += position - cursor;
}

void XkTokens::SkipParameter(const XkToken*& cursor)
{
    for (;; ++cursor) {
        if (cursor->Type() == XkToken::EndToken)
            return;
        const int id = KeywordId(*cursor);
        if (id == XkKeyword::RightPar || id == XkKeyword::ListSep)
            return;
        if (IsOpening(id))
            AdvanceToMatchingPar(cursor, XkKeyword::KeywordId(id + 1));
    }
}

// ---------------------------------------------------------------------------
// XkTokens::RTokens::Tokens

XkToken* XkTokens::RTokens::Tokens::Begin()
{
    return m_List.data();
}

XkToken* XkTokens::RTokens::Tokens::End()
{
    return m_List.data() + m_List.size();
}

bool XkTokens::RTokens::Tokens::operator==(const Tokens& other) const
{
    if (m_List.size() != other.m_List.size())
        return false;
    for (qsizetype index = 0; index < m_List.size(); ++index) {
        const XkToken::RToken* left = m_List[index].Rep();
        const XkToken::RToken* right = other.m_List[index].Rep();
        if (left != right && (!left || !right || *left != *right))
            return false;
    }
    return true;
}

const XkToken* XkTokens::RTokens::Tokens::FindKeyword(XkKeyword::KeywordId id) const
{
    for (const XkToken* token = Begin(); token != End(); ++token) {
        if (XkTokens::KeywordId(*token) == id)
            return token;
    }
    return End();
}

void XkTokens::RTokens::Tokens::MakeUnknown(const XkNamedObject& object)
{
    for (XkToken& token : m_List) {
        if (NamedObject(token) == &object)
            token.MakeUnknown(object);
    }
}

void XkTokens::RTokens::Tokens::MakeDestroyedName(const XkNamedObject& object)
{
    for (XkToken& token : m_List) {
        if (NamedObject(token) == &object)
            token.Rep()->MakeDestroyedName(object);
    }
}

// ---------------------------------------------------------------------------
// XkTokens::RTokens::Term

XkTokens::RTokens::Term::Term(RTokens& tokens, XkNamedObject& object)
    : XkNamedObjectSink(object)
    , m_Tokens(&tokens)
{ }

// The notifications are in XkTokenTerm.cpp.

// ---------------------------------------------------------------------------
// XkTokens::RTokens

XkTokens::RTokens::RTokens(XkDefinition* definition)
    : m_Definition(definition)
{ }

XkTokens::RTokens::RTokens(const RTokens& other)
    : XkShared<RTokens>()
    , m_Definition(other.m_Definition)
{
    CopyTerms(other);
}

XkTokens::RTokens::RTokens(XkDefinition* definition, const RTokens& other)
    : XkShared<RTokens>()
    , m_Definition(definition)
{
    CopyTerms(other);
}

void XkTokens::RTokens::CopyTerms(const RTokens& other)
{
    m_Tokens = other.m_Tokens;
    m_Terms.reserve(other.m_Terms.size());
    for (const Term* term : other.m_Terms)
        m_Terms.append(new Term(*this, term->Object()));
}

XkTokens::RTokens::~RTokens()
{
    DeleteTerms();
}

bool XkTokens::RTokens::AcceptsTerm(const XkNamedObject& object)
{
    return object.ObjectType() != XkNamedObject::ReservedWordObject && object.CanBeTerm();
}

XkTokens::RTokens::Term* XkTokens::RTokens::FindTerm(const XkNamedObject& object) const
{
    for (Term* term : m_Terms) {
        if (&term->Object() == &object)
            return term;
    }
    return nullptr;
}

void XkTokens::RTokens::AddTermFor(XkNamedObject& object)
{
    if (!FindTerm(object))
        m_Terms.append(new Term(*this, object));
}

void XkTokens::RTokens::DeleteTerms()
{
    const QList<Term*> terms = std::exchange(m_Terms, {});
    qDeleteAll(terms);
}

void XkTokens::RTokens::Append(const XkToken& token)
{
    m_Tokens.List().append(token);
    if (token.Type() == XkToken::CellReferenceToken) {
        if (token.Rep()->HasFlag(XkToken::RToken::c_Unprefixed) && m_Definition)
            AddTermFor(m_Definition->Owner());
    } else if (const XkNamedObject* object = NamedObject(token); object && AcceptsTerm(*object)) {
        AddTermFor(const_cast<XkNamedObject&>(*object));
    }
}

void XkTokens::RTokens::Copy(const RTokens& other)
{
    const QList<XkToken> tokens = other.m_Tokens.List();
    DeleteTerms();
    m_Tokens.List().clear();
    for (const XkToken& token : tokens)
        Append(token);
}

void XkTokens::RTokens::Copy(const XkTokenlist& list)
{
    DeleteTerms();
    m_Tokens.List().clear();
    for (const XkToken& token : list.Tokens())
        Append(token);
}

void XkTokens::RTokens::RebuildTerms()
{
    const QList<XkToken> tokens = m_Tokens.List();
    DeleteTerms();
    for (const XkToken& token : tokens) {
        if (token.Type() == XkToken::CellReferenceToken) {
            if (token.Rep()->HasFlag(XkToken::RToken::c_Unprefixed) && m_Definition)
                AddTermFor(m_Definition->Owner());
        } else if (const XkNamedObject* object = NamedObject(token); object && AcceptsTerm(*object)) {
            AddTermFor(const_cast<XkNamedObject&>(*object));
        }
    }
}

void XkTokens::RTokens::RemoveProlog(int position)
{
    QList<XkToken>& tokens = m_Tokens.List();
    position = qBound(0, position, int(tokens.size()));
    bool named = false;
    for (int index = 0; index < position; ++index) {
        const XkNamedObject* object = NamedObject(tokens[index]);
        named = named || (object && AcceptsTerm(*object));
    }
    tokens.remove(0, position);
    if (named)
        RebuildTerms();
}

void XkTokens::RTokens::RemoveTail(int position)
{
    QList<XkToken>& tokens = m_Tokens.List();
    position = qBound(0, position, int(tokens.size()));
    bool named = false;
    for (int index = position; index < tokens.size(); ++index) {
        const XkNamedObject* object = NamedObject(tokens[index]);
        named = named || (object && AcceptsTerm(*object));
    }
    // Instances the kept part still names must survive the removed tokens.
    QSet<const XkNamedObject*> kept;
    for (int index = 0; index < position; ++index) {
        const XkNamedObject* object = NamedObject(tokens[index]);
        if (object && IsComponentFunctionInstance(*object))
            kept.insert(object);
    }
    for (int index = position; index < tokens.size() && !kept.isEmpty(); ++index) {
        const XkNamedObject* object = NamedObject(tokens[index]);
        if (object && kept.remove(object))
            tokens[index].Rep()->MakeDestroyedName(*object);
    }
    tokens.remove(position, tokens.size() - position);
    if (named)
        RebuildTerms();
}

QString XkTokens::RTokens::AsText(const XkLocaleInfo& language, const XkNameFormat& format) const
{
    const XkNamedObject* owner = m_Definition ? &m_Definition->Owner() : nullptr;
    QString text;
    for (const XkToken& token : m_Tokens.List())
        text += token.AsText(language, format, owner, owner ? owner->Parent() : nullptr);
    return text;
}

XkToken::WhiteSpaceAndAttrib XkTokens::RTokens::InitialSpace(const XkToken::WhiteSpaceAndAttrib& otherwise) const
{
    return m_Tokens.List().isEmpty() ? otherwise : m_Tokens.List().constFirst().Space();
}

void XkTokens::RTokens::ScanCall(int base, int& index, int stop, QVector<int>& positions, bool markComponent,
    unsigned int delayParameter, bool markDelay)
{
    const QList<XkToken>& tokens = m_Tokens.List();
    if (index >= stop || XkTokens::KeywordId(tokens[index]) != XkKeyword::LeftPar)
        return;
    positions.append(index - base);
    int depth = 1;
    for (++index; index < stop; ++index) {
        const XkToken& token = tokens[index];
        if (!markComponent && !markDelay && token.Type() == XkToken::EndToken)
            break;
        const int id = XkTokens::KeywordId(token);
        if (IsOpening(id)) {
            ++depth;
        } else if (IsClosing(id)) {
            if (--depth == 0) {
                positions.append(index - base);
                ++index;
                return;
            }
        } else if (id == XkKeyword::ListSep && depth == 1) {
            positions.append(index - base);
        } else if (const XkNamedObject* object = NamedObject(token); object && AcceptsTerm(*object)) {
            if (Term* term = FindTerm(*object)) {
                if (markComponent)
                    term->AddRoles(ComponentArgument);
                if (markDelay) {
                    unsigned int roles = Scanned;
                    if (positions.size() == 1)
                        roles |= DelayedInput;
                    if (positions.size() == int(delayParameter) + 1)
                        roles |= DelayParameter;
                    term->AddRoles(roles);
                }
            }
        }
    }
    // The closer is missing: the list ends where the scan stopped.
    positions.append(index - base);
}

void XkTokens::RTokens::GetParameters(const XkToken* start, const XkToken*& cursor, QVector<int>& positions) const
{
    const XkToken* first = m_Tokens.Begin();
    int index = int(cursor - first);
    const_cast<RTokens*>(this)->ScanCall(int(start - first), index, m_Tokens.Count(), positions, false, 0, false);
    cursor = first + index;
}

void XkTokens::RTokens::GetCompFunParameters(XkToken*& cursor, QVector<int>& positions)
{
    XkToken* first = m_Tokens.Begin();
    int index = int(cursor - first);
    ScanCall(0, index, m_Tokens.Count(), positions, true, 0, false);
    cursor = first + index;
}

void XkTokens::RTokens::GetDelayFunParameters(XkToken*& cursor, QVector<int>& positions, unsigned int delayParameter)
{
    XkToken* first = m_Tokens.Begin();
    int index = int(cursor - first);
    ScanCall(0, index, m_Tokens.Count(), positions, false, delayParameter, true);
    cursor = first + index;
}

void XkTokens::RTokens::SetPositionInGrid(int row, int column, int lastRow, int lastColumn)
{
    for (XkToken& token : m_Tokens.List()) {
        if (token.Type() == XkToken::CellReferenceToken)
            token.Unshared().SetPositionInGrid(row, column, lastRow, lastColumn);
    }
}

void XkTokens::RTokens::GetVariableSources(QSet<XkNamedObject*>& sources) const
{
    for (const Term* term : m_Terms) {
        if (term->Object().ObjectType() == XkNamedObject::VariableObject)
            sources.insert(&term->Object());
    }
}

void XkTokens::RTokens::ResolveUnknownNames(bool cellReferences)
{
    for (int index = 0; index < m_Tokens.Count(); ++index)
        ResolveUnknownName(m_Tokens.List()[index], cellReferences);
}

void XkTokens::RTokens::ResolveUnknownName(XkToken& token, bool cellReferences)
{
    if (token.Type() != XkToken::UnknownNameToken || !m_Definition)
        return;
    const XkToken::RToken& representation = *token.Rep();
    if (cellReferences && representation.HasFlag(XkToken::RToken::c_Plain) && representation.Locale()) {
        XkCellReference reference = m_Definition->Reference(representation.TextString(), *representation.Locale());
        if (reference.Valid) {
            ResolveUnknownName(token, reference);
            return;
        }
    }
    const QList<XkObjectNames> sets = representation.Names();
    const bool prefixed = representation.HasFlag(XkToken::RToken::c_Prefixed);
    // Every non-empty form of every set, in order; the first set is looked
    // up prefixed only when it was written with its prefix.
    const auto firstFound = [&](const auto& find) -> XkNamedObject* {
        for (int set = 0; set < sets.size(); ++set) {
            for (int form = NameForm; form <= ShortPluralNameForm; ++form) {
                const QString& text = sets[set].Text(XkNameForm(form));
                if (text.isEmpty() || !sets[set].LanguagePtr())
                    continue;
                if (XkNamedObject* found = find(XkObjectName(sets[set].Language(), text), set == 0 ? prefixed : true))
                    return found;
            }
        }
        return nullptr;
    };
    XkNamedObject& owner = m_Definition->Owner();
    XkNamedObject* object = firstFound(
        [this](const XkObjectName& name, bool ownLanguage) { return m_Definition->FindIndex(name, ownLanguage); });
    XkModel* model = owner.Model();
    if (!object && model) {
        object = firstFound([&](const XkObjectName& name, bool ownLanguage) {
            return model->SymbolTable().Find(name, owner.Parent(), ownLanguage);
        });
    }
    if (!object && model) {
        object = model->CreateUnknown();
        for (const XkObjectNames& set : sets) {
            for (int form = NameForm; form <= ShortPluralNameForm; ++form) {
                const QString& text = set.Text(XkNameForm(form));
                if (!text.isEmpty() && set.LanguagePtr())
                    object->SetName(set.Language(), text, XkNameForm(form));
            }
        }
    }
    if (object)
        ResolveUnknownName(token, *object);
}

void XkTokens::RTokens::ResolveUnknownName(XkToken& token, XkNamedObject& object)
{
    token.Unshared().Become(XkToken::NameToken, &object);
    if (AcceptsTerm(object))
        AddTermFor(object);
    if (m_Definition && object.PotentialDefinitionSource()) {
        if (XkDefinition* source = object.DefinitionPtr())
            m_Definition->AddSource(*source);
    }
}

void XkTokens::RTokens::ResolveUnknownName(XkToken& token, XkCellReference& reference)
{
    token.Rep()->ResolveUnknownName(reference);
    if (reference.Unprefixed && m_Definition)
        AddTermFor(m_Definition->Owner());
}

void XkTokens::RTokens::MakeUnknown(const XkNamedObject& object)
{
    Term* term = FindTerm(object);
    if (!term)
        return;
    m_Terms.removeOne(term);
    delete term;
    m_Tokens.MakeUnknown(object);
}

void XkTokens::RTokens::MakeDestroyedName(const XkNamedObject& object)
{
    Term* term = FindTerm(object);
    if (!term)
        return;
    m_Terms.removeOne(term);
    delete term;
    m_Tokens.MakeDestroyedName(object);
}

void XkTokens::RTokens::ReplaceNameWithUnknown()
{
    DeleteTerms();
    for (XkToken& token : m_Tokens.List())
        token.ReplaceNameWithUnknown();
}

void XkTokens::RTokens::ChangeTermObject(XkNamedObject& oldObject, XkNamedObject& newObject)
{
    XkDefinition* oldDefinition = oldObject.DefinitionPtr();
    XkDefinition* newDefinition = newObject.DefinitionPtr();
    // Code compiled against the old object reads its storage, which may go
    // before the next compile pass: a definition that was clean compiles again
    // against the new object at once.
    const bool recompile = m_Definition && oldDefinition != newDefinition && !m_Definition->IsDirty()
        && !m_Definition->TestFlag(XkDefinition::Refreshing);
    if (recompile)
        m_Definition->BecomeDirty();
    for (XkToken& token : m_Tokens.List()) {
        if (NamedObject(token) != &oldObject)
            continue;
        token.Unshared().Become(XkToken::NameToken, &newObject);
        if (!m_Definition || oldDefinition == newDefinition)
            continue;
        if (newDefinition)
            m_Definition->AddSource(*newDefinition);
        if (oldDefinition)
            m_Definition->RemoveSource(*oldDefinition);
    }
    if (recompile)
        m_Definition->BecomeClean(XkDefinition::DefinitionChanged);
}

void XkTokens::RTokens::AddTermRoles(unsigned int roles, const XkToken& from, const XkToken& to)
{
    const QList<XkToken>& tokens = m_Tokens.List();
    qsizetype index = 0;
    while (index < tokens.size() && tokens[index].Rep() != from.Rep())
        ++index;
    if (index == tokens.size()) {
        qDebug("From token not found");
        return;
    }
    for (; index < tokens.size(); ++index) {
        const XkNamedObject* object = NamedObject(tokens[index]);
        if (object && object->ObjectType() == XkNamedObject::VariableObject) {
            if (Term* term = FindTerm(*object))
                term->AddRoles(roles);
        }
        if (tokens[index].Rep() == to.Rep())
            return;
    }
    qDebug("To token not found");
}
