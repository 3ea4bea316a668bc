// The load and lookup emitters of compile-time nodes: each appends one entry
// (the operation of the node's element kind and its inline operands) that
// reads a variable's storage, an array on the pointer stack, a loop position
// or a subscript's position.
#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/compiler/XkOffsetOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <QDebug>

namespace {
template <class T> struct LoadEmittersKind
{
    using Type = T;
};

constexpr unsigned c_LoadEmittersAllKinds = 0;
constexpr unsigned c_LoadEmittersNoMixed = 1u << MixedFamily;
constexpr unsigned c_LoadEmittersNoMixedOrText = (1u << MixedFamily) | (1u << StringFamily);

// Calls visit with the element class of an element kind; a kind that is
// excluded (or unknown) is an internal error naming the emitter.
template <class Visit> void LoadEmittersByFamily(int family, unsigned excluded, const char* emitter, Visit visit)
{
    if (family < 0 || family > EnumerationFamily || (excluded & (1u << family)))
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    switch (family) {
    case ErrorFamily:
        visit(LoadEmittersKind<XkError>());
        return;
    case MixedFamily:
        visit(LoadEmittersKind<XkValue>());
        return;
    case IntegerFamily:
        visit(LoadEmittersKind<XkInteger>());
        return;
    case RealFamily:
        visit(LoadEmittersKind<XkReal>());
        return;
    case StringFamily:
        visit(LoadEmittersKind<QString>());
        return;
    case LogicalFamily:
        visit(LoadEmittersKind<XkLogical>());
        return;
    default:
        visit(LoadEmittersKind<XkEnumeration>());
        return;
    }
}

int LoadEmittersFamilyOf(const XkValue& value, const char* emitter)
{
    if (value.IsNull())
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    return value->Type().Family();
}

void LoadEmittersCheckRegister(int32_t indexRegister, const XkSourceLocation& location)
{
    if (indexRegister < 0 || indexRegister >= XkFunction::c_IndexRegisterCount)
        ThrowTooManyImplicitDimensions(location);
}

void LoadEmittersAppendPairs(XkFunction::OpCodes& code, int32_t n, const int32_t* counts, const int32_t* distances)
{
    code += n;
    for (int32_t i = 0; i < n; ++i) {
        code += counts[i];
        code += distances[i];
    }
}

// A subscript is matched against a dimension's type: a mixed side is left
// as it is (a debug line says so); otherwise the types must be compatible,
// and the subscript takes the dimension's type. Conversions are the
// business of harmonisation, not of this check.
void LoadEmittersVerifyCompatible(XkFunction::Parameter::RParameter& subscript, const XkType& target)
{
    const XkValue& value = subscript.Value();
    if (value->Type().Family() == MixedFamily) {
        if (target.Family() != MixedFamily)
            qDebug() << "VerifyCompatible mixed => non-mixed";
        return;
    }
    if (target.Family() == MixedFamily) {
        qDebug() << "VerifyCompatible non-mixed => mixed";
        return;
    }
    if (!value->Type().Compatible(target))
        ThrowTypeMismatch(subscript.Location);
    bool copied = false;
    subscript.ConstValue = value->CastTo(target, copied);
    if (copied)
        subscript.PropertyBits |= XkFunction::Parameter::RParameter::FreshValue;
}

// Subscript-to-offset emitters share their steps: check the subscript, take
// its code, then the Dist1 member for a distance of 1, else the general one.
template <class AppendOperation>
void LoadEmittersSubscript(XkFunction::Parameter::RParameter& node, XkFunction::Parameter::RParameter& subscript,
    const XkDimension& dimension, unsigned excluded, const char* emitter, AppendOperation append, bool lookup = false)
{
    const XkType& type = dimension.Type();
    // A real looked up along an integer axis keeps its kind: the integer
    // type places a real by its real ordinal.
    const bool realAlongIntegers = lookup && type.Family() == IntegerFamily && !subscript.Value().IsNull()
        && subscript.Value()->Type().Family() == RealFamily;
    if (!realAlongIntegers)
        LoadEmittersVerifyCompatible(subscript, type);
    XkFunction::OpCodes& code = node.Code();
    if (subscript.CompiledCode.Get())
        code += *subscript.CompiledCode;
    node.PropertyBits |= subscript.PropertyBits & ~uint32_t(XkFunction::Parameter::RParameter::FreshValue);
    const int32_t distance = dimension.Stride();
    LoadEmittersByFamily(realAlongIntegers ? int(RealFamily) : type.Family(), excluded, emitter, [&](auto kind) {
        append(kind, code, distance == 1);
        code.AddPointer(&type);
    });
}
} // namespace

