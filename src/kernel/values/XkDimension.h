// XkDimension: one axis of an array value, with the shared set of used keys
// of a sparse axis (XkDimension::UsedSparseKeys) and the key iterators.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueElement.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class XkLocaleInfo;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;
class XkTokenlist;
class XkType;

// Orders key elements by the element order; sparse keys of one position are
// of one kind, which the callers ensure.
struct XkValueElementLess
{
    bool operator()(const XkValueElement& a, const XkValueElement& b) const { return *a < *b; }
};

// A dimension is a small value: copies share the type and the used keys.
// It is dense (every element of its type is a key) or sparse (only the keys
// of the stored tuples are used, counted in its used keys). The stride is
// kept by the dimension list that holds the dimension.
class XkDimension
{
public:
    class KeyIteratorState;
    class CompactKeyIterator;
    class SparseKeyIterator;
    class KeyIterator;

    // The used keys of a sparse dimension: a shared, copy-on-write set of
    // keys with a use count per key.
    class UsedSparseKeys
    {
    public:
        class RUsedSparseKeys;

        // With the make flag, a new empty set; without, none.
        explicit UsedSparseKeys(bool make = false);
        UsedSparseKeys(const UsedSparseKeys& other);
        UsedSparseKeys& operator=(const UsedSparseKeys& other);
        ~UsedSparseKeys();

        // Replaces the set by a new empty one.
        void Create();
        // The set, made private to this handle first when it is shared.
        RUsedSparseKeys& Unshared();

        bool IsNull() const { return m_Rep.IsNull(); }
        const RUsedSparseKeys* Get() const { return m_Rep.Get(); }
        const RUsedSparseKeys* operator->() const { return m_Rep.Get(); }
        const RUsedSparseKeys& operator*() const { return *m_Rep; }

    private:
        XkPtr<RUsedSparseKeys> m_Rep;
    };

    XkDimension();
    // A dimension over the keys of a type, standing for a named object (may
    // be null); a sparse one starts with no used keys.
    explicit XkDimension(const XkType& type, const XkNamedObject* namedObject = nullptr, bool sparse = false);
    // An anonymous dimension, sparse or dense.
    XkDimension(const XkType& type, bool sparse)
        : XkDimension(type, nullptr, sparse)
    { }
    XkDimension(const XkDimension& other);
    XkDimension& operator=(const XkDimension& other);
    ~XkDimension();

    // Gives the dimension new, empty used keys over the built-in mixed type.
    void SetSparse();

    // Stride, type, named object and used keys equal.
    bool operator==(const XkDimension& other) const;
    bool operator!=(const XkDimension& other) const { return !(*this == other); }
    bool HasCompatibleType(const XkDimension& other) const;
    // The keys as types have the same elements (as points when asked).
    bool HasSameElements(const XkDimension& other, bool asPoints) const;
    bool HasSameElementsAndType(const XkDimension& other) const;
    bool IsStandardVector() const;
    // A dense dimension over stages or locked stages.
    bool IsStaged() const;
    int Size() const;

    // ---- Fields -----------------------------------------------------------
    int Stride() const { return m_Stride; }
    // For the dimension list, which keeps the strides of its dimensions.
    void SetStride(int stride) { m_Stride = stride; }
    const XkType& Type() const { return *m_Type; }
    const XkType* TypePtr() const { return m_Type.Get(); }
    const XkNamedObject* NamedObject() const { return m_NamedObject; }
    bool IsSparse() const;
    const UsedSparseKeys& UsedKeys() const;
    // For the dimension list, which makes them private before a change.
    UsedSparseKeys& UsedKeys();

