// The undo units of definition texts.

#include "kernel/language/XkSetTextCommand.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"

#include <QDebug>
#include <typeinfo>

namespace {
// The serialised end token that separates a reloaded text from the old one.
constexpr char16_t SetTextCommandEndRecord = XkSerializedText::EndRecord;

// The definition at the location of the object's main definition; an object
// without one is a caller's fault.
XkDefinition& SetTextCommandSubdefinition(XkNamedObject& object, const XkDefinitionLocation& location)
{
    XkDefinition* main = object.DefinitionPtr();
    XkDefinition* definition = main ? (*main)[location] : nullptr;
    if (!definition)
        XK_INVALID_CASE(QStringLiteral("XkSetTextCommand: no definition at %1").arg(location.Text()));
    return *definition;
}

XkDefinition& SetTextCommandMainDefinition(XkNamedObject& object)
{
    return SetTextCommandSubdefinition(object, XkDefinitionLocation());
}

// The outermost component around the object (the object itself when it is
// one and nothing encloses it).
XkNamedObject* SetTextCommandFarthestComponent(XkNamedObject& object)
{
    XkNamedObject* farthest = nullptr;
    for (XkNamedObject* current = &object; current; current = current->Parent())
        if (current->Kind() == XkNamedObject::ComponentObject)
            farthest = current;
    return farthest;
}

// Decodes serialised text into the definition with the context of the load
// in progress, or with one of the manager's own.
void SetTextCommandDeserialize(XkDefinition& definition, const QString& text, XkUndoManager& manager)
{
    if (XkModel::c_pCurrentContext) {
        XkSerializedText::Deserialize(definition, text, *XkModel::c_pCurrentContext);
        return;
    }
    XkDeserializeContext context(manager);
    XkSerializedText::Deserialize(definition, text, context);
}

void SetTextCommandParse(XkDefinition& definition, const QString& text, const XkLocaleInfo& language)
{
    XkParser parser(text, language, &definition.Owner());
    definition.Parse(parser, ParseStored);
    definition.SetFlag(XkDefinition::TokensChanged, true);
}

bool SetTextCommandRecording(const XkUndoManager& manager)
{
    return manager.Enabled() && manager.Mode() != XkUndoManager::RollingBack;
}

// Runs the unit in the manager's transaction, or directly outside one.
void SetTextCommandExecute(XkUndoManager& manager, XkUndoUnit& unit)
{
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(unit);
    else
        unit.Do(manager);
}
} // namespace

// -- XkSetTextCommand -----------------------------------------------------------

XkSetTextCommand::XkSetTextCommand(XkNamedObject& object, QString text)
    : m_Object(&object)
    , m_Text(std::move(text))
{ }

XkSetTextCommand::XkSetTextCommand(XkNamedObject& object, QString text, const XkLocaleInfo* language, XkParseType type)
    : m_Object(&object)
    , m_Text(std::move(text))
    , m_Language(language)
    , m_ParseType(type)
{ }

QString XkSetTextCommand::SerializedText(const XkNamedObject& object)
{
    const XkDefinition* definition = object.DefinitionPtr();
    if (!definition)
        return QString();
    XkTokenlist list(object, true, true);
    definition->GetTokensDeep(list);
    return XkSerializedText::AsSerialized(list);
}

const QString& XkSetTextCommand::DeserializeAndCacheOldText() const
{
    if (m_OldText.isEmpty())
        m_OldText = SerializedText(*m_Object);
    return m_OldText;
}

XkParentUndoUnit* XkSetTextCommand::Create() const
{
    return new XkSetTextCommand(*m_Object, DeserializeAndCacheOldText());
}

void XkSetTextCommand::DoBeforeChildren(XkUndoManager& manager)
{
    ModifyTextIfReloading(manager);
    m_Object->SetFlag(XkNamedObject::c_TextToDecode, false);
}

void XkSetTextCommand::ModifyTextIfReloading(XkUndoManager& manager)
{
    if (!m_Object->TestFlag(XkNamedObject::c_LoadingMark))
        return;
    if (manager.Mode() == XkUndoManager::RollingBack) {
        m_Object->SetFlag(XkNamedObject::c_CreatedByLoad | XkNamedObject::c_LoadingMark, false);
        m_OldText.clear();
        return;
    }
    if (!m_Language && !m_Text.isEmpty()) {
        const QString old = DeserializeAndCacheOldText();
        qsizetype last = m_Text.size() - 1;
        while (last >= 0 && (m_Text.at(last) == u'\t' || m_Text.at(last) == u'\n' || m_Text.at(last) == u' '))
            --last;
        if (last >= 0 && m_Text.at(last) == QChar(SetTextCommandEndRecord))
            m_Text.truncate(last + 1);
        else
            m_Text += QChar(SetTextCommandEndRecord);
        m_Text += old;
    }
    m_OldText.clear();
}

