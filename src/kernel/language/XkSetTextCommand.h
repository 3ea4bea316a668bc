// The undo units of definition texts: setting a main definition's text, a
// sub-definition's text or tokens, the bracket of a sub-definition change and
// the dirty/clean pair of the dependency graph. Each records its inverse
// before it acts, so that undo restores the exact serialised text.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkNamedObjectSink.h"

#include <QString>

class XkLocaleInfo;
class XkNamedObject;
class XkNamedVariable;

// Sets the text of an object's main definition. A command without a language
// carries serialised text, which is queued for decoding; with a language the
// text is parsed at once.
class XkSetTextCommand : public XkParentUndoUnit
{
public:
    // Serialised text, parsed as stored text.
    XkSetTextCommand(XkNamedObject& object, QString text);
    XkSetTextCommand(XkNamedObject& object, QString text, const XkLocaleInfo* language, XkParseType type);

    XkParentUndoUnit* Create() const override;
    void DoBeforeChildren(XkUndoManager& manager) override;
    void DoAfterChildren(XkUndoManager& manager) override;

    XkNamedObject& Object() const { return *m_Object; }
    const QString& Text() const { return m_Text; }
    const XkLocaleInfo* Language() const { return m_Language; }
    XkParseType ParseType() const { return m_ParseType; }

    // The serialised text of the object's main definition, prolog included.
    static QString SerializedText(const XkNamedObject& object);

private:
    // A reloaded object keeps its old text behind the new one: the new text,
    // an end record, then the old text, for the prolog filter to sort out.
    void ModifyTextIfReloading(XkUndoManager& manager);
    const QString& DeserializeAndCacheOldText() const;

    XkNamedObject* m_Object;
    QString m_Text;
    const XkLocaleInfo* m_Language = nullptr;
    XkParseType m_ParseType = ParseStored;
    mutable QString m_OldText;
};

// Sets an object's main definition from text typed in a language; its
// inverse holds the present definition as input text in the same language.
class XkSetAndParseTextCommand : public XkParentUndoUnit
{
public:
    XkSetAndParseTextCommand(XkNamedObject& object, QString text, const XkLocaleInfo& language);

    XkParentUndoUnit* Create() const override;
    void DoBeforeChildren(XkUndoManager& manager) override;
    void DoAfterChildren(XkUndoManager& manager) override;

    const QString& Text() const { return m_Text; }

private:
    XkNamedObject* m_Object;
    QString m_Text;
    const XkLocaleInfo* m_Language;
};

// Sets the text of a sub-definition (a dimension, element, flow or key part
// of a variable's definition) and recompiles it at once.
class XkSetSubtextCommand : public XkCommand
{
public:
    XkSetSubtextCommand(XkDefinition& definition, QString text, const XkLocaleInfo* language, bool noUndo);
    // Serialised text, recorded and without telling the scenarios.
    XkSetSubtextCommand(XkNamedObject& object, const XkDefinitionLocation& location, QString text);

    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject* m_Object;
    XkDefinitionLocation m_Location;
    QString m_Text;
    const XkLocaleInfo* m_Language = nullptr;
    bool m_NoUndo = false;
};

// Sets a sub-definition's tokens without refreshing it: table editing wraps
// it between the begin and end commands below, whose end refreshes.
class XkSetSubtokensCommand : public XkCommand
{
public:
    XkSetSubtokensCommand(XkDefinition& definition, QString text, const XkLocaleInfo* language);
    XkSetSubtokensCommand(
        XkNamedObject& object, const XkDefinitionLocation& location, QString text, const XkLocaleInfo* language);

    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject* m_Object;
    XkDefinitionLocation m_Location;
    QString m_Text;
    const XkLocaleInfo* m_Language = nullptr;
};

