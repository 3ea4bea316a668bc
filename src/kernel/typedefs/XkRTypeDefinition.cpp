// XkRTypeDefinition: text, tokens and type of a named type's definition,
// its part of the dirty and clean protocol, and the list-membership queries.
#include "kernel/typedefs/XkRTypeDefinition.h"

#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/typedefs/XkNamedType.h"

namespace {
// The reserved word a token names, or -1.
int RTypeDefinitionKeyword(const XkToken& token)
{
    const XkNamedObject* object = token.ObjectPtr();
    if (!object || object->ObjectType() != XkNamedObject::ReservedWordObject)
        return -1;
    return object->PredefinedId();
}

// "object list" has no name in XkKeyword yet.
constexpr int c_RTypeDefinitionObjectListWord = 83;
} // namespace

XkRTypeDefinition::XkRTypeDefinition(XkNamedType& owner)
    : XkDefinition(owner)
    , m_Tokens(*this)
{ }

// The owner announces the definition's destruction while it still lives
// (~XkNamedType); a definition that outlives its owner must not reach it.
XkRTypeDefinition::~XkRTypeDefinition() = default;

XkNamedType& XkRTypeDefinition::OwnerType() const
{
    return static_cast<XkNamedType&>(Owner());
}

// -- The type ---------------------------------------------------------------------------

void XkRTypeDefinition::SetType(const XkConstPtr<XkType>& type)
{
    RemoveErrorInfo();
    m_Tokens = XkTokens(*this);
    ClearSources();
    m_Type = type;
    SetFlag(DefinitionChanged, true);
}

void XkRTypeDefinition::HoldType(const XkConstPtr<XkType>& type)
{
    m_Type = type;
    SetFlag(DefinitionChanged, true);
}

const XkType* XkRTypeDefinition::DetachElements()
{
    if (m_Type)
        SetFlag(DefinitionChanged, true);
    if (DefinesOwnElements()) {
        XkModel* model = Model();
        const bool replaying = model
            && (model->UndoManager().Mode() == XkUndoManager::Undoing
                || model->UndoManager().Mode() == XkUndoManager::Redoing);
        if (m_Type && (m_Type->IsObjectList() || replaying)) {
            m_Type->DetachElements(*this);
        } else if (model) {
            // The element objects go at the end of the change; undo brings
            // them back.
            QList<XkNamedObject*> children;
            ++XkNamedObject::PerformDestructionLevel();
            for (auto child = model->SymbolTable().ChildIndex().Begin(&Owner()); !child.AtEnd(); ++child)
                children.append(*child);
            --XkNamedObject::PerformDestructionLevel();
            for (XkNamedObject* child : children)
                child->DeleteLater();
        }
        SetDefinesElements(false);
    }
    m_Type = nullptr;
    return nullptr;
}

// -- Text and tokens ------------------------------------------------------------------------

void XkRTypeDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    RemoveErrorInfo();
    m_Tokens = XkTokens(*this);
    ClearSources();
    m_Tokens.Append(XkToken(text, language));
}

void XkRTypeDefinition::SetSerializedText(const QString& text)
{
    RemoveErrorInfo();
    m_Tokens = XkTokens(*this);
    ClearSources();
    m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
}

bool XkRTypeDefinition::HasSerializedTokens() const
{
    return !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

void XkRTypeDefinition::SetTokens(const XkTokens& tokens)
{
    RemoveErrorInfo();
    ClearSources();
    SetFlag(Invalid, false);
    m_Tokens = tokens;
    SetFlag(TokensChanged, true);
    // Only the leading "subset" matters before the type compile: a former
    // list gives up its elements and its subgroup types.
    for (const XkToken& token : m_Tokens.List()) {
        const int word = RTypeDefinitionKeyword(token);
        if (word == XkKeyword::Intervals || word == XkKeyword::Fixpoints || word == XkKeyword::Stages
            || word == XkKeyword::Locked)
            continue;
        if (word == XkKeyword::Subset) {
            if (m_Type && DefinesOwnElements()) {
                m_Type->DetachElements(*this);
                SetFlag(DefinitionChanged, true);
            }
            if (XkModel* model = Model()) {
                for (auto child = model->SymbolTable().ChildIndex().Begin(&Owner()); !child.AtEnd(); ++child) {
                    if ((*child)->ObjectType() == XkNamedObject::TypeObject) {
                        model->RegisterForCollectiveDestruction(**child);
                        SetFlag(DefinitionChanged, true);
                    }
                }
            }
        }
        break;
    }
    if (XkTokens::RTokens* rep = m_Tokens.Rep()) {
        rep->ResolveUnknownNames(false);
        SetSources(m_Tokens);
    }
}

void XkRTypeDefinition::GetTokensDeep(XkTokenlist& list) const
{
    if (Owner().ObjectListIdx() == LaterDestructionList || Owner().ObjectListIdx() == LaterScenarioDestructionList) {
        for (const XkToken& token : m_Tokens.List())
            list.Add(token);
        return;
    }
    GetCommonProlog(list);
    if (HasTokens()) {
        for (const XkToken& token : m_Tokens.List())
            list.Add(token);
    } else if (m_Type) {
        if (m_Type->IsSubset()) {
            list.AddKeywordOther(
                list.IsEmpty() ? XkToken::WhiteSpaceAndAttrib::NoSpace() : XkToken::WhiteSpaceAndAttrib::OneSpace(),
                XkKeyword::Subset);
            m_Type->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::OneSpace());
        } else if (DefinesOwnElements()) {
            m_Type->GetTokensDeep(list,
                list.IsEmpty() ? XkToken::WhiteSpaceAndAttrib::NoSpace() : XkToken::WhiteSpaceAndAttrib::OneSpace());
        }
    }
    list.Finalize();
}

