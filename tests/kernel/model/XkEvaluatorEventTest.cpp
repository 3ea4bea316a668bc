// Events that carry a permit of an evaluator semaphore: delivered, released
// by their receiver or dropped undelivered, they give it back exactly once.
#include "kernel/model/XkEvaluatorEvent.h"
#include "kernel/model/XkEvaluatorTestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

using namespace XkModelTest;

TEST(XkEvaluatorEvent, GivesThePermitBackOnceWhateverBecomesOfIt)
{
    enum Fate
    {
        Delivered,
        ReleasedByTheReceiverThenDelivered,
        ReceiverDestroyed,
        RemovedFromTheQueue,
    };
    const struct
    {
        const char* name;
        Fate fate;
    } cases[] = {
        { "delivered", Delivered },
        { "released by the receiver, then delivered", ReleasedByTheReceiverThenDelivered },
        { "dropped: its receiver is destroyed first", ReceiverDestroyed },
        { "dropped: removed from the queue", RemovedFromTheQueue },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        XkSemaphore semaphore;
        auto receiver = std::make_unique<QObject>();
        auto* event = new XkEvaluatorEvent(semaphore);
        if (row.fate == ReleasedByTheReceiverThenDelivered) {
            event->Release();
            EXPECT_TRUE(event->Released());
        }
        QCoreApplication::postEvent(receiver.get(), event);
        EXPECT_EQ(semaphore.available(), row.fate == ReleasedByTheReceiverThenDelivered ? 1 : 0);
        switch (row.fate) {
        case Delivered:
        case ReleasedByTheReceiverThenDelivered:
            QCoreApplication::sendPostedEvents(receiver.get(), XkEvaluatorEvent::EventType());
            break;
        case ReceiverDestroyed:
            receiver.reset();
            break;
        case RemovedFromTheQueue:
            QCoreApplication::removePostedEvents(receiver.get(), XkEvaluatorEvent::EventType());
            break;
        }
        EXPECT_EQ(semaphore.available(), 1);
    }
}

// The evaluator waits for the diagram to catch up; the diagram goes away
// with the hand-shake's event still queued, and the evaluator goes on.
TEST(XkEvaluatorEvent, AnEvaluatorWaitingForADiagramThatIsClosedGoesOn)
{
    EvaluatorFixture f;
    auto diagram = std::make_unique<QObject>();
    f.Owner.Diagram = diagram.get();
    const auto waitOnce = [&] {
        const int mark = f.Owner.LogSize();
        std::unique_ptr<QThread> worker(XkHandOver::CreateThread([&] { f.Model->WaitDiagramPainted(); }));
        worker->start();
        EXPECT_TRUE(f.Owner.WaitFor(QStringLiteral("painting posted"), mark));
        return worker;
    };

    // Handled: the wait ends once the diagram has had the event.
    std::unique_ptr<QThread> painted = waitOnce();
    EXPECT_FALSE(painted->wait(QDeadlineTimer(20)));
    QCoreApplication::sendPostedEvents(diagram.get());
    EXPECT_TRUE(XkHandOver::Join(*painted, QDeadlineTimer(10000)));

    // Dropped: the diagram is destroyed before it handles the event.
    std::unique_ptr<QThread> closed = waitOnce();
    f.Owner.Diagram = nullptr;
    diagram.reset();
    EXPECT_TRUE(XkHandOver::Join(*closed, QDeadlineTimer(10000)));
    EXPECT_EQ(f.Model->DiagramPaintedSemaphore().available(), 0);
}
