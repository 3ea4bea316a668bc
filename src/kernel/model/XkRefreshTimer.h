// XkRefreshTimer: the model's second thread. While the evaluator works it
// raises the keep-alive flag of the integrator's runtime context every 100
// milliseconds, unless the user interface is blocked while the model
// initialises.
#pragma once

#include "foundation/XkThreadHandOver.h"
#include <QThread>
#include <atomic>

class XkModel;

class XkRefreshTimer : public QThread
{
public:
    explicit XkRefreshTimer(XkModel& model);
    ~XkRefreshTimer() override;
    XkRefreshTimer(const XkRefreshTimer&) = delete;
    XkRefreshTimer& operator=(const XkRefreshTimer&) = delete;

    // The timer stops after its current tick.
    void Pause();
    void Resume();
    // Ends the thread.
    void Terminate();
    // Counts requests to block the user interface during model
    // initialisation; while any is active the timer raises no flag.
    void BlockGuiDuringModelInitialisation(bool block);
    int BlockCount() const { return m_BlockCount.load(); }
    bool Paused() const { return m_Paused.load() != 0; }
    // Ticks so far (for diagnostics and tests).
    int Ticks() const { return m_Ticks.load(); }

protected:
    void run() override;

private:
    std::atomic<int>& m_KeepAlive;
    XkSemaphore m_Semaphore { 0 };
    std::atomic<int> m_Paused { 0 };
    std::atomic<int> m_Terminated { 0 };
    std::atomic<int> m_BlockCount { 0 };
    std::atomic<int> m_Ticks { 0 };
};
