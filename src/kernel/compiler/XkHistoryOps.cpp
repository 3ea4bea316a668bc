// Reads of variables' stored history: the operations and their emitters.
#include "kernel/compiler/XkHistoryOps.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

XkOwnedArchVarObject::XkOwnedArchVarObject(XkNamedVariable& variable, int32_t span)
    : m_ArchiveVariable(&variable.AcquireArchiveVariable())
    , m_Span(std::max(span, 1))
{ }

namespace {
// ---- Elements of the kinds ------------------------------------------------------
template <class T> void HistoryOpsPushAt(XkFunction::RuntimeContext& context, const void* address)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        context.realStack.Push(*static_cast<const double*>(address));
    } else if constexpr (std::is_same_v<T, QString>) {
        context.PushText(*static_cast<const QString*>(address));
    } else if constexpr (std::is_same_v<T, XkValue>) {
        // A missing value is the empty mixed value.
        const XkValue& value = *static_cast<const XkValue*>(address);
        context.PushValue(value.IsNull() ? XkEmptyMixedValue() : value);
    } else {
        static_assert(sizeof(T) == 4);
        context.integerStack.Push(*static_cast<const int32_t*>(address));
    }
}

template <class T> void HistoryOpsPushEmpty(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<T, QString>)
        context.PushText(QStringLiteral(""));
    else if constexpr (std::is_same_v<T, XkValue>)
        context.PushValue(XkEmptyMixedValue());
    else
        context.integerStack.Push(std::bit_cast<int32_t>(T::Empty));
}

void HistoryOpsPushAddress(XkFunction::RuntimeContext& context, const void* address)
{
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(address));
}

// ---- Warnings ---------------------------------------------------------------------
// The variable's name as a definition of the executing definition's object
// writes it.
QString HistoryOpsName(const XkFunction::RuntimeContext& context, const XkArchiveVariable& archive)
{
    const XkNamedVariable* variable = archive.Variable();
    if (!variable)
        return QString();
    const XkNamedObject& owner = context.definition->Owner();
    XkModel* model = owner.Model() ? owner.Model() : variable->Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return variable->Name();
    return model->SymbolTable().Name(
        *variable, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent());
}

// Records the message with the variable's name. A definition keeps only its
// first problem, so the name is not built once one is recorded.
void HistoryOpsWarn(XkFunction::RuntimeContext& context, const XkArchiveVariable& archive, const char* text)
{
    XkDefinition* definition = context.definition;
    if (!definition || definition->TestFlag(XkDefinition::c_HasRuntimeRecord))
        return;
    definition->AddRuntimeWarningErrorInfo(XkCompilerTr(text).arg(HistoryOpsName(context, archive)), context.step);
}

void HistoryOpsNoData(XkFunction::RuntimeContext& context, const XkArchiveVariable& archive)
{
    HistoryOpsWarn(context, archive, "Variable %1 cannot introspect. (No data)");
}

// Warns of a read of the step being computed or a later one; the element is
// read all the same.
void HistoryOpsStepCheck(XkFunction::RuntimeContext& context, const XkArchiveVariable& archive, int64_t offset)
{
    if (offset < 0 || offset > int64_t(UINT32_MAX))
        return;
    const int64_t step = archive.SimStepIdxAtOffset(uint32_t(offset));
    if (context.step > step || !context.checkIntrospection)
        return;
    const XkNamedVariable* variable = archive.Variable();
    if (!variable || variable->Definition().HasExplicitHistory())
        return;
    if (step > context.step)
        HistoryOpsWarn(context, archive, "Future value of %1 not available for introspection.");
    else
        HistoryOpsWarn(context, archive,
            "Current value of %1 not available for introspection.\nConsider not to use introspection (~)");
}

// ---- Addresses -------------------------------------------------------------------
enum class HistoryOpsWhere
{
    NothingStored, // the variable has no stored elements
    Negative, // a popped offset was negative: no position
    Beyond, // the position, or an element the read covers, lies at or past the stored end
    Found,
};

// The element family whose stored values T reads.
template <class T> constexpr int HistoryOpsFamily()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return RealFamily;
    else if constexpr (std::is_same_v<T, XkInteger>)
        return IntegerFamily;
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return EnumerationFamily;
    else if constexpr (std::is_same_v<T, XkLogical>)
        return LogicalFamily;
    else if constexpr (std::is_same_v<T, XkError>)
        return ErrorFamily;
    else if constexpr (std::is_same_v<T, QString>)
        return StringFamily;
    else
        return MixedFamily;
}

