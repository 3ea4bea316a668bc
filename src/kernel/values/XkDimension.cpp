// XkDimension: keys, counts and names of one axis, its used keys and its
// key iterators.
#include "kernel/values/XkDimension.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QtDebug>

namespace {
// The object kind of an index of the model.
constexpr int c_IndexObjectKind = 9;

bool IsStageCategory(XkTypeCategory category)
{
    return (int(category) & 2) != 0;
}

// The dimension operators "<=" (sparse) and "==" (identity). The token list
// does not offer them yet; until it does, the operator is left out and only
// the type is written.
template <class List> void AddLessOrEqual(List& tokens, const XkToken::WhiteSpaceAndAttrib& space)
{
    if constexpr (requires { tokens.AddLessOrEqual(space); })
        tokens.AddLessOrEqual(space);
}

template <class List> void AddIdentical(List& tokens, const XkToken::WhiteSpaceAndAttrib& space)
{
    if constexpr (requires { tokens.AddIdentical(space); })
        tokens.AddIdentical(space);
}
} // namespace

// ---- Used keys: handle ------------------------------------------------------

XkDimension::UsedSparseKeys::UsedSparseKeys(bool make)
    : m_Rep(make ? new RUsedSparseKeys : nullptr)
{ }

XkDimension::UsedSparseKeys::UsedSparseKeys(const UsedSparseKeys& other) = default;
XkDimension::UsedSparseKeys& XkDimension::UsedSparseKeys::operator=(const UsedSparseKeys& other) = default;
XkDimension::UsedSparseKeys::~UsedSparseKeys() = default;

void XkDimension::UsedSparseKeys::Create()
{
    m_Rep = new RUsedSparseKeys;
}

XkDimension::UsedSparseKeys::RUsedSparseKeys& XkDimension::UsedSparseKeys::Unshared()
{
    if (m_Rep->RefCount() >= 2)
        m_Rep = m_Rep->Clone();
    return *m_Rep;
}

// ---- Used keys: representation ---------------------------------------------

using RUsedSparseKeys = XkDimension::UsedSparseKeys::RUsedSparseKeys;

RUsedSparseKeys::RUsedSparseKeys() = default;

RUsedSparseKeys::RUsedSparseKeys(const RUsedSparseKeys& other)
    : XkShared<RUsedSparseKeys>(other)
    , m_CompactCount(other.m_CompactCount)
    , m_Keys(other.m_Keys)
    , m_KeysAsType(other.m_KeysAsType)
    , m_OrdinalsDirty(other.m_OrdinalsDirty)
{ }

RUsedSparseKeys::~RUsedSparseKeys() = default;

XkPtr<RUsedSparseKeys> RUsedSparseKeys::Clone() const
{
    return XkPtr<RUsedSparseKeys>(new RUsedSparseKeys(*this));
}

void RUsedSparseKeys::KeySetChanged()
{
    m_KeysAsType = nullptr;
    m_KeysAsVector.clear();
    m_OrdinalsDirty = true;
}

void RUsedSparseKeys::Insert(const XkValueElement& key)
{
    KeyInfo& info = m_Keys[key];
    if (info.useCount++ == 0)
        KeySetChanged();
}

void RUsedSparseKeys::Remove(const XkValueElement& key)
{
    const auto found = m_Keys.find(key);
    if (found == m_Keys.end())
        return;
    if (--found->second.useCount > 0)
        return;
    m_Keys.erase(found);
    KeySetChanged();
}

void RUsedSparseKeys::Clear(unsigned compactCount)
{
    m_Keys.clear();
    m_CompactCount = int(compactCount);
    KeySetChanged();
}

int RUsedSparseKeys::Ordinal(const XkValueElement& key) const
{
    if (m_OrdinalsDirty)
        UpdateOrdinals();
    const auto found = m_Keys.find(key);
    return found == m_Keys.end() ? -1 : found->second.ordinal;
}

void RUsedSparseKeys::UpdateOrdinals() const
{
    m_OrdinalsDirty = false;
    int place = 0;
    for (const auto& [key, info] : m_Keys)
        info.ordinal = place++;
}

const XkValueElement& RUsedSparseKeys::KeyAt(int place) const
{
    CreateKeysAsVector();
    return m_KeysAsVector[size_t(place)]->first;
}

