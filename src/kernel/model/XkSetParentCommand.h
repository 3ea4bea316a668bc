// The undoable move of a named object to another parent, and the carriers
// of a move (or a removal) from a component's child to its instances.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectSink.h"

#include <QList>

// One parent change; its inverse moves back without adjusting names.
class XkNamedObject::SetParentCommand : public XkCommand
{
public:
    SetParentCommand(XkNamedObject& object, XkNamedObject* newParent, bool ensureUnambiguousNames)
        : m_Object(object)
        , m_NewParent(newParent)
        , m_EnsureUnambiguousNames(ensureUnambiguousNames)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject& m_Object;
    XkNamedObject* m_NewParent;
    bool m_EnsureUnambiguousNames;
};

// A move inside one component: the instance's counterpart moves to the
// counterpart of the new parent, found levelsUp levels above its parent
// along path (kinds matching); it stays where the instance lacks it.
class XkNotifyChildMovedFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyChildMovedFun(XkDefinition& changed, int levelsUp, QList<const XkNamedObject*> path)
        : NotifyDefinitionFun(changed)
        , m_LevelsUp(levelsUp)
        , m_Path(std::move(path))
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    int m_LevelsUp;
    QList<const XkNamedObject*> m_Path;
};

// A child removed from a component: its counterparts in the instances go,
// hearing first that their original dies when it leaves the component.
class XkNotifyChildDeletedFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyChildDeletedFun(XkDefinition& changed, bool leavesComponent)
        : NotifyDefinitionFun(changed)
        , m_LeavesComponent(leavesComponent)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    bool m_LeavesComponent;
};