// Looks up the inline archive offset (one call into the archive variable),
// then adds the popped offsets (deepest first) to it; offset receives the
// archive offset reached, address and end the element's address and the
// stored end. Found means all span elements from there are stored. Stored
// values of another kind than T (a variable whose type changed since the
// code was built) count as nothing stored.
template <class T>
HistoryOpsWhere HistoryOpsLocate(const XkArchiveVariable& archive, int64_t& offset, const int* offsets, int32_t n,
    const void*& address, const void*& end, int32_t span = 1)
{
    if (archive.StoredFamily() != HistoryOpsFamily<T>()) {
        address = end = nullptr;
        return HistoryOpsWhere::NothingStored;
    }
    address = archive.IntrospectiveValue(offset, end);
    if (!address)
        return HistoryOpsWhere::NothingStored;
    int64_t displacement = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (offsets[i] < 0)
            return HistoryOpsWhere::Negative;
        displacement += offsets[i];
        offset += offsets[i];
    }
    const T* element = static_cast<const T*>(address);
    if (displacement + span > static_cast<const T*>(end) - element) {
        address = end;
        return HistoryOpsWhere::Beyond;
    }
    address = element + displacement;
    return HistoryOpsWhere::Found;
}

const XkArchiveVariable& HistoryOpsArchive(const XkFunction::RuntimeContext& context)
{
    return context.Owned<XkOwnedArchVarObject>(8)->ArchiveVariable();
}

// The stored elements a read by reference covers.
int32_t HistoryOpsSpan(const XkFunction::RuntimeContext& context)
{
    return context.Owned<XkOwnedArchVarObject>(8)->Span();
}

// ---- Blocks -------------------------------------------------------------------------
// The pairs sit unaligned in the code: they are read through a copy. The
// emitters bound the depth by the index registers.
class HistoryOpsPairs
{
public:
    HistoryOpsPairs(const char* layout, int32_t depth)
    {
        if (depth < 0 || depth > XkFunction::c_IndexRegisterCount)
            XK_INVALID_CASE(QStringLiteral("ArchiveArrayByValOp"));
        std::memcpy(m_Pairs.data(), layout, sizeof(int32_t) * 2 * size_t(depth));
    }
    const int32_t* Data() const { return m_Pairs.data(); }

private:
    std::array<int32_t, 2 * XkFunction::c_IndexRegisterCount> m_Pairs {};
};

// Copies the block from the source into the target, stored positions at or
// past end reading as T's indefinite element; without source the target is
// cleared to T's empty element.
template <class T>
void HistoryOpsLoadBlock(const void* source, const void* end, void* target, int32_t depth, const char* layout)
{
    const HistoryOpsPairs pairs(layout, depth);
    T* cursor = static_cast<T*>(target);
    if (source)
        Load<T>(static_cast<const T*>(source), static_cast<const T*>(end), cursor, depth, pairs.Data());
    else
        Clear<T>(cursor, depth, pairs.Data());
}
} // namespace

// ---------------------------------------------------------------------------
// History loads at fixed archive offsets
// ---------------------------------------------------------------------------
template <class T> int32_t ArchiveScalarByRefOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    int64_t offset = context.Operand<int32_t>(24);
    const void* address = nullptr;
    const void* end = nullptr;
    if (HistoryOpsLocate<T>(archive, offset, nullptr, 0, address, end) != HistoryOpsWhere::Found) {
        HistoryOpsPushEmpty<T>(context);
        HistoryOpsNoData(context, archive);
        return XkArchiveScalarByRefOpSize;
    }
    HistoryOpsPushAt<T>(context, address);
    HistoryOpsStepCheck(context, archive, offset);
    return XkArchiveScalarByRefOpSize;
}

template <class T> int32_t ArchiveArrayByRefOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    int64_t offset = context.Operand<int32_t>(24);
    const void* address = nullptr;
    const void* end = nullptr;
    if (HistoryOpsLocate<T>(archive, offset, nullptr, 0, address, end, HistoryOpsSpan(context))
        != HistoryOpsWhere::Found) {
        HistoryOpsPushAddress(context, nullptr);
        HistoryOpsNoData(context, archive);
        return XkArchiveArrayByRefOpSize;
    }
    HistoryOpsPushAddress(context, address);
    if (context.model && context.model->Integrator().IsDynamic())
        HistoryOpsStepCheck(context, archive, offset);
    return XkArchiveArrayByRefOpSize;
}

