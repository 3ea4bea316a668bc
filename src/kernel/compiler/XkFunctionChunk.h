// XkFunction::Chunk and XkFunction::Chunks: where the compiler leaves the
// code of a definition, with what the code depends on, and how it is
// dropped again.
#pragma once

#include "foundation/XkFastHeap.h"
#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"

#include <QList>
#include <atomic>
#include <cstdint>

class XkDefinition;

// What the walk over the chunks hands its findings to: the integrator's
// execution lists, and the definitions it recompiles to break a circle.
class XkChunkCollector
{
public:
    XkChunkCollector() = default;
    XkChunkCollector(const XkChunkCollector&) = delete;
    XkChunkCollector& operator=(const XkChunkCollector&) = delete;
    virtual ~XkChunkCollector() = default;

    // Code that reads other chunks, code that varies by itself, constants.
    virtual void AddDependant(XkFunction::Chunk& chunk) = 0;
    virtual void AddIndependant(XkFunction::Chunk& chunk) = 0;
    virtual void AddConstant(XkFunction::Chunk& chunk) = 0;
    virtual void AddDependantFlow(XkFunction::Chunk& chunk) = 0;
    virtual void AddProbe(XkFunction::Chunk& chunk) = 0;
    // The model changes during a run.
    virtual void SetDynamic() = 0;
    // A circle runs through code shared between elements: the definition is
    // to be compiled again with code of its own per element.
    virtual void AddDefinitionToUnshare(XkDefinition& definition) = 0;
    // A circle runs through a vector operation: the definition is to be
    // compiled again element by element.
    virtual void AddDefinitionToRemoveVectorOp(XkDefinition& definition) = 0;
    // Whether the definition's code was compiled with a vector operation.
    virtual bool CompiledWithVectorOp(const XkDefinition& definition) const = 0;
};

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
        // On a reported circle (a main chunk: its shared code lies on one).
        CircleMark = 0x200000,
        // Visited by the current walk, and on its current path.
        Collected = 0x400000,
        OnWalkPath = 0x800000,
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

    // Takes the node's code (shared) and its property bits as the whole flag
    // word; the sources become a new list in the order given.
    void SetCode(XkDefinition& definition, const Parameter::RParameter& parameter, void* target,
        const QList<Chunk*>& sources = {});
    void SetCode(XkDefinition& definition, const XkPtr<OpCodes>& code, uint32_t flags,
        const XkPtr<ChunkListNode>& sources, void* target);
    // The code's size plus its end entry (8 without code).
    int32_t CodeSize() const;
    bool HasCodeBytes() const { return m_Code.Get() != nullptr && !m_Code->IsEmpty(); }
    bool HasSources() const { return m_Sources.Get() != nullptr; }
    // Same code bytes, property bits and sources (in order) as the node.
    bool SameAs(const Parameter::RParameter& parameter, const QList<Chunk*>& sources = {}) const;
    // A sub-chunk gives up its own code for the main chunk's, which then
    // serves every element.
    void ShareSimpleArrayCode();
    void Execute(RuntimeContext& context) const;
    bool IsMain() const;

    // The depth-first walk that hands chunks to the collector in dependency
    // order and finds circles; path is the walk's path down to here.
    void CollectChunks(XkChunkCollector& collector, const ChunkStackNode* path);
    // Whether the chunk reads game input, directly or through its sources.
    bool ComputeDependsOnGameInput();

    // The chunks this one depends on, most recently added first. The list is
    // shared between chunks that took it from one another; adding to one
    // chunk's list never changes another's.
    const ChunkListNode* Sources() const { return m_Sources.Get(); }
    int SourceCount() const;
    void AddSource(Chunk& source);
    void ShareSources(const Chunk& other) { m_Sources = other.m_Sources; }
    // A new list of the chunks in the order given (none for an empty one).
    void SetSources(const QList<Chunk*>& sources);
    QList<Chunk*> SourceList() const;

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
    // The collection; a main chunk is its collection's first member.
    Chunks* Owner = nullptr;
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
    Chunks() { m_Main.Owner = this; }
    explicit Chunks(XkDefinition& definition)
        : m_Main(definition)
    {
        m_Main.Owner = this;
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

    // n sub-chunks: with the current count, each keeps its flags but loses
    // its target, sources and code; otherwise n new empty ones.
    void CreateSubChunks(int n);
    // As CreateSubChunks; then every sub-chunk shares the main chunk's code.
    void CreateSimpleArraySharedSubChunks(int n);
    // Discards the sub-chunks and sets the main chunk from the node.
    void SetCode(XkDefinition& definition, const Parameter::RParameter& parameter, void* target,
        const QList<Chunk*>& sources = {});
    void SetData(void* target) { m_Main.Result = target; }
    // Clears the target of every chunk.
    void Invalidate();
    void Clear();
    void ClearKeepStatus();
    // No chunk has code bytes or sources.
    bool Empty() const;
    // Nothing would be computed.
    bool NOOP() const;
    bool SameAs(const Parameter::RParameter& parameter, const QList<Chunk*>& sources = {}) const;

    // Bit operations on every chunk. InitSort clears the walk bits before a
    // walk; SetPropertyBits sets only property bits.
    void InitSort();
    void SetExplicitHistory();
    void ClearExplicitHistory();
    void SetDependsOnGameInput();
    void SetStockInit();
    void SetPropertyBits(uint32_t bits);
    void ClearPropertyBits(uint32_t bits);
    // The main chunk's property bits, or the union of the sub-chunks' when
    // the main chunk has no code bytes.
    uint32_t PropertyBits() const;
    // As PropertyBits, after reducing the flags of every chunk considered
    // that has no target to the bits that pass to readers.
    uint32_t FinalPropertyBits();
    int32_t CodeSize() const;

    void CollectChunks(XkChunkCollector& collector);
    void CollectSubChunks(XkChunkCollector& collector);
    void CollectFlowChunks(XkChunkCollector& collector);
    void CollectProbeChunks(XkChunkCollector& collector);

private:
    template <class Apply> void ForEachChunk(Apply apply);

    Chunk m_Main;
    Chunk* m_SubChunks = nullptr;
    int m_SubChunkCount = 0;
};

// One node of the walk's path; lives on the call stack of the walk.
class XkFunction::ChunkStackNode
{
public:
    ChunkStackNode(const ChunkStackNode* below, Chunk& chunk)
        : Below(below)
        , Item(&chunk)
    { }

    // A circle closes at start, which lies on the path below this node.
    // Tries the ways out (unsharing code, removing vector operations) and
    // otherwise marks every chunk of the path and reports "Circular
    // definition." on its definition.
    void MarkCircle(XkChunkCollector& collector, const Chunk& start) const;

    const ChunkStackNode* Below;
    Chunk* Item;
};
