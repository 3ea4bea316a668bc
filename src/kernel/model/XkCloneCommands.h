// The undo commands of the mutated and extra marks of a clone's objects, the
// functors that set placement flags over a subtree, and the carrier of a
// child inserted into an original.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectSink.h"

// Both commands record the same command with the negated value (when the
// manager records), then store the value. No listener is told.
class XkNamedObject::SetIsMutatedCommand : public XkUndoUnit
{
public:
    SetIsMutatedCommand(XkNamedObject& object, bool value)
        : m_Object(object)
        , m_Value(value)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject& m_Object;
    bool m_Value;
};

class XkNamedObject::SetIsExtraCommand : public XkUndoUnit
{
public:
    SetIsExtraCommand(XkNamedObject& object, bool value)
        : m_Object(object)
        , m_Value(value)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject& m_Object;
    bool m_Value;
};

// Sets or clears the child-of-component flag; an object that leaves all
// components stops being one of their parameters.
class XkNamedObject::SetChildOfComponentFun : public XkNamedObject::ModifyChildFun
{
public:
    explicit SetChildOfComponentFun(bool value)
        : m_Value(value)
    { }
    void operator()(XkNamedObject& object) override;

private:
    bool m_Value;
};

class XkNamedObject::SetChildOfTemplateFun : public XkNamedObject::ModifyChildFun
{
public:
    SetChildOfTemplateFun(bool ofTemplate, bool ofComponent)
        : m_Template(ofTemplate)
        , m_Component(ofComponent)
    { }
    void operator()(XkNamedObject& object) override { object.SetChildOfTemplate(m_Template, m_Component); }

private:
    bool m_Template;
    bool m_Component;
};

// A child was inserted into an original: each instance gets a clone of it.
// An object the user already keeps under that name in the instance gives up
// the names it shares with the new child and stays as it is.
class XkNotifyChildInsertedFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    using NotifyDefinitionFun::NotifyDefinitionFun;
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;
    bool CloneIfNotFound() const override { return true; }
};