template <class T> int32_t ArchiveArrayByValOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    const int64_t offset = context.Operand<int32_t>(24);
    void* target = context.Owned<XkFunction::OpCodes::OwnedValueObject>(28)->Elements();
    const int32_t depth = context.Operand<int32_t>(44);
    HistoryOpsPushAddress(context, target);
    int64_t reached = offset;
    const void* address = nullptr;
    const void* end = nullptr;
    // A block may start past the stored end: its positions read indefinite.
    const void* source
        = HistoryOpsLocate<T>(archive, reached, nullptr, 0, address, end) == HistoryOpsWhere::NothingStored ? nullptr
                                                                                                            : address;
    HistoryOpsLoadBlock<T>(source, end, target, depth, context.code + 48);
    if (source)
        HistoryOpsStepCheck(context, archive, offset);
    else
        HistoryOpsNoData(context, archive);
    return XkArchiveArrayByValOpSize(depth);
}

template <class T> int32_t ArchiveLookupArrayByValOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    int64_t offset = context.Operand<int32_t>(24);
    const int32_t n = context.Operand<int32_t>(28);
    void* target = context.Owned<XkFunction::OpCodes::OwnedValueObject>(32)->Elements();
    const int32_t depth = context.Operand<int32_t>(48);
    const int* offsets = context.integerStack.PopBlock(n);
    const void* address = nullptr;
    const void* end = nullptr;
    const HistoryOpsWhere where = HistoryOpsLocate<T>(archive, offset, offsets, n, address, end);
    // A block may start past the stored end: its positions read indefinite.
    const void* source = where == HistoryOpsWhere::Found || where == HistoryOpsWhere::Beyond ? address : nullptr;
    if (where == HistoryOpsWhere::NothingStored)
        HistoryOpsNoData(context, archive);
    HistoryOpsPushAddress(context, target);
    HistoryOpsLoadBlock<T>(source, end, target, depth, context.code + 52);
    if (source)
        HistoryOpsStepCheck(context, archive, offset);
    return XkArchiveLookupArrayByValOpSize(depth);
}

// ---------------------------------------------------------------------------
// History lookups at positions computed at run time
// ---------------------------------------------------------------------------
template <class T> int32_t ArchiveLookupScalarByRefOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    int64_t offset = context.Operand<int32_t>(24);
    const int32_t n = context.Operand<int32_t>(28);
    const int* offsets = context.integerStack.PopBlock(n);
    const void* address = nullptr;
    const void* end = nullptr;
    if (HistoryOpsLocate<T>(archive, offset, offsets, n, address, end) != HistoryOpsWhere::Found) {
        HistoryOpsNoData(context, archive);
        HistoryOpsPushEmpty<T>(context);
        return XkArchiveLookupByRefOpSize;
    }
    HistoryOpsStepCheck(context, archive, offset);
    HistoryOpsPushAt<T>(context, address);
    return XkArchiveLookupByRefOpSize;
}

template <class T> int32_t ArchiveLookupScalarByKeyOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    const int32_t n = context.Operand<int32_t>(28);
    const auto* dimensions = context.Operand<const XkDimensions::RDimensions*>(32);
    const int keyOffset = XkLookupKeyOffset(context, *dimensions);
    const int* offsets = context.integerStack.PopBlock(n);
    if (keyOffset < 0) {
        HistoryOpsPushEmpty<T>(context);
        return XkArchiveLookupByKeyOpSize;
    }
    int64_t offset = int64_t(context.Operand<int32_t>(24)) + keyOffset;
    const void* address = nullptr;
    const void* end = nullptr;
    switch (HistoryOpsLocate<T>(archive, offset, offsets, n, address, end)) {
    case HistoryOpsWhere::Found:
        HistoryOpsStepCheck(context, archive, offset);
        HistoryOpsPushAt<T>(context, address);
        break;
    case HistoryOpsWhere::Negative:
        HistoryOpsStepCheck(context, archive, offset);
        HistoryOpsPushEmpty<T>(context);
        break;
    default:
        HistoryOpsNoData(context, archive);
        HistoryOpsPushEmpty<T>(context);
        break;
    }
    return XkArchiveLookupByKeyOpSize;
}

