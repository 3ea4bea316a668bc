// Editing a list from the object tables. None of these edits touches the
// compiled list: each builds a small tree of the list as it is (one node per
// group and element), edits the tree, and writes it back as the new text of
// the named type that defines the list. The compile at the end of the model's
// change rebuilds the list from that text, and undoing the text command
// restores it. Nodes that are new, moved or copied carry names; the others
// refer to the element or group they were read from.
#include "foundation/XkException.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkNameString.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <vector>

namespace {
class ListTypeEditingGroup;

QString ListTypeEditingTr(const char* text)
{
    return QCoreApplication::translate("XkListType", text);
}

// One node of the editing tree: the list itself (the root), a group or an
// element. A node refers to the object it was read from, or carries the
// names under which it is written (new, moved and copied nodes).
class ListTypeEditingNode
{
public:
    virtual ~ListTypeEditingNode() = default;

    virtual bool IsLeaf() const { return true; }
    virtual unsigned LeafElementCount() const = 0;
    virtual QString NameTemplate() const = 0;
    virtual std::shared_ptr<ListTypeEditingNode> Clone(ListTypeEditingGroup& parent) const = 0;
    virtual void CollectTokens(XkTokenlist& tokens) const = 0;
    // The node that refers to the object, depth first.
    virtual ListTypeEditingNode* Find(const XkNamedObject& object) { return m_Object == &object ? this : nullptr; }
    // The leaf with the flat index `target`; `counter` counts the leaves
    // passed, `depth` ends as the found leaf's level.
    virtual ListTypeEditingNode* FindLeafNode(unsigned target, unsigned& counter, unsigned& /*depth*/)
    {
        if (counter == target)
            return this;
        ++counter;
        return nullptr;
    }

    ListTypeEditingGroup* Parent() const { return m_Parent; }
    void SetParent(ListTypeEditingGroup* parent) { m_Parent = parent; }
    XkNamedObject* Object() const { return m_Object; }
    void SetObject(XkNamedObject* object) { m_Object = object; }
    // The names this node is written with: its own, or its object's.
    XkObjectNameList Names() const
    {
        if (m_Names)
            return *m_Names;
        return m_Object ? m_Object->Names() : XkObjectNameList();
    }
    bool HasOwnNames() const { return m_Names.has_value(); }
    void SetNames(const XkObjectNameList& names) { m_Names = names; }

    unsigned Level() const;
    unsigned LeafIndex() const;
    // Any of the node's names equals the text in that language.
    bool MatchName(const XkLocaleInfo& language, const QString& text) const;
    // A generated name from the node's template, unused among its siblings.
    void CreateDummyName(const XkLocaleInfo& language);

protected:
    void AddNameToken(XkTokenlist& tokens) const
    {
        const XkToken::WhiteSpaceAndAttrib space = XkToken::WhiteSpaceAndAttrib::NoSpace();
        if (m_Names)
            tokens.Add(XkToken(space, *m_Names));
        else if (m_Object)
            tokens.Add(space, *m_Object, true);
    }

    ListTypeEditingGroup* m_Parent = nullptr;
    XkNamedObject* m_Object = nullptr;
    std::optional<XkObjectNameList> m_Names;
};

class ListTypeEditingElement final : public ListTypeEditingNode
{
public:
    unsigned LeafElementCount() const override { return 1; }
    QString NameTemplate() const override { return ListTypeEditingTr("element %1"); }
    std::shared_ptr<ListTypeEditingNode> Clone(ListTypeEditingGroup& parent) const override;
    void CollectTokens(XkTokenlist& tokens) const override { AddNameToken(tokens); }
};

class ListTypeEditingGroup final : public ListTypeEditingNode
{
public:
    using Child = std::shared_ptr<ListTypeEditingNode>;

