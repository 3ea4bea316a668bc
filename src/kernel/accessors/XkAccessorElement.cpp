// The element tree of a displayed dimension: the element classes, the
// per-level lists with their re-keying, totals, grouping, traversal and
// search, the group maps, and their property XML.
#include "kernel/accessors/XkAccessorElement.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkType.h"

#include <QTextStream>
#include <algorithm>

namespace {
using AccessorDimension = XkAccessorVariable::AccessorDimension;
using Element = AccessorDimension::Element;

[[noreturn]] void ElementWrongCast(const char* text)
{
    throw XkSystemException(__LINE__, __FILE__, QString::fromLatin1(text));
}

// The first value of an element's key; null without one.
XkValue ElementFirstKeyValue(const Element& element)
{
    const XkPtr<XkKeyEx>& key = element.Key();
    return key && key->Count() > 0 ? (*key)[0] : XkValue();
}
} // namespace

// ---- Element ------------------------------------------------------------------------------------

Element::Element(bool visible)
{
    SetVisible(visible);
}

Element::Element(const Element& other)
    : XkSerializable()
    , XkShared<Element>()
    , m_Flags(other.m_Flags)
    , m_Key(other.m_Key)
    , m_Indent(other.m_Indent)
{ }

Element::~Element() = default;

void Element::CopyStateTo(Element& clone) const
{
    clone.m_Flags = m_Flags;
    clone.m_Key = m_Key;
    clone.m_Indent = m_Indent;
}

void Element::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_VisibleTag) {
        bool on = true;
        ByteToObject(value, on);
        SetVisible(on);
    } else if (name == c_StatSourceTag) {
        bool on = false;
        ByteToObject(value, on);
        SetStatSource(on);
    } else if (name == c_IndentTag) {
        quint8 indent = 0;
        ByteToObject(value, indent);
        m_Indent = indent;
    } else {
        XkSerializable::SetProperty(name, value, context);
    }
}

QString Element::PropertyToString(const QString& name) const
{
    if (name == c_VisibleTag)
        return ObjectToString(Visible());
    if (name == c_StatSourceTag)
        return ObjectToString(StatSource());
    if (name == c_IndentTag)
        return ObjectToString(m_Indent);
    return XkSerializable::PropertyToString(name);
}

void Element::SerializeProperties(QTextStream& stream) const
{
    // Only what differs from a new element is written.
    if (!Visible())
        PropertyToStream(c_VisibleTag, ObjectToString(false), stream);
    if (StatSource())
        PropertyToStream(c_StatSourceTag, ObjectToString(true), stream);
    if (m_Indent != 0)
        PropertyToStream(c_IndentTag, ObjectToString(m_Indent), stream);
}

// ---- Leaves and totals ---------------------------------------------------------------------------

AccessorDimension::LeafElement::LeafElement(const XkValue& value, bool visible)
    : Element(visible)
{
    SetKey(XkPtr<XkKeyEx>(new XkKeysEx::ValueKey(value)));
}

XkPtr<Element> AccessorDimension::LeafElement::Clone() const
{
    XkPtr<Element> clone(new LeafElement());
    CopyStateTo(*clone);
    return clone;
}

const XkNamedObject* AccessorDimension::LeafElement::ObjectPtr() const
{
    const XkValue value = ElementFirstKeyValue(*this);
    if (value.IsNull() || value->Type().Family() != EnumerationFamily)
        return nullptr;
    const XkType* base = value->Type().Base();
    if (!base)
        return nullptr;
    const int ordinal = base->Ordinal(value);
    return ordinal < 0 ? nullptr : base->ElementPtrAt(ordinal);
}

AccessorDimension::GroupElement& AccessorDimension::LeafElement::CastToGroup()
{
    ElementWrongCast("Leaf element is not a group");
}

AccessorDimension::TotalElement& AccessorDimension::LeafElement::CastToTotal()
{
    ElementWrongCast("Leaf element is not a total");
}

XkPtr<Element> AccessorDimension::TotalElement::Clone() const
{
    XkPtr<Element> clone(new TotalElement());
    CopyStateTo(*clone);
    return clone;
}

AccessorDimension::GroupElement& AccessorDimension::TotalElement::CastToGroup()
{
    ElementWrongCast("Total element is not a group");
}

AccessorDimension::LeafElement& AccessorDimension::TotalElement::CastToLeaf()
{
    ElementWrongCast("Total element is not a leaf");
}

// ---- Groups -------------------------------------------------------------------------------------------

AccessorDimension::GroupElement::GroupElement(bool visible, const XkNamedObject* object)
    : Element(visible)
    , m_Object(object)
{ }