template <class T> int32_t ArchiveLookupArrayByRefOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    int64_t offset = context.Operand<int32_t>(24);
    const int32_t n = context.Operand<int32_t>(28);
    const int* offsets = context.integerStack.PopBlock(n);
    const void* address = nullptr;
    const void* end = nullptr;
    const HistoryOpsWhere where
        = HistoryOpsLocate<T>(archive, offset, offsets, n, address, end, HistoryOpsSpan(context));
    if (where == HistoryOpsWhere::NothingStored || where == HistoryOpsWhere::Beyond)
        HistoryOpsNoData(context, archive);
    HistoryOpsPushAddress(context, where == HistoryOpsWhere::Found ? address : nullptr);
    HistoryOpsStepCheck(context, archive, offset);
    return XkArchiveLookupByRefOpSize;
}

template <class T> int32_t ArchiveLookupArrayByRefKeyOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    const int32_t n = context.Operand<int32_t>(28);
    const auto* dimensions = context.Operand<const XkDimensions::RDimensions*>(32);
    const int keyOffset = XkLookupKeyOffset(context, *dimensions);
    const int* offsets = context.integerStack.PopBlock(n);
    if (keyOffset < 0) {
        HistoryOpsPushAddress(context, nullptr);
        return XkArchiveLookupByKeyOpSize;
    }
    int64_t offset = int64_t(context.Operand<int32_t>(24)) + keyOffset;
    const void* address = nullptr;
    const void* end = nullptr;
    const HistoryOpsWhere where
        = HistoryOpsLocate<T>(archive, offset, offsets, n, address, end, HistoryOpsSpan(context));
    if (where == HistoryOpsWhere::NothingStored || where == HistoryOpsWhere::Beyond)
        HistoryOpsNoData(context, archive);
    else if (where == HistoryOpsWhere::Found)
        HistoryOpsStepCheck(context, archive, offset);
    HistoryOpsPushAddress(context, where == HistoryOpsWhere::Found ? address : nullptr);
    return XkArchiveLookupByKeyOpSize;
}

template <class T> int32_t ArchiveLookupArrayByValKeyOp(XkFunction::RuntimeContext& context)
{
    const XkArchiveVariable& archive = HistoryOpsArchive(context);
    const int32_t n = context.Operand<int32_t>(28);
    const auto* dimensions = context.Operand<const XkDimensions::RDimensions*>(32);
    void* target = context.Owned<XkFunction::OpCodes::OwnedValueObject>(40)->Elements();
    const int32_t depth = context.Operand<int32_t>(56);
    const int keyOffset = XkLookupKeyOffset(context, *dimensions);
    const int* offsets = context.integerStack.PopBlock(n);
    const void* source = nullptr;
    const void* end = nullptr;
    if (keyOffset < 0) {
        HistoryOpsNoData(context, archive);
    } else {
        int64_t offset = int64_t(context.Operand<int32_t>(24)) + keyOffset;
        const void* address = nullptr;
        const HistoryOpsWhere where = HistoryOpsLocate<T>(archive, offset, offsets, n, address, end);
        if (where == HistoryOpsWhere::Beyond) {
            HistoryOpsNoData(context, archive);
        } else if (where == HistoryOpsWhere::Found) {
            source = address;
            HistoryOpsStepCheck(context, archive, offset);
        }
    }
    HistoryOpsPushAddress(context, target);
    HistoryOpsLoadBlock<T>(source, end, target, depth, context.code + 60);
    return XkArchiveLookupArrayByValKeyOpSize(depth);
}

#define XK_HISTORY_OPS_INSTANTIATE(T)                                                                                  \
    template int32_t ArchiveScalarByRefOp<T>(XkFunction::RuntimeContext&);                                             \
    template int32_t ArchiveArrayByRefOp<T>(XkFunction::RuntimeContext&);                                              \
    template int32_t ArchiveArrayByValOp<T>(XkFunction::RuntimeContext&);                                              \
    template int32_t ArchiveLookupArrayByValOp<T>(XkFunction::RuntimeContext&);                                        \
    template int32_t ArchiveLookupScalarByRefOp<T>(XkFunction::RuntimeContext&);                                       \
    template int32_t ArchiveLookupScalarByKeyOp<T>(XkFunction::RuntimeContext&);                                       \
    template int32_t ArchiveLookupArrayByRefOp<T>(XkFunction::RuntimeContext&);                                        \
    template int32_t ArchiveLookupArrayByRefKeyOp<T>(XkFunction::RuntimeContext&);                                     \
    template int32_t ArchiveLookupArrayByValKeyOp<T>(XkFunction::RuntimeContext&);
