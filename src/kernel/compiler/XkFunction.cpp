#include "kernel/compiler/XkFunction.h"

#include "foundation/XkException.h"
#include "foundation/XkFastHeap.h"
#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElements.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// The source file that stack and code errors name.
constexpr const char* c_XkFunctionFunctionSourceName = "INCLUDE/XkFunction";
constexpr const char* c_XkFunctionCodeSourceName = "XkKernel/XkFunction";

// An end entry that ends any loop of the executor: loops that run the rest
// of the code and find nothing to run leave the instruction pointer here.
alignas(8) constexpr char c_XkFunctionEndEntry[8] = {};

[[noreturn]] void XkFunctionThrowNotEnoughMemory()
{
    throw XkSystemException(__LINE__, c_XkFunctionFunctionSourceName, QStringLiteral("Not enough memory"));
}

XkFastHeap& XkFunctionOpCodesPool()
{
    static XkFastHeap pool;
    return pool;
}

} // namespace

// ---------------------------------------------------------------------------
// Owned objects
// ---------------------------------------------------------------------------
int XkFunction::OpCodes::OwnedValueObject::Size() const
{
    return m_Value ? m_Value->Size() + 8 : 8;
}

void* XkFunction::OpCodes::OwnedValueObject::Elements() const
{
    return m_Value ? m_Value->AddressCompact() : nullptr;
}

XkFunction::OpCodes::OwnedTypeObject::OwnedTypeObject(const XkType& type)
    : m_Type(&type)
{
    m_Type->AddRef();
}

XkFunction::OpCodes::OwnedTypeObject::~OwnedTypeObject()
{
    m_Type->Release();
}

int XkFunction::OpCodes::OwnedTypeObject::Size() const
{
    return m_Type->Size() + 8;
}

int XkFunction::OpCodes::OwnedDimensionsObject::Size() const
{
    return int(sizeof(XkDimensions)) + 8 + 16 * m_Dimensions.Count();
}

// ---------------------------------------------------------------------------
// Code
// ---------------------------------------------------------------------------
bool XkFunction::OpCodes::LoopShape::HasSparse() const
{
    for (const LoopDimension& d : sizes)
        if (d.sparse)
            return true;
    return false;
}

XkFunction::OpCodes::OpCodes(const OpCodes& other)
    : m_Code(other.m_Code)
    , m_LastOwned(other.m_LastOwned)
{
    ShareObjects();
}

XkFunction::OpCodes& XkFunction::OpCodes::operator=(const OpCodes& other)
{
    if (this != &other) {
        other.ShareObjects();
        UnshareObjects();
        m_Code = other.m_Code;
        m_LastOwned = other.m_LastOwned;
    }
    return *this;
}

XkFunction::OpCodes::~OpCodes()
{
    UnshareObjects();
}

void XkFunction::OpCodes::Release() const noexcept
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void* XkFunction::OpCodes::operator new(size_t size)
{
    return XkFunctionOpCodesPool().Alloc(static_cast<unsigned int>(size));
}

void XkFunction::OpCodes::operator delete(void* pointer) noexcept
{
    XkFastHeap::Free(pointer);
}

char* XkFunction::OpCodes::Reserve(int32_t n)
{
    if (n < 1)
        return m_Code.data() + m_Code.size();
    const qsizetype at = m_Code.size();
    m_Code.resize(at + n);
    return m_Code.data() + at;
}

char* XkFunction::OpCodes::Append(const void* bytes, int32_t length)
{
    if (length < 1)
        return m_Code.data() + m_Code.size();
    char* to = Reserve(length);
    std::memcpy(to, bytes, size_t(length));
    return to;
}

XkFunction::OpCodes& XkFunction::OpCodes::operator+=(Operation operation)
{
    Append(&operation, 8);
    return *this;
}

XkFunction::OpCodes& XkFunction::OpCodes::operator+=(OwnedObject* object)
{
    const int32_t at = Size();
    char* entry = Reserve(c_OwnedEntrySize);
    std::memcpy(entry, &object, 8);
    std::memcpy(entry + 8, &m_LastOwned, 4);
    std::memset(entry + 12, 0, 4);
    object->AddRef();
    m_LastOwned = at;
    return *this;
}

XkFunction::OpCodes& XkFunction::OpCodes::operator+=(const QString& text)
{
    const int32_t length = int32_t(text.size());
    *this += length;
    Append(text.utf16(), length * 2);
    return *this;
}