const XkType& RUsedSparseKeys::KeysAsType(const XkType& type) const
{
    if (m_KeysAsType.IsNull())
        CreateKeysAsType(type);
    return *m_KeysAsType;
}

void RUsedSparseKeys::CreateKeysAsType(const XkType& type) const
{
    XkConstPtr<XkType> subset = type.CreateSubset();
    // A new subset type receives its elements from its creator before
    // anyone else sees it.
    auto& building = const_cast<XkType&>(*subset);
    for (const auto& entry : m_Keys)
        building.Insert(entry.first);
    m_KeysAsType = subset;
}

void RUsedSparseKeys::CreateKeysAsVector() const
{
    if (m_KeysAsVector.size() == m_Keys.size())
        return;
    m_KeysAsVector.clear();
    m_KeysAsVector.reserve(m_Keys.size());
    for (auto entry = m_Keys.cbegin(); entry != m_Keys.cend(); ++entry)
        m_KeysAsVector.push_back(entry);
}

bool RUsedSparseKeys::operator==(const RUsedSparseKeys& other) const
{
    if (m_Keys.size() != other.m_Keys.size())
        return false;
    for (auto a = m_Keys.cbegin(), b = other.m_Keys.cbegin(); a != m_Keys.cend(); ++a, ++b) {
        if (!(*a->first == *b->first))
            return false;
    }
    return true;
}

template <class NewPosition> void RUsedSparseKeys::Renumber(const XkType& type, NewPosition newPosition)
{
    KeyMap renumbered;
    for (const auto& [key, info] : m_Keys) {
        const int oldPosition = type.Ordinal(key);
        const int position = newPosition(oldPosition);
        renumbered.emplace(position == oldPosition ? key : type.CreateElement(position), info);
    }
    m_Keys.swap(renumbered);
    KeySetChanged();
}

void RUsedSparseKeys::AdjustInsert(const XkType& type, int position, int count)
{
    Renumber(type, [=](int o) { return o < position ? o : o + count; });
}

void RUsedSparseKeys::AdjustDelete(const XkType& type, int position, int count)
{
    Renumber(type, [=](int o) { return o >= position + count ? o - count : o; });
}

void RUsedSparseKeys::AdjustMove(const XkType& type, int position, int fromPosition, int count)
{
    Renumber(type, [=](int o) {
        if (o < position || o >= fromPosition + count)
            return o;
        if (o < fromPosition)
            return o + count;
        return o + (position - fromPosition);
    });
}

// ---- Iterators --------------------------------------------------------------

XkDimension::CompactKeyIterator::CompactKeyIterator(const XkType& type)
    : m_Type(&type)
    , m_Count(type.Cardinality())
{ }

XkValue XkDimension::CompactKeyIterator::operator*() const
{
    return (*m_Type)[unsigned(m_Position)];
}

XkReal XkDimension::CompactKeyIterator::Real() const
{
    return m_Type->RealAt(m_Position);
}

XkDimension::SparseKeyIterator::SparseKeyIterator(const XkType& keysAsType, const KeyMap& keys)
    : m_Type(&keysAsType)
    , m_Current(keys.cbegin())
    , m_End(keys.cend())
{ }

XkValue XkDimension::SparseKeyIterator::operator*() const
{
    return m_Type->CreateValue(m_Current->first);
}

XkReal XkDimension::SparseKeyIterator::Real() const
{
    return m_Current->first->Real();
}

// ---- Dimension: construction and identity ------------------------------------

XkDimension::XkDimension() = default;

XkDimension::XkDimension(const XkType& type, const XkNamedObject* namedObject, bool sparse)
    : m_Type(&type)
    , m_UsedKeys(sparse)
    , m_NamedObject(namedObject)
{ }

XkDimension::XkDimension(const XkDimension& other) = default;
XkDimension& XkDimension::operator=(const XkDimension& other) = default;
XkDimension::~XkDimension() = default;

void XkDimension::SetSparse()
{
    m_UsedKeys.Create();
    m_Type = XkMixedType::NativeBase();
}

bool XkDimension::IsSparse() const
{
    return !m_UsedKeys.IsNull();
}

const XkDimension::UsedSparseKeys& XkDimension::UsedKeys() const
{
    return m_UsedKeys;
}

