// The live-object registry: process-unique 64-bit ids for the objects that
// something refers to from outside the object graph (property XML, serialised
// definition texts, drag data, widget item data).
//
// An id is a name, never an address: nothing turns a number read from a text
// into a pointer. A reference goes through the load context's own map or
// through Resolve, which answers null for 0, for an id this process never
// issued and for an object that is gone. Ids come from a counter that never
// repeats within the process, so a dead id never names a new object; only
// the undelete reader gives a re-created object its old id back (Reclaim).
//
// Objects register lazily: an object gets its id the first time something
// asks for it (XkLiveObject::LiveId) and leaves the registry in its
// destructor. Objects that nothing refers to never enter it.
//
// The registry is shared by every thread (two documents may load on two
// threads, the evaluator resolves on its own); one mutex guards the map and
// the counter is atomic. A resolved pointer stays valid only as long as the
// caller keeps the object alive (the model's mutex, the user-interface
// thread).
#pragma once

#include <QHash>
#include <QMetaType>
#include <QVariant>
#include <QtGlobal>
#include <atomic>
#include <mutex>

// A process-unique object id; 0 means "no object".
using XkLiveId = quint64;

class XkLiveObject;

class XkLiveRegistry
{
public:
    // The registry of this process.
    static XkLiveRegistry& Instance();

    // 64 random bits drawn once per process from the system generator;
    // never 0. Data that carries ids carries the token of the process that
    // wrote them, and ids are resolved only under this process's own token.
    quint64 ProcessToken() const { return m_ProcessToken; }

    // The object registered under the id, or null.
    XkLiveObject* Resolve(XkLiveId id) const;
    // Null as well when the registered object is not a T.
    template <class T> T* Resolve(XkLiveId id) const;

    // Gives a re-created object the id that a snapshot recorded for it. Only
    // for an id this process issued, that names no object now, and an object
    // that has no id yet; answers whether the id was taken.
    bool Reclaim(XkLiveId id, XkLiveObject& object);

    // Whether the counter has handed the id out (alive or dead).
    bool WasIssued(XkLiveId id) const;
    // How many objects hold an id now.
    int Size() const;

    // Test hook: the next id handed out. Only ever moves the counter
    // forward, so an id is never issued twice.
    void AdvanceCounterForTest(XkLiveId next);

private:
    friend class XkLiveObject;

    XkLiveRegistry();
    XkLiveId Register(const XkLiveObject& object);
    void Unregister(XkLiveId id, const XkLiveObject& object);

    const quint64 m_ProcessToken;
    std::atomic<XkLiveId> m_Next { 1 };
    mutable std::mutex m_Mutex;
    QHash<XkLiveId, XkLiveObject*> m_Objects;
};

// The registration mixin. A copy is a new object and starts without an id.
class XkLiveObject
{
public:
    // The object's id, issued on the first request; never 0.
    XkLiveId LiveId() const;
    // The id if one was issued, else 0; issues none.
    XkLiveId LiveIdIfAny() const { return m_LiveId.load(std::memory_order_acquire); }

protected:
    XkLiveObject() = default;
    XkLiveObject(const XkLiveObject&) noexcept { }
    XkLiveObject& operator=(const XkLiveObject&) noexcept { return *this; }
    virtual ~XkLiveObject();

private:
    friend class XkLiveRegistry;
    mutable std::atomic<XkLiveId> m_LiveId { 0 };
};

template <class T> T* XkLiveRegistry::Resolve(XkLiveId id) const
{
    // The kind is checked under the lock, while the object cannot leave.
    if (id == 0)
        return nullptr;
    std::lock_guard lock(m_Mutex);
    XkLiveObject* object = m_Objects.value(id, nullptr);
    return object ? dynamic_cast<T*>(object) : nullptr;
}

// A reference by id for holders that must not keep a raw pointer to an
// object that is no QObject (widgets, item data): resolved on each use, so
// a destroyed or foreign target reads as null.
template <class T> class XkLiveRef
{
public:
    XkLiveRef() = default;
    explicit XkLiveRef(XkLiveId id)
        : m_Id(id)
    { }
    // The object's id (issued now if it had none); null gives 0.
    explicit XkLiveRef(const T* object)
        : m_Id(object ? static_cast<const XkLiveObject*>(object)->LiveId() : 0)
    { }

    XkLiveId Id() const { return m_Id; }
    bool IsNull() const { return m_Id == 0; }
    // The object, or null when it is gone or not a T.
    T* Get() const { return XkLiveRegistry::Instance().Resolve<T>(m_Id); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const XkLiveRef&) const = default;

    // Ids travel in item data as a QVariant of quint64; any other value
    // reads as no object.
    QVariant ToVariant() const { return QVariant::fromValue<quint64>(m_Id); }
    static XkLiveRef FromVariant(const QVariant& value)
    {
        return value.metaType() == QMetaType::fromType<quint64>() ? XkLiveRef(value.value<quint64>()) : XkLiveRef();
    }

private:
    XkLiveId m_Id = 0;
};
