// XkIntegrator: code assembly and runs, as far as they are built.
#include "kernel/simulation/XkIntegrator.h"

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

bool XkIntegrator::HasSharedCode() const
{
    return false;
}

void XkIntegrator::UnshareCode()
{ }

bool XkIntegrator::HasCircularVectorOps() const
{
    return false;
}

void XkIntegrator::RemoveVectorOp()
{ }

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
