// XkElementListType, XkObjectListType and XkLevelInListType: levels, the
// build of a grouped list's hierarchy, and the detaching and marking of
// their elements.
#include "kernel/typedefs/XkElementListType.h"

#include "foundation/XkSerializable.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkListSubrangeType.h"

namespace {
// The group whose range of leaves is open at one level of the build, and
// the index of its first leaf.
struct ElementListTypeSubrangeNode
{
    XkNamedObject* group = nullptr;
    int firstLeaf = 0;
};

// Two level lists with the very same entries in the same order.
bool ElementListTypeSameEntries(const XkListType& a, const XkListType& b)
{
    return a.GetElements().Vector() == b.GetElements().Vector();
}
} // namespace

// ---- XkElementListType --------------------------------------------------------------

XkElementListType::XkElementListType(XkNamedObject* leftHandSide, int count)
    : XkListType(count)
    , m_LeftHandSide(leftHandSide)
{ }

XkElementListType::~XkElementListType() = default;

XkPtr<XkListType> XkElementListType::Create() const
{
    return XkPtr<XkListType>(new XkElementListType(m_LeftHandSide));
}

void XkElementListType::ClearLevelTypes()
{
    m_LevelTypes.clear();
}

void XkElementListType::AppendLevelType(XkLevelInListType& levelType)
{
    m_LevelTypes.append(XkConstPtr<XkLevelInListType>(&levelType));
}

int XkElementListType::Levels() const
{
    return Cardinality() == 0 ? 0 : int(m_LevelTypes.size()) + 1;
}

const XkType* XkElementListType::LevelPtr(unsigned level) const
{
    if (level < unsigned(m_LevelTypes.size()))
        return m_LevelTypes.at(int(level)).Get();
    return level == unsigned(m_LevelTypes.size()) ? this : nullptr;
}

XkType* XkElementListType::LevelPtr(unsigned level)
{
    return const_cast<XkType*>(std::as_const(*this).LevelPtr(level));
}

// Outside undo, redo and rollback the detached elements go with the change;
// during them the undo units keep the elements alive.
void XkElementListType::DetachElements(XkDefinition&) const
{
    bool decided = false;
    bool deleteLater = false;
    for (int i = 0; i < Cardinality(); ++i) {
        XkNamedObject* entry = GetElements().At(i);
        if (!entry)
            continue;
        if (!decided) {
            const XkModel* model = entry->Model();
            deleteLater = model && model->UndoManager().Mode() == XkUndoManager::Normal;
            decided = true;
        }
        entry->Detach();
        if (deleteLater)
            entry->DeleteLater();
    }
}