// ---------------------------------------------------------------------------
// Offsets and keys
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::AddIndexToOffsetOp(int32_t indexRegister, int32_t distance)
{
    LoadEmittersCheckRegister(indexRegister, Location);
    OpCodes& code = Code();
    if (distance == 1) {
        code += IndexOpOffset1;
        code += indexRegister;
        return;
    }
    code += IndexOpOffsetN;
    code += indexRegister;
    code += distance;
}

void XkFunction::Parameter::RParameter::AddKeyOp(int32_t indexRegister, int family)
{
    LoadEmittersCheckRegister(indexRegister, Location);
    LoadEmittersByFamily(family, c_LoadEmittersNoMixed, "AddKeyOp", [&](auto kind) {
        using T = typename decltype(kind)::Type;
        if constexpr (!std::is_same_v<T, XkValue>)
            Code() += KeyOp<T>;
    });
    Code() += indexRegister;
}

// ---------------------------------------------------------------------------
// Subscripts to offsets
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::AddSubscriptToOffsetOp(RParameter& subscript, const XkDimension& dimension)
{
    const int32_t distance = dimension.Stride();
    LoadEmittersSubscript(*this, subscript, dimension, c_LoadEmittersNoMixed, "AddSubscriptToOffsetOp",
        [](auto kind, OpCodes& code, bool dist1) {
            using T = typename decltype(kind)::Type;
            if constexpr (!std::is_same_v<T, XkValue>)
                code += dist1 ? SubscriptToOffsetDist1Op<T> : SubscriptToOffsetOp<T>;
        });
    if (distance != 1)
        Code() += distance;
}

void XkFunction::Parameter::RParameter::AddSubscriptToOffset_LookupBackwardOp(
    RParameter& subscript, const XkDimension& dimension)
{
    const int32_t distance = dimension.Stride();
    LoadEmittersSubscript(*this, subscript, dimension, c_LoadEmittersNoMixedOrText,
        "AddSubscriptToOffset_LookupBackwardOp", [](auto kind, OpCodes& code, bool dist1) {
            using T = typename decltype(kind)::Type;
            if constexpr (!std::is_same_v<T, XkValue> && !std::is_same_v<T, QString>)
                code += dist1 ? SubscriptToOffsetLBDist1Op<T> : SubscriptToOffsetLBOp<T>;
        });
    if (distance != 1)
        Code() += distance;
}

void XkFunction::Parameter::RParameter::AddSubscriptToOffsetInterpolateOp(
    RParameter& subscript, const XkDimension& dimension)
{
    const int32_t distance = dimension.Stride();
    LoadEmittersSubscript(
        *this, subscript, dimension, c_LoadEmittersNoMixedOrText, "AddSubscriptToOffsetInterpolateOp",
        [](auto kind, OpCodes& code, bool dist1) {
            using T = typename decltype(kind)::Type;
            if constexpr (!std::is_same_v<T, XkValue> && !std::is_same_v<T, QString>)
                code += dist1 ? SubscriptToOffsetInterpolateDist1Op<T> : SubscriptToOffsetInterpolateOp<T>;
        },
        true);
    const uint8_t mode = uint8_t(subscript.SubscriptMode & 0xFF);
    Code().Append(&mode, 1);
    if (distance != 1)
        Code() += distance;
}

void XkFunction::Parameter::RParameter::AddSubscriptToRealOffset(RParameter& subscript, const XkDimension& dimension)
{
    const int32_t distance = dimension.Stride();
    LoadEmittersSubscript(
        *this, subscript, dimension, c_LoadEmittersNoMixedOrText, "AddSubscriptToRealOffset",
        [](auto kind, OpCodes& code, bool dist1) {
            using T = typename decltype(kind)::Type;
            if constexpr (!std::is_same_v<T, XkValue> && !std::is_same_v<T, QString>)
                code += dist1 ? SubscriptToRealOffsetDist1Op<T> : SubscriptToRealOffsetOp<T>;
        },
        true);
    const uint8_t mode = uint8_t(subscript.SubscriptMode & 0xFF);
    Code().Append(&mode, 1);
    if (distance != 1)
        Code() += distance;
}

