// The carriers of renames from an original object of a component to the
// corresponding objects of the component's clones and instances.
#pragma once

#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkObjectName.h"

class XkLocaleInfo;

// Each instance object is renamed at most once per notification round, and
// only while the undo manager is in its normal state: during undo and redo
// the instances' own recorded commands restore their names.

// One name of the original changed; the instance takes it, reporting a
// conflict. An instance that lacks the original's counterpart is noted, so
// that an extra object under the new name can be dealt with afterwards.
class XkNotifySetNameFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetNameFun(XkDefinition& changed, const XkObjectNameAndForm& name)
        : NotifyDefinitionFun(changed)
        , m_Name(name)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;
    // Never clones; remembers that some instance missed its counterpart.
    bool CloneIfNotFound() const override;
    bool InstanceMissing() const { return m_InstanceMissing; }

private:
    XkObjectNameAndForm m_Name;
    mutable bool m_InstanceMissing = false;
};

// After the rename: an extra object of an instance that now bears the
// original's name becomes its instance in a clone that is not mutable; in
// a mutable clone it keeps its place under a generated name.
class XkNotifySetNameFinishedFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetNameFinishedFun(XkDefinition& changed, const XkObjectNameList& originalNames)
        : NotifyDefinitionFun(changed)
        , m_pOriginalNames(&originalNames)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    const XkObjectNameList* m_pOriginalNames;
};

// One name of the original was deleted.
class XkNotifyDeleteNameFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyDeleteNameFun(XkDefinition& changed, const XkLocaleInfo& language, XkNameForm form)
        : NotifyDefinitionFun(changed)
        , m_pLanguage(&language)
        , m_Form(form)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    const XkLocaleInfo* m_pLanguage;
    XkNameForm m_Form;
};

// The five forms of one language of the original were replaced.
class XkNotifySetNamesFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetNamesFun(XkDefinition& changed, const XkObjectNames& names)
        : NotifyDefinitionFun(changed)
        , m_Names(names)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    XkObjectNames m_Names;
};

// All names of the original were replaced.
class XkNotifySetNameListFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetNameListFun(XkDefinition& changed, const XkObjectNameList& names)
        : NotifyDefinitionFun(changed)
        , m_Names(names)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    XkObjectNameList m_Names;
};
