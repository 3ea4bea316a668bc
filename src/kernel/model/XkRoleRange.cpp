// Role selections: XkRoleRange, the selection listener and command of
// components, and the walk that tells descendants of a new selection.
#include "kernel/model/XkRoleRange.h"

#include "foundation/XkTransaction.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"

#include <QtDebug>

namespace {
// Nesting depth of SetRoleSelection and of ClearRoleSelection: only the
// outermost call starts a new notification round.
thread_local int s_RoleRangeSetDepth = 0;
thread_local int s_RoleRangeClearDepth = 0;

class RoleRangeDepthGuard
{
public:
    explicit RoleRangeDepthGuard(int& depth)
        : m_Depth(depth)
    {
        ++m_Depth;
    }
    ~RoleRangeDepthGuard() { --m_Depth; }
    RoleRangeDepthGuard(const RoleRangeDepthGuard&) = delete;
    RoleRangeDepthGuard& operator=(const RoleRangeDepthGuard&) = delete;
    bool Outermost() const { return m_Depth == 1; }

private:
    int& m_Depth;
};

// Runs the unit in the model's open transaction, or directly when none is
// open, so that its inverse lands in the open record.
void RoleRangeExecute(XkModel& model, XkUndoUnit* unit)
{
    XkPtr<XkUndoUnit> held(unit);
    XkUndoManager& manager = model.UndoManager();
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

const XkNamedObject* RoleRangeRoleList(const XkNamedObject& object)
{
    const XkModel* model = object.Model();
    return model ? model->SymbolTable().PredefinedType(XkNamedType::RoleListId) : nullptr;
}

// The type a selection object defines, when it is a type of the list family.
const XkType* RoleRangeListTypeOf(const XkNamedObject& selection)
{
    if (selection.Kind() != XkNamedObject::TypeObject)
        return nullptr;
    const XkType* type = selection.ListTypePtr();
    return type && type->Family() == EnumerationFamily ? type : nullptr;
}
} // namespace

// -- XkRoleRange -------------------------------------------------------------------------

void XkRoleRange::Init(const XkNamedObject& selection)
{
    switch (selection.Kind()) {
    case XkNamedObject::TypeObject:
        // A named type answers the type its definition defines.
        if (const XkType* defined = selection.ListTypePtr())
            Init(*defined);
        else
            Clear();
        return;
    case XkNamedObject::ElementObject:
        Init(selection.Ordinal());
        return;
    default:
        break;
    }
    if (selection.HasOrdinal())
        Init(selection.Ordinal());
    else if (const XkType* subrange = selection.ListSubrangeTypePtr())
        Init(*subrange);
    else
        Clear();
}

void XkRoleRange::Init(const XkNamedType& type)
{
    Init(static_cast<const XkNamedObject&>(type));
}

void XkRoleRange::Init(const XkNamedElement& element)
{
    Init(static_cast<const XkNamedObject&>(element));
}

void XkRoleRange::Init(XkEnumeration ordinal)
{
    m_First = int(ordinal);
    m_Count = 1;
}

void XkRoleRange::Init(const XkType& type)
{
    const XkNamedObject* first = type.Cardinality() > 0 ? type.ElementPtrAt(0) : nullptr;
    if (!first) {
        qDebug("%s Selection type contains null-pointers", "Init");
        Clear();
        return;
    }
    m_First = int(first->Ordinal());
    m_Count = type.Cardinality();
}

// -- Descendants -------------------------------------------------------------------------

const XkNamedObject* XkNamedObject::EnclosingRoleSelection() const
{
    const XkNamedObject* object = this;
    while (object->TestFlag(c_ComponentChild)) {
        object = object->EnclosingComponentPtr();
        if (!object)
            break;
        const auto* component = dynamic_cast<const XkNamedComponent*>(object);
        if (const XkNamedObject* selection = component ? component->RoleSelectionPtr() : nullptr)
            return selection;
    }
    return RoleRangeRoleList(*this);
}

void XkNamedObject::UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange)
{
    UpdateRolesOfDecendants(selection, oldRange);
}

void XkNamedObject::UpdateRolesOfDecendants(const XkNamedObject& selection, const XkRoleRange& oldRange)
{
    if (!CanBecomeParent() || !m_pModel)
        return;
    // A receiver may add or remove children of its own; the list is fixed
    // before the first call.
    QList<XkNamedObject*> children;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        children.append(it.Child());
    for (XkNamedObject* child : std::as_const(children))
        child->UpdateRoles(selection, oldRange);
}

// -- The listener and the command --------------------------------------------------------

XkNamedComponent::RoleSelection::RoleSelection(const XkNamedObject& selection, XkNamedComponent& component)
    : XkNamedObjectSink(const_cast<XkNamedObject&>(selection))
    , m_pComponent(&component)
{ }

XkNamedComponent::RoleSelection::~RoleSelection() = default;

void XkNamedComponent::RoleSelection::OnSourceDestroyed()
{
    XkNamedComponent& component = *m_pComponent;
    if (!component.InDeleteSet() && component.Model() && !component.Model()->IsClosing()) {
        // Clearing deletes this listener, which so leaves its source.
        component.ClearRoleSelection();
        return;
    }
    LeaveSource();
}

const XkNamedObject* XkNamedComponent::ComponentDefinition::RoleSelectionPtr() const
{
    return m_pRoleSelection ? m_pRoleSelection->Source() : nullptr;
}

void XkNamedComponent::ComponentDefinition::RawSetRoleSelection(const XkNamedObject* selection)
{
    if (!selection) {
        m_pRoleSelection.reset();
        return;
    }
    if (m_pRoleSelection && m_pRoleSelection->Source())
        m_pRoleSelection->ChangeSource(const_cast<XkNamedObject&>(*selection));
    else
        m_pRoleSelection = std::make_unique<RoleSelection>(*selection, Component());
}

