// XkEvaluatorEvent: a notification that the evaluator thread posts to the
// user-interface thread while it waits on a semaphore for the answer.
#pragma once

#include <QEvent>
#include <atomic>

class QObject;
class XkModel;
class XkSemaphore;

// The event holds one permit of the semaphore the evaluator waits on and
// gives it back exactly once: when the receiver has done its part
// (Release), or at the latest when the event is destroyed. Qt destroys a
// posted event after delivering it, and also when it drops it undelivered
// (its receiver was destroyed first, or the application's queue is thrown
// away), so a waiting evaluator always goes on. Posted events to one
// receiver are delivered in order: handled, this one tells that the
// receiver has handled everything posted to it before.
class XkEvaluatorEvent : public QEvent
{
public:
    explicit XkEvaluatorEvent(XkSemaphore& semaphore);
    ~XkEvaluatorEvent() override;
    XkEvaluatorEvent(const XkEvaluatorEvent&) = delete;
    XkEvaluatorEvent& operator=(const XkEvaluatorEvent&) = delete;

    // The event type, registered on first use.
    static QEvent::Type EventType();

    // Gives the permit back unless that was done already.
    void Release();
    bool Released() const { return m_Released.load(); }

    // Posts to the diagram an event whose delivery (or loss) calls
    // model.DiagramPainted(): what an owner's NotifyWhenDiagramPainted does
    // when there is a current diagram.
    static void PostDiagramPainted(QObject& diagram, XkModel& model);

private:
    XkSemaphore* m_Semaphore;
    std::atomic<bool> m_Released { false };
};