// ---------------------------------------------------------------------------
// Scalars
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::AddScalarByRefOp(const void* address)
{
    const int family = LoadEmittersFamilyOf(ConstValue, "AddScalarByRefOp");
    if (!address) {
        Code().AddEmpty(family);
        return;
    }
    LoadEmittersByFamily(family, c_LoadEmittersAllKinds, "AddScalarByRefOp",
        [&](auto kind) { Code() += ScalarByRefOp<typename decltype(kind)::Type>; });
    Code().AddPointer(address);
}

void XkFunction::Parameter::RParameter::AddScalarByValOp(int32_t offset)
{
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddScalarByValOp"), c_LoadEmittersAllKinds,
        "AddScalarByValOp", [&](auto kind) { Code() += ScalarByValOp<typename decltype(kind)::Type>; });
    Code() += offset;
}

// The mixed element's current value decides the kind read; a node that is
// still mixed takes the value held now.
void XkFunction::Parameter::RParameter::AddMixedScalarByRefOp(const void* address)
{
    int family = LoadEmittersFamilyOf(ConstValue, "AddMixedScalarByRefOp");
    if (family == MixedFamily) {
        qDebug() << "XkFunction::Parameter::AddMixedScalarByRefOp";
        const XkValue held = address ? *static_cast<const XkValue*>(address) : XkValue();
        const XkValue specific = held.IsNull() ? XkValue() : held->Specific();
        if (!specific.IsNull()) {
            ConstValue = specific;
            family = specific->Type().Family();
        }
    }
    if (!address) {
        Code().AddEmpty(family);
        return;
    }
    LoadEmittersByFamily(family, c_LoadEmittersNoMixed, "AddMixedScalarByRefOp", [&](auto kind) {
        using T = typename decltype(kind)::Type;
        if constexpr (!std::is_same_v<T, XkValue>)
            Code() += MixedScalarByRefOp<T>;
    });
    Code().AddPointer(address);
}

void XkFunction::Parameter::RParameter::AddLookupScalarByValOp(int32_t offset, int32_t n)
{
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupScalarByValOp"), c_LoadEmittersAllKinds,
        "AddLookupScalarByValOp", [&](auto kind) { Code() += LookupScalarByValOp<typename decltype(kind)::Type>; });
    Code() += offset;
    Code() += n;
}

void XkFunction::Parameter::RParameter::AddLookupScalarByRefOp(const void* address, int32_t n, int32_t index)
{
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupScalarByRefOp"), c_LoadEmittersAllKinds,
        "AddLookupScalarByRefOp", [&](auto kind) {
            using T = typename decltype(kind)::Type;
            Code() += LookupScalarByRefOp<T>;
            // A snapshot of the element the code will read first.
            if (index >= 0 && address)
                ConstValue = ConstValue->ValueAt(static_cast<const T*>(address) + index, 0);
        });
    Code().AddPointer(address);
    Code() += n;
}

void XkFunction::Parameter::RParameter::AddLookupScalarByKeyOp(
    const void* address, int32_t n, const XkDimensions& dimensions)
{
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupScalarByKeyOp"), c_LoadEmittersAllKinds,
        "AddLookupScalarByKeyOp", [&](auto kind) { Code() += LookupScalarByKeyOp<typename decltype(kind)::Type>; });
    Code().AddPointer(address);
    Code() += n;
    Code().AddPointer(dimensions.Get());
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::AddArrayByRefOp(const void* address)
{
    const int family = LoadEmittersFamilyOf(ConstValue, "AddArrayByRefOp");
    if (!address) {
        Code() += NullArrOp;
        ConstValue = ConstValue->Type().CreateValue(ConstValue->Dimensions());
        ConstValue->WipeGently();
        return;
    }
    LoadEmittersByFamily(family, c_LoadEmittersAllKinds, "AddArrayByRefOp", [&](auto kind) {
        using T = typename decltype(kind)::Type;
        Code() += ArrayByRefOp<T>;
        // The node's value becomes a private snapshot of the stored elements.
        XkValue snapshot = ConstValue->Type().CreateValue(ConstValue->Dimensions());
        const int count = snapshot->CompactElementCount();
        if (count > 0 && snapshot->AddressCompact())
            snapshot->AssignElements(snapshot->AddressCompact(), address, count);
        ConstValue = snapshot;
    });
    Code().AddPointer(address);
}

