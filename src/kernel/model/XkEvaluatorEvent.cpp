// XkEvaluatorEvent: an event that gives its evaluator semaphore's permit
// back once, whether it is delivered or dropped.
#include "kernel/model/XkEvaluatorEvent.h"

#include "foundation/XkThreadHandOver.h"
#include "kernel/model/XkModel.h"

#include <QCoreApplication>

XkEvaluatorEvent::XkEvaluatorEvent(XkSemaphore& semaphore)
    : QEvent(EventType())
    , m_Semaphore(&semaphore)
{ }

XkEvaluatorEvent::~XkEvaluatorEvent()
{
    Release();
}

QEvent::Type XkEvaluatorEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void XkEvaluatorEvent::Release()
{
    if (!m_Released.exchange(true))
        m_Semaphore->release();
}

void XkEvaluatorEvent::PostDiagramPainted(QObject& diagram, XkModel& model)
{
    QCoreApplication::postEvent(&diagram, new XkEvaluatorEvent(model.DiagramPaintedSemaphore()));
}