XkFunction::OpCodes& XkFunction::OpCodes::operator+=(const OpCodes& other)
{
    if (other.m_Code.isEmpty())
        return *this;
    const int32_t base = Size();
    // Copy first: the other code may be this one.
    const QVector<char> bytes = other.m_Code;
    const int32_t otherLast = other.m_LastOwned;
    m_Code += bytes;
    // Relink the copied chain into this one, oldest entry last: walk the
    // copied entries newest first and collect them, then link them in order.
    QVector<int32_t> positions;
    for (int32_t at = otherLast; at >= 0;) {
        positions.push_back(at);
        std::memcpy(&at, bytes.constData() + at + 8, 4);
    }
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        char* entry = m_Code.data() + base + *it;
        OwnedObject* object;
        std::memcpy(&object, entry, 8);
        object->AddRef();
        std::memcpy(entry + 8, &m_LastOwned, 4);
        m_LastOwned = base + *it;
    }
    return *this;
}

void XkFunction::OpCodes::End()
{
    std::memset(Reserve(c_EndEntrySize), 0, c_EndEntrySize);
}

void XkFunction::OpCodes::AddEmpty(int family)
{
    switch (family) {
    case ErrorFamily:
        *this += &LiteralValOp<XkError>;
        *this += int32_t(XkElementCode::Empty);
        break;
    case IntegerFamily:
        *this += &LiteralValOp<XkInteger>;
        *this += int32_t(XkElementCode::Empty);
        break;
    case LogicalFamily:
        *this += &LiteralValOp<XkLogical>;
        *this += int32_t(XkElementCode::Empty);
        break;
    case EnumerationFamily:
        *this += &LiteralValOp<XkEnumeration>;
        *this += int32_t(XkElementCode::Empty);
        break;
    case RealFamily:
        *this += &LiteralValOp<XkReal>;
        *this += XkReal::NativeEmpty;
        break;
    case StringFamily:
        *this += &LiteralValOp<QString>;
        *this += QString();
        break;
    case MixedFamily:
        *this += &EmptyMixedOp;
        break;
    default:
        throw XkSystemException(
            __LINE__, c_XkFunctionCodeSourceName, XkSystemException::InvalidCaseDetail(QStringLiteral("AddEmpty")));
    }
}

void XkFunction::OpCodes::Clear()
{
    UnshareObjects();
    m_Code.clear();
    m_LastOwned = -1;
}

XkPtr<XkFunction::OpCodes> XkFunction::OpCodes::Clone() const
{
    return XkPtr<OpCodes>(new OpCodes(*this));
}

void XkFunction::OpCodes::ShareObjects() const
{
    ForEachOwned([](OwnedObject* object) { object->AddRef(); });
}

void XkFunction::OpCodes::UnshareObjects() const
{
    ForEachOwned([](OwnedObject* object) { object->Release(); });
}

int32_t XkFunction::OpCodes::CodeSize() const
{
    int32_t size = Size() + 8;
    ForEachOwned([&size](OwnedObject* object) { size += object->Size(); });
    return size;
}

bool XkFunction::OpCodes::CanShareCode() const
{
    bool share = true;
    ForEachOwned([&share](OwnedObject* object) { share = share && object->CanShare(); });
    return share;
}

int32_t XkFunction::OpCodes::OwnedElementCount() const
{
    int32_t count = 0;
    ForEachOwned([&count](OwnedObject* object) {
        if (auto* value = dynamic_cast<OwnedValueObject*>(object); value && value->Value())
            count += value->Value()->CompactElementCount();
    });
    return count;
}

namespace {

// The header shared by the four prologue entries.
void XkFunctionAppendLoopHeader(XkFunction::OpCodes& code, const XkFunction::OpCodes::LoopShape& shape,
    XkFunction::Operation dense, XkFunction::Operation sparse, bool foreach)
{
    const int32_t n = int32_t(shape.sizes.size());
    if (shape.firstRegister < 0 || shape.firstRegister + n > XkFunction::c_IndexRegisterCount)
        ThrowTooManyDimensions(shape.location);
    if (shape.HasSparse()) {
        code += sparse;
        code += new XkFunction::OpCodes::OwnedDimensionsObject(shape.dimensions);
        code += shape.firstRegister;
        code += n;
        bool first = true;
        for (const auto& d : shape.sizes) {
            if (d.sparse) {
                code += int32_t(foreach && first ? -1 : 1);
                first = false;
            } else {
                code += d.cardinality;
            }
        }
    } else {
        code += dense;
        code += shape.firstRegister;
        code += n;
        for (const auto& d : shape.sizes)
            code += d.cardinality;
    }
}

} // namespace