XK_HISTORY_OPS_INSTANTIATE(XkReal)
XK_HISTORY_OPS_INSTANTIATE(XkInteger)
XK_HISTORY_OPS_INSTANTIATE(XkEnumeration)
XK_HISTORY_OPS_INSTANTIATE(XkLogical)
XK_HISTORY_OPS_INSTANTIATE(XkError)
XK_HISTORY_OPS_INSTANTIATE(QString)
XK_HISTORY_OPS_INSTANTIATE(XkValue)
#undef XK_HISTORY_OPS_INSTANTIATE

// ---------------------------------------------------------------------------
// Emitters
// ---------------------------------------------------------------------------
namespace {
template <class T> struct HistoryOpsKind
{
    using Type = T;
};

// The member of the node value's kind; no value or a family without
// members is an internal error naming the emitter.
template <class Member>
XkFunction::Operation HistoryOpsByFamily(const XkValue& value, const char* emitter, Member member)
{
    switch (value.IsNull() ? -1 : int(value->Type().Family())) {
    case ErrorFamily:
        return member(HistoryOpsKind<XkError>());
    case MixedFamily:
        return member(HistoryOpsKind<XkValue>());
    case IntegerFamily:
        return member(HistoryOpsKind<XkInteger>());
    case RealFamily:
        return member(HistoryOpsKind<XkReal>());
    case StringFamily:
        return member(HistoryOpsKind<QString>());
    case LogicalFamily:
        return member(HistoryOpsKind<XkLogical>());
    case EnumerationFamily:
        return member(HistoryOpsKind<XkEnumeration>());
    default:
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    }
}

// The node's value becomes the target of a block copy: a private array that
// holds the whole block (the operation trusts it), at most as deep as the
// index registers.
XkFunction::OpCodes::OwnedValueObject* HistoryOpsTarget(
    XkValue& value, int32_t depth, const int32_t* counts, const char* emitter)
{
    XkVerifyBlockTarget(value, depth, counts, 1, emitter);
    value.MakeUnshared();
    return new XkFunction::OpCodes::OwnedValueObject(value);
}

void HistoryOpsAppendPairs(XkFunction::OpCodes& code, int32_t depth, const int32_t* counts, const int32_t* distances)
{
    code += depth;
    for (int32_t i = 0; i < depth; ++i) {
        code += counts[i];
        code += distances[i];
    }
}

// Every history entry starts with its operation, the archive variable it
// keeps alive and the offset of the read in the stored value. A read by
// reference covers the elements of the node's value.
void HistoryOpsAppendHead(XkFunction::OpCodes& code, XkFunction::Operation operation, XkNamedVariable& variable,
    int32_t archiveOffset, int32_t span = 1)
{
    code += operation;
    code += new XkOwnedArchVarObject(variable, span);
    code += archiveOffset;
}

void HistoryOpsCheckOffsets(int32_t n, const char* emitter)
{
    if (n < 0)
        XK_INVALID_CASE(QString::fromLatin1(emitter));
}
} // namespace

// Everything that may fail is settled before the first byte is appended.
#define XK_HISTORY_OPS_MEMBER(Op, emitter)                                                                             \
    HistoryOpsByFamily(                                                                                                \
        ConstValue, emitter, [](auto kind) -> XkFunction::Operation { return Op<typename decltype(kind)::Type>; })

void XkFunction::Parameter::RParameter::AddArchiveScalarByRefOp(XkNamedVariable& variable, int32_t archiveOffset)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveScalarByRefOp, "AddArchiveScalarByRefOp");
    HistoryOpsAppendHead(Code(), operation, variable, archiveOffset);
}

void XkFunction::Parameter::RParameter::AddArchiveArrayByRefOp(XkNamedVariable& variable, int32_t archiveOffset)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveArrayByRefOp, "AddArchiveArrayByRefOp");
    HistoryOpsAppendHead(Code(), operation, variable, archiveOffset, ConstValue->CompactElementCount());
}

