// A pool of fixed-size entries in blocks of about 4 KB, for small objects
// that are created and destroyed in great numbers.
#pragma once

#include <QMutex>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Each pool hands out entries of one size. A block keeps a free list of its
// own and goes back to the system allocator as soon as its last entry is
// freed. The blocks of a pool form one list in which blocks with a free
// entry come before full ones, so the first block is full only when every
// block is. Every operation runs under the pool's own (non-recursive) mutex,
// so entries may be taken and given back on any thread.
//
// Memory layout of a block: a 40-byte header (the fields below, padded so
// that the slot area starts on an 8-byte boundary), then 4040 bytes of
// slots. A slot is the address of its block (8 bytes) followed by the entry;
// a block holds floor(4040 / (entry size + 8)) slots. Entries are therefore
// aligned to 8 bytes, or to the largest power of two that divides the entry
// size when that is smaller - which is the alignment of any class of that
// size with an alignment of at most 8. The slot's own pointers may then be
// unaligned, so they are read and written as bytes.
class XkFastHeap
{
public:
    class HeapBlock;

    // Bytes of a block's header and of its slot area, and the largest entry
    // a block can hold.
    static constexpr unsigned int c_BlockHeaderSize = 40;
    static constexpr unsigned int c_SlotAreaSize = 4040;
    static constexpr unsigned int c_MaxEntrySize = c_SlotAreaSize - sizeof(void*);

    XkFastHeap() = default;
    // The pools live until the process ends; their blocks are not returned.
    ~XkFastHeap() = default;
    XkFastHeap(const XkFastHeap&) = delete;
    XkFastHeap& operator=(const XkFastHeap&) = delete;

    // An entry of size bytes. Every entry of one pool must have the size of
    // the first one (or be smaller): a block keeps the slot size it was built
    // for, and a larger entry raises XkSystemException. Raises std::bad_alloc
    // when the system cannot supply a block.
    void* Alloc(unsigned int size);

    // Gives back an entry of any pool (nothing for a null pointer).
    static void Free(void* entry);

    // The block an entry was taken from: its address precedes the entry.
    static HeapBlock* BlockOf(void* entry)
    {
        HeapBlock* block;
        std::memcpy(&block, static_cast<char*>(entry) - sizeof(HeapBlock*), sizeof block);
        return block;
    }

    // How many entries of size bytes one block holds.
    static unsigned int EntriesPerBlock(unsigned int size);

    // The block list, for diagnostics; read while no other thread uses the pool.
    const HeapBlock* FirstBlock() const { return m_FirstBlock; }
    const HeapBlock* LastBlock() const { return m_LastBlock; }

    class HeapBlock
    {
    public:
        // Returns an entry to this block (the block BlockOf gives for it).
        void FreeEntry(void* entry);

        const HeapBlock* Next() const { return m_Next; }
        unsigned int Used() const { return m_Used; }
        const XkFastHeap& Pool() const { return *m_Pool; }

    private:
        friend class XkFastHeap;

        HeapBlock(XkFastHeap& pool, unsigned int size);
        static HeapBlock* Create(XkFastHeap& pool, unsigned int size);

        void* GetEntry(unsigned int size);
        void MoveFirst();
        void MoveLast();
        void Unlink();
        char* SlotArea() { return reinterpret_cast<char*>(this) + c_BlockHeaderSize; }

        // A slot: the block's address, then the entry. A free slot links to
        // the next free slot through its entry's first 8 bytes.
        using Slot = char;

        HeapBlock* m_Next = nullptr;
        // The preceding block's m_Next, or the pool's m_FirstBlock for the
        // first block: unlinking writes through it either way.
        HeapBlock** m_Previous = nullptr;
        XkFastHeap* m_Pool = nullptr;
        Slot* m_FreeList = nullptr;
        uint32_t m_Used = 0;
    };

private:
    // Pool state is touched only with the mutex held.
    QMutex m_Mutex;
    HeapBlock* m_FirstBlock = nullptr;
    HeapBlock* m_LastBlock = nullptr;
    // The slot size of the pool's blocks, fixed by the first allocation.
    unsigned int m_EntrySize = 0;
};

// Base of a class whose objects live in a pool of their own: one pool per
// class, made on first use (thread-safe), and an operator delete that gives
// the entry back to the block it came from. Classes derived from a pooled
// class must not be larger than it, since they share its pool.
template <class Pooled> class XkFastHeapObject
{
public:
    static void* AllocEntry(unsigned int size)
    {
        static XkFastHeap c_FastHeap;
        return c_FastHeap.Alloc(size);
    }

    static void* operator new(std::size_t size) { return AllocEntry(static_cast<unsigned int>(size)); }
    static void operator delete(void* entry) { XkFastHeap::Free(entry); }
};
