// Sparse selections scattered into dense arrays.
#include "kernel/compiler/XkSparseLookupOps.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkHistoryOps.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"

#include <QVector>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {
// The empty text is one shared string, so cleared places share it.
const QString& SparseLookupEmptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

template <class T> const T& SparseLookupEmpty()
{
    if constexpr (std::is_same_v<T, QString>)
        return SparseLookupEmptyText();
    else if constexpr (std::is_same_v<T, XkValue>)
        return XkEmptyMixedValue();
    else
        return T::Empty;
}

// The tables follow the entry's operands wherever the entry starts: they are
// read through an aligned copy.
QVector<int32_t> SparseLookupTable(const char* bytes, int32_t count)
{
    QVector<int32_t> table(count);
    if (count > 0)
        std::memcpy(table.data(), bytes, size_t(count) * sizeof(int32_t));
    return table;
}
} // namespace

template <class T> void LoadSparse(const T* source, T* target, int32_t depth, const int32_t* triples)
{
    const int32_t count = triples[0];
    const int32_t sourceStride = triples[1];
    const int32_t targetStride = triples[2];
    for (int32_t i = 0; i < count; ++i) {
        if (depth <= 1)
            *target = *source;
        else
            LoadSparse<T>(source, target, depth - 1, triples + 3);
        source += sourceStride;
        target += targetStride;
    }
}

template <class T> void ClearSparse(T* target, int32_t depth, const int32_t* triples)
{
    const int32_t count = triples[0];
    const int32_t targetStride = triples[2];
    for (int32_t i = 0; i < count; ++i) {
        if (depth <= 1)
            *target = SparseLookupEmpty<T>();
        else
            ClearSparse<T>(target, depth - 1, triples + 3);
        target += targetStride;
    }
}

template <class T>
void Load(const T* source, T* target, int32_t m, const int32_t* pairs, int32_t depth, const int32_t* triples)
{
    for (int32_t i = 0; i < m; ++i) {
        if (depth <= 0)
            target[pairs[2 * i + 1]] = source[pairs[2 * i]];
        else
            LoadSparse<T>(source + pairs[2 * i], target + pairs[2 * i + 1], depth, triples);
    }
}

template <class T> void Clear(T* target, int32_t m, const int32_t* pairs, int32_t depth, const int32_t* triples)
{
    for (int32_t i = 0; i < m; ++i) {
        if (depth <= 0)
            target[pairs[2 * i + 1]] = SparseLookupEmpty<T>();
        else
            ClearSparse<T>(target + pairs[2 * i + 1], depth, triples);
    }
}

template <class T> int32_t LookupSparseArrayOp(XkFunction::RuntimeContext& context)
{
    const T* source = context.Operand<const T*>(8);
    const int32_t n = context.Operand<int32_t>(16);
    T* target = static_cast<T*>(context.Owned<XkFunction::OpCodes::OwnedValueObject>(20)->Elements());
    const int32_t m = context.Operand<int32_t>(36);
    const int32_t depth = context.Operand<int32_t>(40 + 8 * m);
    const int* offsets = context.integerStack.PopBlock(n);
    for (int32_t i = 0; i < n && source; ++i)
        source = offsets[i] == -1 ? nullptr : source + offsets[i];
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(target));
    if (m > 0 && target) {
        const QVector<int32_t> pairs = SparseLookupTable(context.code + 40, 2 * m);
        const QVector<int32_t> triples = SparseLookupTable(context.code + 44 + 8 * m, 3 * std::max(depth, 0));
        if (source)
            Load<T>(source, target, m, pairs.constData(), depth, triples.constData());
        else
            Clear<T>(target, m, pairs.constData(), depth, triples.constData());
    }
    return XkLookupSparseArrayOpSize(m, depth);
}

namespace {
// The lowest and highest source offsets a selection reads, relative to its
// first element; false when it reads nothing.
bool SparseLookupSourceReach(
    int32_t m, const int32_t* pairs, int32_t depth, const int32_t* triples, int64_t& low, int64_t& high)
{
    int64_t down = 0;
    int64_t up = 0;
    for (int32_t level = 0; level < depth; ++level) {
        if (triples[3 * level] <= 0)
            return false;
        const int64_t step = int64_t(triples[3 * level] - 1) * triples[3 * level + 1];
        (step < 0 ? down : up) += step;
    }
    bool any = false;
    for (int32_t i = 0; i < m; ++i) {
        const int64_t offset = pairs[2 * i];
        low = any ? std::min(low, offset + down) : offset + down;
        high = any ? std::max(high, offset + up) : offset + up;
        any = true;
    }
    return any;
}
} // namespace