    // ---- Keys, counts and positions ---------------------------------------
    // The flag asks for the used keys of a sparse dimension; a sparse
    // dimension over a type that is not countable always answers from them.
    int KeyCount() const;
    int KeyCountEx(bool usedKeys) const;
    int CompactElementCount() const;
    XkValue operator[](unsigned position) const;
    XkValue AtEx(int position, bool usedKeys) const;
    KeyIterator FirstKey(bool usedKeys) const;
    // The key's place, -1 (or a place outside the type) when it is no key.
    int Ordinal(const XkValue& key, bool usedKeys) const;
    int Ordinal(const XkValueElement& key, bool usedKeys) const;
    XkReal RealOrdinal(const XkValue& key, int mode, bool usedKeys) const;
    XkReal RealOrdinal(const XkValueElement& key, int mode, bool usedKeys) const;
    XkReal RealOrdinalPoints(const XkValue& key, int mode, bool usedKeys) const;
    XkReal RealOrdinalPoints(const XkValueElement& key, int mode, bool usedKeys) const;
    // Dense: the type; sparse: the used keys as a subset of the type, kept
    // until the keys change.
    const XkType& UsedKeysAsType() const;

    // ---- Changes of the type ----------------------------------------------
    void UnlockStages();
    void ContractDimension(unsigned position, unsigned count);
    void ExpandDimension(unsigned position, unsigned count);

    // ---- Names and text -----------------------------------------------------
    QString Name(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context, bool describeType) const;
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, bool omitIdentity) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const;
    void VisitTerms(XkValueTermVisitor& visitor) const;
    // The named object is an index of the model.
    bool HasIndexEx() const;
    void ClearIndexEx();
    void ClearIndex() { m_NamedObject = nullptr; }

private:
    bool UsesKeys(bool usedKeys) const;

    int m_Stride = 1;
    XkConstPtr<XkType> m_Type;
    UsedSparseKeys m_UsedKeys;
    const XkNamedObject* m_NamedObject = nullptr;
};

// ---------------------------------------------------------------------------
// The caches of the used keys (keys as a subset type, keys by place) and the
// ordinals are filled by reading operations, so one set is used by one
// thread at a time.

class XkDimension::UsedSparseKeys::RUsedSparseKeys : public XkShared<RUsedSparseKeys>
{
public:
    struct KeyInfo
    {
        // Stored tuples whose component of this dimension is the key.
        int useCount = 0;
        // Place in key order; valid while the ordinals are clean.
        mutable int ordinal = -1;
    };
    using KeyMap = std::map<XkValueElement, KeyInfo, XkValueElementLess>;

    RUsedSparseKeys();
    // Shares the keys and the keys-as-type, not the keys-by-place cache.
    RUsedSparseKeys(const RUsedSparseKeys& other);
    RUsedSparseKeys& operator=(const RUsedSparseKeys&) = delete;
    ~RUsedSparseKeys();

    XkPtr<RUsedSparseKeys> Clone() const;

    // Compact positions the dimension contributes to its list: the number
    // of stored tuples for the first sparse dimension, else 1.
    int CompactCount() const { return m_CompactCount; }
    void SetCompactCount(int count) { m_CompactCount = count; }
    int KeyCount() const { return int(m_Keys.size()); }
    const KeyMap& Keys() const { return m_Keys; }
    bool OrdinalsDirty() const { return m_OrdinalsDirty; }

    // One use more (fewer) of a key; a key enters (leaves) the set with its
    // first (last) use.
    void Insert(const XkValueElement& key);
    void Remove(const XkValueElement& key);
    void Clear(unsigned compactCount);

    int Ordinal(const XkValueElement& key) const;
    void UpdateOrdinals() const;
    // The key at a place in key order.
    const XkValueElement& KeyAt(int place) const;
    const XkType& KeysAsType(const XkType& type) const;
    void CreateKeysAsType(const XkType& type) const;
    void CreateKeysAsVector() const;

    // The same keys in the same order; counts and caches are not compared.
    bool operator==(const RUsedSparseKeys& other) const;

