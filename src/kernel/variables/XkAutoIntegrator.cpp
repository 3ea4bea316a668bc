// The integral over time of a variable shown cumulated, and the copies of a
// value the integration methods work in.
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

void XkVariableDefinition::IntegrationData::Allocate(const XkValue& value, int n)
{
    m_Slots.assign(size_t(std::max(n, 0) + 1), value);
    for (size_t i = 1; i < m_Slots.size(); ++i)
        m_Slots[i].MakeUnshared();
}

void XkVariableDefinition::AutoIntegrator::CreateValue(const XkNamedType& horizon)
{
    const XkValue& current = m_pDefinition->Variable().CurrentValue();
    const XkType* time = horizon.TypePtr();
    if (current.IsNull() || !time) {
        m_Value = XkValue();
        return;
    }
    const XkConstPtr<XkType> type = XkRealType::Create(current->Type().Unit().AsNormal() * time->Unit().AsNormal(),
        XkReal(XkReal::NativeMinusInfinity), XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    m_Value = type->CreateValue(current->Dimensions());
}

void XkVariableDefinition::AutoIntegrator::AllocateTempIntegrData(int n)
{
    if (m_Value.IsNull())
        return;
    m_Data.Allocate(m_Value, n);
    for (int i = 0; i < m_Value->CompactElementCount(); ++i)
        m_Value->AssignElement(unsigned(i), XkReal(0.0));
    if (m_pListener)
        m_pListener->OnIntegralReset(*this);
}

bool XkVariableDefinition::HasAutoIntegrateClients() const
{
    const XkArchiveVariable* archive = Variable().ArchiveVariable();
    return archive && archive->AutoIntegrateClientCount() > 0;
}

XkVariableDefinition::AutoIntegrator* XkVariableDefinition::PrepareAutoIntegrator(int methodIndex)
{
    const XkModel* model = Model();
    const auto* horizon = model
        ? dynamic_cast<const XkNamedType*>(model->SymbolTable().PredefinedType(XkNamedType::HorizonId))
        : nullptr;
    const XkValue& current = Variable().CurrentValue();
    // Under Euler's method (index -1) the integral is not kept.
    const bool wanted = HasAutoIntegrateClients() && methodIndex >= 0 && !current.IsNull()
        && current->Type().IsNormalReal() && horizon && horizon->WelldefinedStructure();
    if (!wanted) {
        m_AutoIntegrator.reset();
        return nullptr;
    }
    if (!m_AutoIntegrator)
        m_AutoIntegrator = std::make_unique<AutoIntegrator>(*this);
    m_AutoIntegrator->CreateValue(*horizon);
    return m_AutoIntegrator.get();
}
