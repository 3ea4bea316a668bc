// The pooled allocator of small objects.
#include "foundation/XkFastHeap.h"

#include "foundation/XkException.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Bytes taken from the system for one block: header and slot area.
constexpr std::size_t c_BlockBytes = XkFastHeap::c_BlockHeaderSize + XkFastHeap::c_SlotAreaSize;

// A free entry holds the link to the next free slot, so an entry is never
// smaller than a pointer.
unsigned int SlotEntrySize(unsigned int size)
{
    return std::max<unsigned int>(size, sizeof(void*));
}

// Slots may start off an 8-byte boundary: their pointers go through memcpy.
template <class Pointer> Pointer ReadPointer(const char* at)
{
    Pointer value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class Pointer> void WritePointer(char* at, Pointer value)
{
    std::memcpy(at, &value, sizeof value);
}

char* EntryOf(char* slot)
{
    return slot + sizeof(void*);
}
} // namespace

unsigned int XkFastHeap::EntriesPerBlock(unsigned int size)
{
    return c_SlotAreaSize / (SlotEntrySize(size) + sizeof(void*));
}

void* XkFastHeap::Alloc(unsigned int size)
{
    QMutexLocker locker(&m_Mutex);
    if (m_EntrySize == 0) {
        XK_ASSERT(size <= c_MaxEntrySize);
        m_EntrySize = SlotEntrySize(size);
    }
    // A larger entry would overwrite the next slot.
    XK_ASSERT(size <= m_EntrySize);
    if (!m_FirstBlock)
        HeapBlock::Create(*this, m_EntrySize);
    return m_FirstBlock->GetEntry(m_EntrySize);
}

void XkFastHeap::Free(void* entry)
{
    if (entry)
        BlockOf(entry)->FreeEntry(entry);
}

XkFastHeap::HeapBlock* XkFastHeap::HeapBlock::Create(XkFastHeap& pool, unsigned int size)
{
    static_assert(sizeof(HeapBlock) <= c_BlockHeaderSize);
    static_assert(offsetof(HeapBlock, m_Next) == 0, "a block's address is the address of its next field");
    void* memory = ::operator new(c_BlockBytes);
    return new (memory) HeapBlock(pool, size);
}

XkFastHeap::HeapBlock::HeapBlock(XkFastHeap& pool, unsigned int size)
    : m_Pool(&pool)
{
    m_Next = pool.m_FirstBlock;
    m_Previous = &pool.m_FirstBlock;
    if (m_Next)
        m_Next->m_Previous = &m_Next;
    pool.m_FirstBlock = this;
    if (!pool.m_LastBlock)
        pool.m_LastBlock = this;

    const std::size_t slotSize = size + sizeof(void*);
    const unsigned int slotCount = EntriesPerBlock(size);
    Slot* following = nullptr;
    for (unsigned int index = slotCount; index-- > 0;) {
        Slot* slot = SlotArea() + index * slotSize;
        WritePointer(slot, this);
        WritePointer(EntryOf(slot), following);
        following = slot;
    }
    m_FreeList = following;
}

void* XkFastHeap::HeapBlock::GetEntry(unsigned int size)
{
    HeapBlock* block = this;
    while (!block->m_FreeList)
        block = Create(*m_Pool, size);
    Slot* slot = block->m_FreeList;
    ++block->m_Used;
    block->m_FreeList = ReadPointer<Slot*>(EntryOf(slot));
    if (!block->m_FreeList)
        block->MoveLast();
    return EntryOf(slot);
}

void XkFastHeap::HeapBlock::FreeEntry(void* entry)
{
    XkFastHeap& pool = *m_Pool;
    QMutexLocker locker(&pool.m_Mutex);
    if (--m_Used == 0) {
        Unlink();
        this->~HeapBlock();
        ::operator delete(static_cast<void*>(this));
        return;
    }
    if (!m_FreeList)
        MoveFirst();
    Slot* slot = static_cast<char*>(entry) - sizeof(void*);
    WritePointer(EntryOf(slot), m_FreeList);
    m_FreeList = slot;
}

// Takes the block out of the list, keeping the pool's first and last fields.
void XkFastHeap::HeapBlock::Unlink()
{
    if (m_Pool->m_LastBlock == this) {
        // The predecessor's next field is the predecessor itself (offset 0);
        // the pool's first-block field means there is no predecessor.
        m_Pool->m_LastBlock = m_Previous == &m_Pool->m_FirstBlock ? nullptr : reinterpret_cast<HeapBlock*>(m_Previous);
    }
    *m_Previous = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    m_Next = nullptr;
    m_Previous = nullptr;
}

void XkFastHeap::HeapBlock::MoveLast()
{
    XkFastHeap& pool = *m_Pool;
    if (pool.m_LastBlock == this)
        return;
    Unlink();
    HeapBlock* last = pool.m_LastBlock;
    last->m_Next = this;
    m_Previous = &last->m_Next;
    pool.m_LastBlock = this;
}

void XkFastHeap::HeapBlock::MoveFirst()
{
    XkFastHeap& pool = *m_Pool;
    if (pool.m_FirstBlock == this)
        return;
    Unlink();
    m_Next = pool.m_FirstBlock;
    m_Previous = &pool.m_FirstBlock;
    if (m_Next)
        m_Next->m_Previous = &m_Next;
    else
        pool.m_LastBlock = this;
    pool.m_FirstBlock = this;
}
