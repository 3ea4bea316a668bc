// The element tree of a displayed dimension: leaves (one key value each),
// groups (children of their own, a named group's model object) and totals
// (the shown leaves of their level taken together), in per-level lists
// (Elements). A level has a total exactly when its flag says so, and the
// total is then its last element. Leaves take their keys from the
// dimension's keys (Update), groups and totals from the shown leaves below
// them (CollectAllKeys, SetTotal).
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSerializable.h"
#include "kernel/accessors/XkAccessorVariable.h"
#include "kernel/archive/XkKeyEx.h"
#include "kernel/values/XkDimension.h"

#include <QMap>
#include <QPair>
#include <QRect>
#include <QVector>
#include <cstdint>

class XkNamedObject;

class XkAccessorVariable::AccessorDimension::Element : public XkSerializable, public XkShared<Element>
{
public:
    static constexpr QLatin1StringView c_VisibleTag { "Vis" };
    static constexpr QLatin1StringView c_StatSourceTag { "StatSrc" };
    static constexpr QLatin1StringView c_IndentTag { "Indent" };

    ~Element() override;

    // A new element of the same class: the same flags, key (shared) and
    // indent; a group clones its children.
    virtual XkPtr<Element> Clone() const = 0;
    // Appends the visible flag of every leaf, in order.
    virtual void GetLeafVisibilities(QVector<bool>& visibilities) const = 0;
    virtual bool IsGroup() const { return false; }
    virtual bool IsLeaf() const { return false; }
    virtual bool IsTotal() const { return false; }
    virtual Elements* Children() { return nullptr; }
    virtual const Elements* Children() const { return nullptr; }
    // The model object the element stands for: a named group's object, a
    // leaf's list element, else null.
    virtual const XkNamedObject* ObjectPtr() const { return nullptr; }
    // The element as its class; another class raises XkSystemException.
    virtual GroupElement& CastToGroup() = 0;
    virtual TotalElement& CastToTotal() = 0;
    virtual LeafElement& CastToLeaf() = 0;
    const GroupElement& CastToGroup() const { return const_cast<Element*>(this)->CastToGroup(); }
    const TotalElement& CastToTotal() const { return const_cast<Element*>(this)->CastToTotal(); }
    const LeafElement& CastToLeaf() const { return const_cast<Element*>(this)->CastToLeaf(); }

    // ---- Flags, key and indent ----------------------------------------------------
    DateElementType DateType() const { return DateElementType(m_Flags & c_DateMask); }
    void SetDateType(DateElementType type) { m_Flags = (m_Flags & ~c_DateMask) | (uint32_t(type) & c_DateMask); }
    bool Visible() const { return (m_Flags & c_VisibleBit) != 0; }
    void SetVisible(bool on) { SetBit(c_VisibleBit, on); }
    bool Expanded() const { return (m_Flags & c_ExpandedBit) != 0; }
    void SetExpanded(bool on) { SetBit(c_ExpandedBit, on); }
    bool StatSource() const { return (m_Flags & c_StatSourceBit) != 0; }
    void SetStatSource(bool on) { SetBit(c_StatSourceBit, on); }
    uint32_t Flags() const { return m_Flags; }
    const XkPtr<XkKeyEx>& Key() const { return m_Key; }
    void SetKey(XkPtr<XkKeyEx> key) { m_Key = std::move(key); }
    quint8 Indent() const { return m_Indent; }
    void SetIndent(quint8 indent) { m_Indent = indent; }