void XkSetTextCommand::DoAfterChildren(XkUndoManager& manager)
{
    XkDefinition& definition = SetTextCommandMainDefinition(*m_Object);
    XkModel* model = definition.Model();
    if (manager.Mode() != XkUndoManager::Normal || !m_Language) {
        // Undo, redo and roll-back restore stored text; it is decoded with
        // the model's parsing pass.
        if (model)
            model->RegisterForParsing(*m_Object);
        definition.SetSerializedText(m_Text);
        return;
    }
    XkNamedObject* const previousRoot = XkNamedObject::c_pBlueprintRoot;
    if (!previousRoot)
        XkNamedObject::c_pBlueprintRoot = SetTextCommandFarthestComponent(*m_Object);
    try {
        definition.SetText(m_Text, *m_Language, m_ParseType);
    } catch (...) {
        XkNamedObject::c_pBlueprintRoot = previousRoot;
        throw;
    }
    XkNamedObject::c_pBlueprintRoot = previousRoot;
}

// -- XkSetAndParseTextCommand --------------------------------------------------

XkSetAndParseTextCommand::XkSetAndParseTextCommand(XkNamedObject& object, QString text, const XkLocaleInfo& language)
    : m_Object(&object)
    , m_Text(std::move(text))
    , m_Language(&language)
{ }

XkParentUndoUnit* XkSetAndParseTextCommand::Create() const
{
    return new XkSetAndParseTextCommand(
        *m_Object, XkDefinitionCommands::InputText(SetTextCommandMainDefinition(*m_Object), *m_Language), *m_Language);
}

void XkSetAndParseTextCommand::DoBeforeChildren(XkUndoManager&)
{
    m_Object->SetFlag(XkNamedObject::c_TextToDecode, false);
}

void XkSetAndParseTextCommand::DoAfterChildren(XkUndoManager&)
{
    qDebug("DoAfterChildren \"%ls\" = \"%ls\"", qUtf16Printable(m_Object->DebugName()), qUtf16Printable(m_Text));
    XkParser parser(m_Text, *m_Language, m_Object);
    if (m_Object->RawCanSetDefinitionText())
        SetTextCommandMainDefinition(*m_Object).SetDefinition(parser, ParseInput);
}

// -- XkSetSubtextCommand --------------------------------------------------------

XkSetSubtextCommand::XkSetSubtextCommand(
    XkDefinition& definition, QString text, const XkLocaleInfo* language, bool noUndo)
    : m_Object(&definition.Owner())
    , m_Location(definition.Location())
    , m_Text(std::move(text))
    , m_Language(language)
    , m_NoUndo(noUndo)
{ }

XkSetSubtextCommand::XkSetSubtextCommand(XkNamedObject& object, const XkDefinitionLocation& location, QString text)
    : m_Object(&object)
    , m_Location(location)
    , m_Text(std::move(text))
{ }

void XkSetSubtextCommand::Do(XkUndoManager& manager)
{
    XkDefinition& definition = SetTextCommandSubdefinition(*m_Object, m_Location);
    if (!m_NoUndo && SetTextCommandRecording(manager)) {
        XkTokenlist list(*m_Object, true, true);
        definition.GetTokensDeep(list);
        manager.Add(
            XkPtr<XkUndoUnit>(new XkSetSubtextCommand(*m_Object, m_Location, XkSerializedText::AsSerialized(list))));
    }
    if (manager.Mode() == XkUndoManager::Normal && m_Language) {
        SetTextCommandParse(definition, m_Text, *m_Language);
        ++XkNamedObject::c_CloneNotificationSeq;
    } else {
        SetTextCommandDeserialize(definition, m_Text, manager);
    }
    definition.BecomeDirty();
    definition.BecomeClean(XkDefinition::TokensChanged);
}

// -- XkSetSubtokensCommand ------------------------------------------------------

XkSetSubtokensCommand::XkSetSubtokensCommand(XkDefinition& definition, QString text, const XkLocaleInfo* language)
    : XkSetSubtokensCommand(definition.Owner(), definition.Location(), std::move(text), language)
{ }

XkSetSubtokensCommand::XkSetSubtokensCommand(
    XkNamedObject& object, const XkDefinitionLocation& location, QString text, const XkLocaleInfo* language)
    : m_Object(&object)
    , m_Location(location)
    , m_Text(std::move(text))
    , m_Language(language)
{ }

