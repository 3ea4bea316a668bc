// XkNamedComponent: construction, the definition's text forms and list
// membership, the edit permissions a component grants, and the kind's words.
#include "kernel/model/XkComponent.h"

#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListType.h"

#include <QCoreApplication>
#include <utility>

// -- Definition: tokens and text forms ------------------------------------------------------

XkNamedComponent::ComponentDefinition::ComponentDefinition(XkNamedComponent& owner)
    : XkDefinition(owner)
    , m_Tokens(*this)
{ }

XkNamedComponent::ComponentDefinition::~ComponentDefinition()
{
    // The terms leave their objects before the definition's own teardown.
    m_Tokens = XkTokens();
    m_pRoleSelection.reset();
    m_ListType = XkConstPtr<XkType>();
}

XkNamedComponent& XkNamedComponent::ComponentDefinition::Component() const
{
    return static_cast<XkNamedComponent&>(Owner());
}

void XkNamedComponent::ComponentDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    ResetToUnparsedText(m_Tokens, text, language);
}

void XkNamedComponent::ComponentDefinition::SetSerializedText(const QString& text)
{
    ResetToSerializedText(m_Tokens, text);
}

void XkNamedComponent::ComponentDefinition::SetTokens(const XkTokens& tokens)
{
    RemoveErrorInfo();
    ClearSources();
    SetFlag(Invalid, false);
    m_Tokens = tokens;
    SetFlag(TokensChanged, true);
    SetSources(m_Tokens);
    CompileProlog();
}

XkParserHints XkNamedComponent::ComponentDefinition::ParserHint() const
{
    return XkParserHints(SignIsOperator);
}

