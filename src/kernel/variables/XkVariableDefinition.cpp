// The main definition of a variable: property bits, explicit history and the
// record of what compiled reads of the variable depend on.
#include "kernel/variables/XkVariableDefinition.h"

#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/variables/XkNamedVariable.h"

XkVariableDefinition::XkVariableDefinition(XkNamedVariable& owner)
    : XkDefinition(owner)
{ }

XkNamedVariable& XkVariableDefinition::Variable() const
{
    return static_cast<XkNamedVariable&>(Owner());
}

// The code chunks a read depends on join with the chunk scheduler; until
// then every form records the same bits.
void XkVariableDefinition::RegisterValueSources(XkFunction::Parameter::RParameter& node) const
{
    using Node = XkFunction::Parameter::RParameter;
    const XkNamedVariable& variable = Variable();
    uint32_t bits = m_PropertyBits & ~uint32_t(Node::FreshValue);
    if (variable.HasFlows())
        bits |= Node::ReadsLevel;
    if (variable.HasContinuousFlow())
        bits |= Node::ReadsContinuousLevel;
    // Every ordinary variable (negative id) compares above 11 unsigned.
    if (unsigned(variable.PredefinedId()) > 11u)
        bits |= Node::ReadsModelData;
    node.PropertyBits |= bits;
}

void XkVariableDefinition::RegisterValueSources(XkFunction::Parameter::RParameter& node, int elementOffset) const
{
    (void)elementOffset;
    RegisterValueSources(node);
}

void XkVariableDefinition::RegisterValueSources(
    XkFunction::Parameter::RParameter& node, const XkFunction::ExpressionDimensions& dims) const
{
    (void)dims;
    RegisterValueSources(node);
}