// The start of a sub-definition change: does nothing but record its end as
// the inverse, so that undo refreshes the sub-definition after the old
// tokens are back.
class XkBeginChangeSubdefinitionCommand : public XkCommand
{
public:
    XkBeginChangeSubdefinitionCommand(XkDefinition& definition, quint32 reasons);
    XkBeginChangeSubdefinitionCommand(XkNamedObject& object, const XkDefinitionLocation& location, quint32 reasons);

    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject* m_Object;
    XkDefinitionLocation m_Location;
    quint32 m_Reasons;
};

// The end of a sub-definition change: makes the sub-definition dirty and
// clean again with the reasons, so that it refreshes.
class XkEndChangeSubdefinitionCommand : public XkCommand
{
public:
    XkEndChangeSubdefinitionCommand(XkDefinition& definition, quint32 reasons);
    XkEndChangeSubdefinitionCommand(XkNamedObject& object, const XkDefinitionLocation& location, quint32 reasons);

    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject* m_Object;
    XkDefinitionLocation m_Location;
    quint32 m_Reasons;
};

// One step of the dependency graph as an undo unit: undone, a definition made
// dirty becomes clean and the reverse.
class XkBecomeDirtyCleanCommand : public XkCommand
{
public:
    XkBecomeDirtyCleanCommand(XkNamedObject& object, const XkDefinitionLocation& location, bool dirty, quint32 reasons);

    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject* m_Object;
    XkDefinitionLocation m_Location;
    bool m_Dirty;
    quint32 m_Reasons;
};

// Carriers of a definition change from a component's child to the same child
// of every instance and clone of the component. Each instance object takes a
// change once per notification pass (XkNamedObject::c_CloneNotificationSeq).

// A whole main definition's text.
class XkNotifySetTextFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    // compute: the text is written from the sending definition on first use.
    XkNotifySetTextFun(XkDefinition& changed, QString text, const XkLocaleInfo* language, bool compute);
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    mutable QString m_Text;
    const XkLocaleInfo* m_Language;
    mutable bool m_Compute;
};

// A sub-definition's text. Mutable objects and component inputs keep their
// own definitions in each instance.
class XkNotifySetSubTextFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetSubTextFun(XkDefinition& changed, QString text, const XkLocaleInfo* language, bool compute, bool noUndo);
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    mutable QString m_Text;
    const XkLocaleInfo* m_Language;
    mutable bool m_Compute;
    bool m_NoUndo;
};

// The three steps of table editing carried to the instances.
class XkNotifySetSubtokensFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifySetSubtokensFun(XkDefinition& changed, QString text, const XkLocaleInfo* language);
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    QString m_Text;
    const XkLocaleInfo* m_Language;
};

class XkNotifyChangeSubdefinitionFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    // begin: the start of the change, else its end.
    XkNotifyChangeSubdefinitionFun(XkDefinition& changed, bool begin, quint32 reasons);
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    bool m_Begin;
    quint32 m_Reasons;
};

// The operations of a definition that go through the undo manager.
namespace XkDefinitionCommands {
// A main definition takes the text through a set-text command in the
// manager's transaction (directly when none is open); a sub-definition
// through a recorded set-subtext command that tells the scenarios.
void SetText(XkDefinition& definition, XkUndoManager& manager, const QString& text, const XkLocaleInfo* language,
    XkParseType type);
// Records a command that restores the definition's present text.
void AddUndoSetText(XkDefinition& definition, XkUndoManager& manager);
void BecomeDirty(XkDefinition& definition, XkUndoManager& manager, quint32 reasons);
void BecomeClean(XkDefinition& definition, XkUndoManager& manager, quint32 reasons);
// The bracket of table editing: begin, set the tokens, end.
void BeginChangeSubdefinition(XkDefinition& definition, XkUndoManager& manager, quint32 reasons);
void SetSubtokens(XkDefinition& definition, XkUndoManager& manager, const QString& text, const XkLocaleInfo* language);
void EndChangeSubdefinition(XkDefinition& definition, XkUndoManager& manager, quint32 reasons);
// The definition's text as input text in the language, prolog included, as
// seen from its owner and the owner's parent.
QString InputText(const XkDefinition& definition, const XkLocaleInfo& language);
} // namespace XkDefinitionCommands
