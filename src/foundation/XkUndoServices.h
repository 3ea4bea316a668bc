// The interfaces through which the undo framework reaches the layers above
// it: the main window and its document, the model, and the diagram's
// selection. Those layers implement them; the foundation only calls them.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"

#include <QtGlobal>
#include <memory>

class XkSerializable;

// One open change of a model (the model's local change). End closes it and
// may run the model's queued passes, which can throw; a change that is
// destroyed without End closes itself without reporting errors.
class XkModelChange
{
public:
    virtual ~XkModelChange() = default;
    virtual void End() = 0;
};

// What the object foundation asks of a model. The kernel's XkModel
// implements it.
class XkModelServices
{
public:
    // Opens a change of the model for the lifetime of the returned object,
    // with the three flags of the model's local change (end, recorded, third).
    virtual std::unique_ptr<XkModelChange> OpenLocalChange(bool endFlag, bool recorded, bool thirdFlag) = 0;
    // Links the input of the object with element id objectId to the object
    // with element id sourceId through the model's scenario collection, when
    // both are in the element directory and the link is allowed; otherwise
    // does nothing.
    virtual void LinkInput(quint32 objectId, quint32 sourceId) = 0;

protected:
    ~XkModelServices() = default;
};

// A shared copy of a set of selected diagram objects, as the transactions
// keep it. The diagram layer's XkHSelectableSet implements it.
class XkSharedSelection : public XkShared<XkSharedSelection>
{
public:
    virtual ~XkSharedSelection() = default;
    // Whether the object is a selectable that belongs to the set.
    virtual bool ContainsSelectable(const XkSerializable& object) const = 0;
    // A new copy of the set without the object.
    virtual XkPtr<XkSharedSelection> CopyWithout(const XkSerializable& object) const = 0;
};

// A selection record (the application shell's XkSetSelectionCommand): a
// helper unit that restores a selection when the history runs it.
class XkSelectionRecord : public XkCommand
{
public:
    // Makes the record hold the selection and its selection info.
    virtual void SetSelection(const XkPtr<XkSharedSelection>& selection) = 0;
};

// What the undo framework needs of the main window whose document a manager
// serves.
class XkUndoWindow
{
public:
    // The main undo manager of the window's document, or null.
    virtual const XkUndoManager* DocumentUndoManager() const = 0;
    // The model of the window's document, or null.
    virtual XkModelServices* DocumentModel() const = 0;
    // A drop-set record (XkSetDropSetCommand) over the drop set of the
    // current view with the end flag, or null when there is no view.
    virtual XkPtr<XkUndoUnit> CreateDropSetRecord(bool endFlag) = 0;
    // A selection record over the selection (an empty set when null) with
    // the select flag.
    virtual XkPtr<XkSelectionRecord> CreateSelectionRecord(const XkPtr<XkSharedSelection>& selection, bool select) = 0;
    // Called after a paste whose first target is target: when it is the
    // document's gallery, the gallery's owner takes up the pasted entries
    // (ProcessGalleryLoad); otherwise nothing.
    virtual void ProcessGalleryLoadIfGallery(XkSerializable& target) = 0;

protected:
    ~XkUndoWindow() = default;
};

// The window of a document that has no views: no document manager, no
// selections, nothing to take up after a paste.
class XkNullUndoWindow final : public XkUndoWindow
{
public:
    const XkUndoManager* DocumentUndoManager() const override { return nullptr; }
    XkModelServices* DocumentModel() const override { return nullptr; }
    XkPtr<XkUndoUnit> CreateDropSetRecord(bool) override { return {}; }
    XkPtr<XkSelectionRecord> CreateSelectionRecord(const XkPtr<XkSharedSelection>&, bool) override { return {}; }
    void ProcessGalleryLoadIfGallery(XkSerializable&) override { }
};