// Leaves are visited in order. Each leaf ends the groups open at its own
// level and below, and opens (or continues) the chain of groups above it;
// a group's range closes when a leaf outside it arrives or the list ends.
void XkElementListType::BuildListHierarchy()
{
    QVector<XkPtr<XkLevelInListType>> levelTypes;
    QVector<ElementListTypeSubrangeNode> nodes;
    auto close = [this](ElementListTypeSubrangeNode& node, int end) {
        if (!node.group)
            return;
        XkPtr<XkListSubrangeType> range(new XkListSubrangeType(*this, node.firstLeaf, end - node.firstLeaf, nullptr));
        // During a load from outside, a group whose run keeps its elements
        // keeps its run. (A run or level that does change is not yet
        // announced to the type's clients: they have no notification yet.)
        if (XkSerializable::c_LoadingExternal) {
            const XkType* old = node.group->ListSubrangeTypePtr();
            if (old && old->HasSameElements(*range)) {
                node.group = nullptr;
                return;
            }
        }
        node.group->SetListType(*range);
        node.group = nullptr;
    };

    const int count = Cardinality();
    for (int i = 0; i < count; ++i) {
        XkNamedObject* leaf = GetElements().At(i);
        if (!leaf)
            continue;
        const int depth = leaf->LevelInList();
        while (levelTypes.size() < depth) {
            levelTypes.append(
                XkPtr<XkLevelInListType>(new XkLevelInListType(*this, unsigned(levelTypes.size()), m_LeftHandSide)));
            nodes.append(ElementListTypeSubrangeNode());
        }
        for (int j = depth; j < nodes.size(); ++j)
            close(nodes[j], i);
        XkNamedObject* group = leaf->Parent();
        for (int j = depth - 1; j >= 0 && group; --j) {
            XkListType::Elements& groups = levelTypes[j]->EditElements();
            if (groups.IsEmpty() || groups.At(groups.Count() - 1) != group) {
                groups.Append(*group);
                group->SetLevelInList(unsigned(j));
            }
            if (nodes[j].group != group) {
                close(nodes[j], i);
                nodes[j] = { group, i };
            }
            group = group->Parent();
        }
    }
    for (int j = int(nodes.size()) - 1; j >= 0; --j)
        close(nodes[j], count);

    QVector<XkConstPtr<XkLevelInListType>> newLevelTypes;
    newLevelTypes.reserve(levelTypes.size());
    for (int j = 0; j < levelTypes.size(); ++j) {
        // A load from outside keeps an unchanged level object, so that
        // whatever refers to it stays valid.
        if (XkSerializable::c_LoadingExternal && j < m_LevelTypes.size()
            && ElementListTypeSameEntries(*m_LevelTypes.at(j), *levelTypes.at(j)))
            newLevelTypes.append(m_LevelTypes.at(j));
        else
            newLevelTypes.append(XkConstPtr<XkLevelInListType>(levelTypes.at(j).Get()));
    }
    m_LevelTypes = newLevelTypes;
}

// ---- XkObjectListType ------------------------------------------------------------------

XkObjectListType::XkObjectListType(XkNamedObject* leftHandSide, int count)
    : XkElementListType(leftHandSide, count)
{ }

XkPtr<XkListType> XkObjectListType::Create() const
{
    return XkPtr<XkListType>(new XkObjectListType(m_LeftHandSide));
}

const XkNamedObject* XkObjectListType::AncestorPtr() const
{
    if (Cardinality() == 0)
        return m_LeftHandSide;
    const XkNamedObject* first
        = LevelTypes().isEmpty() ? GetElements().At(0) : LevelTypes().first()->GetElements().At(0);
    return first ? first->Parent() : nullptr;
}

XkNamedObject* XkObjectListType::AncestorPtr()
{
    return const_cast<XkNamedObject*>(std::as_const(*this).AncestorPtr());
}

// Components and submodels outlive the list: they are only detached, the
// entries first, then the groups, each from the last.
void XkObjectListType::DetachElements(XkDefinition& definition) const
{
    for (int i = Cardinality() - 1; i >= 0; --i) {
        XkNamedObject* entry = GetElements().At(i);
        if (!entry)
            continue;
        entry->Detach();
        if (definition.DirtyCount() != 0) {
            if (XkDefinition* own = entry->DefinitionPtr())
                own->BecomeClean(XkDefinition::DefinitionChanged);
        }
    }
    for (int level = int(LevelTypes().size()) - 1; level >= 0; --level) {
        const XkListType::Elements& groups = LevelTypes().at(level)->GetElements();
        for (int i = groups.Count() - 1; i >= 0; --i) {
            if (XkNamedObject* group = groups.At(i))
                group->Detach();
        }
    }
}

