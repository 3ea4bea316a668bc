// XkTypeDefinitionCommands: undo units of list type definitions.
#include "kernel/typedefs/XkTypeDefinitionCommands.h"

#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"

namespace {
bool TypeDefinitionCommandsRecording(const XkUndoManager& manager)
{
    return manager.Enabled() && manager.Mode() != XkUndoManager::RollingBack;
}
} // namespace

XkDetachElementsCommand::XkDetachElementsCommand(XkNamedType& type, QString serializedText)
    : m_Type(&type)
    , m_SerializedText(std::move(serializedText))
{ }

void XkDetachElementsCommand::Do(XkUndoManager& manager)
{
    XkRTypeDefinition& definition = m_Type->TypeDefinition();
    // The element objects stay (the text brings them back into a list);
    // only the list lets go of them.
    if (definition.Welldefined()) {
        if (definition.DefinesOwnElements())
            definition.TypePtr()->DetachElements(definition);
        definition.SetDefinesElements(false);
        definition.SetType(XkConstPtr<XkType>());
    }
    definition.SetSerializedText(m_SerializedText);
    if (TypeDefinitionCommandsRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new XkTypeDefinesListCommand(*m_Type, true)));
}

XkTypeDefinesListCommand::XkTypeDefinesListCommand(XkNamedType& type, bool definesList)
    : m_Type(&type)
    , m_DefinesList(definesList)
{ }

void XkTypeDefinesListCommand::Do(XkUndoManager& manager)
{
    if (!m_DefinesList)
        m_Type->TypeDefinition().SetDefinesElements(false);
    if (TypeDefinitionCommandsRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new XkTypeDefinesListCommand(*m_Type, !m_DefinesList)));
}