bool XkNamedComponent::ComponentDefinition::HasSerializedTokens() const
{
    return !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

void XkNamedComponent::ComponentDefinition::GetTokensDeep(XkTokenlist& list) const
{
    // An object waiting for later destruction is written as nothing.
    const int queue = Owner().ObjectListIdx();
    if (queue == 1 || queue == 2)
        return;
    GetCommonProlog(list);
    if (TestFlag(c_OriginalOrClone) && !list.OmitProlog()) {
        const bool original = m_Tokens.IsEmpty() || m_Tokens.At(0).Type() == XkToken::EndToken;
        const XkToken::WhiteSpaceAndAttrib space = list.Tokens().isEmpty() ? XkToken::WhiteSpaceAndAttrib::NoSpace()
                                                                           : XkToken::WhiteSpaceAndAttrib::OneSpace();
        if (original)
            list.AddKeywordOther(space, XkKeywordIds::Original);
        else if (!Owner().IsComponentFunction())
            list.AddKeywordOther(space, XkKeywordIds::Clone);
    }
    for (const XkToken& token : m_Tokens.List())
        list.Add(token);
    list.Finalize();
}

void XkNamedComponent::ComponentDefinition::BecomeDirtyIfTokensDeep()
{
    SetFlag(TokensDeepDirty, true);
    BecomeDirty();
}

void XkNamedComponent::ComponentDefinition::BecomeCleanIfTokensDeep()
{
    BecomeClean(TokensChanged);
    SetFlag(TokensDeepDirty, false);
}

bool XkNamedComponent::ComponentDefinition::Welldefined() const
{
    if (IsOriginal() && !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() != XkToken::EndToken)
        return false;
    return m_ListMembershipCount < 2;
}

void XkNamedComponent::ComponentDefinition::OnDestruction()
{
    XkNamedComponent& component = Component();
    const XkModel* model = Model();
    if (component.IsComponentFunction()) {
        // A function and its instances go without making their users dirty:
        // the users are deleted or recompiled by the model.
        SetFlag(Propagating, true);
        RemoveAllSources();
    } else {
        XkDefinition::OnDestruction();
    }
    if (model && model->IsClosing()) {
        m_Tokens.Clear();
        ClearSources();
    } else if (!component.TestFlag(XkNamedObject::c_ScenarioObject) || HasTokens()) {
        // The text stays as serialised text, so that undoing the deletion
        // finds the source even when it is gone by then.
        XkTokenlist list(Owner(), true, false);
        GetTokensDeep(list);
        const QString text = XkSerializedText::AsSerialized(list);
        m_Tokens = XkTokens(*this);
        ClearSources();
        m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
        SetFlag(c_OriginalOrClone, false);
    }
    if (m_ListType && m_ListType->Family() == EnumerationFamily) {
        if (const XkListType* list = m_ListType->CastToList())
            list->EditElements().Detach(Owner());
    }
}

// -- Definition: list membership ---------------------------------------------------------

void XkNamedComponent::ComponentDefinition::DecListMembershipCount()
{
    --m_ListMembershipCount;
    if (m_ListMembershipCount != 0 || !m_ListType)
        return;
    const XkListType* list = m_ListType->CastToList();
    const XkNamedObject* definer = list ? list->ToplevelLeftHandSide() : nullptr;
    const XkDefinition* definition = definer ? definer->DefinitionPtr() : nullptr;
    if (definition && definition->DirtyCount() > 0)
        BecomeClean(c_StructureChanged);
}

void XkNamedComponent::ComponentDefinition::SetOrdinal(XkEnumeration ordinal)
{
    if (m_Ordinal == ordinal)
        return;
    SetFlag(c_StructureChanged, true);
    m_Ordinal = ordinal;
}

const XkType* XkNamedComponent::ComponentDefinition::ElementTypePtr() const
{
    if (m_ListMembershipCount != 1 || !m_ListType)
        return nullptr;
    if (!m_ListType->IsSubrange())
        return m_ListType.Get();
    const XkType* top = m_ListType->Toplevel();
    return top ? top->LevelPtr(m_LevelInList) : nullptr;
}

// -- The component --------------------------------------------------------------------

XkNamedComponent::XkNamedComponent(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_pParent(parent)
    , m_Definition(*this)
{
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedComponent::~XkNamedComponent()
{
    m_Definition.RawSetRoleSelection(nullptr);
    WhenDestroyed();
}

QString XkNamedComponent::TypeNameComponent()
{
    return QCoreApplication::translate("XkNamedComponent", "component", "XkNamedComponent::TypeNameComponent");
}

QString XkNamedComponent::EquationTypeName() const
{
    static const QString word = QStringLiteral("component");
    return word;
}

QString XkNamedComponent::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedComponent", "component %1", "XkNamedComponent name template");
}

const XkType* XkNamedComponent::ListSubrangeTypePtr() const
{
    return XkListSubrangeOf(m_Definition.ListType());
}

const XkNamedObject* XkNamedComponent::ListDefinerPtr() const
{
    return XkListDefinerOf(m_Definition.ListType());
}

const XkNamedObject* XkNamedComponent::ListAncestorPtr() const
{
    return XkListAncestorOf(m_Definition.ListType());
}

XkNamedObject* XkNamedComponent::Clone(XkNamedObject& parent) const
{
    constexpr quint32 c_ComponentCloneFlags
        = c_LockedForStructure | c_FullyLocked | c_AutomaticLock | c_ChildrenLocked | c_Mutable;
    XkModel& model = *parent.Model();
    auto* clone = new XkNamedComponent(model, &parent, Flags() & c_ComponentCloneFlags);
    clone->SetComponentParameter(ComponentParType(), ParameterNumber());
    clone->SetOptional(Optional());
    model.RaiseInternalOperation();
    try {
        clone->SetNames(Names(), ReportNameConflict);
    } catch (...) {
        model.LowerInternalOperation();
        throw;
    }
    model.LowerInternalOperation();

    const XkSymbolTable::LocaleCollection& locales = model.SymbolTable().Locales();
    const XkLocaleInfo& language = locales.Current() ? *locales.Current() : *locales.English();
    // Definition use and quoting; the other settings left open.
    static const XkNameFormat format(XkLogical::Empty, XkLogical::Empty, true, true, XkLogical::False, false);
    XkFormattingTokenlist list(*this, language, format);
    m_Definition.GetTokensDeep(list);
    const QString text = list.AsText(this, m_pParent);
    // Parsed in its own place when the change ends, so its names resolve
    // there.
    model.RegisterForParsing(*clone);
    clone->m_Definition.SetUnparsedText(text, language);
    clone->m_Definition.RawSetRoleSelection(RoleSelectionPtr());
    return clone;
}

XkNamedObject* XkNamedComponent::CloneForArchive(XkNamedObject& parent) const
{
    auto* copy
        = new XkNamedComponent(*parent.Model(), &parent, (Flags() & (c_Mutable | c_ComponentChild)) | c_ScenarioObject);
    copy->SetComponentParameter(ComponentParType(), ParameterNumber());
    copy->SetOptional(Optional());
    copy->SetNames(Names(), ReportNameConflict);
    copy->CopyRoleAndStamps(*this);
    return copy;
}

// -- Permissions and use ------------------------------------------------------------------

bool XkNamedComponent::CanModify() const
{
    for (const XkNamedObject* object = this; object; object = object->Parent()) {
        if (object->Kind() == ComponentObject) {
            if (object->IsClone() && !object->TestFlag(c_Mutable))
                return false;
            if (object->IsImported() && (object->ImportedAsReadOnly() || object->ImportAsReadOnly()))
                return false;
            if (object->TestFlag(c_ComponentFunction))
                return false;
        }
        if (!object->TestFlag(c_ComponentChild))
            break;
    }
    return true;
}

bool XkNamedComponent::CanModifyChild(const XkNamedObject& child, bool valuesOnly) const
{
    if (child.EnclosingComponentFunctionPtr())
        return false;
    if (child.HasLockedDefinition(valuesOnly)) {
        const XkModel* model = Model();
        if (!model || model->Owner().UserMode() != DesignMode)
            return false;
    }
    if (child.ComponentParType() == InputComponentParameter || child.TestFlag(c_Mutable))
        return true;
    return CanModify();
}

bool XkNamedComponent::UsedInEquation() const
{
    struct UsedVisitor : XkNamedObjectSink::SinkVisitor
    {
        bool operator()(XkNamedObjectSink& sink) override
        {
            auto* term = dynamic_cast<XkTokens::RTokens::Term*>(&sink);
            const XkNamedObject* owner = term ? term->Owner() : nullptr;
            return owner && !owner->InDeleteSet();
        }
    } visitor;
    return const_cast<XkNamedComponent*>(this)->GetSinks().VisitSinksAndSelf(visitor);
}

// -- Objects of clones -------------------------------------------------------------------

QSet<XkNamedObject*> XkNamedComponent::MissingObjects() const
{
    QSet<XkNamedObject*> found;
    if (const XkNamedComponent* source = m_Definition.Source())
        source->MissingChildren(*this, found);
    return found;
}

QSet<XkNamedObject*> XkNamedComponent::ExtraObjects() const
{
    QSet<XkNamedObject*> found;
    if (const XkNamedComponent* source = m_Definition.Source())
        MissingChildren(*source, found);
    return found;
}

QSet<XkNamedObject*> XkNamedComponent::ModifiedObjects() const
{
    QSet<XkNamedObject*> found;
    ModifiedChildren(found);
    return found;
}

QSet<XkNamedObject*> XkNamedComponent::OriginalObject(const XkNamedObject& object) const
{
    QSet<XkNamedObject*> found;
    if (XkNamedComponent* source = m_Definition.Source()) {
        if (XkNamedObject* original = source->FindChild(object.ComponentObjectPath(*this), true))
            found.insert(original);
    }
    return found;
}

QSet<XkNamedObject*> XkNamedComponent::Clones(const XkNamedObject& object) const
{
    QSet<XkNamedObject*> found;
    const XkModel* model = Model();
    if (!model)
        return found;
    const QList<const XkNamedObject*> path = object.ComponentObjectPath(*this);
    for (XkNamedObject* other = model->SymbolTable().FirstOfKind(ComponentObject); other; other = other->NextOfKind()) {
        if (other->ComponentSourcePtr() != this)
            continue;
        if (XkNamedObject* counterpart = other->FindChild(path, true))
            found.insert(counterpart);
    }
    return found;
}
