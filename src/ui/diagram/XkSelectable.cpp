// Selectables, selectable sets and the page's selection.
#include "ui/diagram/XkSelectable.h"

#include "foundation/XkException.h"

thread_local bool XkSelectable::c_SetSelectionOnDnDComplete = true;

QString XkEditorTarget::GetDefinition(int& position) const
{
    position = -1;
    return {};
}

void XkEditorTarget::SetDefinition(QString&)
{
    throw XkSystemException(__LINE__, __FILE__, QStringLiteral("No definition available."));
}

bool XkEditorTarget::DefinitionReadOnly() const
{
    throw XkSystemException(__LINE__, __FILE__, QStringLiteral("No definition available."));
}

int XkSelectable::SelectionLevel() const
{
    int level = 0;
    for (const XkSelectable* parent = SelectionParent(); parent; parent = parent->SelectionParent())
        ++level;
    return level;
}

XkSelectable* XkSelectable::SelectionAncestorAt(int level) const
{
    auto* ancestor = const_cast<XkSelectable*>(this);
    for (int steps = SelectionLevel() - level; steps > 0 && ancestor; --steps)
        ancestor = ancestor->SelectionParent();
    return ancestor;
}

bool XkSelectable::AncestorSelected() const
{
    for (const XkSelectable* parent = SelectionParent(); parent; parent = parent->SelectionParent()) {
        if (parent->Selected())
            return true;
    }
    return false;
}

// --- XkSelectableSet -------------------------------------------------------

void XkSelectableSet::Add(XkSelectable& selectable)
{
    if (!m_Members.isEmpty() && m_Members.first()->SelectionType() != selectable.SelectionType())
        Clear();
    if (!m_Members.contains(&selectable))
        m_Members.append(&selectable);
    m_Current = &selectable;
}

void XkSelectableSet::Remove(XkSelectable& selectable)
{
    const int index = IndexOf(&selectable);
    if (index >= 0)
        RemoveAt(index);
}

void XkSelectableSet::RemoveAt(int index)
{
    XkSelectable* removed = m_Members.takeAt(index);
    if (m_Current == removed)
        m_Current = m_Members.isEmpty() ? nullptr : m_Members.last();
}

void XkSelectableSet::Clear()
{
    m_Members.clear();
    m_Current = nullptr;
}

XkSelectable::Type XkSelectableSet::Type() const
{
    if (m_Members.isEmpty())
        throw XkSystemException(__LINE__, __FILE__, QStringLiteral("XkSelectableSet::Type: Empty set"));
    return m_Members.first()->SelectionType();
}

XkSelectable* XkSelectableSet::CommonParent(bool& found) const
{
    found = false;
    if (m_Members.isEmpty())
        return nullptr;
    XkSelectable* parent = m_Members.first()->SelectionParent();
    for (const XkSelectable* member : m_Members) {
        if (member->SelectionParent() != parent)
            return nullptr;
    }
    found = true;
    return parent;
}

bool XkHSelectableSet::ContainsSelectable(const XkSerializable& object) const
{
    const auto* selectable = dynamic_cast<const XkSelectable*>(&object);
    return selectable && Contains(selectable);
}

XkPtr<XkSharedSelection> XkHSelectableSet::CopyWithout(const XkSerializable& object) const
{
    auto* copy = new XkHSelectableSet(*this);
    if (const auto* selectable = dynamic_cast<const XkSelectable*>(&object))
        copy->Remove(*const_cast<XkSelectable*>(selectable));
    return XkPtr<XkSharedSelection>(copy);
}

// --- XkSelection -----------------------------------------------------------

void XkSelection::Select(const XkSelectableSet& set, bool toggle)
{
    if (!toggle) {
        m_Set = set;
    } else {
        for (XkSelectable* member : set.Members()) {
            if (m_Set.Contains(member))
                m_Set.Remove(*member);
            else
                m_Set.Add(*member);
        }
    }
    m_Anchor = m_Set.IsEmpty() ? nullptr : m_Set.Current();
    m_Temporary.Clear();
    OnSelectionChanged();
}

void XkSelection::SetAnchor(XkSelectable& selectable)
{
    if (m_Set.Contains(&selectable)) {
        m_Anchor = &selectable;
        m_Set.SetCurrent(&selectable);
    }
}

void XkSelection::Clear()
{
    m_Set.Clear();
    m_Temporary.Clear();
    m_Anchor = nullptr;
    OnSelectionChanged();
}

void XkSelection::Forget(const XkSelectable& selectable)
{
    m_Set.Remove(const_cast<XkSelectable&>(selectable));
    m_Temporary.Remove(const_cast<XkSelectable&>(selectable));
    if (m_Anchor == &selectable)
        m_Anchor = m_Set.Current();
}

void XkSelection::RestoreHighlights()
{
    m_Temporary.Clear();
    m_HighlightsHidden = false;
}

void XkSelection::HideHighlights()
{
    m_HighlightsHidden = true;
}

void XkSelection::RefreshHighlights()
{
    ++m_RefreshCount;
}

void XkSelection::TemporarilyHighlight(const XkSelectableSet& set, bool add)
{
    m_Temporary = set;
    if (add) {
        for (XkSelectable* member : m_Set.Members()) {
            if (!set.IsEmpty() && member->SelectionType() == set.Type())
                m_Temporary.Add(*member);
        }
    }
    m_HighlightsHidden = false;
}
