// The element definitions of a stock's flows: which of the variables they
// read they use as the flow, and the flow that goes with the one object it
// names.
#include "foundation/XkTransaction.h"
#include "kernel/model/XkModel.h"
#include "kernel/variables/XkFlowCommands.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

std::unique_ptr<XkVariableDefinition::ElementDefinition> XkVariableDefinition::FlowElementDefinitions::CreateElement(
    int index)
{
    return std::make_unique<FlowElementDefinition>(Whole(), index, *m_pFlow);
}

XkDefinitionLocation XkVariableDefinition::FlowElementDefinitions::Location() const
{
    return XkDefinitionLocation(XkDefinitionLocation::Flow, m_pFlow->Number(), XkDefinitionLocation::FlowElements, 0);
}

XkDefinitionLocation XkVariableDefinition::FlowElementDefinition::Location() const
{
    return XkDefinitionLocation(
        XkDefinitionLocation::Flow, m_pFlow->Number(), XkDefinitionLocation::FlowElements, Index() + 1);
}

bool XkVariableDefinition::FlowElementDefinition::UsesSourceAsFlow(const XkNamedObject& source) const
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsNull())
        return false;
    const QList<XkTokens::RTokens::Term*>& terms = tokens->Terms();
    int variables = 0;
    for (auto it = terms.crbegin(); it != terms.crend(); ++it) {
        const auto* variable = dynamic_cast<const XkNamedVariable*>(&(*it)->Object());
        if (!variable)
            continue;
        // A variable marked as a flow decides alone.
        if (variable->VariableDefinition().TestFlag(FlowProlog))
            return variable == &source;
        ++variables;
    }
    return variables == 1 && tokens->FindTerm(source) != nullptr;
}

bool XkVariableDefinition::FlowElementDefinition::DeletedWhenSourceTermDestroyed(const XkNamedObject&)
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsNull() || tokens->Terms().size() != 1 || m_pFlow->Elements().Count() != 1)
        return false;
    XkNamedVariable& stock = Whole().Variable();
    XkModel* model = stock.Model();
    if (!model)
        return false;
    XkUndoManager& manager = model->UndoManager();
    XkPtr<XkUndoUnit> remove(new XkRemoveFlowCommand(stock, m_pFlow->Number() - 1, m_pFlow->Inflow()));
    // The command deletes this element definition: nothing of it is read
    // afterwards.
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*remove);
    else
        remove->Do(manager);
    return true;
}
