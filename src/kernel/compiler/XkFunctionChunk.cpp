// Chunks of compiled code and their source lists.
#include "kernel/compiler/XkFunctionChunk.h"

// ---- Source lists -------------------------------------------------------------------
XkFunction::Chunk::ChunkListNode::ChunkListNode(Chunk& chunk, ChunkListNode* next)
    : m_Chunk(&chunk)
    , m_Next(next)
{
    if (m_Next)
        m_Next->AddRef();
}

void XkFunction::Chunk::ChunkListNode::Release() const noexcept
{
    const ChunkListNode* node = this;
    while (node && node->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const ChunkListNode* next = node->m_Next;
        delete node;
        node = next;
    }
}

// ---- Chunk ------------------------------------------------------------------------------
XkFunction::OpCodes& XkFunction::Chunk::Code()
{
    if (!m_Code)
        m_Code = new OpCodes;
    return *m_Code;
}

int XkFunction::Chunk::SourceCount() const
{
    int count = 0;
    for (const ChunkListNode* node = Sources(); node; node = node->Next())
        ++count;
    return count;
}

void XkFunction::Chunk::AddSource(Chunk& source)
{
    m_Sources = new ChunkListNode(source, m_Sources.Get());
}

void XkFunction::Chunk::ReleaseCodeAndSources()
{
    m_Sources = nullptr;
    m_Code = nullptr;
}

void XkFunction::Chunk::Clear()
{
    Flags = 0;
    Result = nullptr;
    ReleaseCodeAndSources();
}

void XkFunction::Chunk::Clear(XkDefinition& definition)
{
    Clear();
    m_Definition = &definition;
}

void XkFunction::Chunk::ClearKeepStatus()
{
    Result = nullptr;
    ReleaseCodeAndSources();
}

// ---- Chunks -----------------------------------------------------------------------------
XkFunction::Chunks::~Chunks()
{
    ClearSubChunks();
    m_Main.ReleaseCodeAndSources();
}

void XkFunction::Chunks::SetSubChunkCount(int count)
{
    ClearSubChunks();
    if (count <= 0)
        return;
    m_SubChunks = new Chunk[count];
    m_SubChunkCount = count;
    for (int i = 0; i < count; ++i) {
        m_SubChunks[i].Owner = &m_Main;
        m_SubChunks[i].SetDefinition(m_Main.Definition());
    }
}

void XkFunction::Chunks::ClearSubChunks()
{
    for (int i = m_SubChunkCount - 1; i >= 0; --i)
        m_SubChunks[i].ReleaseCodeAndSources();
    delete[] m_SubChunks;
    m_SubChunks = nullptr;
    m_SubChunkCount = 0;
}