    bool IsLeaf() const override { return false; }
    unsigned LeafElementCount() const override
    {
        unsigned count = 0;
        for (const Child& child : m_Children)
            count += child->LeafElementCount();
        return count;
    }
    QString NameTemplate() const override { return ListTypeEditingTr("group %1"); }
    std::shared_ptr<ListTypeEditingNode> Clone(ListTypeEditingGroup& parent) const override
    {
        auto clone = std::make_shared<ListTypeEditingGroup>();
        clone->SetParent(&parent);
        clone->SetNames(Names());
        for (const Child& child : m_Children)
            clone->Append(child->Clone(*clone));
        return clone;
    }
    // A group with a parent is written as its name, "=" and its bracketed
    // children; the root as the brackets alone.
    void CollectTokens(XkTokenlist& tokens) const override
    {
        const XkToken::WhiteSpaceAndAttrib space = XkToken::WhiteSpaceAndAttrib::NoSpace();
        if (m_Parent) {
            AddNameToken(tokens);
            tokens.Add(XkToken(space, XkToken::Word, QStringLiteral("=")));
        }
        tokens.AddLeftBracket(space);
        for (int i = 0; i < Count(); ++i) {
            if (i > 0)
                tokens.AddListSep(space);
            m_Children.at(size_t(i))->CollectTokens(tokens);
        }
        tokens.AddRightBracket(space);
    }
    ListTypeEditingNode* Find(const XkNamedObject& object) override
    {
        if (Object() == &object)
            return this;
        for (const Child& child : m_Children) {
            if (ListTypeEditingNode* found = child->Find(object))
                return found;
        }
        return nullptr;
    }
    ListTypeEditingNode* FindLeafNode(unsigned target, unsigned& counter, unsigned& depth) override
    {
        ++depth;
        for (const Child& child : m_Children) {
            if (ListTypeEditingNode* found = child->FindLeafNode(target, counter, depth))
                return found;
        }
        --depth;
        return nullptr;
    }

    int Count() const { return int(m_Children.size()); }
    const Child& At(int i) const { return m_Children.at(size_t(i)); }
    void Append(const Child& child)
    {
        child->SetParent(this);
        m_Children.push_back(child);
    }
    void InsertAt(int position, const Child& child)
    {
        child->SetParent(this);
        m_Children.insert(m_Children.begin() + position, child);
    }
    void RemoveAt(int position) { m_Children.erase(m_Children.begin() + position); }
    // -1 when the node is no child.
    int Ordinal(const ListTypeEditingNode& node) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (m_Children.at(size_t(i)).get() == &node)
                return i;
        }
        return -1;
    }
    unsigned LeafElementsBefore(const ListTypeEditingNode& child) const
    {
        unsigned count = 0;
        for (const Child& node : m_Children) {
            if (node.get() == &child)
                break;
            count += node->LeafElementCount();
        }
        return count;
    }
    // A child other than `leftOut` bears the name.
    bool SiblingMatches(const XkLocaleInfo& language, const QString& text, const ListTypeEditingNode* leftOut) const
    {
        for (const Child& child : m_Children) {
            if (child.get() != leftOut && child->MatchName(language, text))
                return true;
        }
        return false;
    }
    // Names from the list that no child other than `leftOut` bears, each
    // language and form on its own: a clashing name becomes a numbered
    // template and takes the next number.
    XkObjectNameList EnsureUniqueName(const XkObjectNameList& names, const ListTypeEditingNode* leftOut) const
    {
        XkObjectNameList unique;
        for (const XkObjectNameAndForm& entry : names) {
            XkObjectName name = entry.Name();
            const XkLocaleInfo* language = name.LanguagePtr();
            int counter = 1;
            auto candidate = [&name, &counter] {
                QString text = name.Text();
                return text.contains(QStringLiteral("%1"))
                    ? text.replace(QStringLiteral("%1"), QString::number(counter))
                    : text;
            };
            QString text = candidate();
            while (language && SiblingMatches(*language, text, leftOut)) {
                name.BecomeTemplate();
                ++counter;
                text = candidate();
            }
            name.SetText(text);
            unique.append(XkObjectNameAndForm(name, entry.Form()));
        }
        return unique;
    }

private:
    std::vector<Child> m_Children;
};

std::shared_ptr<ListTypeEditingNode> ListTypeEditingElement::Clone(ListTypeEditingGroup& parent) const
{
    auto clone = std::make_shared<ListTypeEditingElement>();
    clone->SetParent(&parent);
    clone->SetNames(Names());
    return clone;
}