template <class Mark> void XkObjectListType::MarkElementsSparingQueued(Mark mark) const
{
    // The propagation guard of a queued entry's definition makes the marks
    // of the other entries pass over it.
    class Guards
    {
    public:
        ~Guards()
        {
            for (XkDefinition* definition : m_Definitions)
                definition->SetFlag(XkDefinition::Propagating, false);
        }
        void Set(XkDefinition& definition)
        {
            definition.SetFlag(XkDefinition::Propagating, true);
            m_Definitions.append(&definition);
        }

    private:
        QVector<XkDefinition*> m_Definitions;
    } guards;

    auto queued = [](const XkNamedObject& entry) { return entry.ObjectListIdx() == CompilationList; };
    for (int i = Cardinality() - 1; i >= 0; --i) {
        XkNamedObject* entry = GetElements().At(i);
        XkDefinition* definition = entry ? entry->DefinitionPtr() : nullptr;
        if (definition && queued(*entry) && !definition->TestFlag(XkDefinition::Propagating))
            guards.Set(*definition);
    }
    for (int i = Cardinality() - 1; i >= 0; --i) {
        XkNamedObject* entry = GetElements().At(i);
        XkDefinition* definition = entry ? entry->DefinitionPtr() : nullptr;
        if (definition && !queued(*entry))
            mark(*definition);
    }
}

void XkObjectListType::MakeElementsDirty() const
{
    MarkElementsSparingQueued([](XkDefinition& definition) { definition.BecomeDirty(); });
}

void XkObjectListType::MakeElementsClean(unsigned flags) const
{
    MarkElementsSparingQueued([flags](XkDefinition& definition) { definition.BecomeClean(flags); });
}

// ---- XkLevelInListType --------------------------------------------------------------------

XkLevelInListType::XkLevelInListType(
    const XkElementListType& toplevel, unsigned level, XkNamedObject* leftHandSide, int count)
    : XkListType(count)
    , m_Toplevel(&toplevel)
    , m_Level(level)
    , m_LeftHandSide(leftHandSide)
{ }

const XkNamedObject* XkLevelInListType::AncestorPtr() const
{
    return m_Toplevel->AncestorPtr();
}

XkNamedObject* XkLevelInListType::AncestorPtr()
{
    return const_cast<XkNamedObject*>(m_Toplevel->AncestorPtr());
}

const XkType* XkLevelInListType::Toplevel() const
{
    return m_Toplevel;
}

const XkType* XkLevelInListType::LevelPtr(unsigned level) const
{
    return m_Toplevel->LevelPtr(level);
}

XkType* XkLevelInListType::LevelPtr(unsigned level)
{
    return const_cast<XkType*>(m_Toplevel->LevelPtr(level));
}

void XkLevelInListType::ValueDimTokens(XkTokenlist& tokens, const XkTokenlist::Space& space) const
{
    tokens.Add(XkToken(space, XkToken::Word, QStringLiteral("level")));
    tokens.AddLeftPar(XkTokenlist::Space::NoSpace());
    tokens.Add(XkTokenlist::Space::NoSpace(), XkInteger(int(m_Level) + 1));
    tokens.AddListSep(XkTokenlist::Space::NoSpace());
    if (m_LeftHandSide)
        tokens.Add(XkTokenlist::Space::OneSpace(), *m_LeftHandSide, true);
    tokens.AddRightPar(XkTokenlist::Space::NoSpace());
}

void XkLevelInListType::InputTypeTokens(XkTokenlist& tokens, const XkTokenlist::Space& space) const
{
    ValueDimTokens(tokens, space);
}

XkConstPtr<XkType> XkLevelInListType::CreateExpanded(int position, int count, const QByteArray&) const
{
    auto* expanded = new XkLevelInListType(*m_Toplevel, m_Level, m_LeftHandSide);
    XkConstPtr<XkType> result = expanded;
    expanded->TakeElements(ExpandedElements(position, count));
    return result;
}

XkConstPtr<XkType> XkLevelInListType::CreateContracted(int position, int count, QByteArray&) const
{
    auto* contracted = new XkLevelInListType(*m_Toplevel, m_Level, m_LeftHandSide);
    XkConstPtr<XkType> result = contracted;
    contracted->TakeElements(ContractedElements(position, count));
    return result;
}