XkDimension::UsedSparseKeys& XkDimension::UsedKeys()
{
    return m_UsedKeys;
}

bool XkDimension::operator==(const XkDimension& other) const
{
    if (this == &other)
        return true;
    if (m_Stride != other.m_Stride || m_NamedObject != other.m_NamedObject)
        return false;
    if (m_Type.Get() != other.m_Type.Get() && (m_Type.IsNull() || other.m_Type.IsNull() || !(*m_Type == *other.m_Type)))
        return false;
    if (m_UsedKeys.Get() == other.m_UsedKeys.Get())
        return true;
    return !m_UsedKeys.IsNull() && !other.m_UsedKeys.IsNull() && *m_UsedKeys == *other.m_UsedKeys;
}

bool XkDimension::HasCompatibleType(const XkDimension& other) const
{
    return m_Type->Compatible(*other.m_Type);
}

bool XkDimension::HasSameElements(const XkDimension& other, bool asPoints) const
{
    if (this == &other)
        return true;
    XkConstPtr<XkType> mine(&UsedKeysAsType());
    XkConstPtr<XkType> theirs(&other.UsedKeysAsType());
    if (asPoints) {
        mine = mine->AsFixpoints();
        theirs = theirs->AsFixpoints();
    }
    return mine->HasSameElements(*theirs);
}

bool XkDimension::HasSameElementsAndType(const XkDimension& other) const
{
    if (this == &other)
        return true;
    if (IsSparse() && other.IsSparse()) {
        if (!UsedKeysAsType().HasSameElements(other.UsedKeysAsType()))
            return false;
    } else if (IsSparse() != other.IsSparse()) {
        // The sparse side must use every key of its type.
        const XkDimension& sparse = IsSparse() ? *this : other;
        if (!sparse.UsedKeysAsType().HasSameElements(sparse.Type()))
            return false;
    }
    return m_Type->HasSameElements(*other.m_Type);
}

bool XkDimension::IsStandardVector() const
{
    return !IsSparse() && m_Type->IsStandardVector();
}

bool XkDimension::IsStaged() const
{
    return !IsSparse() && IsStageCategory(m_Type->TypeCategory());
}

int XkDimension::Size() const
{
    return m_Type->Size() + 20 + (IsSparse() ? 53 : 8);
}

// ---- Keys, counts and positions ----------------------------------------------

bool XkDimension::UsesKeys(bool usedKeys) const
{
    return IsSparse() && (usedKeys || !m_Type->Countable());
}

int XkDimension::KeyCount() const
{
    return IsSparse() ? m_UsedKeys->KeyCount() : m_Type->Cardinality();
}

int XkDimension::KeyCountEx(bool usedKeys) const
{
    return UsesKeys(usedKeys) ? m_UsedKeys->KeyCount() : m_Type->Cardinality();
}

int XkDimension::CompactElementCount() const
{
    return IsSparse() ? m_UsedKeys->CompactCount() : m_Type->Cardinality();
}

XkValue XkDimension::operator[](unsigned position) const
{
    return IsSparse() ? m_Type->CreateValue(m_UsedKeys->KeyAt(int(position))) : (*m_Type)[position];
}

XkValue XkDimension::AtEx(int position, bool usedKeys) const
{
    return UsesKeys(usedKeys) ? m_Type->CreateValue(m_UsedKeys->KeyAt(position)) : (*m_Type)[unsigned(position)];
}

XkDimension::KeyIterator XkDimension::FirstKey(bool usedKeys) const
{
    if (UsesKeys(usedKeys))
        return KeyIterator(new SparseKeyIterator(UsedKeysAsType(), m_UsedKeys->Keys()));
    return KeyIterator(new CompactKeyIterator(*m_Type));
}

int XkDimension::Ordinal(const XkValue& key, bool usedKeys) const
{
    if (!UsesKeys(usedKeys))
        return m_Type->Ordinal(key);
    return key.IsNull() ? -1 : m_UsedKeys->Ordinal(key->ValueElement());
}

int XkDimension::Ordinal(const XkValueElement& key, bool usedKeys) const
{
    return UsesKeys(usedKeys) ? m_UsedKeys->Ordinal(key) : m_Type->Ordinal(key);
}

namespace {
XkReal OrdinalAsReal(int ordinal)
{
    return ordinal < 0 ? XkReal::Indefinite : XkReal(double(ordinal));
}
} // namespace