unsigned ListTypeEditingNode::Level() const
{
    unsigned level = 0;
    for (const ListTypeEditingGroup* group = m_Parent; group; group = group->Parent())
        ++level;
    return level;
}

unsigned ListTypeEditingNode::LeafIndex() const
{
    unsigned index = 0;
    for (const ListTypeEditingNode* node = this; node->Parent(); node = node->Parent())
        index += node->Parent()->LeafElementsBefore(*node);
    return index;
}

bool ListTypeEditingNode::MatchName(const XkLocaleInfo& language, const QString& text) const
{
    if (text.isEmpty() || (!m_Names && !m_Object))
        return false;
    const bool neutral = language.LanguageCode().isEmpty();
    for (const XkObjectNameAndForm& entry : Names()) {
        if (entry.Name().LanguagePtr() != &language || entry.Text().isEmpty())
            continue;
        if (neutral ? entry.Text() == text : XkNameString::Eq(entry.Text(), text))
            return true;
    }
    return false;
}

void ListTypeEditingNode::CreateDummyName(const XkLocaleInfo& language)
{
    XkObjectName name(language, NameTemplate());
    for (int n = 1;; ++n) {
        const QString candidate = QString(name.Text()).replace(QStringLiteral("%1"), QString::number(n));
        if (m_Parent && m_Parent->SiblingMatches(language, candidate, this)) {
            name.BecomeTemplate();
            continue;
        }
        name.SetText(candidate);
        break;
    }
    m_Names = XkObjectNameList { XkObjectNameAndForm(name, DummyNameForm) };
}

// The tree of a list, read from the parents and levels of its elements.
class ListTypeEditingTree
{
public:
    // Each element lies under the groups between it and the named type that
    // defines the list; consecutive elements of one group share its node. The
    // groups are read from the parents rather than from the groups' compiled
    // ranges, which a recompile in the same change may not have renewed yet.
    explicit ListTypeEditingTree(const XkListType& list)
        : m_Root(std::make_shared<ListTypeEditingGroup>())
    {
        const XkNamedObject* top = list.ToplevelLeftHandSide();
        std::vector<std::shared_ptr<ListTypeEditingGroup>> path;
        for (int i = 0; i < list.Cardinality(); ++i) {
            XkNamedObject* element = const_cast<XkNamedObject*>(list.ElementPtrAt(i));
            if (!element)
                continue;
            // The groups above the element, outermost first.
            std::vector<XkNamedObject*> groups;
            for (XkNamedObject* group = element->Parent(); group && group != top; group = group->Parent()) {
                if (group->ObjectType() != XkNamedObject::TypeObject) {
                    // Not below the defining type (an object list): no groups.
                    groups.clear();
                    break;
                }
                groups.insert(groups.begin(), group);
            }
            size_t shared = 0;
            while (shared < path.size() && shared < groups.size() && path[shared]->Object() == groups[shared])
                ++shared;
            path.resize(shared);
            for (size_t k = shared; k < groups.size(); ++k) {
                auto node = std::make_shared<ListTypeEditingGroup>();
                node->SetObject(groups[k]);
                (path.empty() ? m_Root.get() : path.back().get())->Append(node);
                path.push_back(node);
            }
            auto leaf = std::make_shared<ListTypeEditingElement>();
            leaf->SetObject(element);
            (path.empty() ? m_Root.get() : path.back().get())->Append(leaf);
        }
    }

    ListTypeEditingGroup& Root() const { return *m_Root; }

    ListTypeEditingNode& Find(const XkNamedObject& object) const
    {
        ListTypeEditingNode* node = m_Root->Find(object);
        if (!node || node == m_Root.get())
            throw XkSystemException(QStringLiteral("The object %1 is not in the list").arg(object.DebugName()));
        return *node;
    }

    // Writes the tree as the definition text of `type`, through a text
    // command in the model's open transaction.
    void SetDefinition(XkNamedObject& type) const
    {
        XkModel* model = type.Model();
        const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
        XkDefinition* definition = type.DefinitionPtr();
        if (!language || !definition)
            throw XkSystemException(QStringLiteral("The list %1 cannot be written").arg(type.DebugName()));
        XkFormattingTokenlist tokens(type, *language, XkNameFormat::InputDefinitionFormat());
        m_Root->CollectTokens(tokens);
        tokens.Finalize();
        XkDefinitionCommands::SetText(
            *definition, model->UndoManager(), tokens.AsText(&type, type.Parent()), language, ParseInput);
    }

