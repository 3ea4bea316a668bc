// The main window.
#include "ui/shell/XkMainWindow.h"

#include <QStatusBar>
#include <cmath>

QPointF XkGrid::Snap(const QPointF& point) const
{
    if (!m_On || m_Size <= 0)
        return point;
    auto snap = [this](double value) { return std::round(value / m_Size) * m_Size; };
    return QPointF(snap(point.x()), snap(point.y()));
}

XkMainWindow::XkMainWindow(XkDocument* document)
    : m_Document(document)
{ }

void XkMainWindow::DisplayInStatusBar(const QString& text, int milliseconds)
{
    m_StatusMessages.append({ text, milliseconds });
    statusBar()->showMessage(text, milliseconds);
}

void XkMainWindow::ShowSelectionProperties()
{
    ++m_PropertiesShown;
}

bool XkMainWindow::AncestorOf(QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}
