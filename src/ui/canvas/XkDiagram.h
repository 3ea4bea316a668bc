// A diagram page as its elements see it: its document, its root element and
// canvas scene, its selection (the page is its own selection), its outliner
// and drop set, and the permission checks that decide what a user may
// change on it.
#pragma once

#include "ui/diagram/XkSelectable.h"

#include <QPointF>
#include <QString>
#include <memory>

class XkBook;
class XkCanvas;
class XkDocument;
class XkMainWindow;
class XkNamedObject;
class XkOutliner;
class XkRootGui;
class XkUndoManager;

class XkDiagram : public XkSelection
{
public:
    // The page's diagram-level settings, which its root element reads and
    // writes as properties. Tile sizes and the print scale of 0 are
    // automatic.
    struct Settings
    {
        qint32 symbolStyle = 0;
        qint32 viewPathSetting = 0;
        bool markDelayLinks = false;
        bool markIndirectLinks = false;
        bool markInitialLinks = false;
        bool showLinks = true;
        bool showDelayLinks = true;
        bool showIndirectLinks = true;
        bool showInitialLinks = true;
        bool displayPolarities = false;
        bool showClusters = true;
        qint32 lowestShownLinkWeight = 0;
        qint32 tileWidth = 0;
        qint32 tileHeight = 0;
        bool excludeFromPrinting = false;
        double printScale = 0;
    };

    // The page of a document; named object null for a preview page.
    XkDiagram(XkDocument& document, XkNamedObject* namedObject);
    ~XkDiagram() override;
    XkDiagram(const XkDiagram&) = delete;
    XkDiagram& operator=(const XkDiagram&) = delete;

    XkDocument& Document() const { return m_Document; }
    XkUndoManager& UndoManager() const;
    XkMainWindow* MainWindow() const;
    XkNamedObject* NamedObject() const { return m_NamedObject; }
    XkRootGui& Root() const { return *m_Root; }
    XkCanvas* Canvas() const { return m_Canvas.get(); }
    XkOutliner& Outliner() const { return *m_Outliner; }
    XkBook* Book() const { return m_Book; }
    void SetBook(XkBook* book) { m_Book = book; }

    // Gives the page its scene and the elements their graphics items.
    void Open();

    // The set the view is moving (the view container's drop set).
    XkSelectableSet& DropSet() { return m_DropSet; }

    double ZoomFactor() const { return m_Zoom; }
    void SetZoomFactor(double zoom) { m_Zoom = zoom; }
    double DpiZoomFactor() const { return m_DpiZoom; }
    void SetDpiZoomFactor(double factor) { m_DpiZoom = factor; }
    QPointF LastDiagramMouseClick() const { return m_LastMouseClick; }
    void SetLastDiagramMouseClick(const QPointF& point) { m_LastMouseClick = point; }

    // Each check answers whether the change is allowed and fills the reason
    // when it is not.
    bool AllowEdit(QString& reason, bool relaxed, bool flag) const;
    virtual bool AllowSymbolCreate(QString& reason, bool scenarioLabel) const;
    virtual bool AllowSymbolMove(QString& reason, bool scenarioLabel) const;
    virtual bool AllowSymbolResize(QString& reason, bool scenarioLabel) const;
    virtual bool AllowSymbolEdit(QString& reason, bool scenarioLabel) const;
    virtual bool AllowSymbolDelete(QString& reason, bool scenarioLabel) const;
    virtual bool AllowControlCreate(QString& reason) const;
    virtual bool AllowControlMove(QString& reason) const;
    virtual bool AllowControlDelete(QString& reason) const;
    virtual bool AllowControlResize(QString& reason) const;
    virtual bool AllowControlEdit(QString& reason) const;

    // Shows the page's context menu for the selection at a point.
    virtual void DisplayContextMenu(const QPoint& point);

    Settings& PageSettings() { return m_Settings; }
    const Settings& PageSettings() const { return m_Settings; }
    void SetDisplayPolarities(bool on)
    {
        m_Settings.displayPolarities = on;
        MarkLinkDisplayChanged();
    }
    void SetShowClusters(bool on) { m_Settings.showClusters = on; }
    void SetLowestShownLinkWeight(qint32 weight)
    {
        m_Settings.lowestShownLinkWeight = weight;
        MarkLinkDisplayChanged();
    }
    // The links must be shown anew.
    void MarkLinkDisplayChanged() { ++m_LinkDisplayChanges; }
    int LinkDisplayChanges() const { return m_LinkDisplayChanges; }
    // Fits the scene to the page's elements and tiles.
    virtual void CheckSize(bool shrink);
    int SizeChecks() const { return m_SizeChecks; }
    bool IsSpreadsheetDiagram() const { return m_SpreadsheetDiagram; }
    void SetSpreadsheetDiagram(bool on) { m_SpreadsheetDiagram = on; }

protected:
    // What the permission checks read of the page's named object.
    virtual bool PageLocked() const;
    virtual bool PageImportedReadOnly() const;
    virtual bool PageImportAsReadOnly() const;
    virtual bool PageImportedFromGrid() const;

private:
    XkDocument& m_Document;
    XkNamedObject* m_NamedObject;
    XkBook* m_Book = nullptr;
    std::unique_ptr<XkOutliner> m_Outliner;
    std::unique_ptr<XkCanvas> m_Canvas;
    std::unique_ptr<XkRootGui> m_Root;
    XkSelectableSet m_DropSet;
    double m_Zoom = 1.0;
    double m_DpiZoom = 1.0;
    QPointF m_LastMouseClick;
    Settings m_Settings;
    int m_LinkDisplayChanges = 0;
    int m_SizeChecks = 0;
    bool m_SpreadsheetDiagram = false;
};