void XkFunction::OpCodes::PrependSetIndices(const LoopShape& shape)
{
    OpCodes code;
    XkFunctionAppendLoopHeader(code, shape, &SetIndiciesOp, &SetSparseIndiciesOp, false);
    code += *this;
    *this = code;
}

void XkFunction::OpCodes::AddForeach(const LoopShape& shape)
{
    OpCodes code;
    XkFunctionAppendLoopHeader(code, shape, &ForeachOp, &SparseForeachOp, true);
    code += *this;
    *this = code;
}

// ---------------------------------------------------------------------------
// Entry sizes and fused runs
// ---------------------------------------------------------------------------
namespace {

struct XkFunctionFusion
{
    std::vector<XkFunction::Operation> run;
    XkFunction::Operation fused = nullptr;
};

struct XkFunctionEntryRegistry
{
    struct Size
    {
        int32_t fixed = 0;
        XkFunction::OpCodes::EntrySizeFunction computed = nullptr;
    };
    std::unordered_map<uintptr_t, Size> sizes;
    // The runs by their first operation, longest first.
    std::unordered_map<uintptr_t, std::vector<XkFunctionFusion>> fusions;
    std::unordered_map<uintptr_t, XkFunction::Operation> firstOfFused;
};

XkFunctionEntryRegistry& XkFunctionEntries()
{
    static XkFunctionEntryRegistry registry;
    return registry;
}

uintptr_t XkFunctionKey(XkFunction::Operation operation)
{
    return reinterpret_cast<uintptr_t>(operation);
}

XkFunction::Operation XkFunctionOperationAt(const char* entry)
{
    XkFunction::Operation operation;
    std::memcpy(&operation, entry, sizeof operation);
    return operation;
}

} // namespace

void XkFunction::OpCodes::RegisterEntrySize(Operation operation, int32_t size)
{
    XkFunctionEntries().sizes[XkFunctionKey(operation)] = { size, nullptr };
}

void XkFunction::OpCodes::RegisterEntrySize(Operation operation, EntrySizeFunction size)
{
    XkFunctionEntries().sizes[XkFunctionKey(operation)] = { 0, size };
}

int32_t XkFunction::OpCodes::EntrySize(const char* entry)
{
    const auto& sizes = XkFunctionEntries().sizes;
    const auto found = sizes.find(XkFunctionKey(XkFunctionOperationAt(entry)));
    if (found == sizes.end())
        return 0;
    return found->second.computed ? found->second.computed(entry) : found->second.fixed;
}

void XkFunction::OpCodes::RegisterFusion(std::initializer_list<Operation> run, Operation fused)
{
    XkFunctionEntryRegistry& registry = XkFunctionEntries();
    if (run.size() < 2 || !fused)
        throw XkSystemException(
            __LINE__, c_XkFunctionCodeSourceName, XkSystemException::InvalidCaseDetail(QStringLiteral("fusion")));
    for (Operation operation : run)
        if (!registry.sizes.contains(XkFunctionKey(operation)))
            throw XkSystemException(__LINE__, c_XkFunctionCodeSourceName,
                XkSystemException::InvalidCaseDetail(QStringLiteral("fusion of an entry without size")));
    auto& runs = registry.fusions[XkFunctionKey(*run.begin())];
    runs.push_back({ std::vector<Operation>(run), fused });
    std::stable_sort(runs.begin(), runs.end(),
        [](const XkFunctionFusion& a, const XkFunctionFusion& b) { return a.run.size() > b.run.size(); });
    registry.sizes[XkFunctionKey(fused)] = registry.sizes[XkFunctionKey(*run.begin())];
    registry.firstOfFused[XkFunctionKey(fused)] = *run.begin();
}

XkFunction::Operation XkFunction::OpCodes::UnfusedOperation(Operation operation)
{
    const auto& first = XkFunctionEntries().firstOfFused;
    const auto found = first.find(XkFunctionKey(operation));
    return found == first.end() ? operation : found->second;
}