    // The keys follow the elements of the type to their new positions after
    // elements were inserted, deleted or moved (see the dimension list).
    void AdjustInsert(const XkType& type, int position, int count);
    void AdjustDelete(const XkType& type, int position, int count);
    void AdjustMove(const XkType& type, int position, int fromPosition, int count);

    int Size() const { return 45; }

private:
    template <class NewPosition> void Renumber(const XkType& type, NewPosition newPosition);
    void KeySetChanged();

    int m_CompactCount = 1;
    KeyMap m_Keys;
    mutable XkConstPtr<XkType> m_KeysAsType;
    mutable std::vector<KeyMap::const_iterator> m_KeysAsVector;
    mutable bool m_OrdinalsDirty = false;
};

// ---------------------------------------------------------------------------
// Key iterators: FirstKey makes one over the used keys or over the type.

class XkDimension::KeyIteratorState
{
public:
    KeyIteratorState() = default;
    KeyIteratorState(const KeyIteratorState&) = default;
    KeyIteratorState& operator=(const KeyIteratorState&) = delete;
    virtual ~KeyIteratorState() = default;

    // The current key as a scalar value, and as a real.
    virtual XkValue operator*() const = 0;
    virtual XkReal Real() const = 0;
    virtual void operator++() = 0;
    virtual bool AtEnd() const = 0;
    virtual KeyIteratorState* Clone() const = 0;
    // The type the keys belong to.
    virtual const XkType& Type() const = 0;
};

// Every element of a countable type, by position.
class XkDimension::CompactKeyIterator final : public XkDimension::KeyIteratorState
{
public:
    explicit CompactKeyIterator(const XkType& type);

    XkValue operator*() const override;
    XkReal Real() const override;
    void operator++() override { ++m_Position; }
    bool AtEnd() const override { return m_Position >= m_Count; }
    KeyIteratorState* Clone() const override { return new CompactKeyIterator(*this); }
    const XkType& Type() const override { return *m_Type; }

private:
    const XkType* m_Type;
    int m_Count;
    int m_Position = 0;
};

// The used keys in key order, as values of the keys-as-type.
class XkDimension::SparseKeyIterator final : public XkDimension::KeyIteratorState
{
public:
    using KeyMap = UsedSparseKeys::RUsedSparseKeys::KeyMap;

    SparseKeyIterator(const XkType& keysAsType, const KeyMap& keys);

    XkValue operator*() const override;
    XkReal Real() const override;
    void operator++() override { ++m_Current; }
    bool AtEnd() const override { return m_Current == m_End; }
    KeyIteratorState* Clone() const override { return new SparseKeyIterator(*this); }
    const XkType& Type() const override { return *m_Type; }

private:
    const XkType* m_Type;
    KeyMap::const_iterator m_Current;
    KeyMap::const_iterator m_End;
};

// Owns one iterator state. It refers to the dimension's type or used keys
// without holding them: use it while the dimension lives and its keys stay.
class XkDimension::KeyIterator
{
public:
    explicit KeyIterator(KeyIteratorState* state)
        : m_State(state)
    { }
    KeyIterator(const KeyIterator& other)
        : m_State(other.m_State->Clone())
    { }
    KeyIterator(KeyIterator&& other) noexcept = default;
    KeyIterator& operator=(const KeyIterator& other)
    {
        m_State.reset(other.m_State->Clone());
        return *this;
    }
    KeyIterator& operator=(KeyIterator&& other) noexcept = default;
    ~KeyIterator() = default;

    XkValue operator*() const { return **m_State; }
    // A handle to the current key, so that its members can be reached.
    XkValue operator->() const { return **m_State; }
    XkReal Real() const { return m_State->Real(); }
    KeyIterator& operator++()
    {
        ++*m_State;
        return *this;
    }
    bool AtEnd() const { return m_State->AtEnd(); }
    const XkType& Type() const { return m_State->Type(); }

private:
    std::unique_ptr<KeyIteratorState> m_State;
};
