// XkRefreshTimer: the keep-alive ticks of the evaluator's runtime context.
#include "kernel/model/XkRefreshTimer.h"

#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkIntegrator.h"

XkRefreshTimer::XkRefreshTimer(XkModel& model)
    : m_KeepAlive(model.Evaluator().Integrator().KeepAliveFlag())
{ }

XkRefreshTimer::~XkRefreshTimer() = default;

void XkRefreshTimer::run()
{
    const XkHandOver::ThreadEnd end(*this);
    for (;;) {
        m_Semaphore.acquire();
        for (;;) {
            if (m_Terminated.load())
                return;
            if (m_Paused.load())
                break;
            QThread::msleep(100);
            ++m_Ticks;
            if (m_BlockCount.load() <= 0)
                m_KeepAlive.store(1);
        }
    }
}

void XkRefreshTimer::Pause()
{
    m_Paused.store(1);
}

void XkRefreshTimer::Resume()
{
    m_Paused.store(0);
    m_Semaphore.release();
}

void XkRefreshTimer::Terminate()
{
    m_Terminated.store(1);
    m_Semaphore.release(1000);
}

void XkRefreshTimer::BlockGuiDuringModelInitialisation(bool block)
{
    if (block)
        ++m_BlockCount;
    else
        --m_BlockCount;
}