void XkFunction::OpCodes::Fuse()
{
    const XkFunctionEntryRegistry& registry = XkFunctionEntries();
    if (registry.fusions.empty() || m_Code.isEmpty())
        return;
    const int32_t end = Size();
    const char* bytes = m_Code.constData();
    // The end of the run that starts at the position, or 0 where the
    // entries differ from it or a size is unknown.
    const auto runEnd = [&](int32_t at, const XkFunctionFusion& fusion) -> int32_t {
        for (Operation operation : fusion.run) {
            if (at + 8 > end || XkFunctionOperationAt(bytes + at) != operation)
                return 0;
            const int32_t size = EntrySize(bytes + at);
            if (size <= 0 || size > end - at)
                return 0;
            at += size;
        }
        return at;
    };
    for (int32_t at = 0; at + 8 <= end;) {
        const int32_t size = EntrySize(bytes + at);
        if (size <= 0 || size > end - at)
            return;
        int32_t next = at + size;
        const auto runs = registry.fusions.find(XkFunctionKey(XkFunctionOperationAt(bytes + at)));
        if (runs != registry.fusions.end()) {
            for (const XkFunctionFusion& fusion : runs->second) {
                if (const int32_t after = runEnd(at, fusion)) {
                    std::memcpy(m_Code.data() + at, &fusion.fused, sizeof fusion.fused);
                    bytes = m_Code.constData();
                    next = after;
                    break;
                }
            }
        }
        at = next;
    }
}

XkFunction::OpCodes XkFunction::OpCodes::Unfused() const
{
    OpCodes copy(*this);
    const int32_t end = copy.Size();
    for (int32_t at = 0; at + 8 <= end;) {
        const int32_t size = EntrySize(copy.Data() + at);
        if (size <= 0 || size > end - at)
            break;
        const Operation operation = XkFunctionOperationAt(copy.Data() + at);
        const Operation first = UnfusedOperation(operation);
        if (first != operation)
            std::memcpy(copy.m_Code.data() + at, &first, sizeof first);
        at += size;
    }
    return copy;
}

// ---------------------------------------------------------------------------
// Stacks
// ---------------------------------------------------------------------------
template <class T> void XkFunction::SimpleValueStack<T>::Grow()
{
    const ptrdiff_t count = m_Top - m_Bottom;
    const ptrdiff_t needed = count + 1;
    const ptrdiff_t capacity = (needed + 4095) / 4096 * 4096 + 4084;
    T* grown = static_cast<T*>(std::realloc(m_Bottom, size_t(capacity) * sizeof(T)));
    if (!grown)
        XkFunctionThrowNotEnoughMemory();
    m_Bottom = grown;
    m_Top = grown + count;
    m_End = grown + capacity;
}

template <class T> void XkFunction::SimpleValueStack<T>::PushGrowing(T element)
{
    Grow();
    *m_Top++ = element;
}

template <class T> void XkFunction::SimpleValueStack<T>::Free()
{
    std::free(m_Bottom);
    m_Bottom = m_Top = m_End = nullptr;
}

template <class T> void XkFunction::SimpleValueStack<T>::ThrowUnderflow()
{
    throw XkSystemException(__LINE__, c_XkFunctionFunctionSourceName, QStringLiteral("Stack underflow"));
}

template class XkFunction::SimpleValueStack<double>;
template class XkFunction::SimpleValueStack<int>;
template class XkFunction::SimpleValueStack<unsigned long long>;

// ---------------------------------------------------------------------------
// Runtime context
// ---------------------------------------------------------------------------
XkFunction::RuntimeContext::RuntimeContext(XkModel& model)
    : model(&model)
    , secondsPerMonth(XkReal::NativeEmpty)
    , time(XkReal::NativeEmpty)
    , timeStep(XkReal::NativeEmpty)
    , stepStart(XkReal::NativeEmpty)
    , stepEnd(XkReal::NativeEmpty)
{ }

XkFunction::RuntimeContext::~RuntimeContext() = default;

void XkFunction::RuntimeContext::Yield()
{ }

namespace {

// The executor: runs operations from the body up to its end entry. The
// instruction pointer lives in a register; operations see it as `code`,
// which is stored before every call, and it is read back only after an
// operation that moved it itself (and so returned 0). The refresh flag is
// not looked at here: jumps only go forward, so a body runs in bounded time,
// and whoever runs a body checks the flag once it ends (every chunk and
// every loop position).
[[gnu::always_inline]] inline void XkFunctionRun(XkFunction::RuntimeContext& context, const char* body)
{
    const char* ip = body;
    for (;;) {
        XkFunction::Operation operation;
        std::memcpy(&operation, ip, sizeof operation);
        if (!operation)
            break;
        context.code = ip;
        const int32_t size = operation(context);
        if (size != 0) [[likely]]
            ip += size;
        else
            ip = context.code;
    }
    context.code = ip;
}

} // namespace

void XkFunction::RuntimeContext::Execute(XkDefinition* runningDefinition, void* target, const OpCodes& codes)
{
    Execute(runningDefinition, target, codes.Data());
}