XkPtr<Element> AccessorDimension::GroupElement::Clone() const
{
    XkPtr<GroupElement> clone(new GroupElement(Visible(), m_Object));
    CopyStateTo(*clone);
    clone->m_Children = m_Children;
    return XkPtr<Element>(clone.Get());
}

void AccessorDimension::GroupElement::GetLeafVisibilities(QVector<bool>& visibilities) const
{
    for (const XkPtr<Element>& child : m_Children.Items())
        child->GetLeafVisibilities(visibilities);
}

AccessorDimension::TotalElement& AccessorDimension::GroupElement::CastToTotal()
{
    throw XkSystemException(__LINE__, __FILE__, XkSystemException::InvalidCallDetail("GroupElement::CastToTotal"));
}

AccessorDimension::LeafElement& AccessorDimension::GroupElement::CastToLeaf()
{
    throw XkSystemException(__LINE__, __FILE__, XkSystemException::InvalidCallDetail("GroupElement::CastToLeaf"));
}

void AccessorDimension::GroupElement::SetProperty(
    const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_ExpandedTag) {
        bool on = false;
        ByteToObject(value, on);
        SetExpanded(on);
    } else if (name == c_ObjectTag) {
        m_Object = context.MapAddress<XkNamedObject>(value);
    } else {
        Element::SetProperty(name, value, context);
    }
}

QString AccessorDimension::GroupElement::PropertyToString(const QString& name) const
{
    if (name == c_ExpandedTag)
        return ObjectToString(Expanded());
    if (name == c_ObjectTag)
        return SerializeAddress(m_Object);
    return Element::PropertyToString(name);
}

void AccessorDimension::GroupElement::SerializeProperties(QTextStream& stream) const
{
    Element::SerializeProperties(stream);
    PropertyToStream(c_ExpandedTag, ObjectToString(Expanded()), stream);
    if (m_Object)
        PropertyToStream(c_ObjectTag, SerializeAddress(m_Object), stream);
}

void AccessorDimension::GroupElement::SerializeChildren(QTextStream& stream) const
{
    m_Children.Serialize(stream);
}

XkDeserializer* AccessorDimension::GroupElement::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    if (tag == Elements::c_ElementsTag) {
        m_Children = Elements();
        return &m_Children;
    }
    return Element::CreateElement(tag, context, attributes);
}

// ---- Elements ---------------------------------------------------------------------------------------

AccessorDimension::Elements::Elements(const Elements& other)
    : XkSerializable()
    , m_HasTotal(other.m_HasTotal)
{
    m_Elements.reserve(other.m_Elements.size());
    for (const XkPtr<Element>& element : other.m_Elements)
        m_Elements.append(element->Clone());
}

AccessorDimension::Elements& AccessorDimension::Elements::operator=(const Elements& other)
{
    if (this == &other)
        return *this;
    ElementVector copies;
    copies.reserve(other.m_Elements.size());
    for (const XkPtr<Element>& element : other.m_Elements)
        copies.append(element->Clone());
    m_Elements = std::move(copies);
    m_HasTotal = other.m_HasTotal;
    return *this;
}

AccessorDimension::Elements::~Elements() = default;

bool AccessorDimension::Elements::Update(XkDimension::KeyIterator& keys, int depth)
{
    bool changed = false;
    int count = CountWithoutTotal();
    for (int i = 0; i < count;) {
        Element& element = *m_Elements[i];
        if (element.IsGroup()) {
            Elements& children = *element.Children();
            const bool childrenChanged = children.Update(keys, depth + 1);
            if (children.Count() == 0) {
                m_Elements.removeAt(i);
                --count;
                changed = true;
                continue;
            }
            changed = changed || childrenChanged;
            ++i;
            continue;
        }
        if (element.IsTotal()) {
            ++i;
            continue;
        }
        if (keys.AtEnd()) {
            // The level is cut here.
            if (i > 0) {
                m_Elements.erase(m_Elements.begin() + i, m_Elements.begin() + count);
            } else {
                m_Elements.clear();
                m_HasTotal = false;
            }
            return true;
        }
        element.SetKey(XkPtr<XkKeyEx>(new XkKeysEx::ValueKey(*keys)));
        ++keys;
        ++i;
    }
    if (depth == 0) {
        while (!keys.AtEnd()) {
            *this += XkPtr<Element>(new LeafElement(*keys));
            ++keys;
            changed = true;
        }
    }
    return changed;
}

void AccessorDimension::Elements::SetTotal(bool on, bool withKey)
{
    if (on == m_HasTotal)
        return;
    if (!on) {
        m_Elements.removeLast();
    } else {
        XkPtr<Element> total(new TotalElement());
        if (withKey) {
            XkPtr<XkKeysEx::TotalKey> key(new XkKeysEx::TotalKey());
            CollectKeys(*key);
            total->SetKey(XkPtr<XkKeyEx>(key.Get()));
        }
        m_Elements.append(total);
    }
    m_HasTotal = on;
}

