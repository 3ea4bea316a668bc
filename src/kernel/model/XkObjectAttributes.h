// The undo commands of a named object's attributes (lock, children lock,
// mutability, stamps, review, role in scenarios) and the carriers that take
// a change from a component's child to its instances.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectSink.h"

// Every command works alike: it records the same command holding the
// object's present value, stores its own value, then does what its kind
// adds (After).
template <class Self, class T> class XkNamedObjectValueCommand : public XkCommand
{
public:
    XkNamedObjectValueCommand(XkNamedObject& object, T value)
        : m_Object(object)
        , m_Value(value)
    { }
    void Do(XkUndoManager& manager) override
    {
        manager.Add(XkPtr<XkUndoUnit>(new Self(m_Object, Self::Read(m_Object))));
        Self::Write(m_Object, m_Value);
        static_cast<Self*>(this)->After(manager);
    }
    XkNamedObject& Object() const { return m_Object; }
    T Value() const { return m_Value; }

protected:
    XkNamedObject& m_Object;
    T m_Value;
};

#define XK_NAMED_OBJECT_VALUE_COMMAND(Name, T)                                                                         \
    class XkNamedObject::Name : public XkNamedObjectValueCommand<XkNamedObject::Name, T>                               \
    {                                                                                                                  \
    public:                                                                                                            \
        using XkNamedObjectValueCommand::XkNamedObjectValueCommand;                                                    \
        static T Read(const XkNamedObject& object);                                                                    \
        static void Write(XkNamedObject& object, T value);                                                             \
        void After(XkUndoManager& manager);                                                                            \
    };

XK_NAMED_OBJECT_VALUE_COMMAND(LockDefinitionCommand, XkLockSetting)
XK_NAMED_OBJECT_VALUE_COMMAND(LockChildrenCommand, bool)
XK_NAMED_OBJECT_VALUE_COMMAND(SetMutableCommand, bool)
XK_NAMED_OBJECT_VALUE_COMMAND(SetCreationTimeCommand, unsigned int)
XK_NAMED_OBJECT_VALUE_COMMAND(SetModificationTimeCommand, unsigned int)
XK_NAMED_OBJECT_VALUE_COMMAND(SetReviewedTimeCommand, unsigned int)
XK_NAMED_OBJECT_VALUE_COMMAND(SetReviewStatusCommand, XkReviewStatus)
XK_NAMED_OBJECT_VALUE_COMMAND(SetCreatorCommand, unsigned int)
XK_NAMED_OBJECT_VALUE_COMMAND(SetModificatorCommand, unsigned int)
XK_NAMED_OBJECT_VALUE_COMMAND(SetReviewerCommand, unsigned int)
XK_NAMED_OBJECT_VALUE_COMMAND(SetRoleInScenarioCommand, XkRoleInScenarioType)

#undef XK_NAMED_OBJECT_VALUE_COMMAND

// The carriers to instances. Each instance object takes a change once per
// notification round.
class XkNotifyLockDefinitionFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyLockDefinitionFun(XkDefinition& changed, XkLockSetting setting)
        : NotifyDefinitionFun(changed)
        , m_Setting(setting)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    XkLockSetting m_Setting;
};

class XkNotifyLockChildrenFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyLockChildrenFun(XkDefinition& changed, bool on)
        : NotifyDefinitionFun(changed)
        , m_On(on)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    bool m_On;
};

class XkNotifySetMutableFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    using NotifyDefinitionFun::NotifyDefinitionFun;
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;
};

// Gives the instance the original's definition text again.
class XkNotifyClearMutableFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyClearMutableFun(XkDefinition& changed, QString text, const XkLocaleInfo& language)
        : NotifyDefinitionFun(changed)
        , m_Text(std::move(text))
        , m_Language(language)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    QString m_Text;
    const XkLocaleInfo& m_Language;
};

// The review carriers reach only instances that follow the original: not
// mutable and not an input parameter of their component.
class XkNotifySetReviewTimeFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetReviewTimeFun(XkDefinition& changed, unsigned int time)
        : NotifyDefinitionFun(changed)
        , m_Time(time)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    unsigned int m_Time;
};

class XkNotifySetReviewStatusFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetReviewStatusFun(XkDefinition& changed, XkReviewStatus status)
        : NotifyDefinitionFun(changed)
        , m_Status(status)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    XkReviewStatus m_Status;
};

class XkNotifySetReviewerFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetReviewerFun(XkDefinition& changed, unsigned int user)
        : NotifyDefinitionFun(changed)
        , m_User(user)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    unsigned int m_User;
};