void XkFunction::RuntimeContext::Execute(XkDefinition* runningDefinition, void* target, const char* start)
{
    definition = runningDefinition;
    destination = target;
    try {
        XkFunctionRun(*this, start);
    } catch (const std::bad_alloc&) {
        XkFunctionThrowNotEnoughMemory();
    }
    KeepGuiAlive();
}

void XkFunction::RuntimeContext::RunBody(const char* body)
{
    XkFunctionRun(*this, body);
    KeepGuiAlive();
}

namespace {
void XkFunctionCheckRegisters(int32_t first, int32_t count)
{
    if (first < 0 || count < 0 || first + count > XkFunction::c_IndexRegisterCount)
        throw XkSystemException(__LINE__, c_XkFunctionFunctionSourceName,
            XkSystemException::InvalidCaseDetail(QStringLiteral("index register")));
}
} // namespace

void XkFunction::RuntimeContext::ExecuteForeach(
    const char* body, int32_t firstRegister, int32_t count, const int32_t* sizes)
{
    XkFunctionCheckRegisters(firstRegister, count);
    // A dimension without elements has no position to run the body at.
    for (int i = 0; i < count; ++i)
        if (sizes[i] <= 0)
            return;
    int32_t saved[c_IndexRegisterCount];
    int32_t* reg = indices + firstRegister;
    std::memcpy(saved, reg, sizeof(int32_t) * size_t(count));
    std::fill(reg, reg + count, 0);
    for (;;) {
        XkFunctionRun(*this, body);
        KeepGuiAlive();
        int d = count - 1;
        while (d >= 0 && ++reg[d] == sizes[d])
            reg[d--] = 0;
        if (d < 0)
            break;
    }
    std::memcpy(reg, saved, sizeof(int32_t) * size_t(count));
}

int32_t XkFunction::RuntimeContext::Foreach()
{
    const int32_t first = Operand<int32_t>(8);
    const int32_t n = Operand<int32_t>(12);
    const char* entry = code;
    int32_t sizes[c_IndexRegisterCount];
    XkFunctionCheckRegisters(first, n);
    std::memcpy(sizes, entry + 16, sizeof(int32_t) * size_t(n));
    const char* body = entry + 16 + 4 * n;
    code = c_XkFunctionEndEntry;
    ExecuteForeach(body, first, n, sizes);
    // The body ran to the final end entry; when it did not run at all, the
    // shared end entry stops the executor as well.
    return 0;
}

int32_t XkFunction::RuntimeContext::LoadArray()
{
    const int32_t first = Operand<int32_t>(8);
    const int32_t n = Operand<int32_t>(12);
    XkFunctionCheckRegisters(first, n);
    const char* entry = code;
    int32_t sizes[c_IndexRegisterCount];
    std::memcpy(sizes, entry + 16, sizeof(int32_t) * size_t(n));
    const char* body = entry + 16 + 4 * n;
    // The end of the body is found only by running it: a dimension without
    // elements, whose body would load and store at position 0 of nothing,
    // is refused (the compiler fills such an array by no loop at all).
    for (int i = 0; i < n; ++i)
        if (sizes[i] <= 0)
            throw XkSystemException(__LINE__, c_XkFunctionFunctionSourceName,
                XkSystemException::InvalidCaseDetail(QStringLiteral("LoadArray")));
    void* previous = destination;
    destination = reinterpret_cast<void*>(pointerStack.Top());
    ExecuteForeach(body, first, n, sizes);
    destination = previous;
    code += 8;
    return 0;
}

int32_t XkFunction::RuntimeContext::SetIndices()
{
    const int32_t first = Operand<int32_t>(8);
    const int32_t n = Operand<int32_t>(12);
    XkFunctionCheckRegisters(first, n);
    ptrdiff_t e = targetBase && targetElementSize > 0
        ? (static_cast<const char*>(destination) - static_cast<const char*>(targetBase)) / targetElementSize
        : 0;
    for (int i = n - 1; i >= 0; --i) {
        const int32_t size = Operand<int32_t>(16 + 4 * i);
        // A dimension without elements has no position and is no divisor.
        if (size <= 0) {
            indices[first + i] = 0;
            continue;
        }
        indices[first + i] = int32_t(e % size);
        e /= size;
    }
    return 16 + 4 * n;
}

int32_t XkFunction::RuntimeContext::SetSparseIndicies()
{
    return 32 + 4 * Operand<int32_t>(28);
}

QString XkFunction::RuntimeContext::StringOperand(int offset, int32_t* bytes) const
{
    const int32_t length = Operand<int32_t>(offset);
    if (bytes)
        *bytes = 4 + 2 * length;
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), code + offset + 4, size_t(length) * 2);
    return text;
}

