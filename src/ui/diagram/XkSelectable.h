// What can be selected on a page, sets of selected objects and the page's
// selection: the selectable base with its editor-target and outline sides,
// the ordered selectable set, its shared copy for undo, the drop-target
// interface of elements and the selection of one page.
//
// The selection keeps its members and its anchor and counts the highlight
// requests it receives; drawing the highlights is the highlight classes'
// work, which hang on these calls.
#pragma once

#include "foundation/XkLiveRegistry.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkUndoServices.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class XkDiagram;
class XkDragAndDropEvent;
class XkGuiElement;
class XkNamedObject;
class XkOutliner;
class XkSelectable;
class XkSelectableSet;
class QGraphicsItem;

// The side of a selectable that the in-place editor and the formula bar
// reach.
class XkEditorTarget
{
public:
    virtual ~XkEditorTarget() = default;
    virtual XkNamedObject* NamedObjectPtr() const { return nullptr; }
    virtual bool HasDefinition() const { return false; }
    virtual QString GetDefinition(int& position) const;
    // Only targets that offer a definition override it; the default throws.
    virtual void SetDefinition(QString& definition);
    virtual bool DefinitionReadOnly() const;
};

// An object that the page's outliner can draw while it is moved or resized.
class XkOutlineable
{
public:
    virtual ~XkOutlineable() = default;
    virtual void UpdateOutliner(XkOutliner& outliner) = 0;
    virtual QGraphicsItem* GenerateOutline(XkDiagram& diagram, QGraphicsItem* parent) = 0;
    virtual bool ContainedInOutliner() const { return false; }
    virtual XkDiagram* Diagram() const = 0;
};

class XkSelectable : public XkSerializable, public XkOutlineable, public XkEditorTarget
{
public:
    // The kinds of selection; a set holds members of one kind.
    enum Type : int
    {
        ElementSelection = 0,
        CellSelection = 1,
        TableSelection = 2,
        SubTableSelection = 3,
        ChartItemSelection = 4,
        AxisCellSelection = 5,
    };

    // Whether the code that started a drag selects the dragged set
    // afterwards; a drop that sets the selection itself clears it.
    static thread_local bool c_SetSelectionOnDnDComplete;

    virtual Type SelectionType() const = 0;
    virtual XkSelectable* SelectionParent() const { return nullptr; }
    // The selection ancestor at a level, 0 the outermost (this one when the
    // level is its own).
    XkSelectable* SelectionAncestorAt(int level) const;
    int SelectionLevel() const;
    bool AncestorSelected() const;
    virtual bool CountAsTopLevel() const { return false; }
    virtual bool Selected() const = 0;
    virtual double Z() const = 0;
    virtual void DisplayContextMenu(const QPointF&) { }
    virtual void DefaultAction() { }
    // Lets a member add what moves along with it; answers whether it
    // changed the set.
    virtual bool ModifyDragSource(XkSelectableSet&) { return false; }
    // The selectable beneath a point that a press there works on, or null.
    virtual XkSelectable* SubSelectableAt(const QPointF&) { return nullptr; }
    virtual bool ShowHighlight() const { return true; }
    // The spreadsheet that a table selectable belongs to; null for others.
    virtual XkGuiElement* Spreadsheet() const { return nullptr; }
    virtual bool DirectlyResizable() const { return true; }
};

// An ordered set of selectables of one selection type with a current
// member. It is a live object, so that a drag can name it by id.
class XkSelectableSet : public XkLiveObject
{
public:
    XkSelectableSet() = default;
    XkSelectableSet(const XkSelectableSet& other) = default;
    XkSelectableSet& operator=(const XkSelectableSet& other) = default;
    virtual ~XkSelectableSet() = default;

    // Appends (a member of another type clears the set first; no
    // duplicates) and makes it the current member.
    void Add(XkSelectable& selectable);
    void Remove(XkSelectable& selectable);
    void RemoveAt(int index);
    void Clear();

    int Count() const { return int(m_Members.size()); }
    bool IsEmpty() const { return m_Members.isEmpty(); }
    XkSelectable* At(int index) const { return m_Members.at(index); }
    const QVector<XkSelectable*>& Members() const { return m_Members; }
    bool Contains(const XkSelectable* selectable) const { return m_Members.contains(selectable); }
    int IndexOf(const XkSelectable* selectable) const { return int(m_Members.indexOf(selectable)); }
    XkSelectable* Current() const { return m_Current; }
    void SetCurrent(XkSelectable* selectable) { m_Current = selectable; }

    // The members' type; an internal fault for an empty set.
    XkSelectable::Type Type() const;
    // The common selection parent of the members; found tells whether
    // there is one (null allowed).
    XkSelectable* CommonParent(bool& found) const;

    bool operator==(const XkSelectableSet& other) const { return m_Members == other.m_Members; }

private:
    QVector<XkSelectable*> m_Members;
    XkSelectable* m_Current = nullptr;
};

// A counted copy of a set, as transactions keep it.
class XkHSelectableSet : public XkSharedSelection, public XkSelectableSet
{
public:
    explicit XkHSelectableSet(const XkSelectableSet& set)
        : XkSelectableSet(set)
    { }

    bool ContainsSelectable(const XkSerializable& object) const override;
    XkPtr<XkSharedSelection> CopyWithout(const XkSerializable& object) const override;
};

// The drag-and-drop side of an element; the drop operations themselves
// belong to the drop code.
class XkDropTarget
{
public:
    virtual ~XkDropTarget() = default;
    virtual void DragEnterEvent(XkDragAndDropEvent*) { }
    virtual void DragMoveEvent(XkDragAndDropEvent*) { }
    virtual void DragLeaveEvent(XkDragAndDropEvent*) { }
    virtual void DropEvent(XkDragAndDropEvent*) { }
};

// The selection of one page: its members in selection order, its anchor,
// and the highlight requests of the interaction states.
class XkSelection
{
public:
    virtual ~XkSelection() = default;

    const XkSelectableSet& Set() const { return m_Set; }
    int Count() const { return m_Set.Count(); }
    bool Contains(const XkSelectable* selectable) const { return m_Set.Contains(selectable); }
    XkSelectable* Anchor() const { return m_Anchor; }

    // Replaces the selection with the set, or (toggle) toggles the set's
    // members in or out of it.
    void Select(const XkSelectableSet& set, bool toggle);
    void SetAnchor(XkSelectable& selectable);
    void Clear();
    // Takes a member out without telling the page (a deleted element).
    void Forget(const XkSelectable& selectable);

    void RestoreHighlights();
    void HideHighlights();
    void RefreshHighlights();
    void TemporarilyHighlight(const XkSelectableSet& set, bool add);

    // What the highlights were last told; the highlight layer reads it.
    bool HighlightsHidden() const { return m_HighlightsHidden; }
    const XkSelectableSet& TemporarySet() const { return m_Temporary; }
    int RefreshCount() const { return m_RefreshCount; }

protected:
    virtual void OnSelectionChanged() { }

private:
    XkSelectableSet m_Set;
    XkSelectableSet m_Temporary;
    XkSelectable* m_Anchor = nullptr;
    bool m_HighlightsHidden = false;
    int m_RefreshCount = 0;
};
