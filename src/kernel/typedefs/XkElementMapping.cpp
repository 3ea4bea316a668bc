// XkElementMapping and XkListObjectFinder: candidates of old elements per
// new position, their priorities, the position maps, renames in place, and
// the name lookups that find the candidates.
#include "kernel/typedefs/XkElementMapping.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkNameString.h"
#include "kernel/types/XkType.h"

#include <QDebug>

namespace {
// No list has more positions; an ordinal beyond it is a stale one.
constexpr int c_ElementMappingMaxPositions = 4000000;

bool ElementMappingListed(const XkNamedObject& object)
{
    const int kind = object.ObjectType();
    return kind == XkNamedObject::ElementObject || kind == XkNamedObject::ComponentObject
        || kind == XkNamedObject::SubmodelObject;
}

// Objects on their way out are never matched.
bool ElementMappingDying(const XkNamedObject& object)
{
    const int queue = object.ObjectListIdx();
    return object.InDeleteSet() || queue == LaterDestructionList || queue == LaterScenarioDestructionList;
}
} // namespace

// ---- XkElementMapping ----------------------------------------------------------------

XkElementMapping::XkElementMapping(const XkType* oldList)
    : m_OldList(oldList)
{
    if (oldList)
        m_Old.resize(std::size_t(std::max(0, oldList->Cardinality())));
}

XkElementMapping::~XkElementMapping() = default;

void XkElementMapping::GrowNew(int position, const XkToken& token)
{
    while (int(m_New.size()) < position)
        m_New.emplace_back();
    if (int(m_New.size()) == position) {
        m_New.emplace_back();
        m_New.back().token = token;
    }
}

void XkElementMapping::Register(
    const XkToken& token, int position, int oldOrdinal, XkNamedObject* element, bool sameParent, bool sameLanguage)
{
    if (position < 0 || oldOrdinal < 0 || position > c_ElementMappingMaxPositions
        || oldOrdinal > std::max(OldCount(), position) + c_ElementMappingMaxPositions)
        return;
    while (OldCount() <= oldOrdinal)
        m_Old.emplace_back();
    GrowNew(position, token);
    m_Nodes.push_back(std::make_unique<Node>(Node { oldOrdinal, position, sameParent, sameLanguage }));
    Node* node = m_Nodes.back().get();
    m_Old[std::size_t(oldOrdinal)].element = element;
    m_Old[std::size_t(oldOrdinal)].nodes.append(node);
    m_New[std::size_t(position)].nodes.append(node);
}

void XkElementMapping::RegisterToken(int position, const XkToken& token)
{
    if (position >= 0 && position <= c_ElementMappingMaxPositions)
        GrowNew(position, token);
}

void XkElementMapping::Unlink(Node* node)
{
    m_Old[std::size_t(node->oldOrdinal)].nodes.removeOne(node);
    m_New[std::size_t(node->position)].nodes.removeOne(node);
}

void XkElementMapping::Prioritize(int priority)
{
    for (OldHeader& header : m_Old) {
        Node* winner = nullptr;
        for (Node* node : std::as_const(header.nodes)) {
            if (node->Priority() == priority) {
                winner = node;
                break;
            }
        }
        if (!winner)
            continue;
        const QList<Node*> sameOrdinal = header.nodes;
        for (Node* node : sameOrdinal) {
            if (node != winner)
                Unlink(node);
        }
        const QList<Node*> samePosition = m_New[std::size_t(winner->position)].nodes;
        for (Node* node : samePosition) {
            if (node != winner)
                Unlink(node);
        }
    }
}

void XkElementMapping::Prioritize(QVector<int>& oldToNew, QVector<int>& newToOld)
{
    if (m_OldList) {
        for (int priority = 3; priority >= 0; --priority)
            Prioritize(priority);
    }
    oldToNew.fill(-1, OldCount());
    newToOld.fill(-1, NewCount());
    for (int position = 0; position < NewCount(); ++position) {
        const NewHeader& header = m_New[std::size_t(position)];
        if (!header.nodes.isEmpty())
            newToOld[position] = header.nodes.first()->oldOrdinal;
    }
    for (int ordinal = 0; ordinal < OldCount(); ++ordinal) {
        const OldHeader& header = m_Old[std::size_t(ordinal)];
        if (!header.nodes.isEmpty())
            oldToNew[ordinal] = header.nodes.first()->position;
    }
}

XkNamedObject* XkElementMapping::MatchedElement(int position) const
{
    const NewHeader& header = m_New[std::size_t(position)];
    if (header.nodes.isEmpty())
        return nullptr;
    return m_Old[std::size_t(header.nodes.first()->oldOrdinal)].element;
}

XkNamedObject* XkElementMapping::ElementPtr(int position) const
{
    if (position < 0 || position >= NewCount())
        return nullptr;
    XkNamedObject* matched = MatchedElement(position);
    const XkToken& token = m_New[std::size_t(position)].token;
    if (token.Type() == XkToken::NameToken && ElementMappingListed(token.Rep()->Object()))
        return &token.Rep()->Object();
    if (token.Type() == XkToken::UnknownNameToken)
        return matched && matched->Names() == TokenNames(token) ? matched : nullptr;
    return matched;
}

bool XkElementMapping::PotentialRename() const
{
    bool rename = false;
    for (int position = NewCount() - 1; position >= 0; --position) {
        const NewHeader& header = m_New[std::size_t(position)];
        const bool newName = header.token.Type() == XkToken::UnknownNameToken;
        if (!header.nodes.isEmpty()) {
            if (header.nodes.first()->oldOrdinal != position)
                return false;
            if (!rename && newName) {
                const XkNamedObject* element = m_Old[std::size_t(position)].element;
                rename = !element || element->Names() != TokenNames(header.token);
            }
        } else if (newName) {
            rename = true;
        }
    }
    return rename;
}

