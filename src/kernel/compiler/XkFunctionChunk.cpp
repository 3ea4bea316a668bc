// Chunks of compiled code and their source lists.
#include "kernel/compiler/XkFunctionChunk.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkErrorStatus.h"

#include <algorithm>
#include <functional>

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

void XkFunction::Chunk::SetSources(const QList<Chunk*>& sources)
{
    // Built from the back, as every node points to the rest of the list.
    XkPtr<ChunkListNode> list;
    for (auto it = sources.crbegin(); it != sources.crend(); ++it)
        list = new ChunkListNode(**it, list.Get());
    m_Sources = list;
}

namespace {
// The sources of code compiled from a node: the list given, or without one
// the chunks the node recorded while it was compiled, in a fixed order so
// that the same node always gives the same list.
QList<XkFunction::Chunk*> FunctionChunkSources(
    const XkFunction::Parameter::RParameter& parameter, const QList<XkFunction::Chunk*>& sources)
{
    if (!sources.isEmpty() || parameter.SourceChunks.isEmpty())
        return sources;
    QList<XkFunction::Chunk*> recorded;
    recorded.reserve(parameter.SourceChunks.size());
    for (const XkFunction::Chunk* chunk : parameter.SourceChunks)
        recorded.append(const_cast<XkFunction::Chunk*>(chunk));
    std::sort(recorded.begin(), recorded.end(), std::less<XkFunction::Chunk*>());
    return recorded;
}
} // namespace

QList<XkFunction::Chunk*> XkFunction::Chunk::SourceList() const
{
    QList<Chunk*> list;
    for (const ChunkListNode* node = Sources(); node; node = node->Next())
        list.append(&node->Source());
    return list;
}

void XkFunction::Chunk::SetCode(
    XkDefinition& definition, const Parameter::RParameter& parameter, void* target, const QList<Chunk*>& sources)
{
    m_Code = parameter.CompiledCode;
    Result = target;
    m_Definition = &definition;
    Flags = parameter.PropertyBits & c_PropertyMask;
    SetSources(FunctionChunkSources(parameter, sources));
}

void XkFunction::Chunk::SetCode(XkDefinition& definition, const XkPtr<OpCodes>& code, uint32_t flags,
    const XkPtr<ChunkListNode>& sources, void* target)
{
    m_Definition = &definition;
    m_Code = code;
    Flags = flags;
    m_Sources = sources;
    Result = target;
}

int32_t XkFunction::Chunk::CodeSize() const
{
    return (m_Code ? m_Code->CodeSize() : 0) + OpCodes::c_EndEntrySize;
}

bool XkFunction::Chunk::SameAs(const Parameter::RParameter& parameter, const QList<Chunk*>& sources) const
{
    const bool ownBytes = HasCodeBytes();
    if (ownBytes != parameter.HasCodeBytes())
        return false;
    if (ownBytes && !(*m_Code == *parameter.CompiledCode))
        return false;
    return (Flags & c_PropertyMask) == (parameter.PropertyBits & c_PropertyMask)
        && SourceList() == FunctionChunkSources(parameter, sources);
}

bool XkFunction::Chunk::IsMain() const
{
    return Owner && &Owner->Main() == this;
}

void XkFunction::Chunk::ShareSimpleArrayCode()
{
    Chunk& main = Owner->Main();
    main.Flags |= SharedSimpleArrayCode;
    if ((Flags & CircleMark) && m_Definition) {
        // The circle that gave this element its own code is gone with it.
        m_Definition->SetFlag(XkDefinition::Invalid, false);
        m_Definition->RemoveErrorInfo();
    }
    Flags = main.Flags;
    m_Code = nullptr;
    m_Sources = main.m_Sources;
    Result = nullptr;
}

void XkFunction::Chunk::Execute(RuntimeContext& context) const
{
    if (m_Code)
        context.Execute(m_Definition, Result, *m_Code);
}

void XkFunction::Chunk::CollectChunks(XkChunkCollector& collector, const ChunkStackNode* path)
{
    if (Flags & Collected)
        return;
    if (Flags & OnWalkPath) {
        path->MarkCircle(collector, *this);
        Flags |= Collected;
        return;
    }
    Flags |= OnWalkPath;
    const ChunkStackNode here(path, *this);
    // Hold the list: collecting may recompile nothing, but a source may share
    // and replace it.
    const XkPtr<ChunkListNode> sources = m_Sources;
    for (const ChunkListNode* node = sources.Get(); node; node = node->Next())
        node->Source().CollectChunks(collector, &here);
    if (!(Flags & SharedSimpleArrayCode) && IsMain()) {
        for (int i = Owner->SubChunkCount() - 1; i >= 0; --i)
            Owner->SubChunk(i).CollectChunks(collector, &here);
    }
    if (HasCodeBytes() && Result) {
        if (m_Sources)
            collector.AddDependant(*this);
        else if (Flags & c_NonConstantBits)
            collector.AddIndependant(*this);
        else
            collector.AddConstant(*this);
    } else if (!IsMain() && Owner && (Owner->Main().Flags & SharedSimpleArrayCode)) {
        Owner->Main().CollectChunks(collector, path);
    }
    Flags = (Flags & ~uint32_t(OnWalkPath)) | Collected;
}