// ---- Stacks -------------------------------------------------------------------
namespace {
template <class Stack> void XkFunctionCheckQtStack(const Stack& stack)
{
    if (stack.isEmpty())
        throw XkSystemException(__LINE__, c_XkFunctionFunctionSourceName, QStringLiteral("Stack underflow"));
}
} // namespace

QString XkFunction::RuntimeContext::PopString()
{
    XkFunctionCheckQtStack(textStack);
    return textStack.takeLast();
}

XkValue XkFunction::RuntimeContext::PopValue()
{
    XkFunctionCheckQtStack(valueStack);
    return valueStack.takeLast();
}

void XkFunction::RuntimeContext::Pop(XkValue& value)
{
    value = PopValue();
}

void XkFunction::RuntimeContext::Pop(QString& text)
{
    text = PopString();
}

void XkFunction::RuntimeContext::Push(const char* text)
{
    textStack.push_back(QString::fromLocal8Bit(text));
}

// ---- Assignments ----------------------------------------------------------------
namespace {
template <class T> void XkFunctionAssignArray(XkFunction::RuntimeContext& context, int32_t n, const T& empty)
{
    const T* source = reinterpret_cast<const T*>(context.pointerStack.Pop());
    T* target = static_cast<T*>(context.destination);
    if (source)
        std::copy(source, source + n, target);
    else
        std::fill(target, target + n, empty);
    context.destination = target + n;
}
} // namespace

void XkFunction::RuntimeContext::AssignIntegerArray(int32_t n)
{
    XkFunctionAssignArray<qint32>(*this, n, XkElementCode::Empty);
}

void XkFunction::RuntimeContext::AssignRealArray(int32_t n)
{
    XkFunctionAssignArray<double>(*this, n, XkReal::NativeEmpty);
}

void XkFunction::RuntimeContext::AssignLogicalArray(int32_t n)
{
    XkFunctionAssignArray<qint32>(*this, n, XkElementCode::Empty);
}

void XkFunction::RuntimeContext::AssignEnumerationArray(int32_t n)
{
    XkFunctionAssignArray<qint32>(*this, n, XkElementCode::Empty);
}

void XkFunction::RuntimeContext::AssignErrorArray(int32_t n)
{
    XkFunctionAssignArray<qint32>(*this, n, XkElementCode::Empty);
}

void XkFunction::RuntimeContext::AssignStringArray(int32_t n)
{
    XkFunctionAssignArray<QString>(*this, n, QString());
}

void XkFunction::RuntimeContext::AssignValueArray(int32_t n)
{
    const XkValue* source = reinterpret_cast<const XkValue*>(pointerStack.Pop());
    XkValue* target = static_cast<XkValue*>(destination);
    for (int32_t i = 0; i < n; ++i) {
        if (source)
            target[i] = source[i];
        else if (target[i])
            target[i]->Wipe();
    }
    destination = target + n;
}

void XkFunction::RuntimeContext::AssignIntToReal()
{
    double* target = static_cast<double*>(destination);
    *target = XkElementDetail::CodeToReal(integerStack.Pop());
    destination = target + 1;
}

template <class T> void XkFunction::RuntimeContext::AssignMixed()
{
    XkValue* target = static_cast<XkValue*>(destination);
    T element;
    XkTypeFamily family;
    if constexpr (std::is_same_v<T, XkReal>) {
        element = XkReal(realStack.Pop());
        family = RealFamily;
    } else if constexpr (std::is_same_v<T, QString>) {
        element = PopString();
        family = StringFamily;
    } else {
        element = std::bit_cast<T>(qint32(integerStack.Pop()));
        if constexpr (std::is_same_v<T, XkError>)
            family = ErrorFamily;
        else if constexpr (std::is_same_v<T, XkInteger>)
            family = IntegerFamily;
        else if constexpr (std::is_same_v<T, XkLogical>)
            family = LogicalFamily;
        else
            family = EnumerationFamily;
    }
    // A scalar of the element's kind takes the element (its unit or list
    // type kept); values ignore elements of another kind, so a slot without
    // such a scalar (empty, another kind, mixed, an array) receives a new
    // scalar of the kind's built-in type. No list type is known here for
    // enumerations: such a slot stays as it is.
    const bool fits = !target->IsNull() && (*target)->DimensionCount() == 0 && (*target)->Type().Family() == family;
    if (fits) {
        target->MakeUnshared();
        **target = element;
    } else if constexpr (!std::is_same_v<T, XkEnumeration>) {
        if constexpr (std::is_same_v<T, XkError>)
            *target = XkErrorType::NativeBase()->CreateValue();
        else if constexpr (std::is_same_v<T, XkReal>)
            *target = XkRealType::NativeBase()->CreateValue();
        else if constexpr (std::is_same_v<T, XkInteger>)
            *target = XkIntegerType::NativeBase()->CreateValue();
        else if constexpr (std::is_same_v<T, XkLogical>)
            *target = XkLogicalType::NativeBase()->CreateValue();
        else
            *target = XkStringType::NativeBase()->CreateValue();
        **target = element;
    }
    destination = target + 1;
}
template void XkFunction::RuntimeContext::AssignMixed<XkReal>();
template void XkFunction::RuntimeContext::AssignMixed<XkInteger>();
template void XkFunction::RuntimeContext::AssignMixed<XkLogical>();
template void XkFunction::RuntimeContext::AssignMixed<QString>();
template void XkFunction::RuntimeContext::AssignMixed<XkEnumeration>();
template void XkFunction::RuntimeContext::AssignMixed<XkError>();