void AccessorDimension::Elements::ClearTotal()
{
    if (!m_HasTotal)
        return;
    m_Elements.removeLast();
    m_HasTotal = false;
}

AccessorDimension::Elements& AccessorDimension::Elements::operator+=(const XkPtr<Element>& element)
{
    if (m_HasTotal)
        m_Elements.insert(m_Elements.size() - 1, element);
    else
        m_Elements.append(element);
    return *this;
}

void AccessorDimension::Elements::CollectKeys(XkKeysEx::ValuesKey& key) const
{
    for (const XkPtr<Element>& element : m_Elements) {
        if (!element->Visible() || element->IsTotal())
            continue;
        if (element->IsGroup()) {
            element->Children()->CollectKeys(key);
        } else {
            const XkValue value = ElementFirstKeyValue(*element);
            if (!value.IsNull())
                key.Append(value);
        }
    }
}

void AccessorDimension::Elements::CollectAllKeys()
{
    for (const XkPtr<Element>& element : std::as_const(m_Elements)) {
        if (element->IsGroup()) {
            XkPtr<XkKeysEx::ValuesKey> key(new XkKeysEx::ValuesKey());
            element->Children()->CollectKeys(*key);
            element->SetKey(XkPtr<XkKeyEx>(key.Get()));
            if (element->Visible())
                element->Children()->CollectAllKeys();
        } else if (element->IsTotal() && element->Visible()) {
            XkPtr<XkKeysEx::TotalKey> key(new XkKeysEx::TotalKey());
            CollectKeys(*key);
            element->SetKey(XkPtr<XkKeyEx>(key.Get()));
        }
    }
}

AccessorDimension::GroupElement& AccessorDimension::Elements::GroupElements(int first, int count)
{
    Q_ASSERT(count >= 1 && first >= 0 && first + count <= CountWithoutTotal());
    XkPtr<GroupElement> group(new GroupElement(true));
    group->SetExpanded(true);
    for (int i = first; i < first + count; ++i)
        *group->Children() += m_Elements.at(i);
    m_Elements.erase(m_Elements.begin() + first + 1, m_Elements.begin() + first + count);
    m_Elements[first] = XkPtr<Element>(group.Get());
    return *group;
}

void AccessorDimension::Elements::UngroupElement(int index)
{
    const XkPtr<Element> group = m_Elements.at(index);
    Q_ASSERT(group->IsGroup());
    m_Elements.removeAt(index);
    int at = index;
    for (const XkPtr<Element>& child : group->Children()->Items()) {
        if (!child->IsTotal())
            m_Elements.insert(at++, child);
    }
}

int AccessorDimension::Elements::EnumerateAll(IteratorFun& callback, int maxDepth)
{
    return Enumerate(callback, 0, 0, maxDepth);
}

int AccessorDimension::Elements::Enumerate(IteratorFun& callback, int position, int depth, int maxDepth)
{
    const int start = position;
    for (int index = 0; index < m_Elements.size(); ++index) {
        Element& element = *m_Elements[index];
        if (!element.Visible())
            continue;
        int span = 1;
        int levels = maxDepth - depth;
        if (element.IsGroup() && element.Expanded()) {
            span = element.Children()->Enumerate(callback, position, depth + 1, maxDepth);
            levels = 1;
        }
        callback(element, position, depth, span, levels, index);
        position += span;
    }
    return position - start;
}

void AccessorDimension::Elements::SearchPos(
    int& counter, int depth, int targetPosition, int targetDepth, RelativePath& path) const
{
    if (counter > targetPosition || m_Elements.isEmpty())
        return;
    for (int index = 0; index < m_Elements.size(); ++index) {
        const Element& element = *m_Elements[index];
        if (path.PathKind() != RelativePath::Raw && !element.Visible())
            continue;
        if (depth <= targetDepth && depth < path.Length())
            path.Indices()[depth] = index;
        const bool expanded = element.IsGroup() && element.Expanded();
        if (counter == targetPosition && (depth == targetDepth || !expanded)) {
            counter = targetPosition + 1;
            path.Indices().resize(std::min(path.Length(), depth + 1));
            return;
        }
        if (expanded)
            element.Children()->SearchPos(counter, depth + 1, targetPosition, targetDepth, path);
        else
            ++counter;
        if (counter > targetPosition)
            return;
    }
}

