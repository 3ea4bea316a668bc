#include "kernel/compiler/XkBasicOps.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionConversion.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// The 32-bit code of an integer-stack element kind.
template <class T> qint32 XkBasicOpsCode(const T& element)
{
    static_assert(sizeof(T) == 4);
    return std::bit_cast<qint32>(element);
}

double XkBasicOpsIntToReal(qint32 code)
{
    return XkElementDetail::CodeToReal(code);
}

double XkBasicOpsErrorToReal(qint32 code)
{
    return code == XkElementCode::Empty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
}

// x × scale + offset: an empty factor gives an empty product, and an empty
// addend leaves the other.
double XkBasicOpsScale(double x, double scale, double offset)
{
    XkReal result(offset);
    if (!XkReal::IsEmptyCoded(x) && !XkReal::IsEmptyCoded(scale))
        result += XkReal(x * scale);
    else if (XkReal::IsEmptyCoded(offset))
        return XkReal::NativeEmpty;
    return double(result);
}

// The owned result of an array conversion at the offset, its address pushed
// in place of the source's; returns the source.
template <class Source, class Result>
std::pair<const Source*, Result*> XkBasicOpsSwapArray(XkFunction::RuntimeContext& context, int ownedOffset)
{
    const Source* source = reinterpret_cast<const Source*>(context.pointerStack.Pop());
    auto* result = static_cast<Result*>(context.Owned<XkFunction::OpCodes::OwnedValueObject>(ownedOffset)->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    return { source, result };
}

template <class Rule>
void XkBasicOpsConvertToReal(XkFunction::RuntimeContext& context, int ownedOffset, int32_t n, Rule rule, double empty)
{
    auto [source, result] = XkBasicOpsSwapArray<qint32, double>(context, ownedOffset);
    if (source)
        for (int32_t i = 0; i < n; ++i)
            result[i] = rule(source[i]);
    else
        std::fill(result, result + n, empty);
}

} // namespace

double XkConvertIntToReal(qint32 code, double scale, double offset)
{
    const double real = XkBasicOpsIntToReal(code);
    return XkReal::IsEmptyCoded(real) ? real : XkBasicOpsScale(real, scale, offset);
}

// ---- Literals and carriers -----------------------------------------------------
int32_t EmptyMixedOp(XkFunction::RuntimeContext& context)
{
    context.valueStack.push_back(XkEmptyMixedValue());
    return 8;
}

int32_t NullArrOp(XkFunction::RuntimeContext& context)
{
    context.pointerStack.Push(0);
    return 8;
}

int32_t LiteralArrOp(XkFunction::RuntimeContext& context)
{
    context.pointerStack.Push(
        reinterpret_cast<unsigned long long>(context.Owned<XkFunction::OpCodes::OwnedValueObject>(8)->Elements()));
    return 24;
}

int32_t OwnedOp(XkFunction::RuntimeContext&)
{
    return 24;
}

int32_t OwnedObjOp(XkFunction::RuntimeContext&)
{
    return 24;
}

int32_t OptimizeOp(XkFunction::RuntimeContext&)
{
    return 24;
}

// ---- Scalar conversions ------------------------------------------------------------
int32_t IntToRealOp(XkFunction::RuntimeContext& context)
{
    context.realStack.Push(XkBasicOpsIntToReal(context.integerStack.Pop()));
    return 8;
}

int32_t ErrorToRealOp(XkFunction::RuntimeContext& context)
{
    context.realStack.Push(XkBasicOpsErrorToReal(context.integerStack.Pop()));
    return 8;
}

// ---- Array conversions ---------------------------------------------------------------
int32_t IntToRealArrayOp(XkFunction::RuntimeContext& context)
{
    XkBasicOpsConvertToReal(context, 8, context.Operand<int32_t>(24), XkBasicOpsIntToReal, XkReal::NativeEmpty);
    return 28;
}

int32_t ErrorToRealArrayOp(XkFunction::RuntimeContext& context)
{
    XkBasicOpsConvertToReal(context, 8, context.Operand<int32_t>(24), XkBasicOpsErrorToReal, XkReal::NativeEmpty);
    return 28;
}