    const XkLocaleInfo& Language(const XkNamedObject& type) const
    {
        XkModel* model = type.Model();
        const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
        if (!language)
            throw XkSystemException(QStringLiteral("The model has no current language"));
        return *language;
    }

private:
    std::shared_ptr<ListTypeEditingGroup> m_Root;
};

XkListType::EditReport ListTypeEditingReport(const ListTypeEditingNode& node, unsigned count)
{
    return { node.Level(), node.LeafIndex(), count };
}

// Empty groups go, and with them their parents when those become empty.
void ListTypeEditingDropEmpty(ListTypeEditingGroup* group)
{
    while (group && group->Count() == 0 && group->Parent()) {
        ListTypeEditingGroup* parent = group->Parent();
        parent->RemoveAt(parent->Ordinal(*group));
        group = parent;
    }
}

// The sibling range of two objects: their common parent and the ordinals,
// the smaller first.
struct ListTypeEditingRange
{
    ListTypeEditingGroup* parent;
    int lo;
    int hi;
};

ListTypeEditingRange ListTypeEditingSiblings(
    const ListTypeEditingTree& tree, const XkNamedObject& first, const XkNamedObject& last, const char* reason)
{
    const ListTypeEditingNode& a = tree.Find(first);
    const ListTypeEditingNode& b = tree.Find(last);
    // The tables ask the checks first: a range of non-siblings is a fault of
    // the caller.
    if (!a.Parent() || a.Parent() != b.Parent())
        throw XkSystemException(QString::fromLatin1(reason));
    const int x = a.Parent()->Ordinal(a);
    const int y = a.Parent()->Ordinal(b);
    return { a.Parent(), std::min(x, y), std::max(x, y) };
}

XkNamedObject& ListTypeEditingDefiningType(const XkListType& list)
{
    const XkNamedObject* type = list.ToplevelLeftHandSide();
    if (!type)
        throw XkSystemException(QStringLiteral("The list has no defining type"));
    return const_cast<XkNamedObject&>(*type);
}

// The refusal of a move or copy, empty when it is allowed.
QString ListTypeEditingRefusal(const XkListType& list, const XkNamedObject& first, const XkNamedObject& last,
    const XkNamedObject& target, bool before, bool copy)
{
    const QString siblings
        = ListTypeEditingTr(copy ? "Copied objects must be siblings" : "Moved objects must be siblings");
    const QString self = ListTypeEditingTr(copy ? "Cannot copy into self" : "Cannot move into self");
    if (first.Parent() != last.Parent())
        return siblings;
    const ListTypeEditingTree tree(list);
    const ListTypeEditingNode& a = tree.Find(first);
    const ListTypeEditingNode& b = tree.Find(last);
    const ListTypeEditingNode& t = tree.Find(target);
    if (a.Parent() != b.Parent())
        return siblings;
    ListTypeEditingGroup& parent = *a.Parent();
    const int lo = std::min(parent.Ordinal(a), parent.Ordinal(b));
    const int hi = std::max(parent.Ordinal(a), parent.Ordinal(b));
    const XkNamedObject* targetParent = target.Parent();
    for (int i = lo; i <= hi; ++i) {
        const XkNamedObject* object = parent.At(i)->Object();
        if (object && targetParent && (object == targetParent || object->IsAncestorOf(*targetParent)))
            return self;
    }
    // A move needs its target outside the range: a place inside it would
    // put the range into itself. Before the first or after the last of the
    // range leaves everything where it is, which is allowed.
    if (!copy && t.Parent() == &parent) {
        const int p = parent.Ordinal(t) + (before ? 0 : 1);
        if (p > lo && p <= hi)
            return self;
    }
    return {};
}
} // namespace

// ---- The edits -----------------------------------------------------------------------------

