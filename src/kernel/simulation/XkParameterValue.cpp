// The value a parameter variable's compiled code reads.
#include "kernel/simulation/XkParameterValue.h"

#include "kernel/types/XkType.h"

XkParameterValue::XkParameterValue(XkNamedVariable& variable, const XkType& type, XkValue defaultValue)
    : m_Variable(variable)
    , m_Type(&type)
    , m_DefaultValue(std::move(defaultValue))
{
    if (m_DefaultValue.IsNull() && type.Countable() && type.Cardinality() > 0)
        m_DefaultValue = type[unsigned(type.Cardinality() / 2)];
    m_CurrentValue = m_DefaultValue;
}

void XkParameterValue::SetValueIndex(int index)
{
    if (m_Type->Countable() && index >= 0 && index < m_Type->Cardinality())
        m_CurrentValue = (*m_Type)[unsigned(index)];
}
