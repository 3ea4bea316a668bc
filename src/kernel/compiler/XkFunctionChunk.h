// XkFunction::Chunk and XkFunction::Chunks: where the compiler leaves the
// code of a definition, with what the code depends on, and how it is
// dropped again.
#pragma once

#include "foundation/XkFastHeap.h"
#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunction.h"

#include <atomic>
#include <cstdint>

class XkDefinition;

// One piece of compiled code: its code stream, the chunks it depends on,
// its flag word, the address its code stores the result at, the main chunk
// of the set it belongs to, the integrator's link and its definition.
class XkFunction::Chunk
{
public:
    class ChunkListNode;

    // The flag word: property bits below 0x100000, status bits above.
    enum Flag : uint32_t
    {
        Dynamic = 0x600,
        Stochastic = 0x800,
        DependsOnSeed = 0x1000,
        SharedSimpleArrayCode = 0x100000,
        ExplicitHistory = 0x1000000,
        DependsOnGameInput = 0x40000000,
        StockInitialValue = 0x80000000,
    };
    static constexpr uint32_t c_PropertyMask = 0xFFFFF;
    // A chunk with none of these is constant.
    static constexpr uint32_t c_NonConstantBits = 0x1FFF;
    // A chunk with none of these is static.
    static constexpr uint32_t c_NonStaticBits = 0x19EFF;
    // A change of these matters to the chunk's dependants.
    static constexpr uint32_t c_DependantBits = 0xBBFFF;

    Chunk() = default;
    explicit Chunk(XkDefinition& definition)
        : m_Definition(&definition)
    { }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk() = default;

    // The code stream, created empty on first use.
    OpCodes& Code();
    bool HasCode() const { return m_Code.Get() != nullptr; }
    const XkPtr<OpCodes>& CodePtr() const { return m_Code; }
    // Shares the stream (null drops the code).
    void SetCode(const XkPtr<OpCodes>& code) { m_Code = code; }

    // The chunks this one depends on, most recently added first. The list is
    // shared between chunks that took it from one another; adding to one
    // chunk's list never changes another's.
    const ChunkListNode* Sources() const { return m_Sources.Get(); }
    int SourceCount() const;
    void AddSource(Chunk& source);
    void ShareSources(const Chunk& other) { m_Sources = other.m_Sources; }

    // Drops code and sources, clears the flag word and the result address.
    void Clear();
    // As Clear(); the chunk then belongs to the definition.
    void Clear(XkDefinition& definition);
    // As Clear(), but the flag word stays: for a definition whose value
    // dimensions change and which keeps its properties until it compiles
    // again.
    void ClearKeepStatus();

    bool IsConstant() const { return (Flags & c_NonConstantBits) == 0; }
    bool IsStatic() const { return (Flags & c_NonStaticBits) == 0; }

    uint32_t Flags = 0;
    void* Result = nullptr;
    Chunk* Owner = nullptr;
    void* Link = nullptr;

    XkDefinition* Definition() const { return m_Definition; }
    void SetDefinition(XkDefinition* definition) { m_Definition = definition; }

private:
    friend class XkFunction::Chunks;
    // Drops the source list and the code stream only.
    void ReleaseCodeAndSources();

    XkPtr<OpCodes> m_Code;
    XkPtr<ChunkListNode> m_Sources;
    XkDefinition* m_Definition = nullptr;
};

// A node of a source list: one chunk and the rest of the list. Nodes are
// shared between lists and come from a pool of their own.
class XkFunction::Chunk::ChunkListNode : public XkFastHeapObject<XkFunction::Chunk::ChunkListNode>
{
public:
    // Takes a reference on the rest of the list.
    ChunkListNode(Chunk& chunk, ChunkListNode* next);
    ChunkListNode(const ChunkListNode&) = delete;
    ChunkListNode& operator=(const ChunkListNode&) = delete;

    Chunk& Source() const { return *m_Chunk; }
    const ChunkListNode* Next() const { return m_Next; }

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys the node and releases the rest of the
    // list, node by node (no recursion however long the list).
    void Release() const noexcept;
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

private:
    // Only Release destroys nodes.
    ~ChunkListNode() = default;

    mutable std::atomic<int32_t> m_RefCount { 0 };
    Chunk* m_Chunk;
    // Counted by hand, so that Release can walk the list.
    ChunkListNode* m_Next;
};

// The chunks of one definition: the main chunk and the sub-chunks (one per
// part that the integrator orders separately). Every chunk of the set has
// the main chunk as owner.
class XkFunction::Chunks
{
public:
    Chunks() { m_Main.Owner = &m_Main; }
    explicit Chunks(XkDefinition& definition)
        : m_Main(definition)
    {
        m_Main.Owner = &m_Main;
    }
    Chunks(const Chunks&) = delete;
    Chunks& operator=(const Chunks&) = delete;
    // Releases the sub-chunks as ClearSubChunks does, then the main chunk's
    // sources and code.
    ~Chunks();

    Chunk& Main() { return m_Main; }
    const Chunk& Main() const { return m_Main; }
    int SubChunkCount() const { return m_SubChunkCount; }
    Chunk& SubChunk(int i) { return m_SubChunks[i]; }
    const Chunk& SubChunk(int i) const { return m_SubChunks[i]; }

    // Replaces the sub-chunks by count empty ones that belong to the main
    // chunk's definition.
    void SetSubChunkCount(int count);
    // Releases the sources and the code of every sub-chunk, last first, and
    // frees them. Code a sub-chunk shares with another chunk stays alive.
    void ClearSubChunks();

private:
    Chunk m_Main;
    Chunk* m_SubChunks = nullptr;
    int m_SubChunkCount = 0;
};