XkListType::EditReport XkListType::InsertElementFirst(XkNamedObject& type) const
{
    const ListTypeEditingTree tree(*this);
    auto element = std::make_shared<ListTypeEditingElement>();
    tree.Root().InsertAt(0, element);
    element->CreateDummyName(tree.Language(type));
    tree.SetDefinition(type);
    // Level 0 here, although an element under the root otherwise reports 1.
    return { 0, 0, 1 };
}

XkListType::EditReport XkListType::InsertElement(const XkNamedObject& reference, bool before) const
{
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    ListTypeEditingNode& node = tree.Find(reference);
    ListTypeEditingGroup& parent = *node.Parent();
    auto element = std::make_shared<ListTypeEditingElement>();
    parent.InsertAt(parent.Ordinal(node) + (before ? 0 : 1), element);
    element->CreateDummyName(tree.Language(type));
    tree.SetDefinition(type);
    return ListTypeEditingReport(*element, 1);
}

XkListType::EditReport XkListType::RemoveObjects(const XkNamedObject& first, const XkNamedObject& last) const
{
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    const ListTypeEditingRange range = ListTypeEditingSiblings(tree, first, last, "Removed objects must be siblings");
    const ListTypeEditingNode& firstNode = *range.parent->At(range.lo);
    EditReport report = ListTypeEditingReport(firstNode, 0);
    for (int i = range.hi; i >= range.lo; --i)
        range.parent->RemoveAt(i);
    ListTypeEditingDropEmpty(range.parent);
    tree.SetDefinition(type);

    // The count is what now stands at the reported place.
    unsigned counter = 0;
    unsigned depth = 0;
    ListTypeEditingNode* leaf = tree.Root().FindLeafNode(report.index, counter, depth);
    if (leaf) {
        const ListTypeEditingNode* node = leaf;
        while (node->Level() > report.level && node->Parent())
            node = node->Parent();
        report.count = node->LeafElementCount();
    }
    return report;
}

XkListType::EditReport XkListType::MoveObjects(
    const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target, bool before) const
{
    const QString refusal = ListTypeEditingRefusal(*this, first, last, target, before, false);
    if (!refusal.isEmpty())
        throw XkUserException(refusal);
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    const ListTypeEditingRange range = ListTypeEditingSiblings(tree, first, last, "Moved objects must be siblings");
    ListTypeEditingNode& targetNode = tree.Find(target);
    ListTypeEditingGroup& source = *range.parent;
    ListTypeEditingGroup& destination = *targetNode.Parent();
    const int n = range.hi - range.lo + 1;
    const int p = destination.Ordinal(targetNode) + (before ? 0 : 1);

    std::vector<ListTypeEditingGroup::Child> moved;
    for (int i = range.lo; i <= range.hi; ++i)
        moved.push_back(source.At(i));
    for (int i = 0; i < n; ++i)
        destination.InsertAt(p + i, moved.at(size_t(i)));
    int start = range.lo;
    if (&source == &destination && p <= range.lo)
        start = range.hi + 1;
    for (int i = start + n - 1; i >= start; --i)
        source.RemoveAt(i);
    ListTypeEditingDropEmpty(&source);

    unsigned count = 0;
    for (const ListTypeEditingGroup::Child& node : moved) {
        node->SetNames(destination.EnsureUniqueName(node->Names(), node.get()));
        count += node->LeafElementCount();
    }
    tree.SetDefinition(type);
    return ListTypeEditingReport(*moved.front(), count);
}

XkListType::EditReport XkListType::CopyObjects(
    const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target, bool before) const
{
    const QString refusal = ListTypeEditingRefusal(*this, first, last, target, before, true);
    if (!refusal.isEmpty())
        throw XkUserException(refusal);
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    const ListTypeEditingRange range = ListTypeEditingSiblings(tree, first, last, "Copied objects must be siblings");
    ListTypeEditingNode& targetNode = tree.Find(target);
    ListTypeEditingGroup& destination = *targetNode.Parent();
    const int p = destination.Ordinal(targetNode) + (before ? 0 : 1);
    // The sources are taken before the copies go in, which may shift them.
    std::vector<ListTypeEditingGroup::Child> sources;
    for (int i = range.lo; i <= range.hi; ++i)
        sources.push_back(range.parent->At(i));
    unsigned count = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        ListTypeEditingGroup::Child copy = sources.at(i)->Clone(destination);
        copy->SetNames(destination.EnsureUniqueName(sources.at(i)->Names(), nullptr));
        destination.InsertAt(p + int(i), copy);
        count += copy->LeafElementCount();
    }
    tree.SetDefinition(type);
    return ListTypeEditingReport(*destination.At(p), count);
}

