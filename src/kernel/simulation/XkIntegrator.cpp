// XkIntegrator: code assembly and runs, as far as they are built.
#include "kernel/simulation/XkIntegrator.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <utility>

XkIntegrator::XkIntegrator() = default;

XkIntegrator::~XkIntegrator() = default;

void XkIntegrator::Initialize()
{
    ++m_Counts.Initialized;
    m_Chunks.clear();
    m_CurrentObject = nullptr;
    m_ExplicitHistoryPhase = false;
    m_Dynamic = false;
}

void XkIntegrator::Finalize()
{
    ++m_Counts.Finalized;
    m_CurrentObject = nullptr;
}

void XkIntegrator::AddChunk()
{
    if (m_CurrentObject)
        (m_CollectingProbes ? m_ProbeChunks : m_Chunks).append(m_CurrentObject);
}

bool XkIntegrator::c_Unsharing = false;

namespace {

// Calls the operation on every element definition the listed definition
// stands for, between its sinks' dirty and clean marks.
template <class Operation> void IntegratorRecompile(XkDefinition& definition, Operation operation)
{
    definition.ImplicitSinksBecomeDirty();
    if (auto* element = dynamic_cast<XkVariableDefinition::ElementDefinition*>(&definition)) {
        operation(*element);
    } else if (auto* variable = dynamic_cast<XkVariableDefinition*>(&definition)) {
        for (const auto& part : variable->ElementPart().Definitions())
            operation(*part);
    }
    definition.ImplicitSinksBecomeClean(64);
}

} // namespace

bool XkIntegrator::HasSharedCode() const
{
    return !m_ToUnshare.isEmpty();
}

void XkIntegrator::AddDefinitionToUnshare(XkDefinition& definition)
{
    if (!m_ToUnshare.contains(&definition))
        m_ToUnshare.append(&definition);
}

void XkIntegrator::AddDefinitionToRemoveVectorOp(XkDefinition& definition)
{
    if (!m_ToRemoveVectorOp.contains(&definition))
        m_ToRemoveVectorOp.append(&definition);
}

void XkIntegrator::UnshareCode()
{
    const QList<XkDefinition*> listed = std::exchange(m_ToUnshare, {});
    const bool unsharing = std::exchange(c_Unsharing, true);
    try {
        for (XkDefinition* definition : listed)
            IntegratorRecompile(*definition,
                [](XkVariableDefinition::ElementDefinition& element) { element.CompileIndividualChunks(); });
    } catch (...) {
        c_Unsharing = unsharing;
        throw;
    }
    c_Unsharing = unsharing;
}

bool XkIntegrator::HasCircularVectorOps() const
{
    return !m_ToRemoveVectorOp.isEmpty();
}

void XkIntegrator::RemoveVectorOp()
{
    const QList<XkDefinition*> listed = std::exchange(m_ToRemoveVectorOp, {});
    const bool breaking = std::exchange(XkFunction::ExpressionDimensions::c_BreakingVectorOpCircle, true);
    try {
        for (XkDefinition* definition : listed)
            IntegratorRecompile(*definition, [](XkVariableDefinition::ElementDefinition& element) {
                if (element.VectorOp())
                    element.RemoveVectorOp();
            });
    } catch (...) {
        XkFunction::ExpressionDimensions::c_BreakingVectorOpCircle = breaking;
        throw;
    }
    XkFunction::ExpressionDimensions::c_BreakingVectorOpCircle = breaking;
}

bool XkIntegrator::HasDynamicCode() const
{
    return false;
}

bool XkIntegrator::HasStochasticCode() const
{
    return false;
}

void XkIntegrator::BeginIntegrate()
{
    ++m_IntegrateDepth;
}

void XkIntegrator::EndIntegrate()
{
    // The recovery after an exception ends integration whether or not it had
    // begun.
    if (m_IntegrateDepth > 0)
        --m_IntegrateDepth;
}

void XkIntegrator::Reset(int run)
{
    ++m_Counts.Resets;
    m_Counts.LastRun = run;
}

void XkIntegrator::Execute(bool, bool)
{
    ++m_Counts.Executed;
}

void XkIntegrator::ExecuteInitialCode()
{
    ++m_Counts.InitialCode;
}

void XkIntegrator::ExecuteConstants()
{
    ++m_Counts.Constants;
}

void XkIntegrator::InitializeProbes()
{
    m_ProbeChunks.clear();
    m_CollectingProbes = true;
}

void XkIntegrator::FinalizeProbes()
{
    m_CollectingProbes = false;
    m_CurrentObject = nullptr;
}

void XkIntegrator::ExecuteProbes()
{
    ++m_Counts.ProbeRuns;
}