template <class T> int32_t ArchiveLookupSparseArrayOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = context.Owned<XkOwnedArchVarObject>(8)->ArchiveVariable();
    int64_t offset = context.Operand<int32_t>(24);
    const int32_t n = context.Operand<int32_t>(28);
    T* target = static_cast<T*>(context.Owned<XkFunction::OpCodes::OwnedValueObject>(32)->Elements());
    const int32_t m = context.Operand<int32_t>(48);
    const int32_t depth = context.Operand<int32_t>(52 + 8 * m);
    const int* offsets = context.integerStack.PopBlock(n);
    // Stored values of another kind (the variable's type changed since the
    // code was built) count as none.
    constexpr int family = std::is_same_v<T, XkReal> ? RealFamily
        : std::is_same_v<T, XkInteger>               ? IntegerFamily
        : std::is_same_v<T, XkEnumeration>           ? EnumerationFamily
        : std::is_same_v<T, XkLogical>               ? LogicalFamily
                                                     : StringFamily;
    const void* end = nullptr;
    bool present = archive.StoredFamily() == family && archive.IntrospectiveValue(offset, end) != nullptr;
    for (int32_t i = 0; i < n && present; ++i) {
        if (offsets[i] < 0)
            present = false;
        else
            offset += offsets[i];
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(target));
    if (m <= 0 || !target)
        return XkArchiveLookupSparseArrayOpSize(m, depth);
    const QVector<int32_t> pairs = SparseLookupTable(context.code + 52, 2 * m);
    const QVector<int32_t> triples = SparseLookupTable(context.code + 56 + 8 * m, 3 * std::max(depth, 0));
    // The stored value may have changed shape since the code was built:
    // the selection is read only when it lies wholly inside it.
    const T* source = nullptr;
    int64_t low = 0;
    int64_t high = 0;
    if (present && SparseLookupSourceReach(m, pairs.constData(), depth, triples.constData(), low, high)) {
        const void* lowest = archive.IntrospectiveValue(offset + low, end);
        const void* highest = archive.IntrospectiveValue(offset + high, end);
        if (lowest && highest && highest < end)
            source = static_cast<const T*>(archive.IntrospectiveValue(offset, end));
    }
    if (source)
        Load<T>(source, target, m, pairs.constData(), depth, triples.constData());
    else
        Clear<T>(target, m, pairs.constData(), depth, triples.constData());
    return XkArchiveLookupSparseArrayOpSize(m, depth);
}

template int32_t ArchiveLookupSparseArrayOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t ArchiveLookupSparseArrayOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t ArchiveLookupSparseArrayOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t ArchiveLookupSparseArrayOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t ArchiveLookupSparseArrayOp<QString>(XkFunction::RuntimeContext&);

#define XK_SPARSE_LOOKUP_INSTANTIATE(T)                                                                                \
    template int32_t LookupSparseArrayOp<T>(XkFunction::RuntimeContext&);                                              \
    template void Load<T>(const T*, T*, int32_t, const int32_t*, int32_t, const int32_t*);                             \
    template void Clear<T>(T*, int32_t, const int32_t*, int32_t, const int32_t*);                                      \
    template void LoadSparse<T>(const T*, T*, int32_t, const int32_t*);                                                \
    template void ClearSparse<T>(T*, int32_t, const int32_t*);
XK_SPARSE_LOOKUP_INSTANTIATE(XkReal)
XK_SPARSE_LOOKUP_INSTANTIATE(XkInteger)
XK_SPARSE_LOOKUP_INSTANTIATE(XkEnumeration)
XK_SPARSE_LOOKUP_INSTANTIATE(XkLogical)
XK_SPARSE_LOOKUP_INSTANTIATE(QString)
XK_SPARSE_LOOKUP_INSTANTIATE(XkValue)
#undef XK_SPARSE_LOOKUP_INSTANTIATE