int32_t RealToIntArrayOp(XkFunction::RuntimeContext& context)
{
    const int32_t n = context.Operand<int32_t>(24);
    auto [source, result] = XkBasicOpsSwapArray<double, qint32>(context, 8);
    for (int32_t i = 0; i < n; ++i)
        result[i] = source ? XkBasicOpsCode(XkRoundToInteger(source[i])) : XkElementCode::Empty;
    return 28;
}

int32_t ConvertIntToRealArrayOp(XkFunction::RuntimeContext& context)
{
    const int32_t n = context.Operand<int32_t>(24);
    const double scale = context.Operand<double>(28);
    const double offset = context.Operand<double>(36);
    XkBasicOpsConvertToReal(
        context, 8, n, [scale, offset](qint32 code) { return XkConvertIntToReal(code, scale, offset); },
        XkReal::NativeEmpty);
    return 44;
}

int32_t UnitlessToRealArrayOp(XkFunction::RuntimeContext& context)
{
    const double scale = context.Operand<double>(8);
    const double offset = context.Operand<double>(16);
    const int32_t n = context.Operand<int32_t>(40);
    auto [source, result] = XkBasicOpsSwapArray<double, double>(context, 24);
    for (int32_t i = 0; i < n; ++i)
        result[i] = source ? XkBasicOpsScale(source[i], scale, offset) : XkReal::NativeEmpty;
    return 44;
}

template <class T> int32_t ErrorToArrayOp(XkFunction::RuntimeContext& context)
{
    const int32_t n = context.Operand<int32_t>(24);
    if constexpr (std::is_same_v<T, QString>) {
        auto [source, result] = XkBasicOpsSwapArray<qint32, QString>(context, 8);
        (void)source;
        std::fill(result, result + n, QString());
    } else if constexpr (std::is_same_v<T, XkReal>) {
        XkBasicOpsConvertToReal(context, 8, n, XkBasicOpsErrorToReal, XkReal::NativeEmpty);
    } else {
        auto [source, result] = XkBasicOpsSwapArray<qint32, qint32>(context, 8);
        for (int32_t i = 0; i < n; ++i)
            result[i] = !source || source[i] == XkElementCode::Empty ? XkElementCode::Empty : XkElementCode::Indefinite;
    }
    return 28;
}
template int32_t ErrorToArrayOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t ErrorToArrayOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t ErrorToArrayOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t ErrorToArrayOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t ErrorToArrayOp<QString>(XkFunction::RuntimeContext&);

// ---- Loop positions --------------------------------------------------------------------
namespace {
int32_t XkBasicOpsRegister(const XkFunction::RuntimeContext& context)
{
    const int32_t reg = context.Operand<int32_t>(8);
    if (reg < 0 || reg >= XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QStringLiteral("index register"));
    return context.indices[reg];
}

template <class T> T XkBasicOpsTypeElement(const XkFunction::RuntimeContext& context)
{
    T element;
    context.Operand<const XkType*>(12)->ValueAt(XkBasicOpsRegister(context), element);
    return element;
}
} // namespace

int32_t IndexOpOffset1(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(XkBasicOpsRegister(context));
    return 12;
}

int32_t IndexOpOffsetN(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(XkBasicOpsRegister(context) * context.Operand<int32_t>(12));
    return 16;
}

int32_t RealIndexOp(XkFunction::RuntimeContext& context)
{
    context.realStack.Push(double(XkBasicOpsTypeElement<XkReal>(context)));
    return 20;
}

int32_t IntegerIndexOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(XkBasicOpsCode(XkBasicOpsTypeElement<XkInteger>(context)));
    return 20;
}

int32_t EnumerationIndexOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(XkBasicOpsCode(XkBasicOpsTypeElement<XkEnumeration>(context)));
    return 20;
}

int32_t LogicalIndexOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(XkBasicOpsCode(XkBasicOpsTypeElement<XkLogical>(context)));
    return 20;
}

int32_t ErrorIndexOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(XkBasicOpsCode(XkBasicOpsTypeElement<XkError>(context)));
    return 20;
}

int32_t StringIndexOp(XkFunction::RuntimeContext& context)
{
    context.textStack.push_back(XkBasicOpsTypeElement<QString>(context));
    return 20;
}