void XkFunction::Parameter::RParameter::AddArchiveArrayByValOp(
    XkNamedVariable& variable, int32_t archiveOffset, int32_t d, const int32_t* counts, const int32_t* distances)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveArrayByValOp, "AddArchiveArrayByValOp");
    XkFunction::OpCodes::OwnedValueObject* target = HistoryOpsTarget(ConstValue, d, counts, "AddArchiveArrayByValOp");
    OpCodes& code = Code();
    HistoryOpsAppendHead(code, operation, variable, archiveOffset);
    code += target;
    HistoryOpsAppendPairs(code, d, counts, distances);
}

void XkFunction::Parameter::RParameter::AddArchiveLookupArrayByValOp(XkNamedVariable& variable, int32_t archiveOffset,
    int32_t n, int32_t d, const int32_t* counts, const int32_t* distances)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveLookupArrayByValOp, "AddArchiveLookupArrayByValOp");
    HistoryOpsCheckOffsets(n, "AddArchiveLookupArrayByValOp");
    XkFunction::OpCodes::OwnedValueObject* target
        = HistoryOpsTarget(ConstValue, d, counts, "AddArchiveLookupArrayByValOp");
    OpCodes& code = Code();
    HistoryOpsAppendHead(code, operation, variable, archiveOffset);
    code += n;
    code += target;
    HistoryOpsAppendPairs(code, d, counts, distances);
}

void XkFunction::Parameter::RParameter::AddArchiveLookupScalarByRefOp(
    XkNamedVariable& variable, int32_t archiveOffset, int32_t n)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveLookupScalarByRefOp, "AddArchiveLookupScalarByRefOp");
    HistoryOpsCheckOffsets(n, "AddArchiveLookupScalarByRefOp");
    HistoryOpsAppendHead(Code(), operation, variable, archiveOffset);
    Code() += n;
}

void XkFunction::Parameter::RParameter::AddArchiveLookupScalarByKeyOp(
    XkNamedVariable& variable, int32_t archiveOffset, int32_t n, const XkDimensions& dimensions)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveLookupScalarByKeyOp, "AddArchiveLookupScalarByKeyOp");
    HistoryOpsCheckOffsets(n, "AddArchiveLookupScalarByKeyOp");
    HistoryOpsAppendHead(Code(), operation, variable, archiveOffset);
    Code() += n;
    Code().AddPointer(dimensions.Get());
}

void XkFunction::Parameter::RParameter::AddArchiveLookupArrayByRefOp(
    XkNamedVariable& variable, int32_t archiveOffset, int32_t n)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveLookupArrayByRefOp, "AddArchiveLookupArrayByRefOp");
    HistoryOpsCheckOffsets(n, "AddArchiveLookupArrayByRefOp");
    HistoryOpsAppendHead(Code(), operation, variable, archiveOffset, ConstValue->CompactElementCount());
    Code() += n;
}

void XkFunction::Parameter::RParameter::AddArchiveLookupArrayByRefKeyOp(
    XkNamedVariable& variable, int32_t archiveOffset, int32_t n, const XkDimensions& dimensions)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveLookupArrayByRefKeyOp, "AddArchiveLookupArrayByRefKeyOp");
    HistoryOpsCheckOffsets(n, "AddArchiveLookupArrayByRefKeyOp");
    HistoryOpsAppendHead(Code(), operation, variable, archiveOffset, ConstValue->CompactElementCount());
    Code() += n;
    Code().AddPointer(dimensions.Get());
}

void XkFunction::Parameter::RParameter::AddArchiveLookupArrayByValKeyOp(XkNamedVariable& variable,
    int32_t archiveOffset, int32_t n, const XkDimensions& dimensions, int32_t k, const int32_t* counts,
    const int32_t* distances)
{
    const Operation operation = XK_HISTORY_OPS_MEMBER(ArchiveLookupArrayByValKeyOp, "AddArchiveLookupArrayByValKeyOp");
    HistoryOpsCheckOffsets(n, "AddArchiveLookupArrayByValKeyOp");
    XkFunction::OpCodes::OwnedValueObject* target
        = HistoryOpsTarget(ConstValue, k, counts, "AddArchiveLookupArrayByValKeyOp");
    OpCodes& code = Code();
    HistoryOpsAppendHead(code, operation, variable, archiveOffset);
    code += n;
    code.AddPointer(dimensions.Get());
    code += target;
    HistoryOpsAppendPairs(code, k, counts, distances);
}
#undef XK_HISTORY_OPS_MEMBER
