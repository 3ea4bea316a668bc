// XkSetTokensCommand: restoring a definition part's tokens.
#include "kernel/language/XkSetTokensCommand.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"

XkSetTokensCommand::XkSetTokensCommand(
    XkNamedObject& owner, const XkDefinitionLocation& location, QString serializedTokens)
    : m_Owner(&owner)
    , m_Location(location)
    , m_SerializedTokens(std::move(serializedTokens))
{ }

QString XkSetTokensCommand::SerializedDefinition(const XkDefinition& part)
{
    XkTokenlist list(part.Owner(), true, true);
    part.GetTokensDeep(list);
    return XkSerializedText::AsSerialized(list);
}

void XkSetTokensCommand::Do(XkUndoManager& manager)
{
    XkDefinition* definition = m_Owner->DefinitionPtr();
    XkDefinition* part = definition ? (*definition)[m_Location] : nullptr;
    XkModel* model = m_Owner->Model();
    if (!part || !model) {
        qDebug("XkSetTokensCommand::Do: the definition part is gone");
        return;
    }
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new XkSetTokensCommand(*m_Owner, m_Location, SerializedDefinition(*part))));
    XkSerializedText::Deserialize(*part, m_SerializedTokens, model->LoadContext());
}