    // ---- Property XML -----------------------------------------------------------------
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;
    bool GenerateUndoOnCopy() const override { return false; }
    bool HasSerializableContents() const override { return false; }
    bool HasSerializableChildren() const override { return false; }
    bool MustSerializeAddress() const override { return false; }

protected:
    explicit Element(bool visible);
    Element(const Element& other);
    // Copies flags, key and indent into a clone.
    void CopyStateTo(Element& clone) const;

private:
    static constexpr uint32_t c_DateMask = 0xFF;
    static constexpr uint32_t c_VisibleBit = 0x100;
    static constexpr uint32_t c_ExpandedBit = 0x200;
    static constexpr uint32_t c_StatSourceBit = 0x400;
    void SetBit(uint32_t bit, bool on) { m_Flags = on ? (m_Flags | bit) : (m_Flags & ~bit); }

    uint32_t m_Flags = 0;
    XkPtr<XkKeyEx> m_Key;
    quint8 m_Indent = 0;
};

class XkAccessorVariable::AccessorDimension::LeafElement final : public Element
{
public:
    static constexpr QLatin1StringView c_LeafElementTag { "LeafElem" };
    explicit LeafElement(bool visible = true)
        : Element(visible)
    { }
    explicit LeafElement(const XkValue& value, bool visible = true);
    XkPtr<Element> Clone() const override;
    void GetLeafVisibilities(QVector<bool>& visibilities) const override { visibilities.append(Visible()); }
    bool IsLeaf() const override { return true; }
    const XkNamedObject* ObjectPtr() const override;
    GroupElement& CastToGroup() override;
    TotalElement& CastToTotal() override;
    LeafElement& CastToLeaf() override { return *this; }
    QString Tag() const override { return QString(c_LeafElementTag); }
};

class XkAccessorVariable::AccessorDimension::TotalElement final : public Element
{
public:
    static constexpr QLatin1StringView c_TotalElementTag { "TotElem" };
    explicit TotalElement(bool visible = true)
        : Element(visible)
    { }
    XkPtr<Element> Clone() const override;
    void GetLeafVisibilities(QVector<bool>&) const override { }
    bool IsTotal() const override { return true; }
    GroupElement& CastToGroup() override;
    TotalElement& CastToTotal() override { return *this; }
    LeafElement& CastToLeaf() override;
    QString Tag() const override { return QString(c_TotalElementTag); }
    virtual int FirstStatIdx() const { return -1; }
    virtual int LastStatIdx() const { return -1; }
};

class XkAccessorVariable::AccessorDimension::Elements : public XkSerializable
{
public:
    static constexpr QLatin1StringView c_ElementsTag { "Elems" };
    static constexpr QLatin1StringView c_TotalTag { "Total" };

    using ElementVector = QVector<XkPtr<Element>>;

    Elements() = default;
    // A copy clones every element: it shares nothing with its source but keys.
    Elements(const Elements& other);
    Elements& operator=(const Elements& other);
    ~Elements() override;

    bool HasTotal() const { return m_HasTotal; }
    // The elements, the total (when there is one) last.
    const ElementVector& Items() const { return m_Elements; }
    int Count() const { return int(m_Elements.size()); }
    int CountWithoutTotal() const { return Count() - (m_HasTotal ? 1 : 0); }
    Element& At(int i) const { return *m_Elements.at(i); }

    // Re-keys the tree from the dimension's keys, keeping its shape; new
    // keys become visible leaves at the end of the root (depth 0), before
    // its total. True when anything changed.
    bool Update(XkDimension::KeyIterator& keys, int depth);
    void SetTotal(bool on, bool withKey);
    void ClearTotal();
    // Inserts before the total, or appends.
    Elements& operator+=(const XkPtr<Element>& element);
    // Appends the first key value of every visible leaf below this level.
    void CollectKeys(XkKeysEx::ValuesKey& key) const;
    // Gives visible groups and totals their keys, from their shown leaves.
    void CollectAllKeys();
    // Puts count elements from first into a new visible, expanded group
    // (count at least 1), which takes the first one's place.
    GroupElement& GroupElements(int first, int count);
    // The group at index gives way to its children, a total excepted.
    void UngroupElement(int index);