void XkElementMapping::PerformRename(QSet<XkNamedObject*>& conflicts) const
{
    if (!m_OldList)
        return;
    for (int position = NewCount() - 1; position >= 0; --position) {
        const XkToken& token = m_New[std::size_t(position)].token;
        if (token.Type() != XkToken::UnknownNameToken)
            continue;
        if (XkNamedObject* element = const_cast<XkNamedObject*>(m_OldList->ElementPtrAt(position)))
            SetNamesAllowConflict(*element, TokenNames(token), conflicts);
    }
}

XkObjectNameList XkElementMapping::TokenNames(const XkToken& token)
{
    if (token.Type() != XkToken::UnknownNameToken)
        return XkObjectNameList();
    return XkObjectNameList(token.Rep()->Names());
}

void XkElementMapping::SetNamesAllowConflict(
    XkNamedObject& object, const XkObjectNameList& names, QSet<XkNamedObject*>& conflicts)
{
    if (object.Names() == names)
        return;
    conflicts.insert(&object);
    object.SetNames(names, AllowNameConflict);
}

// ---- XkListObjectFinder ----------------------------------------------------------------

XkListObjectFinder::XkListObjectFinder(const XkNamedObject& definer, const XkNamedObject* expectedParent,
    const XkToken& token, XkElementMapping& mapping, int position, bool lookingForType)
    : m_Definer(definer)
    , m_ExpectedParent(expectedParent)
    , m_Token(token)
    , m_Mapping(mapping)
    , m_Position(position)
    , m_LookingForType(lookingForType)
{ }

void XkListObjectFinder::Find()
{
    const XkToken::TokenType kind = m_Token.Type();
    if (kind == XkToken::NameToken) {
        XkNamedObject& object = m_Token.Rep()->Object();
        if (object.ObjectType() == XkNamedObject::TypeObject && m_LookingForType) {
            // A direct reference is the best match there is.
            m_Slots[3] = &object;
            m_Counts[3] = 1;
            return;
        }
        if (object.ObjectType() == XkNamedObject::ElementObject) {
            const int ordinal = int(object.Ordinal());
            if (ordinal < 0 || ordinal >= m_Mapping.OldCount()) {
                qDebug("%s - element outside the list", "XkListObjectFinder::Find");
                return;
            }
        }
        const bool restrict = m_Token.Rep()->HasFlag(XkToken::RToken::c_FullNames);
        bool first = true;
        for (const XkObjectNameAndForm& name : object.Names()) {
            Find(name.Name(), first ? restrict : true);
            first = false;
        }
    } else if (kind == XkToken::UnknownNameToken) {
        Find(m_Token.Rep()->Names(), m_Token.Rep()->HasFlag(XkToken::RToken::c_Prefixed));
    }
}

void XkListObjectFinder::Find(const QList<XkObjectNames>& names, bool restrict)
{
    bool first = true;
    for (const XkObjectNames& set : names) {
        Find(set, first ? restrict : true);
        first = false;
    }
}

void XkListObjectFinder::Find(const XkObjectNames& names, bool restrict)
{
    if (!names.LanguagePtr())
        return;
    for (int form = NameForm; form < XkObjectNames::c_FormCount; ++form) {
        const QString& text = names.Text(XkNameForm(form));
        if (!text.isEmpty())
            Find(XkObjectName(names.Language(), text), restrict);
    }
}

void XkListObjectFinder::Find(const XkObjectName& name, bool restrict)
{
    const XkModel* model = m_Definer.Model();
    if (!model)
        return;
    const XkSymbolTable::Objects& index = model->SymbolTable().NameIndex();
    const QString& text = name.Text();
    const XkType* listType = m_Definer.ObjectType() == XkNamedObject::TypeObject
        ? static_cast<const XkNamedType&>(m_Definer).TypePtr()
        : nullptr;
    for (auto it = index.Find(text); it != index.end() && XkNameString::Eq(it->first, text); ++it) {
        XkNamedObject* object = it->second.object;
        if (!object || ElementMappingDying(*object))
            continue;
        const bool sameLanguage = it->second.language == name.LanguagePtr();
        if (restrict && !sameLanguage)
            continue;
        const bool sameParent = object->Parent() == m_ExpectedParent;
        const int matchClass = (sameParent ? 2 : 0) + (sameLanguage ? 1 : 0);
        if (m_LookingForType) {
            if (object->ObjectType() != XkNamedObject::TypeObject || !listType)
                continue;
            const XkType* type = static_cast<const XkNamedType*>(object)->TypePtr();
            if (!type || type->Base() != listType)
                continue;
            if (m_Slots[matchClass] != object) {
                m_Slots[matchClass] = object;
                ++m_Counts[matchClass];
            }
        } else if (object->ObjectType() == XkNamedObject::ElementObject && object->ListDefinerPtr() == &m_Definer) {
            const XkEnumeration ordinal = object->Ordinal();
            m_Mapping.Register(
                m_Token, m_Position, ordinal.IsSpecial() ? m_Position : int(ordinal), object, sameParent, sameLanguage);
        }
    }
}

XkNamedObject* XkListObjectFinder::SelectType(unsigned& priority) const
{
    priority = 0;
    if (m_Counts[3] == 1) {
        priority = 4;
        return m_Slots[3];
    }
    for (int matchClass = 2; matchClass >= 0; --matchClass) {
        if (m_Counts[matchClass] == 0)
            continue;
        if (m_Counts[matchClass] > 1)
            return nullptr;
        priority = unsigned(matchClass) + 1;
        return m_Slots[matchClass];
    }
    return nullptr;
}