bool AccessorDimension::Elements::Search(const XkValue& value, int& counter) const
{
    for (const XkPtr<Element>& element : m_Elements) {
        if (!element->Visible())
            continue;
        if (element->IsTotal()) {
            ++counter;
            continue;
        }
        if (element->IsGroup() && element->Expanded()) {
            if (!element->Children()->Search(value, counter))
                return false;
            continue;
        }
        // A key without values (a shown group whose leaves are all hidden)
        // counts as absent.
        const XkPtr<XkKeyEx>& key = element->Key();
        const XkValue last = key && key->Count() > 0 ? (*key)[key->Count() - 1] : XkValue();
        if (!last.IsNull() && value->CmpLtEq(*last))
            return false;
        ++counter;
    }
    return true;
}

int AccessorDimension::Elements::GetVisibleElementIndex(const XkValue& value) const
{
    int counter = 0;
    if (!value.IsNull())
        Search(value, counter);
    return counter;
}

void AccessorDimension::Elements::GetNamedGroups(ObjectGroupMap& map, int depth, bool shown) const
{
    for (const XkPtr<Element>& element : m_Elements) {
        if (!element->IsGroup())
            continue;
        GroupElement& group = element->CastToGroup();
        if (group.ObjectPtr())
            map.Map.insert(group.ObjectPtr(), &group);
        if (shown && group.Visible())
            map.SeenLevel(depth, group.Expanded());
        group.Children()->GetNamedGroups(map, depth + 1, shown && group.Visible() && group.Expanded());
    }
}

void AccessorDimension::Elements::GetDateGroups(DateGroupMap& map, int depth, bool shown) const
{
    for (const XkPtr<Element>& element : m_Elements) {
        if (!element->IsGroup())
            continue;
        GroupElement& group = element->CastToGroup();
        if (shown && group.Visible())
            map.SeenLevel(depth, group.Expanded());
        if (!group.Key())
            continue;
        const XkValue first = ElementFirstKeyValue(group);
        const double real = first.IsNull() ? XkReal::NativeEmpty : double(first->ValueElement()->Real());
        map.Map.insert(qMakePair(real, unsigned(depth)), &group);
        group.Children()->GetDateGroups(map, depth + 1, shown && group.Visible() && group.Expanded());
    }
}

void AccessorDimension::ObjectGroupMap::SeenLevel(int level, bool expanded)
{
    if (expanded) {
        ExpansionDepth = std::max(ExpansionDepth, level + 1);
    } else {
        LowestCollapsedLevel = std::min(LowestCollapsedLevel, level);
        ExpansionDepth = std::max(ExpansionDepth, level);
    }
}

void AccessorDimension::DateGroupMap::SeenLevel(int level, bool expanded)
{
    if (expanded) {
        ExpansionDepth = std::max(ExpansionDepth, level + 1);
    } else {
        LowestCollapsedLevel = std::min(LowestCollapsedLevel, level);
        ExpansionDepth = std::max(ExpansionDepth, level);
    }
}

void AccessorDimension::Elements::SetProperty(
    const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_TotalTag) {
        bool on = false;
        ByteToObject(value, on);
        // The total element itself follows among the children.
        m_HasTotal = on;
    } else {
        XkSerializable::SetProperty(name, value, context);
    }
}

QString AccessorDimension::Elements::PropertyToString(const QString& name) const
{
    if (name == c_TotalTag)
        return ObjectToString(m_HasTotal);
    return XkSerializable::PropertyToString(name);
}

void AccessorDimension::Elements::SerializeProperties(QTextStream& stream) const
{
    if (m_HasTotal)
        PropertyToStream(c_TotalTag, ObjectToString(true), stream);
}

void AccessorDimension::Elements::SerializeChildren(QTextStream& stream) const
{
    for (const XkPtr<Element>& element : m_Elements)
        element->Serialize(stream);
}

XkDeserializer* AccessorDimension::Elements::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    XkPtr<Element> element;
    if (tag == LeafElement::c_LeafElementTag)
        element = XkPtr<Element>(new LeafElement());
    else if (tag == GroupElement::c_GroupElementTag)
        element = XkPtr<Element>(new GroupElement());
    else if (tag == TotalElement::c_TotalElementTag)
        element = XkPtr<Element>(new TotalElement());
    else
        return XkSerializable::CreateElement(tag, context, attributes);
    // Read in order: a total read for a level that has one stays last.
    m_Elements.append(element);
    return element.Get();
}

// ---- Visitors -------------------------------------------------------------------------------------

AccessorDimension::IteratorFun::IteratorFun()
    : m_Area(QPoint(0, 0), QPoint(2147483646, 2147483646))
{ }

AccessorDimension::IteratorFun::IteratorFun(const QRect& area)
    : m_Area(area)
{
    m_CoversEverything = area.contains(QRect(QPoint(0, 0), QPoint(2147483646, 2147483646)));
}
