// The value a parameter variable's compiled code reads.
#include "kernel/simulation/XkParameterValue.h"

#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/types/XkType.h"

#include <cmath>

XkParameterValue::XkParameterValue(XkNamedObject& variable, const XkType& type, XkValue defaultValue)
    : m_Variable(variable)
    , m_Type(&type)
    , m_DefaultValue(std::move(defaultValue))
{
    if (m_DefaultValue.IsNull() && type.Countable() && type.Cardinality() > 0)
        m_DefaultValue = type[unsigned(type.Cardinality() / 2)];
    m_CurrentValue = m_DefaultValue;
    if (XkModel* model = variable.Model())
        model->Evaluator().SensOpt().RegisterParameterValue(*this);
}

XkParameterValue::~XkParameterValue()
{
    if (XkModel* model = m_Variable.Model())
        model->Evaluator().SensOpt().UnregisterParameterValue(*this);
}

void XkParameterValue::SetValueIndex(int index)
{
    if (m_Type->Countable() && index >= 0 && index < m_Type->Cardinality())
        m_CurrentValue = (*m_Type)[unsigned(index)];
}

XkValue XkParameterValue::UnmappedValue(double coordinate) const
{
    const XkType& type = *m_Type;
    if (type.Countable()) {
        const double rounded = std::round(coordinate);
        const int last = type.Cardinality() - 1;
        const int index = std::isfinite(rounded) ? int(qBound(0.0, rounded, double(qMax(last, 0)))) : 0;
        return last >= 0 ? type[unsigned(index)] : XkValue();
    }
    return type.CreateValueFromReal(XkReal(coordinate));
}