void XkSetSubtokensCommand::Do(XkUndoManager& manager)
{
    XkDefinition& definition = SetTextCommandSubdefinition(*m_Object, m_Location);
    if (SetTextCommandRecording(manager)) {
        XkTokenlist list(*m_Object, true, true);
        definition.GetTokensDeep(list);
        manager.Add(XkPtr<XkUndoUnit>(
            new XkSetSubtokensCommand(*m_Object, m_Location, XkSerializedText::AsSerialized(list), nullptr)));
    }
    if (m_Language)
        SetTextCommandParse(definition, m_Text, *m_Language);
    else
        SetTextCommandDeserialize(definition, m_Text, manager);
}

// -- The bracket of a sub-definition change -------------------------------------

XkBeginChangeSubdefinitionCommand::XkBeginChangeSubdefinitionCommand(XkDefinition& definition, quint32 reasons)
    : XkBeginChangeSubdefinitionCommand(definition.Owner(), definition.Location(), reasons)
{ }

XkBeginChangeSubdefinitionCommand::XkBeginChangeSubdefinitionCommand(
    XkNamedObject& object, const XkDefinitionLocation& location, quint32 reasons)
    : m_Object(&object)
    , m_Location(location)
    , m_Reasons(reasons)
{ }

void XkBeginChangeSubdefinitionCommand::Do(XkUndoManager& manager)
{
    if (SetTextCommandRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new XkEndChangeSubdefinitionCommand(*m_Object, m_Location, m_Reasons)));
}

XkEndChangeSubdefinitionCommand::XkEndChangeSubdefinitionCommand(XkDefinition& definition, quint32 reasons)
    : XkEndChangeSubdefinitionCommand(definition.Owner(), definition.Location(), reasons)
{ }

XkEndChangeSubdefinitionCommand::XkEndChangeSubdefinitionCommand(
    XkNamedObject& object, const XkDefinitionLocation& location, quint32 reasons)
    : m_Object(&object)
    , m_Location(location)
    , m_Reasons(reasons)
{ }

void XkEndChangeSubdefinitionCommand::Do(XkUndoManager& manager)
{
    XkDefinition& definition = SetTextCommandSubdefinition(*m_Object, m_Location);
    if (SetTextCommandRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new XkBeginChangeSubdefinitionCommand(*m_Object, m_Location, m_Reasons)));
    definition.BecomeDirty();
    definition.BecomeClean(m_Reasons);
}

// -- XkBecomeDirtyCleanCommand --------------------------------------------------

XkBecomeDirtyCleanCommand::XkBecomeDirtyCleanCommand(
    XkNamedObject& object, const XkDefinitionLocation& location, bool dirty, quint32 reasons)
    : m_Object(&object)
    , m_Location(location)
    , m_Dirty(dirty)
    , m_Reasons(reasons)
{ }

void XkBecomeDirtyCleanCommand::Do(XkUndoManager& manager)
{
    if (SetTextCommandRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new XkBecomeDirtyCleanCommand(*m_Object, m_Location, !m_Dirty, m_Reasons)));
    XkDefinition& definition = SetTextCommandSubdefinition(*m_Object, m_Location);
    if (m_Dirty) {
        qDebug("%s.XkBecomeDirtyCleanCommand::BecomeDirty", typeid(definition).name());
        definition.BecomeDirty();
    } else {
        qDebug("%s.XkBecomeDirtyCleanCommand::BecomeClean", typeid(definition).name());
        definition.BecomeClean(m_Reasons);
    }
}

// -- Carriers to the instances -------------------------------------------------

namespace {
// Mutable objects and component inputs keep their own definitions in each
// instance.
bool SetTextCommandKeepsOwnDefinition(const XkNamedObject& sender)
{
    return sender.TestFlag(XkNamedObject::c_Mutable) || sender.ComponentParType() == InputComponentParameter;
}

XkUndoManager& SetTextCommandManagerOf(XkDefinition& definition)
{
    XkModel* model = definition.Model();
    if (!model)
        XK_INVALID_CASE(QStringLiteral("XkNotifySetTextFun: a definition outside a model"));
    return model->UndoManager();
}
} // namespace

XkNotifySetTextFun::XkNotifySetTextFun(XkDefinition& changed, QString text, const XkLocaleInfo* language, bool compute)
    : NotifyDefinitionFun(changed)
    , m_Text(std::move(text))
    , m_Language(language)
    , m_Compute(compute)
{ }

void XkNotifySetTextFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    if (instanceDefinition.Owner().TestAndSetNotified())
        return;
    if (m_Compute && m_Language) {
        m_Compute = false;
        m_Text = XkDefinitionCommands::InputText(Changed(), *m_Language);
    }
    XkDefinitionCommands::SetText(
        instanceDefinition, SetTextCommandManagerOf(instanceDefinition), m_Text, m_Language, ParseInstance);
}