bool XkFunction::Chunk::ComputeDependsOnGameInput()
{
    if (!(Flags & (Collected | OnWalkPath))) {
        Flags |= OnWalkPath;
        for (const ChunkListNode* node = Sources(); node; node = node->Next()) {
            if (node->Source().ComputeDependsOnGameInput()) {
                Flags |= DependsOnGameInput;
                break;
            }
        }
        Flags = (Flags & ~uint32_t(OnWalkPath)) | Collected;
    }
    return (Flags & DependsOnGameInput) != 0;
}

// ---- Circles ----------------------------------------------------------------------------
void XkFunction::ChunkStackNode::MarkCircle(XkChunkCollector& collector, const Chunk& start) const
{
    bool resolved = false;
    const ChunkStackNode* node = this;
    for (; node; node = node->Below) {
        Chunk& chunk = *node->Item;
        Chunk& main = chunk.Owner ? chunk.Owner->Main() : chunk;
        if ((chunk.Flags & Chunk::SharedSimpleArrayCode) && (main.Flags & Chunk::SharedSimpleArrayCode)) {
            if (main.Definition())
                collector.AddDefinitionToUnshare(*main.Definition());
            main.Flags |= Chunk::CircleMark;
            resolved = true;
        } else if (!chunk.IsMain() && chunk.HasCodeBytes() && chunk.CodePtr()->RefCount() > 1) {
            if (chunk.Definition())
                collector.AddDefinitionToUnshare(*chunk.Definition());
            resolved = true;
        }
        if (node->Item == &start)
            break;
    }
    if (resolved)
        return;
    for (node = this; node; node = node->Below) {
        XkDefinition* definition = node->Item->Definition();
        if (definition && collector.CompiledWithVectorOp(*definition)) {
            collector.AddDefinitionToRemoveVectorOp(*definition);
            resolved = true;
        }
        if (node->Item == &start)
            break;
    }
    if (resolved)
        return;
    for (node = this; node; node = node->Below) {
        node->Item->Flags |= Chunk::CircleMark;
        if (XkDefinition* definition = node->Item->Definition())
            definition->AddErrorInfo(XkDefinitionErrorInfo::CircularDefinition(
                definition, XkSourceLocation(definition->GetTokens().List())));
    }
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
        m_SubChunks[i].Owner = this;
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

template <class Apply> void XkFunction::Chunks::ForEachChunk(Apply apply)
{
    apply(m_Main);
    for (int i = 0; i < m_SubChunkCount; ++i)
        apply(m_SubChunks[i]);
}

void XkFunction::Chunks::CreateSubChunks(int n)
{
    if (n != m_SubChunkCount) {
        SetSubChunkCount(n);
        return;
    }
    for (int i = 0; i < m_SubChunkCount; ++i)
        m_SubChunks[i].ClearKeepStatus();
}

void XkFunction::Chunks::CreateSimpleArraySharedSubChunks(int n)
{
    if (n != m_SubChunkCount)
        SetSubChunkCount(n);
    for (int i = m_SubChunkCount - 1; i >= 0; --i)
        m_SubChunks[i].ShareSimpleArrayCode();
}

void XkFunction::Chunks::SetCode(
    XkDefinition& definition, const Parameter::RParameter& parameter, void* target, const QList<Chunk*>& sources)
{
    ClearSubChunks();
    m_Main.SetCode(definition, parameter, target, sources);
}

void XkFunction::Chunks::Invalidate()
{
    ForEachChunk([](Chunk& chunk) { chunk.Result = nullptr; });
}

void XkFunction::Chunks::Clear()
{
    ClearSubChunks();
    m_Main.Clear();
}

void XkFunction::Chunks::ClearKeepStatus()
{
    ClearSubChunks();
    m_Main.ClearKeepStatus();
}

bool XkFunction::Chunks::Empty() const
{
    if (m_Main.HasCodeBytes() || m_Main.HasSources())
        return false;
    for (int i = 0; i < m_SubChunkCount; ++i)
        if (m_SubChunks[i].HasCodeBytes() || m_SubChunks[i].HasSources())
            return false;
    return true;
}

bool XkFunction::Chunks::NOOP() const
{
    if (m_SubChunkCount == 0)
        return !m_Main.Result || !m_Main.HasCodeBytes();
    for (int i = 0; i < m_SubChunkCount; ++i)
        if (m_SubChunks[i].Result && m_SubChunks[i].HasCodeBytes())
            return false;
    return true;
}

bool XkFunction::Chunks::SameAs(const Parameter::RParameter& parameter, const QList<Chunk*>& sources) const
{
    return m_SubChunkCount == 0 && m_Main.SameAs(parameter, sources);
}

void XkFunction::Chunks::InitSort()
{
    constexpr uint32_t walkBits = Chunk::CircleMark | Chunk::Collected | Chunk::OnWalkPath;
    ForEachChunk([](Chunk& chunk) { chunk.Flags &= ~walkBits; });
}

void XkFunction::Chunks::SetExplicitHistory()
{
    ForEachChunk([](Chunk& chunk) { chunk.Flags |= Chunk::ExplicitHistory; });
}

void XkFunction::Chunks::ClearExplicitHistory()
{
    ForEachChunk([](Chunk& chunk) { chunk.Flags &= ~uint32_t(Chunk::ExplicitHistory); });
}

void XkFunction::Chunks::SetDependsOnGameInput()
{
    ForEachChunk([](Chunk& chunk) { chunk.Flags |= Chunk::DependsOnGameInput; });
}

void XkFunction::Chunks::SetStockInit()
{
    ForEachChunk([](Chunk& chunk) { chunk.Flags |= Chunk::StockInitialValue; });
}

void XkFunction::Chunks::SetPropertyBits(uint32_t bits)
{
    bits &= Chunk::c_PropertyMask;
    ForEachChunk([bits](Chunk& chunk) { chunk.Flags |= bits; });
}

void XkFunction::Chunks::ClearPropertyBits(uint32_t bits)
{
    ForEachChunk([bits](Chunk& chunk) { chunk.Flags &= ~bits; });
}

uint32_t XkFunction::Chunks::PropertyBits() const
{
    if (m_Main.HasCodeBytes() || m_SubChunkCount == 0)
        return m_Main.Flags & Chunk::c_PropertyMask;
    uint32_t bits = 0;
    for (int i = 0; i < m_SubChunkCount; ++i)
        bits |= m_SubChunks[i].Flags;
    return bits & Chunk::c_PropertyMask;
}

uint32_t XkFunction::Chunks::FinalPropertyBits()
{
    const auto reduce = [](Chunk& chunk) {
        if (!chunk.Result)
            chunk.Flags &= Chunk::c_DependantBits;
    };
    if (m_Main.HasCodeBytes() || m_SubChunkCount == 0) {
        reduce(m_Main);
    } else {
        for (int i = 0; i < m_SubChunkCount; ++i)
            reduce(m_SubChunks[i]);
    }
    return PropertyBits();
}

int32_t XkFunction::Chunks::CodeSize() const
{
    if (m_SubChunkCount == 0 || (m_Main.Flags & Chunk::SharedSimpleArrayCode))
        return m_Main.CodeSize();
    int32_t size = 0;
    for (int i = 0; i < m_SubChunkCount; ++i)
        size += m_SubChunks[i].CodeSize();
    return size;
}

void XkFunction::Chunks::CollectChunks(XkChunkCollector& collector)
{
    if (m_SubChunkCount == 0 || (m_Main.Flags & Chunk::SharedSimpleArrayCode))
        m_Main.CollectChunks(collector, nullptr);
    else
        CollectSubChunks(collector);
}

void XkFunction::Chunks::CollectSubChunks(XkChunkCollector& collector)
{
    for (int i = m_SubChunkCount - 1; i >= 0; --i)
        m_SubChunks[i].CollectChunks(collector, nullptr);
}

void XkFunction::Chunks::CollectFlowChunks(XkChunkCollector& collector)
{
    const auto collect = [&collector](Chunk& chunk) {
        if (!chunk.HasCodeBytes())
            return;
        if (chunk.Result) {
            if (chunk.Flags & Chunk::c_NonConstantBits)
                collector.AddDependantFlow(chunk);
            else
                collector.AddConstant(chunk);
        } else if (chunk.Flags & Chunk::c_NonConstantBits) {
            collector.SetDynamic();
        }
    };
    if (m_SubChunkCount == 0) {
        collect(m_Main);
        return;
    }
    for (int i = m_SubChunkCount - 1; i >= 0; --i)
        collect(m_SubChunks[i]);
}

void XkFunction::Chunks::CollectProbeChunks(XkChunkCollector& collector)
{
    if (m_Main.HasCodeBytes() && m_Main.Result)
        collector.AddProbe(m_Main);
}
