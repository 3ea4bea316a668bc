// The live-object registry and its registration mixin.
#include "foundation/XkLiveRegistry.h"

#include <QRandomGenerator>

XkLiveRegistry& XkLiveRegistry::Instance()
{
    // Never destroyed: objects with ids may die during static destruction.
    static XkLiveRegistry* const registry = new XkLiveRegistry;
    return *registry;
}

namespace {

quint64 DrawProcessToken()
{
    quint64 token = 0;
    while (token == 0)
        token = QRandomGenerator::system()->generate64();
    return token;
}

} // namespace

XkLiveRegistry::XkLiveRegistry()
    : m_ProcessToken(DrawProcessToken())
{ }

XkLiveObject* XkLiveRegistry::Resolve(XkLiveId id) const
{
    if (id == 0)
        return nullptr;
    std::lock_guard lock(m_Mutex);
    return m_Objects.value(id, nullptr);
}

XkLiveId XkLiveRegistry::Register(const XkLiveObject& object)
{
    std::lock_guard lock(m_Mutex);
    // Another thread may have asked first.
    if (const XkLiveId id = object.m_LiveId.load(std::memory_order_acquire))
        return id;
    const XkLiveId id = m_Next.fetch_add(1, std::memory_order_relaxed);
    m_Objects.insert(id, const_cast<XkLiveObject*>(&object));
    object.m_LiveId.store(id, std::memory_order_release);
    return id;
}

void XkLiveRegistry::Unregister(XkLiveId id, const XkLiveObject& object)
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_Objects.constFind(id);
    if (found != m_Objects.constEnd() && found.value() == &object)
        m_Objects.erase(found);
}

bool XkLiveRegistry::Reclaim(XkLiveId id, XkLiveObject& object)
{
    std::lock_guard lock(m_Mutex);
    if (id == 0 || id >= m_Next.load(std::memory_order_relaxed) || m_Objects.contains(id))
        return false;
    // An id the re-created object was given meanwhile dies; nothing written
    // before the delete can know it.
    if (const XkLiveId own = object.m_LiveId.load(std::memory_order_acquire))
        m_Objects.remove(own);
    m_Objects.insert(id, &object);
    object.m_LiveId.store(id, std::memory_order_release);
    return true;
}

bool XkLiveRegistry::WasIssued(XkLiveId id) const
{
    return id != 0 && id < m_Next.load(std::memory_order_relaxed);
}

int XkLiveRegistry::Size() const
{
    std::lock_guard lock(m_Mutex);
    return int(m_Objects.size());
}

void XkLiveRegistry::AdvanceCounterForTest(XkLiveId next)
{
    XkLiveId current = m_Next.load(std::memory_order_relaxed);
    while (next > current && !m_Next.compare_exchange_weak(current, next, std::memory_order_relaxed)) { }
}

// --- XkLiveObject ----------------------------------------------------------

XkLiveId XkLiveObject::LiveId() const
{
    const XkLiveId id = m_LiveId.load(std::memory_order_acquire);
    return id ? id : XkLiveRegistry::Instance().Register(*this);
}

XkLiveObject::~XkLiveObject()
{
    if (const XkLiveId id = m_LiveId.load(std::memory_order_acquire))
        XkLiveRegistry::Instance().Unregister(id, *this);
}
