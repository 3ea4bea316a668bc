// The main window of a document: its status bar, its snapping grid and the
// properties of the current selection.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QString>

class XkDocument;

// The window's snapping grid.
class XkGrid
{
public:
    int Size() const { return m_Size; }
    bool On() const { return m_On; }
    void SetSize(int size) { m_Size = size; }
    void SetOn(bool on) { m_On = on; }
    // Each coordinate rounded to the nearest multiple of the size while the
    // grid is on.
    QPointF Snap(const QPointF& point) const;

private:
    int m_Size = 10;
    bool m_On = false;
};

class XkMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // A message shown in the status bar and for how long.
    struct StatusMessage
    {
        QString text;
        int milliseconds;
    };

    explicit XkMainWindow(XkDocument* document = nullptr);

    XkDocument* Document() const { return m_Document; }
    void SetDocument(XkDocument* document) { m_Document = document; }
    XkGrid& Grid() { return m_Grid; }
    const XkGrid& Grid() const { return m_Grid; }

    void DisplayInStatusBar(const QString& text, int milliseconds);
    // The messages shown so far, oldest first.
    const QList<StatusMessage>& StatusMessages() const { return m_StatusMessages; }

    // Opens the properties of the current selection.
    virtual void ShowSelectionProperties();
    int PropertiesShown() const { return m_PropertiesShown; }

    bool AncestorOf(QWidget* widget) const;

private:
    XkDocument* m_Document;
    XkGrid m_Grid;
    QList<StatusMessage> m_StatusMessages;
    int m_PropertiesShown = 0;
};