void XkFunction::Parameter::RParameter::AddArrayByValOp(
    const void* source, const void* sourceEnd, int32_t n, const int32_t* counts, const int32_t* distances)
{
    LoadEmittersByFamily(
        LoadEmittersFamilyOf(ConstValue, "AddArrayByValOp"), c_LoadEmittersAllKinds, "AddArrayByValOp", [&](auto kind) {
            using T = typename decltype(kind)::Type;
            QVector<int32_t> pairs;
            for (int32_t i = 0; i < n; ++i)
                pairs << counts[i] << distances[i];
            // The operation trusts its block: one that reaches beyond the
            // stored source is refused here.
            if (source && sourceEnd
                && !XkLoadBlockInside(
                    0, pairs.constData(), n, static_cast<const T*>(sourceEnd) - static_cast<const T*>(source)))
                ThrowSubscriptOutOfRange(Location);
            if constexpr (std::is_same_v<T, XkValue>) {
                // Mixed arrays are filled once at compile time, bounded by
                // the end of the stored source.
                if (source && n > 0 && ConstValue->AddressCompact()) {
                    XkValue* cursor = static_cast<XkValue*>(ConstValue->AddressCompact());
                    const auto* end = sourceEnd ? static_cast<const XkValue*>(sourceEnd)
                                                : reinterpret_cast<const XkValue*>(~uintptr_t(0));
                    Load<XkValue>(static_cast<const XkValue*>(source), end, cursor, n, pairs.constData());
                }
            }
            Code() += ArrayByValOp<T>;
        });
    OpCodes& code = Code();
    code.AddPointer(source);
    code += new OpCodes::OwnedValueObject(ConstValue);
    LoadEmittersAppendPairs(code, n, counts, distances);
}

void XkFunction::Parameter::RParameter::AddLookupArrayByRefOp(const void* address, int32_t n)
{
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupArrayByRefOp"), c_LoadEmittersAllKinds,
        "AddLookupArrayByRefOp", [&](auto kind) { Code() += LookupArrayByRefOp<typename decltype(kind)::Type>; });
    Code().AddPointer(address);
    Code() += n;
}

void XkFunction::Parameter::RParameter::AddLookupArrayByRefKeyOp(
    const void* address, int32_t n, const XkDimensions& dimensions)
{
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupArrayByRefKeyOp"), c_LoadEmittersAllKinds,
        "AddLookupArrayByRefKeyOp", [&](auto kind) { Code() += LookupArrayByRefKeyOp<typename decltype(kind)::Type>; });
    Code().AddPointer(address);
    Code() += n;
    Code().AddPointer(dimensions.Get());
}

void XkFunction::Parameter::RParameter::AddLookupArrayByValOp(
    const void* address, int32_t n, int32_t m, const int32_t* counts, const int32_t* distances)
{
    XkVerifyBlockTarget(ConstValue, m, counts, 1, "AddLookupArrayByValOp");
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupArrayByValOp"), c_LoadEmittersAllKinds,
        "AddLookupArrayByValOp", [&](auto kind) { Code() += LookupArrayByValOp<typename decltype(kind)::Type>; });
    OpCodes& code = Code();
    code.AddPointer(address);
    code += n;
    code += new OpCodes::OwnedValueObject(ConstValue);
    LoadEmittersAppendPairs(code, m, counts, distances);
}

void XkFunction::Parameter::RParameter::AddLookupArrayByValKeyOp(const void* address, int32_t n,
    const XkDimensions& dimensions, int32_t m, const int32_t* counts, const int32_t* distances)
{
    // The operation writes the whole block into the node's value unchecked.
    XkVerifyBlockTarget(ConstValue, m, counts, 1, "AddLookupArrayByValKeyOp");
    LoadEmittersByFamily(LoadEmittersFamilyOf(ConstValue, "AddLookupArrayByValKeyOp"), c_LoadEmittersAllKinds,
        "AddLookupArrayByValKeyOp", [&](auto kind) { Code() += LookupArrayByValKeyOp<typename decltype(kind)::Type>; });
    OpCodes& code = Code();
    code.AddPointer(address);
    code += n;
    code.AddPointer(dimensions.Get());
    code += new OpCodes::OwnedValueObject(ConstValue);
    LoadEmittersAppendPairs(code, m, counts, distances);
}