// ---- Time -------------------------------------------------------------------------
namespace {
double XkFunctionHalf(double dt)
{
    return XkReal::IsEmptyCoded(dt) ? XkReal::NativeEmpty : dt / 2;
}
double XkFunctionSum(double a, double b)
{
    XkReal sum(a);
    sum += XkReal(b);
    return double(sum);
}
} // namespace

void XkFunction::RuntimeContext::SetHorizon(const XkType* type)
{
    horizon = type;
    if (type)
        horizonElement = type->CreateValue();
    else
        horizonElement = XkValue();
}

void XkFunction::RuntimeContext::StoreHorizonElement()
{
    if (horizon && horizonElement)
        horizon->ValueAt(step, *horizonElement);
}

void XkFunction::RuntimeContext::Reset(XkValue::RValue* timeRep, int32_t era, double t, double dt)
{
    timeValue = timeRep;
    const double half = XkFunctionHalf(dt);
    stepStart = XkFunctionSum(t, XkReal::IsEmptyCoded(half) ? half : -half);
    time = t;
    timeStep = dt;
    stepEnd = XkFunctionSum(t, half);
    step = 0;
    eraStep = era;
    StoreHorizonElement();
}

void XkFunction::RuntimeContext::Advance(int32_t newStep, double t, double dt)
{
    stepStart = stepEnd;
    time = t;
    timeStep = dt;
    stepEnd = XkFunctionSum(t, XkFunctionHalf(dt));
    step = newStep;
    StoreHorizonElement();
}

void XkFunction::RuntimeContext::GotoTime(
    int32_t newStep, double previous, XkValue::RValue* timeRep, double t, double dt)
{
    timeValue = timeRep;
    time = t;
    timeStep = dt;
    stepEnd = XkFunctionSum(t, XkFunctionHalf(dt));
    step = newStep;
    stepStart = XkFunctionHalf(XkFunctionSum(previous, t));
    StoreHorizonElement();
}

int32_t XkFunction::RuntimeContext::TimeIsEq(double t) const
{
    return XkLogical::And(XkReal::IsLtEq(stepStart, t), XkReal::IsLt(t, stepEnd));
}

int32_t XkFunction::RuntimeContext::TimeIsNe(double t) const
{
    return XkLogical::Or(XkReal::IsLt(t, stepStart), XkReal::IsLtEq(stepEnd, t));
}

void XkFunction::RuntimeContext::ThrowEvaluatorResetException()
{
    realStack.Free();
    integerStack.Free();
    pointerStack.Free();
    textStack.clear();
    valueStack.clear();
    throw XkResetEvaluatorException(
        QStringLiteral("%1 : Evaluator is reset").arg(QStringLiteral("ThrowEvaluatorResetException")));
}

// ---- Sparse loops ---------------------------------------------------------------