void XkRTypeDefinition::DerivedParse(XkParser& parser, XkTokens& tokens)
{
    XkParserHints hints(SignIsOperator);
    bool subsetOrObjectList = false;
    XkToken token;
    do {
        token = parser.GetToken(hints);
        tokens.Append(token);
        const int word = RTypeDefinitionKeyword(token);
        if (word == XkKeyword::Subset || word == c_RTypeDefinitionObjectListWord)
            subsetOrObjectList = true;
        else if (word == XkKeyword::LeftBracket && !subsetOrObjectList)
            hints |= KeepNames;
    } while (token.Type() != XkToken::EndToken);
}

// -- Dirty and clean ------------------------------------------------------------------------

void XkRTypeDefinition::BecomeDirtyIfTokensDeep()
{
    if (!HasTokens() && !TestFlag(DefinitionChanged))
        return;
    SetFlag(TokensDeepDirty, true);
    BecomeDirty();
}

void XkRTypeDefinition::BecomeCleanIfTokensDeep()
{
    if (HasTokens())
        BecomeClean(TokensChanged);
    else if (TestFlag(DefinitionChanged))
        BecomeClean(DefinitionChanged);
    else
        return;
    SetFlag(TokensDeepDirty, false);
}

void XkRTypeDefinition::Refresh()
{
    // Compiling the tokens into a type belongs to the type compile; until
    // it exists a parsed definition keeps the type it has.
    XkModel* model = Model();
    if (TestFlag(DefinitionChanged)) {
        if (model)
            model->SetChangeFlag(XkModel::DefinitionsRefreshed);
        Owner().GetSinks().FireOnDefinitionChanged();
    } else if (TestFlag(TokensChanged) && model) {
        model->SetChangeFlag(XkModel::DefinitionsRefreshed);
    }
    // Archive copies keep only their type.
    if (Owner().TestFlag(XkNamedObject::c_ScenarioObject)) {
        Owner().SetFlag(XkNamedObject::c_ScenarioValueDefinition, false);
        m_Tokens = XkTokens(*this);
    }
    if (DirtyCount() == 0)
        OwnerType().DoWhenRefreshed();
}

void XkRTypeDefinition::OnTermParentChanged(XkNamedObject&, XkNamedObject*)
{
    if (m_Type && m_Type->IsObjectList()) {
        BecomeDirty();
        BecomeClean(DefinitionChanged);
    }
}

// The list is shared, but its hierarchy belongs to the definition that
// owns it and is rebuilt in place.
void XkRTypeDefinition::BuildListHierarchy()
{
    if (!m_Type || !m_Type->HasLevels())
        return;
    if (const XkListType* list = m_Type->CastToList())
        const_cast<XkListType*>(list)->BuildListHierarchy();
}

// -- Queries -------------------------------------------------------------------------------

unsigned XkRTypeDefinition::LevelInList() const
{
    return unsigned(Owner().LevelInList());
}

bool XkRTypeDefinition::IsDescendantOfBaseList() const
{
    if (!m_Type || m_Type->Family() != EnumerationFamily || !m_Type->IsSubrange())
        return false;
    for (const XkNamedObject* ancestor = Owner().Parent();
         ancestor && ancestor->ObjectType() == XkNamedObject::TypeObject; ancestor = ancestor->Parent()) {
        const auto& definition = static_cast<const XkNamedType*>(ancestor)->TypeDefinition();
        if (definition.DefinesOwnElements())
            return true;
    }
    return false;
}

bool XkRTypeDefinition::IsPartOfBaseList() const
{
    if (!m_Type || m_Type->Family() != EnumerationFamily)
        return false;
    if (m_Type->IsBaseList())
        return true;
    if (!m_Type->IsSubrange())
        return false;
    const XkListType* list = m_Type->Base()->CastToList();
    const XkNamedObject* definer = list ? list->ToplevelLeftHandSide() : nullptr;
    return definer && definer->IsAncestorOf(Owner());
}
