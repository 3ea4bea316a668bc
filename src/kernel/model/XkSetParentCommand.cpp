// XkNamedObject: moving objects between parents, the placement flags that
// follow a move, and carrying changes of a component's child to the
// component's instances.
#include "kernel/model/XkSetParentCommand.h"

#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QDebug>
#include <functional>

namespace {
bool SetParentIsComponent(const XkNamedObject* object)
{
    return object && object->ObjectType() == XkNamedObject::ComponentObject;
}

// The parent is a component or a child of one.
bool SetParentInComponent(const XkNamedObject* parent)
{
    return parent && (SetParentIsComponent(parent) || parent->TestFlag(XkNamedObject::c_ComponentChild));
}

// Whether ancestor lies above object, walking up from object's parent.
bool SetParentIsAbove(const XkNamedObject& ancestor, const XkNamedObject& object)
{
    return ancestor.IsAncestorOf(object);
}

void SetParentExecute(XkModel& model, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = model.UndoManager().CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(model.UndoManager());
}

// Marks every descendant's definition dirty or clean, or sets placement
// flags, in one walk each.
class SetParentDescendants : public XkNamedObject::Visitor
{
public:
    explicit SetParentDescendants(std::function<void(XkNamedObject&)> action)
        : m_Action(std::move(action))
    { }
    void operator()(XkNamedObject& object) override { m_Action(object); }

private:
    std::function<void(XkNamedObject&)> m_Action;
};

void SetParentVisitDescendants(XkNamedObject& object, std::function<void(XkNamedObject&)> action)
{
    SetParentDescendants visitor(std::move(action));
    XkNamedObject* self = &object;
    for (auto it = object.Model()->SymbolTable().ChildIndex().Begin(self); !it.AtEnd(); ++it)
        (*it)->VisitDescendantsAndSelf(visitor);
}

// The definition state bits the moves pass on.
constexpr quint32 c_SetParentCleanBits = 64;
constexpr quint32 c_SetParentPlacementState = 0x100;
} // namespace

XkNamedObject* XkNamedObject::EnclosingComponentPtr() const
{
    for (XkNamedObject* object = Parent(); object; object = object->Parent()) {
        if (SetParentIsComponent(object))
            return object;
    }
    return nullptr;
}

void XkNamedObject::SynchronizeInstanceDefinitions(const XkNamedObjectSink::NotifyDefinitionFun& notify)
{
    if (!(m_Flags & c_ComponentChild) || (m_Flags & c_ScenarioObject) || m_pModel->InternalOperationDepth() != 0
        || !notify.Process(m_pModel->UndoManager().Mode()))
        return;
    QList<const XkNamedObject*> path { this };
    XkNamedObject* component = Parent();
    while (component && !SetParentIsComponent(component)) {
        path.prepend(component);
        component = component->Parent();
    }
    if (!component)
        return;
    if (component->m_Flags & c_ComponentChild)
        component->SynchronizeViaAncestors(path, notify);
    LocalBlueprintRoot root(component);
    component->m_Sinks.FireOnComponentChildDefinitionChanged(path, notify);
}

void XkNamedObject::SetParent(XkNamedObject* newParent)
{
    ++c_CloneNotificationSeq;
    SyncSetParent(newParent);
}