void XkFunction::RuntimeContext::ExecuteForeach(const char* body, int32_t firstRegister, int32_t depth,
    int32_t remaining, const int32_t* sizes, const XkDimensions& dimensions)
{
    XkFunctionCheckRegisters(firstRegister, depth + remaining);
    if (remaining <= 0) {
        RunBody(body);
        return;
    }
    const int32_t size = sizes[depth];
    if (size == 0)
        return;
    if (size > 0) {
        for (int32_t i = 0; i < size; ++i) {
            indices[firstRegister + depth] = i;
            ExecuteForeach(body, firstRegister, depth + 1, remaining - 1, sizes, dimensions);
        }
        return;
    }
    const XkDimensions::RDimensions* list = dimensions.Get();
    if (!list || !list->IsSparse())
        return;
    const QVector<int>& sparse = list->SparsePositions();
    for (const auto& [tuple, offset] : list->Offsets()->Tuples()) {
        (void)offset;
        for (int k = int(sparse.size()) - 1; k >= 0; --k) {
            const int d = sparse[k];
            const int keyAt = tuple.Count() == sparse.size() ? k : d;
            const XkValueElement& key = tuple.At(keyAt);
            keys[firstRegister + d] = key.Get() ? key.Get()->Value(list->At(d).Type()) : XkValue();
            indices[firstRegister + d] = -1;
        }
        if (sparse.size() == remaining)
            RunBody(body);
        else
            ExecuteForeach(body, firstRegister + depth + 1, remaining - 1, sizes + depth + 1);
    }
}

int32_t XkFunction::RuntimeContext::SparseForeach()
{
    const auto* owned = Owned<OpCodes::OwnedDimensionsObject>(8);
    const int32_t first = Operand<int32_t>(24);
    const int32_t n = Operand<int32_t>(28);
    XkFunctionCheckRegisters(first, n);
    int32_t sizes[c_IndexRegisterCount];
    std::memcpy(sizes, code + 32, sizeof(int32_t) * size_t(n));
    const char* body = code + 32 + 4 * n;
    code = c_XkFunctionEndEntry;
    ExecuteForeach(body, first, 0, n, sizes, owned->Dimensions());
    return 0;
}

// ---- Discrete time and time tests -------------------------------------------------
void XkFunction::RuntimeContext::ResetDiscrete(XkValue::RValue* timeRep, int32_t, double t, double dt)
{
    horizonElement = timeRep ? timeRep->Type().CreateValue() : XkValue();
    timeValue = timeRep;
    timeStep = dt;
    stepStart = XkReal::NativeEmpty;
    stepEnd = XkReal::NativeEmpty;
    time = t;
    step = 0;
    StoreHorizonElement();
}

void XkFunction::RuntimeContext::AdvanceDiscrete(int32_t newStep, int32_t dt)
{
    timeStep = XkElementDetail::CodeToReal(dt);
    step = newStep;
    time = timeValue ? double(timeValue->CastToReal()) : XkReal::NativeEmpty;
    StoreHorizonElement();
}

void XkFunction::RuntimeContext::GotoTimeDiscrete(int32_t newStep, XkValue::RValue* timeRep, double dt)
{
    timeValue = timeRep;
    timeStep = dt;
    step = newStep;
    time = timeValue ? double(timeValue->CastToReal()) : XkReal::NativeEmpty;
    StoreHorizonElement();
}

XkValue XkFunction::RuntimeContext::TimeAtStartStep() const
{
    if (!horizon || step >= horizon->Cardinality())
        return XkValue();
    return (*horizon)[unsigned(step)];
}

int32_t XkFunction::RuntimeContext::TimeIsLt(int32_t n) const
{
    const XkInteger now = timeValue ? timeValue->Integer() : XkInteger::Empty;
    return XkInteger::HardIsLt(std::bit_cast<qint32>(now), n);
}

int32_t XkFunction::RuntimeContext::TimeIsGt(int32_t n) const
{
    const XkInteger now = timeValue ? timeValue->Integer() : XkInteger::Empty;
    return XkInteger::HardIsLtEq(n, std::bit_cast<qint32>(now));
}

XkValue XkFunction::RuntimeContext::PopValue(const XkType& type)
{
    XkValue value;
    switch (type.Family()) {
    case ErrorFamily:
    case IntegerFamily:
    case LogicalFamily:
    case EnumerationFamily: {
        const int32_t element = integerStack.Pop();
        value = type.CreateValue();
        switch (type.Family()) {
        case ErrorFamily:
            *value = std::bit_cast<XkError>(element);
            break;
        case IntegerFamily:
            *value = std::bit_cast<XkInteger>(element);
            break;
        case LogicalFamily:
            *value = std::bit_cast<XkLogical>(element);
            break;
        default:
            *value = std::bit_cast<XkEnumeration>(element);
            break;
        }
        break;
    }
    case RealFamily:
        value = type.CreateValue();
        *value = XkReal(realStack.Pop());
        break;
    case StringFamily:
        value = type.CreateValue();
        *value = PopString();
        break;
    case MixedFamily:
        value = PopValue();
        break;
    default:
        break;
    }
    return value;
}