int32_t ValSubsetIndexOp(XkFunction::RuntimeContext& context)
{
    const int32_t position = XkBasicOpsRegister(context);
    if (position < 0) {
        context.integerStack.Push(position);
        return 48;
    }
    const XkType& loop = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(12)->Type();
    const XkType& target = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(28)->Type();
    const int32_t ordinal = target.Ordinal(loop[unsigned(position)]);
    context.integerStack.Push(ordinal < 0 ? ordinal : ordinal * context.Operand<int32_t>(44));
    return 48;
}

// ---- Loops -------------------------------------------------------------------------------
int32_t ForeachOp(XkFunction::RuntimeContext& context)
{
    return context.Foreach();
}

int32_t SparseForeachOp(XkFunction::RuntimeContext& context)
{
    return context.SparseForeach();
}

int32_t LoadArrayOp(XkFunction::RuntimeContext& context)
{
    return context.LoadArray();
}

int32_t SetIndiciesOp(XkFunction::RuntimeContext& context)
{
    return context.SetIndices();
}

int32_t SetSparseIndiciesOp(XkFunction::RuntimeContext& context)
{
    return context.SetSparseIndicies();
}

// ---- Results -------------------------------------------------------------------------------
int32_t RetIntAsRealOp(XkFunction::RuntimeContext& context)
{
    context.AssignIntToReal();
    return 8;
}

int32_t RetIntegerArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignIntegerArray(context.Operand<int32_t>(8));
    return 12;
}

int32_t RetRealArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignRealArray(context.Operand<int32_t>(8));
    return 12;
}

int32_t RetLogicalArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignLogicalArray(context.Operand<int32_t>(8));
    return 12;
}

int32_t RetEnumerationArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignEnumerationArray(context.Operand<int32_t>(8));
    return 12;
}

int32_t RetErrorArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignErrorArray(context.Operand<int32_t>(8));
    return 12;
}

int32_t RetMixedArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignValueArray(context.Operand<int32_t>(8));
    return 12;
}

int32_t RetStringArrayOp(XkFunction::RuntimeContext& context)
{
    context.AssignStringArray(context.Operand<int32_t>(8));
    return 12;
}

// ---- Entry sizes -----------------------------------------------------------------------------
namespace {
template <class T> void BasicOpsRegisterKind()
{
    using Code = XkFunction::OpCodes;
    Code::RegisterEntrySize(&RetScalarOp<T>, 8);
    if constexpr (!std::is_same_v<T, XkValue>) {
        if constexpr (std::is_same_v<T, QString>) {
            Code::RegisterEntrySize(&LiteralValOp<T>, [](const char* entry) {
                int32_t length;
                std::memcpy(&length, entry + 8, 4);
                return 12 + 2 * length;
            });
        } else {
            Code::RegisterEntrySize(&LiteralValOp<T>, std::is_same_v<T, XkReal> ? 16 : 12);
        }
        Code::RegisterEntrySize(&RetMixedScalarOp<T>, 8);
    }
}
} // namespace

void XkBasicOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    XkLoadOpsRegisterEntries();
    BasicOpsRegisterKind<XkReal>();
    BasicOpsRegisterKind<XkInteger>();
    BasicOpsRegisterKind<XkLogical>();
    BasicOpsRegisterKind<XkEnumeration>();
    BasicOpsRegisterKind<XkError>();
    BasicOpsRegisterKind<QString>();
    BasicOpsRegisterKind<XkValue>();
    for (XkFunction::Operation operation : { &EmptyMixedOp, &NullArrOp, &IntToRealOp, &ErrorToRealOp, &RetIntAsRealOp })
        Code::RegisterEntrySize(operation, 8);
    for (XkFunction::Operation operation : { &LiteralArrOp, &OwnedOp, &OwnedObjOp, &OptimizeOp })
        Code::RegisterEntrySize(operation, 24);
    for (XkFunction::Operation operation : { &IntToRealArrayOp, &ErrorToRealArrayOp, &RealToIntArrayOp,
             &ErrorToArrayOp<XkInteger>, &ErrorToArrayOp<XkReal>, &ErrorToArrayOp<XkLogical>,
             &ErrorToArrayOp<XkEnumeration>, &ErrorToArrayOp<QString> })
        Code::RegisterEntrySize(operation, 28);
    for (XkFunction::Operation operation : { &ConvertIntToRealArrayOp, &UnitlessToRealArrayOp })
        Code::RegisterEntrySize(operation, 44);
    Code::RegisterEntrySize(&IndexOpOffset1, 12);
    Code::RegisterEntrySize(&IndexOpOffsetN, 16);
    for (XkFunction::Operation operation : { &RealIndexOp, &IntegerIndexOp, &EnumerationIndexOp, &LogicalIndexOp,
             &ErrorIndexOp, &StringIndexOp })
        Code::RegisterEntrySize(operation, 20);
    Code::RegisterEntrySize(&ValSubsetIndexOp, 48);
    for (XkFunction::Operation operation : { &RetIntegerArrayOp, &RetRealArrayOp, &RetLogicalArrayOp,
             &RetEnumerationArrayOp, &RetErrorArrayOp, &RetMixedArrayOp, &RetStringArrayOp })
        Code::RegisterEntrySize(operation, 12);
}