XkReal XkDimension::RealOrdinal(const XkValue& key, int mode, bool usedKeys) const
{
    if (UsesKeys(usedKeys))
        return OrdinalAsReal(Ordinal(key, true));
    return m_Type->RealOrdinalEx(key, mode, m_Type->Cardinality());
}

XkReal XkDimension::RealOrdinal(const XkValueElement& key, int mode, bool usedKeys) const
{
    if (UsesKeys(usedKeys))
        return OrdinalAsReal(m_UsedKeys->Ordinal(key));
    return m_Type->RealOrdinalEx(key, mode, m_Type->Cardinality());
}

XkReal XkDimension::RealOrdinalPoints(const XkValue& key, int mode, bool usedKeys) const
{
    if (UsesKeys(usedKeys))
        return OrdinalAsReal(Ordinal(key, true));
    return m_Type->RealOrdinalEx(key, mode, m_Type->PointCardinality());
}

XkReal XkDimension::RealOrdinalPoints(const XkValueElement& key, int mode, bool usedKeys) const
{
    if (UsesKeys(usedKeys))
        return OrdinalAsReal(m_UsedKeys->Ordinal(key));
    return m_Type->RealOrdinalEx(key, mode, m_Type->PointCardinality());
}

const XkType& XkDimension::UsedKeysAsType() const
{
    return IsSparse() ? m_UsedKeys->KeysAsType(*m_Type) : *m_Type;
}

// ---- Changes of the type -------------------------------------------------------

void XkDimension::UnlockStages()
{
    if (m_Type->TypeCategory() == LockedStages)
        m_Type = m_Type->AsStages();
}

void XkDimension::ContractDimension(unsigned position, unsigned count)
{
    QByteArray removed;
    m_Type = m_Type->CreateContracted(int(position), int(count), removed);
    qDebug("%s(%d,%d) new count = %d", "ContractDimension", int(position), int(count), m_Type->Cardinality());
}

void XkDimension::ExpandDimension(unsigned position, unsigned count)
{
    m_Type = m_Type->CreateExpanded(int(position), int(count), QByteArray());
    qDebug("%s(%d,%d) new count = %d", "ExpandDimension", int(position), int(count), m_Type->Cardinality());
}

// ---- Names and text ------------------------------------------------------------

QString XkDimension::Name(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context, bool describeType) const
{
    if (m_NamedObject)
        return locale.Format(*m_NamedObject, nameFormat, context.Parent());
    if (!describeType)
        return QString();
    if (m_Type.IsNull())
        return QCoreApplication::translate("XkDimension", "(anonymous)", "dimension name");
    if (m_Type->IsBaseList() && m_Type->Cardinality() > 0) {
        if (const XkNamedObject* list = m_Type->CastToList()->ToplevelLeftHandSide())
            return locale.Format(*list, nameFormat, context.Parent());
    }
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return m_Type->Text(locale, nameFormat, numberTemplate, context).replace(whiteSpace, QStringLiteral(" "));
}

void XkDimension::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, bool omitIdentity) const
{
    using Space = XkToken::WhiteSpaceAndAttrib;
    if (IsSparse()) {
        if (!tokens.IsParseable()) {
            tokens.AddMultiply(space);
            return;
        }
        AddLessOrEqual(tokens, space);
        m_Type->ValueDimTokens(tokens, Space::OneSpace());
        return;
    }
    if (!m_NamedObject) {
        m_Type->ValueDimTokens(tokens, space);
        return;
    }
    if (!omitIdentity)
        AddIdentical(tokens, space);
    m_Type->ValueDimTokens(tokens, omitIdentity ? space : Space::OneSpace());
}

QString XkDimension::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), true);
    return tokens.AsText(&context, context.Parent());
}

void XkDimension::VisitTerms(XkValueTermVisitor& visitor) const
{
    m_Type->VisitTerms(visitor);
    if (m_NamedObject)
        visitor(*m_NamedObject);
}

bool XkDimension::HasIndexEx() const
{
    return m_NamedObject && m_NamedObject->ObjectType() == c_IndexObjectKind;
}

void XkDimension::ClearIndexEx()
{
    if (HasIndexEx())
        m_NamedObject = nullptr;
}