    // Visits the shown elements; answers the positions covered.
    int EnumerateAll(IteratorFun& callback, int maxDepth);
    int Enumerate(IteratorFun& callback, int position, int depth, int maxDepth);
    // The element shown at a target position and depth (Searcher kind in
    // path decides whether hidden elements count).
    void SearchPos(int& counter, int depth, int targetPosition, int targetDepth, RelativePath& path) const;
    // The shown positions before the first shown element whose last key
    // value is not below the value (all shown positions when none).
    int GetVisibleElementIndex(const XkValue& value) const;
    void GetNamedGroups(ObjectGroupMap& map, int depth, bool shown) const;
    void GetDateGroups(DateGroupMap& map, int depth, bool shown) const;

    // ---- Property XML -----------------------------------------------------------------
    QString Tag() const override { return QString(c_ElementsTag); }
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    QString PropertyToString(const QString& name) const override;
    bool GenerateUndoOnCopy() const override { return false; }
    void SerializeProperties(QTextStream& stream) const override;
    void SerializeChildren(QTextStream& stream) const override;
    bool HasSerializableChildren() const override { return !m_Elements.isEmpty(); }
    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;

private:
    // Counts shown positions before the value (Searcher); false once found.
    bool Search(const XkValue& value, int& counter) const;

    bool m_HasTotal = false;
    ElementVector m_Elements;
};

class XkAccessorVariable::AccessorDimension::GroupElement final : public Element
{
public:
    static constexpr QLatin1StringView c_GroupElementTag { "GrElem" };
    static constexpr QLatin1StringView c_ExpandedTag { "Exp" };
    static constexpr QLatin1StringView c_ObjectTag { "Obj" };

    explicit GroupElement(bool visible = true, const XkNamedObject* object = nullptr);
    XkPtr<Element> Clone() const override;
    void GetLeafVisibilities(QVector<bool>& visibilities) const override;
    bool IsGroup() const override { return true; }
    Elements* Children() override { return &m_Children; }
    const Elements* Children() const override { return &m_Children; }
    const XkNamedObject* ObjectPtr() const override { return m_Object; }
    void SetObject(const XkNamedObject* object) { m_Object = object; }
    GroupElement& CastToGroup() override { return *this; }
    TotalElement& CastToTotal() override;
    LeafElement& CastToLeaf() override;

    QString Tag() const override { return QString(c_GroupElementTag); }
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;
    void SerializeChildren(QTextStream& stream) const override;
    bool HasSerializableChildren() const override { return true; }
    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;

private:
    Elements m_Children;
    const XkNamedObject* m_Object = nullptr;
};

// A visitor of the shown elements (Enumerate): the element, its position,
// its depth, the positions and the levels it spans, and its index in its
// list. The area lets a visitor limit its work; the tree ignores it.
class XkAccessorVariable::AccessorDimension::IteratorFun
{
public:
    IteratorFun();
    explicit IteratorFun(const QRect& area);
    virtual ~IteratorFun() = default;
    virtual void operator()(Element& element, int position, int depth, int span, int levels, int index) = 0;
    bool CoversEverything() const { return m_CoversEverything; }
    const QRect& Area() const { return m_Area; }

private:
    bool m_CoversEverything = true;
    QRect m_Area;
};

// The groups of a tree, collected before it is rebuilt so that their
// states carry over; and the shallowest closed and the deepest open level
// seen.
class XkAccessorVariable::AccessorDimension::ObjectGroupMap
{
public:
    QMap<const XkNamedObject*, GroupElement*> Map;
    int LowestCollapsedLevel = 2147483647;
    int ExpansionDepth = -1;
    void SeenLevel(int level, bool expanded);
};

class XkAccessorVariable::AccessorDimension::DateGroupMap
{
public:
    QMap<QPair<double, unsigned int>, GroupElement*> Map;
    int LowestCollapsedLevel = 2147483647;
    int ExpansionDepth = -1;
    void SeenLevel(int level, bool expanded);
};
