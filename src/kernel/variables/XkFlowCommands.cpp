// The flow commands: each performs its step and, while the undo manager
// records, registers its inverse.
#include "kernel/variables/XkFlowCommands.h"

#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

namespace {

using FlowDefinition = XkVariableDefinition::FlowDefinition;

constexpr quint32 c_FlowCommandsDeclarations = FlowDefinition::c_DeclaredAdditive | FlowDefinition::c_DeclaredLinear;

FlowDefinition& FlowCommandsFlow(XkNamedVariable& stock, int position)
{
    return stock.VariableDefinition().AcquireFlows().At(position);
}

} // namespace

void XkInsertFlowCommand::Do(XkUndoManager& manager)
{
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new XkRemoveFlowCommand(m_Stock, m_Position, m_Inflow)));
    XkVariableDefinition& level = m_Stock.VariableDefinition();
    FlowDefinition& flow = level.AcquireFlows().Insert(m_Position);
    flow.SetFlag(FlowDefinition::c_Inflow, m_Inflow);
    flow.SetFlag(c_FlowCommandsDeclarations, false);
    flow.SetFlag(m_Flags & c_FlowCommandsDeclarations, true);
    XkModel* model = m_Stock.Model();
    flow.RemoveErrorInfo();
    XkTokens tokens(flow);
    if (!m_Text.isEmpty() && model) {
        XkSerializedText::Deserialize(tokens, m_Text, model->LoadContext());
        if (tokens.IsEmpty() || tokens.At(tokens.Count() - 1).Type() != XkToken::EndToken)
            tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    } else {
        tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    }
    flow.SetTokens(tokens);
    flow.SetSources(tokens);
    flow.SetFlag(XkVariableDefinition::c_RefreshFlows | XkDefinition::TokensChanged | XkDefinition::Parsed, true);
    if (model)
        model->SetChangeFlag(XkModel::InstructionsChanged);
}

void XkRemoveFlowCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& level = m_Stock.VariableDefinition();
    FlowDefinition& flow = FlowCommandsFlow(m_Stock, m_Position);
    if (manager.Enabled()) {
        XkSerializingTokenlist list(m_Stock);
        flow.GetTokensDeep(list);
        // The declarations go back with the flow, so that an undone removal
        // integrates exactly as before.
        const quint32 declarations = flow.Flags() & c_FlowCommandsDeclarations;
        manager.Add(XkPtr<XkUndoUnit>(new XkInsertFlowCommand(
            m_Stock, m_Position, m_Inflow, XkSerializedText::AsSerialized(list), declarations)));
    }
    flow.Elements().OnDestruction();
    flow.OnDestruction();
    level.AcquireFlows().Remove(m_Position);
    level.SetFlag(XkVariableDefinition::c_RefreshFlows, true);
    level.SetInstructionChange();
    if (XkModel* model = m_Stock.Model()) {
        model->RegisterForDefinitionPropertyCheck(m_Stock);
        model->SetChangeFlag(XkModel::InstructionsChanged);
    }
}

void XkAssignFlowElementCommand::Do(XkUndoManager&)
{
    FlowDefinition& flow = FlowCommandsFlow(m_Stock, m_Flow);
    auto& elements = flow.Elements().Definitions();
    if (m_Element < 0 || m_Element >= int(elements.size()))
        return;
    XkVariableDefinition::ElementDefinition& element = *elements[size_t(m_Element)];
    XkTokens tokens(element);
    if (XkModel* model = m_Stock.Model(); model && !m_Text.isEmpty())
        XkSerializedText::Deserialize(tokens, m_Text, model->LoadContext());
    if (tokens.IsEmpty() || tokens.At(tokens.Count() - 1).Type() != XkToken::EndToken)
        tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    element.RemoveErrorInfo();
    element.SetTokens(tokens);
    element.SetFlag(XkDefinition::TokensChanged | XkDefinition::Parsed, true);
    element.SetSources(tokens);
}

void XkAcquireFlowElementsCommand::Do(XkUndoManager&)
{
    FlowDefinition& flow = FlowCommandsFlow(m_Stock, m_Flow);
    XkVariableDefinition::ElementDefinitions& elements = flow.Elements();
    while (elements.Count() < m_Count)
        elements.Insert(elements.Count());
}