XkNotifySetSubTextFun::XkNotifySetSubTextFun(
    XkDefinition& changed, QString text, const XkLocaleInfo* language, bool compute, bool noUndo)
    : NotifyDefinitionFun(changed)
    , m_Text(std::move(text))
    , m_Language(language)
    , m_Compute(compute)
    , m_NoUndo(noUndo)
{ }

void XkNotifySetSubTextFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    if (instanceDefinition.Owner().TestAndSetNotified())
        return;
    if (SetTextCommandKeepsOwnDefinition(Changed().Owner()))
        return;
    if (m_Compute && m_Language) {
        m_Compute = false;
        m_Text = XkDefinitionCommands::InputText(Changed(), *m_Language);
    }
    XkSetSubtextCommand command(instanceDefinition, m_Text, m_Language, m_NoUndo);
    SetTextCommandExecute(SetTextCommandManagerOf(instanceDefinition), command);
}

XkNotifySetSubtokensFun::XkNotifySetSubtokensFun(XkDefinition& changed, QString text, const XkLocaleInfo* language)
    : NotifyDefinitionFun(changed)
    , m_Text(std::move(text))
    , m_Language(language)
{ }

void XkNotifySetSubtokensFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    if (SetTextCommandKeepsOwnDefinition(Changed().Owner()))
        return;
    XkSetSubtokensCommand command(instanceDefinition, m_Text, m_Language);
    SetTextCommandExecute(SetTextCommandManagerOf(instanceDefinition), command);
}

XkNotifyChangeSubdefinitionFun::XkNotifyChangeSubdefinitionFun(XkDefinition& changed, bool begin, quint32 reasons)
    : NotifyDefinitionFun(changed)
    , m_Begin(begin)
    , m_Reasons(reasons)
{ }

void XkNotifyChangeSubdefinitionFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    if (SetTextCommandKeepsOwnDefinition(Changed().Owner()))
        return;
    XkUndoManager& manager = SetTextCommandManagerOf(instanceDefinition);
    if (m_Begin)
        XkBeginChangeSubdefinitionCommand(instanceDefinition, m_Reasons).Do(manager);
    else
        XkEndChangeSubdefinitionCommand(instanceDefinition, m_Reasons).Do(manager);
}

// -- Operations of a definition -------------------------------------------------

namespace XkDefinitionCommands {
void SetText(XkDefinition& definition, XkUndoManager& manager, const QString& text, const XkLocaleInfo* language,
    XkParseType type)
{
    if (definition.IsMainDefinition()) {
        XkSetTextCommand command(definition.Owner(), text, language, type);
        SetTextCommandExecute(manager, command);
        return;
    }
    XkSetSubtextCommand command(definition, text, language, false);
    SetTextCommandExecute(manager, command);
}

void AddUndoSetText(XkDefinition& definition, XkUndoManager& manager)
{
    if (SetTextCommandRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(
            new XkSetTextCommand(definition.Owner(), XkSetTextCommand::SerializedText(definition.Owner()))));
}

void BecomeDirty(XkDefinition& definition, XkUndoManager& manager, quint32 reasons)
{
    XkBecomeDirtyCleanCommand command(definition.Owner(), definition.Location(), true, reasons);
    command.Do(manager);
}

void BecomeClean(XkDefinition& definition, XkUndoManager& manager, quint32 reasons)
{
    XkBecomeDirtyCleanCommand command(definition.Owner(), definition.Location(), false, reasons);
    command.Do(manager);
}

void BeginChangeSubdefinition(XkDefinition& definition, XkUndoManager& manager, quint32 reasons)
{
    XkBeginChangeSubdefinitionCommand command(definition, reasons);
    command.Do(manager);
}

void SetSubtokens(XkDefinition& definition, XkUndoManager& manager, const QString& text, const XkLocaleInfo* language)
{
    XkSetSubtokensCommand command(definition, text, language);
    SetTextCommandExecute(manager, command);
}

void EndChangeSubdefinition(XkDefinition& definition, XkUndoManager& manager, quint32 reasons)
{
    XkEndChangeSubdefinitionCommand command(definition, reasons);
    command.Do(manager);
}

QString InputText(const XkDefinition& definition, const XkLocaleInfo& language)
{
    const XkNamedObject& owner = definition.Owner();
    XkFormattingTokenlist list(owner, language, XkNameFormat::InputDefinitionFormat());
    definition.GetTokensDeep(list);
    list.Finalize();
    return list.AsText(&list.Context(), list.Context().Parent());
}
} // namespace XkDefinitionCommands
