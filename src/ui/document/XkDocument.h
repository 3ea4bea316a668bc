// A document as its diagram pages see it: its undo manager, its gallery,
// its main window, its user mode and the pages it must refresh or save.
#pragma once

#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "ui/gallery/XkGallery.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QVector>

class XkDiagram;
class XkGuiElement;
class XkMainWindow;
class XkModel;
class XkSerializable;

class XkDocument : public XkGallery::Owner
{
public:
    // What the user may do with the document.
    enum UserMode : int
    {
        NormalMode = 0,
        DesignMode = 1,
        GameMode = 2,
    };

    // The gallery of the document being painted.
    static thread_local XkGallery* c_pCurrentGallery;

    explicit XkDocument(XkModel* model = nullptr);
    virtual ~XkDocument();
    XkDocument(const XkDocument&) = delete;
    XkDocument& operator=(const XkDocument&) = delete;

    XkUndoManager& UndoManager() const override { return *m_UndoManager; }
    XkGallery& Gallery() const { return *m_Gallery; }
    XkModel* Model() const { return m_Model; }
    XkMainWindow* MainWindow() const { return m_MainWindow; }
    void SetMainWindow(XkMainWindow* window) { m_MainWindow = window; }
    UserMode Mode() const { return m_Mode; }
    void SetMode(UserMode mode) { m_Mode = mode; }
    bool Resizing() const { return m_Resizing; }
    void SetResizing(bool resizing) { m_Resizing = resizing; }

    // The page changed and must be saved.
    void MarkDirty(XkDiagram& diagram) { m_DirtyDiagrams.insert(&diagram); }
    bool IsDirty(const XkDiagram& diagram) const { return m_DirtyDiagrams.contains(&diagram); }
    // Takes an undeleted object off the lists that are refreshed when a
    // transaction closes.
    void RemoveFromDeletedList(XkSerializable& object) { m_Deleted.remove(&object); }

    // The pages of the document, told of gallery changes.
    void AddDiagram(XkDiagram& diagram) { m_Diagrams.append(&diagram); }
    // Also forgets the page as a clone and as a source of clones.
    void RemoveDiagram(XkDiagram& diagram);
    const QVector<XkDiagram*>& Diagrams() const { return m_Diagrams; }

    // Clone pages show the elements of a source page: the page's clones,
    // the source of a clone, and the clones of each element.
    void AddClone(XkDiagram& source, XkDiagram& clone);
    QVector<XkDiagram*> Clones(const XkDiagram& source) const { return m_Clones.value(&source); }
    XkDiagram* CloneSource(const XkDiagram& clone) const { return m_CloneSources.value(&clone, nullptr); }
    void AddElementClone(const XkGuiElement& source, XkGuiElement& clone) { m_ElementClones.insert(&source, &clone); }
    QList<XkGuiElement*> ElementClones(const XkGuiElement& source) const { return m_ElementClones.values(&source); }

    void OnGalleryEntryInserted(int index) override;
    void OnGalleryEntryRemoved(int index) override;
    void OnGalleryChanged(int index) override;
    void OnPictureRenamed(const XkPicture&) override { }
    void OnPictureChanged(const XkPicture&) override { }
    void ProcessGalleryLoad() override;

private:
    XkModel* m_Model;
    XkNullUndoWindow m_UndoWindow;
    std::unique_ptr<XkUndoManager> m_UndoManager;
    std::unique_ptr<XkGallery> m_Gallery;
    XkMainWindow* m_MainWindow = nullptr;
    UserMode m_Mode = NormalMode;
    bool m_Resizing = false;
    QSet<const XkDiagram*> m_DirtyDiagrams;
    QSet<const XkSerializable*> m_Deleted;
    QVector<XkDiagram*> m_Diagrams;
    QHash<const XkDiagram*, QVector<XkDiagram*>> m_Clones;
    QHash<const XkDiagram*, XkDiagram*> m_CloneSources;
    QMultiHash<const XkGuiElement*, XkGuiElement*> m_ElementClones;
};