XkListType::EditReport XkListType::GroupObjects(const XkNamedObject& first, const XkNamedObject& last) const
{
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    const ListTypeEditingRange range = ListTypeEditingSiblings(tree, first, last, "Grouped objects must be siblings");
    auto group = std::make_shared<ListTypeEditingGroup>();
    for (int i = range.lo; i <= range.hi; ++i)
        group->Append(range.parent->At(i));
    for (int i = range.hi; i >= range.lo; --i)
        range.parent->RemoveAt(i);
    range.parent->InsertAt(range.lo, group);
    group->CreateDummyName(tree.Language(type));
    tree.SetDefinition(type);
    return ListTypeEditingReport(*group, group->LeafElementCount());
}

XkListType::EditReport XkListType::Ungroup(const XkNamedObject& groupType) const
{
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    ListTypeEditingNode& node = tree.Find(groupType);
    if (node.IsLeaf())
        throw XkSystemException(QStringLiteral("Ungroup: %1 is no group").arg(groupType.DebugName()));
    auto& group = static_cast<ListTypeEditingGroup&>(node);
    ListTypeEditingGroup& parent = *group.Parent();
    const int a = parent.Ordinal(group);
    const ListTypeEditingGroup::Child held = parent.At(a);
    parent.RemoveAt(a);
    unsigned count = 0;
    for (int i = 0; i < group.Count(); ++i) {
        parent.InsertAt(a + i, group.At(i));
        count += group.At(i)->LeafElementCount();
    }
    tree.SetDefinition(type);
    // A group without children leaves whatever followed it at its place.
    if (a >= parent.Count())
        return { parent.Level() + 1, parent.LeafIndex() + parent.LeafElementCount(), 0 };
    return ListTypeEditingReport(*parent.At(a), count);
}

XkListType::EditReport XkListType::DuplicateGroup(const XkNamedObject& groupType) const
{
    XkNamedObject& type = ListTypeEditingDefiningType(*this);
    const ListTypeEditingTree tree(*this);
    ListTypeEditingNode& group = tree.Find(groupType);
    if (group.IsLeaf())
        throw XkSystemException(QStringLiteral("DuplicateGroup: %1 is no group").arg(groupType.DebugName()));
    ListTypeEditingGroup& parent = *group.Parent();
    const int a = parent.Ordinal(group);
    ListTypeEditingGroup::Child clone = group.Clone(parent);
    clone->SetNames(parent.EnsureUniqueName(group.Names(), clone.get()));
    parent.InsertAt(a + 1, clone);
    tree.SetDefinition(type);
    return ListTypeEditingReport(*clone, clone->LeafElementCount());
}

// ---- The checks ----------------------------------------------------------------------------

bool XkListType::CanRemoveObjects(const XkNamedObject& first, const XkNamedObject& last) const
{
    return first.Parent() == last.Parent();
}

bool XkListType::CanMoveObjects(const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target,
    bool before, QString& reason) const
{
    const QString refusal = ListTypeEditingRefusal(*this, first, last, target, before, false);
    if (refusal.isEmpty())
        return true;
    reason = refusal;
    return false;
}

bool XkListType::CanCopyObjects(const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target,
    bool before, QString& reason) const
{
    const QString refusal = ListTypeEditingRefusal(*this, first, last, target, before, true);
    if (refusal.isEmpty())
        return true;
    reason = refusal;
    return false;
}

// ---- Positions in another type -------------------------------------------------------------

void XkListType::ElementPositionsInOther(const XkType& other, QVector<int>& positions) const
{
    for (int i = std::min(Cardinality(), int(positions.size())) - 1; i >= 0; --i)
        positions[i] = other.Ordinal(XkEnumeration(i));
}
