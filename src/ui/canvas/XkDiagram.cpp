// The page: its parts and its permission checks.
#include "ui/canvas/XkDiagram.h"

#include "foundation/XkActionId.h"
#include "kernel/model/XkNamedObject.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/document/XkDocument.h"

XkDiagram::XkDiagram(XkDocument& document, XkNamedObject* namedObject)
    : m_Document(document)
    , m_NamedObject(namedObject)
    , m_Outliner(std::make_unique<XkOutliner>())
    , m_Root(std::make_unique<XkRootGui>(*this))
{
    document.AddDiagram(*this);
}

// The elements go before the scene that holds their items.
XkDiagram::~XkDiagram()
{
    m_Document.RemoveDiagram(*this);
    m_Root.reset();
    m_Canvas.reset();
}

XkUndoManager& XkDiagram::UndoManager() const
{
    return m_Document.UndoManager();
}

XkMainWindow* XkDiagram::MainWindow() const
{
    return m_Document.MainWindow();
}

void XkDiagram::Open()
{
    if (m_Canvas)
        return;
    m_Canvas = std::make_unique<XkCanvas>(*this);
    m_Canvas->setSceneRect(0, 0, XkRootGui::c_PageExtent, XkRootGui::c_PageExtent);
    m_Root->TraverseCreateVisualization();
    m_Root->SetSize(m_Canvas->sceneRect().width(), m_Canvas->sceneRect().height());
    m_Root->SetCanvas(m_Canvas.get());
    m_Root->UpdateChildZ();
}

void XkDiagram::CheckSize(bool)
{
    ++m_SizeChecks;
}

bool XkDiagram::PageLocked() const
{
    return m_NamedObject && m_NamedObject->HasLockedDefinition();
}

bool XkDiagram::PageImportedReadOnly() const
{
    return m_NamedObject && m_NamedObject->ImportedAsReadOnly();
}

bool XkDiagram::PageImportAsReadOnly() const
{
    return m_NamedObject && m_NamedObject->ImportAsReadOnly();
}

bool XkDiagram::PageImportedFromGrid() const
{
    return false;
}

bool XkDiagram::AllowEdit(QString& reason, bool relaxed, bool) const
{
    if (m_Document.Mode() == XkDocument::GameMode) {
        reason = QObject::tr("Cannot edit in game mode.");
        return false;
    }
    if (!m_NamedObject && !PageLocked() && !PageImportedReadOnly() && !PageImportAsReadOnly()) {
        reason = QObject::tr("Cannot edit preview diagram.");
        return relaxed;
    }
    if (m_Document.Mode() != XkDocument::DesignMode && PageLocked()) {
        reason = QObject::tr("Diagram locked. Turn on design mode to edit.");
        return false;
    }
    if (relaxed || (!PageImportedReadOnly() && !PageImportAsReadOnly()))
        return true;
    if (PageImportedFromGrid())
        return true;
    if (PageImportedReadOnly()) {
        reason = QObject::tr("Cannot edit imported, read-only diagram.");
        return false;
    }
    reason = QObject::tr("'%1' must be switched off before editing this imported diagram.")
                 .arg(XkActionProvider::ActionName(0x2FFFC306));
    return false;
}

bool XkDiagram::AllowSymbolCreate(QString& reason, bool scenarioLabel) const
{
    return AllowEdit(reason, false, scenarioLabel);
}

bool XkDiagram::AllowSymbolMove(QString& reason, bool scenarioLabel) const
{
    return AllowEdit(reason, false, scenarioLabel);
}

bool XkDiagram::AllowSymbolResize(QString& reason, bool scenarioLabel) const
{
    return AllowEdit(reason, false, scenarioLabel);
}

bool XkDiagram::AllowSymbolEdit(QString& reason, bool scenarioLabel) const
{
    return AllowEdit(reason, false, scenarioLabel);
}

bool XkDiagram::AllowSymbolDelete(QString& reason, bool scenarioLabel) const
{
    return AllowEdit(reason, false, scenarioLabel);
}

bool XkDiagram::AllowControlCreate(QString& reason) const
{
    return AllowEdit(reason, false, true);
}

bool XkDiagram::AllowControlMove(QString& reason) const
{
    return AllowEdit(reason, false, true);
}

bool XkDiagram::AllowControlDelete(QString& reason) const
{
    return AllowEdit(reason, false, true);
}

bool XkDiagram::AllowControlResize(QString& reason) const
{
    return AllowEdit(reason, true, false);
}

bool XkDiagram::AllowControlEdit(QString& reason) const
{
    return AllowEdit(reason, true, false);
}

void XkDiagram::DisplayContextMenu(const QPoint&)
{ }