// Forgets the object when it goes; follows a replacement of it.
class XkNamedComponent::AdjustSetRoleSelectionCommand::Hold : public XkNamedObjectSink
{
public:
    explicit Hold(const XkNamedObject& selection)
        : XkNamedObjectSink(const_cast<XkNamedObject&>(selection))
    { }
    void OnSourceDestroyed() override { LeaveSource(); }
    bool OnSourceChanging(XkNamedObject&) override { return true; }
};

XkNamedComponent::AdjustSetRoleSelectionCommand::AdjustSetRoleSelectionCommand(
    XkNamedComponent& component, const XkNamedObject* selection)
    : m_Component(component)
    , m_pHold(selection ? std::make_unique<Hold>(*selection) : nullptr)
{ }

XkNamedComponent::AdjustSetRoleSelectionCommand::~AdjustSetRoleSelectionCommand() = default;

void XkNamedComponent::AdjustSetRoleSelectionCommand::Do(XkUndoManager& manager)
{
    manager.Add(*new AdjustSetRoleSelectionCommand(m_Component, m_Component.RoleSelectionPtr()));
    m_Component.GetComponentDefinition().RawSetRoleSelection(m_pHold ? m_pHold->Source() : nullptr);
    if (XkModel* model = m_Component.Model())
        model->SetChangeFlag(XkModel::RolesChanged);
}

// -- Setting and clearing ------------------------------------------------------------------

void XkNamedComponent::SetRoleSelection(const XkNamedObject* selection)
{
    if (selection)
        SetRoleSelection(*selection);
    else
        ClearRoleSelection();
}

void XkNamedComponent::SetRoleSelection(const XkNamedObject& selection)
{
    XkModel* model = Model();
    if (!model)
        return;
    const XkNamedObject* chosen = &selection;
    // A component that is itself a role always selects itself.
    const XkNamedObject* roleList = RoleRangeRoleList(*this);
    if (roleList && ListDefinerPtr() == roleList)
        chosen = this;
    if (chosen == RoleSelectionPtr())
        return;

    RoleRangeDepthGuard depth(s_RoleRangeSetDepth);
    const XkRoleRange oldRange(RoleSelectionPtr());
    model->SetChangeFlag(XkModel::RolesChanged);
    RoleRangeExecute(*model, new AdjustSetRoleSelectionCommand(*this, chosen));
    UpdateRolesOfDecendants(*chosen, oldRange);
    if (depth.Outermost())
        ++c_CloneNotificationSeq;
    SynchronizeInstanceDefinitions(SetRoleSelectionFun(m_Definition));
}

void XkNamedComponent::SetRoleSelection(const XkObjectNameList& names)
{
    const XkNamedObject* enclosing = EnclosingRoleSelection();
    XkModel* model = Model();
    if (model && enclosing && RoleRangeListTypeOf(*enclosing)) {
        const XkNamedObject* child = model->SymbolTable().FindChild(enclosing, names);
        if (child && (child->Kind() == TypeObject || child->Kind() == ElementObject)) {
            SetRoleSelection(*child);
            return;
        }
    }
    ClearRoleSelection();
}

void XkNamedComponent::ClearRoleSelection()
{
    const XkNamedObject* old = RoleSelectionPtr();
    XkModel* model = Model();
    if (!old || !model)
        return;
    RoleRangeDepthGuard depth(s_RoleRangeClearDepth);
    const XkRoleRange oldRange(old);
    RoleRangeExecute(*model, new AdjustSetRoleSelectionCommand(*this, nullptr));
    const XkNamedObject* enclosing = EnclosingRoleSelection();
    const XkType* list = enclosing ? RoleRangeListTypeOf(*enclosing) : nullptr;
    if (enclosing && !(list && list->IsBaseList()))
        UpdateRolesOfDecendants(*enclosing, oldRange);
    if (depth.Outermost())
        ++c_CloneNotificationSeq;
    SynchronizeInstanceDefinitions(ClearRoleSubtypeFun(m_Definition));
}

void XkNamedComponent::UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange)
{
    if (const XkNamedObject* own = RoleSelectionPtr()) {
        XkModel* model = Model();
        const XkNamedObject* counterpart = model ? model->SymbolTable().FindChild(&selection, own->Names()) : nullptr;
        const bool role = counterpart
            && (counterpart->Kind() == ElementObject || counterpart->HasOrdinal()
                || counterpart->ListSubrangeTypePtr());
        if (role && counterpart != own) {
            RoleRangeExecute(*model, new AdjustSetRoleSelectionCommand(*this, counterpart));
            UpdateRolesOfDecendants(*counterpart, oldRange);
            return;
        }
    }
    UpdateRolesOfDecendants(selection, oldRange);
}

// -- Carrying to instances ------------------------------------------------------------------

void XkNamedComponent::SetRoleSelectionFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    auto* instance = dynamic_cast<XkNamedComponent*>(&instanceDefinition.Owner());
    if (!instance || instance->TestAndSetNotified())
        return;
    const auto* original = dynamic_cast<const XkNamedComponent*>(&Changed().Owner());
    const XkNamedObject* selection = original ? original->RoleSelectionPtr() : nullptr;
    instance->SetRoleSelection(selection ? selection->Names() : XkObjectNameList());
}

void XkNamedComponent::ClearRoleSubtypeFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    auto* instance = dynamic_cast<XkNamedComponent*>(&instanceDefinition.Owner());
    if (!instance || instance->TestAndSetNotified())
        return;
    instance->ClearRoleSelection();
}