namespace {
XkFunction::Operation SparseLookupOperation(int family)
{
    switch (family) {
    case MixedFamily:
        return LookupSparseArrayOp<XkValue>;
    case IntegerFamily:
        return LookupSparseArrayOp<XkInteger>;
    case RealFamily:
        return LookupSparseArrayOp<XkReal>;
    case StringFamily:
        return LookupSparseArrayOp<QString>;
    case LogicalFamily:
        return LookupSparseArrayOp<XkLogical>;
    case EnumerationFamily:
        return LookupSparseArrayOp<XkEnumeration>;
    default:
        XK_INVALID_CASE(QStringLiteral("AddLookupSparseArrayOp"));
    }
}

// The highest target place a selection writes, or -1 when it writes none.
int64_t SparseLookupHighestTarget(int32_t entries, const int32_t* targetOffsets, int32_t depth, const int32_t* counts,
    const int32_t* targetStrides, bool& negative)
{
    int64_t reach = 0;
    int64_t low = 0;
    for (int32_t level = 0; level < depth; ++level) {
        if (counts[level] <= 0)
            return -1;
        const int64_t step = int64_t(counts[level] - 1) * targetStrides[level];
        (step < 0 ? low : reach) += step;
    }
    int64_t highest = -1;
    for (int32_t i = 0; i < entries; ++i) {
        if (targetOffsets[i] + low < 0)
            negative = true;
        highest = std::max(highest, targetOffsets[i] + reach);
    }
    return highest;
}
} // namespace

namespace {
// The operations write through the tables unchecked: they must stay in the
// result array.
void SparseLookupVerify(XkFunction::OpCodes::OwnedValueObject* result, int32_t offsets, int32_t entries,
    const int32_t* targetOffsets, int32_t depth, const int32_t* counts, const int32_t* targetStrides,
    const char* emitter)
{
    if (!result || offsets < 0 || entries < 0 || depth > XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    bool negative = false;
    const int64_t highest = SparseLookupHighestTarget(entries, targetOffsets, depth, counts, targetStrides, negative);
    const int64_t size = result->Value() ? result->Value()->CompactElementCount() : 0;
    if (negative || highest >= size)
        XK_INVALID_CASE(QString::fromLatin1(emitter));
}

void SparseLookupAppendTables(XkFunction::OpCodes& code, int32_t entries, const int32_t* sourceOffsets,
    const int32_t* targetOffsets, int32_t depth, const int32_t* counts, const int32_t* sourceStrides,
    const int32_t* targetStrides)
{
    code += entries;
    for (int32_t i = 0; i < entries; ++i) {
        code += sourceOffsets[i];
        code += targetOffsets[i];
    }
    code += depth;
    for (int32_t level = 0; level < depth; ++level) {
        code += counts[level];
        code += sourceStrides[level];
        code += targetStrides[level];
    }
}

XkFunction::Operation SparseLookupArchiveOperation(int family)
{
    switch (family) {
    case IntegerFamily:
        return ArchiveLookupSparseArrayOp<XkInteger>;
    case RealFamily:
        return ArchiveLookupSparseArrayOp<XkReal>;
    case StringFamily:
        return ArchiveLookupSparseArrayOp<QString>;
    case LogicalFamily:
        return ArchiveLookupSparseArrayOp<XkLogical>;
    case EnumerationFamily:
        return ArchiveLookupSparseArrayOp<XkEnumeration>;
    default:
        XK_INVALID_CASE(QStringLiteral("AddArchiveLookupSparseArrayOp"));
    }
}
} // namespace

void XkAppendLookupSparseArrayOp(XkFunction::OpCodes& code, int family, const void* firstElement, int32_t offsets,
    XkFunction::OpCodes::OwnedValueObject* result, int32_t entries, const int32_t* sourceOffsets,
    const int32_t* targetOffsets, int32_t depth, const int32_t* counts, const int32_t* sourceStrides,
    const int32_t* targetStrides)
{
    const XkFunction::Operation operation = SparseLookupOperation(family);
    SparseLookupVerify(result, offsets, entries, targetOffsets, depth, counts, targetStrides, "AddLookupSparseArrayOp");
    code += operation;
    code.AddPointer(firstElement);
    code += offsets;
    code += result;
    SparseLookupAppendTables(code, entries, sourceOffsets, targetOffsets, depth, counts, sourceStrides, targetStrides);
}

void XkAppendArchiveLookupSparseArrayOp(XkFunction::OpCodes& code, int family, XkNamedVariable& variable,
    int32_t baseOffset, int32_t offsets, XkFunction::OpCodes::OwnedValueObject* result, int32_t entries,
    const int32_t* sourceOffsets, const int32_t* targetOffsets, int32_t depth, const int32_t* counts,
    const int32_t* sourceStrides, const int32_t* targetStrides)
{
    const XkFunction::Operation operation = SparseLookupArchiveOperation(family);
    SparseLookupVerify(
        result, offsets, entries, targetOffsets, depth, counts, targetStrides, "AddArchiveLookupSparseArrayOp");
    code += operation;
    code += new XkOwnedArchVarObject(variable);
    code += baseOffset;
    code += offsets;
    code += result;
    SparseLookupAppendTables(code, entries, sourceOffsets, targetOffsets, depth, counts, sourceStrides, targetStrides);
}