// ---- Fused entries -------------------------------------------------------------------------
void SetOperation(XkFunction::OpCodes& code, int32_t at, XkFunction::Operation operation)
{
    if (at < 0 || at > code.Size() - 8)
        XK_INVALID_CASE(QStringLiteral("SetOperation"));
    // Reserve(0) hands out the (unshared) bytes without growing them.
    char* end = code.Reserve(0);
    std::memcpy(end - (code.Size() - at), &operation, sizeof operation);
}

// ---- Block copies ------------------------------------------------------------------------
namespace {
template <class T> T XkBasicOpsIndefinite()
{
    if constexpr (std::is_same_v<T, QString>)
        return QString();
    else if constexpr (std::is_same_v<T, XkValue>)
        return XkIndefiniteMixedValue();
    else
        return T::Indefinite;
}
template <class T> T XkBasicOpsEmpty()
{
    if constexpr (std::is_same_v<T, QString>)
        return QString();
    else if constexpr (std::is_same_v<T, XkValue>)
        return XkEmptyMixedValue();
    else
        return T::Empty;
}
} // namespace

template <class T> void Load(const T* source, const T* sourceEnd, T*& destination, int32_t depth, const int32_t* layout)
{
    const int32_t count = layout[0];
    const int32_t stride = layout[1];
    for (int32_t i = 0; i < count; ++i) {
        if (depth <= 1) {
            *destination++ = source < sourceEnd ? *source : XkBasicOpsIndefinite<T>();
        } else {
            Load(source, sourceEnd, destination, depth - 1, layout + 2);
        }
        source += stride;
    }
}

template <class T> void Clear(T*& destination, int32_t depth, const int32_t* layout)
{
    int64_t total = 1;
    for (int32_t level = 0; level < depth; ++level)
        total *= std::max(layout[2 * level], 0);
    const T empty = XkBasicOpsEmpty<T>();
    for (int64_t i = 0; i < total; ++i)
        *destination++ = empty;
}

template void Load<XkReal>(const XkReal*, const XkReal*, XkReal*&, int32_t, const int32_t*);
template void Load<XkInteger>(const XkInteger*, const XkInteger*, XkInteger*&, int32_t, const int32_t*);
template void Load<XkEnumeration>(const XkEnumeration*, const XkEnumeration*, XkEnumeration*&, int32_t, const int32_t*);
template void Load<XkLogical>(const XkLogical*, const XkLogical*, XkLogical*&, int32_t, const int32_t*);
template void Load<XkError>(const XkError*, const XkError*, XkError*&, int32_t, const int32_t*);
template void Load<QString>(const QString*, const QString*, QString*&, int32_t, const int32_t*);
template void Load<XkValue>(const XkValue*, const XkValue*, XkValue*&, int32_t, const int32_t*);
template void Clear<XkReal>(XkReal*&, int32_t, const int32_t*);
template void Clear<XkInteger>(XkInteger*&, int32_t, const int32_t*);
template void Clear<XkEnumeration>(XkEnumeration*&, int32_t, const int32_t*);
template void Clear<XkLogical>(XkLogical*&, int32_t, const int32_t*);
template void Clear<XkError>(XkError*&, int32_t, const int32_t*);
template void Clear<QString>(QString*&, int32_t, const int32_t*);
template void Clear<XkValue>(XkValue*&, int32_t, const int32_t*);