void XkNamedObject::SyncSetParent(XkNamedObject* newParent)
{
    XkNamedObject* oldParent = Parent();
    if (newParent == oldParent)
        return;
    XkNamedObject* c1 = (m_Flags & c_ComponentChild) ? EnclosingComponentPtr() : nullptr;
    XkNamedObject* c2 = nullptr;
    if (SetParentIsComponent(newParent))
        c2 = newParent;
    else if (newParent && newParent->TestFlag(c_ComponentChild))
        c2 = newParent->EnclosingComponentPtr();
    const quint32 flags = m_Flags;
    XkDefinition* definition = DefinitionPtr();

    if (c1 && c1 == c2) {
        // The common ancestor of both parents, and how far above the old
        // parent it lies.
        int levelsUp = 0;
        XkNamedObject* from = oldParent;
        XkNamedObject* to = newParent;
        const int dOld = from->Level();
        const int dNew = to->Level();
        for (int i = dNew; i < dOld; ++i, ++levelsUp)
            from = from->Parent();
        for (int i = dOld; i < dNew; ++i)
            to = to->Parent();
        while (from != to) {
            from = from->Parent();
            to = to->Parent();
            ++levelsUp;
        }
        QList<const XkNamedObject*> path;
        for (XkNamedObject* step = newParent; step && step != from; step = step->Parent())
            path.prepend(step);
        if (definition)
            SynchronizeInstanceDefinitions(XkNotifyChildMovedFun(*definition, levelsUp, path));
        SetParentExecute(*m_pModel, new SetParentCommand(*this, newParent, true));
    } else {
        if (c1 && definition) {
            const bool leaves = !(c2 && SetParentIsAbove(*c1, *c2));
            SynchronizeInstanceDefinitions(XkNotifyChildDeletedFun(*definition, leaves));
        }
        SetParentExecute(*m_pModel, new SetParentCommand(*this, newParent, true));
        if (c2) {
            SynchronizeChildInserted();
            if (!(c1 && SetParentIsAbove(*c2, *c1)))
                m_Sinks.FireOnMovedIntoComponent();
        }
    }

    // Placement: a changed template state compiles the whole subtree anew.
    const bool inTemplate = ComputeChildOfTemplate();
    const bool inComponent = SetParentInComponent(Parent());
    if (inTemplate != ((flags & c_TemplateChild) != 0)) {
        if (definition)
            definition->BecomeDirty();
        SetFlag(c_TemplateChild, inTemplate);
        SetFlag(c_ComponentChild, inComponent);
        SetParentVisitDescendants(*this, [](XkNamedObject& object) {
            if (XkDefinition* d = object.DefinitionPtr())
                d->BecomeDirty();
        });
        SetParentVisitDescendants(*this, [inTemplate, inComponent](XkNamedObject& object) {
            object.SetFlag(c_TemplateChild, inTemplate);
            object.SetFlag(c_ComponentChild, inComponent);
        });
        SetParentVisitDescendants(*this, [](XkNamedObject& object) {
            if (XkDefinition* d = object.DefinitionPtr())
                d->BecomeClean(c_SetParentCleanBits);
        });
        if (definition) {
            definition->SetFlag(c_SetParentPlacementState, true);
            definition->BecomeClean(c_SetParentCleanBits);
        }
    } else if (inComponent != ((flags & c_ComponentChild) != 0)) {
        SetFlag(c_ComponentChild, inComponent);
        if (m_ComponentParType != NoComponentParameter) {
            SetComponentParameter(NoComponentParameter, 0);
            m_Sinks.FireOnDefinitionChanged();
        }
        SetParentVisitDescendants(
            *this, [inComponent](XkNamedObject& object) { object.SetFlag(c_ComponentChild, inComponent); });
    }
}

void XkNamedObject::SetParentCommand::Do(XkUndoManager& manager)
{
    XkNamedObject* oldParent = m_Object.Parent();
    XkModel& model = *m_Object.m_pModel;
    model.SymbolTable().ChildIndex().SetParent(m_Object, m_NewParent);
    m_Object.DerivedSetParent(m_NewParent);
    m_Object.SetFlag(c_ComponentChild, SetParentInComponent(m_NewParent));
    m_Object.SetFlag(c_TemplateChild, m_Object.ComputeChildOfTemplate());
    // The moved object is numbered where a new sibling holds its name; the
    // inverse move never adjusts names.
    if (m_EnsureUnambiguousNames && manager.Mode() == XkUndoManager::Normal)
        m_Object.EnsureNonAmbiguousNames();
    m_Object.FireOnParentChanged(oldParent);
    model.SetChangeFlag(XkModel::ParentChanged);
    manager.Add(XkPtr<XkUndoUnit>(new SetParentCommand(m_Object, oldParent, false)));
}

void XkNotifyChildMovedFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    XkNamedObject* start = instance.Parent();
    for (int i = 0; i < m_LevelsUp && start; ++i)
        start = start->Parent();
    if (!start)
        return;
    if (XkNamedObject* found = start->FindChild(m_Path, true))
        instance.SyncSetParent(found);
}

void XkNotifyChildDeletedFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (m_LeavesComponent)
        instance.GetSinks().FireOnCloneAboutToDie(Changed().Owner());
    instance.DeleteLater();
}
