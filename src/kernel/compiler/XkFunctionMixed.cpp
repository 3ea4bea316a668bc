// Mixed values in compiled code: the run-time wrapping and unwrapping
// operations, and the promotions and demotions of parameter nodes between
// the mixed kind and fixed kinds and between integers and reals.
#include "kernel/compiler/XkFunctionMixed.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionConversion.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"

#include <bit>
#include <cmath>

namespace {

using MixedOwnedValue = XkFunction::OpCodes::OwnedValueObject;
using MixedOwnedType = XkFunction::OpCodes::OwnedTypeObject;

template <class T> constexpr XkTypeFamily MixedFamilyOf()
{
    if constexpr (std::is_same_v<T, XkError>)
        return ErrorFamily;
    else if constexpr (std::is_same_v<T, XkInteger>)
        return IntegerFamily;
    else if constexpr (std::is_same_v<T, XkReal>)
        return RealFamily;
    else if constexpr (std::is_same_v<T, QString>)
        return StringFamily;
    else if constexpr (std::is_same_v<T, XkLogical>)
        return LogicalFamily;
    else
        return EnumerationFamily;
}

template <class T> T MixedEmpty()
{
    if constexpr (std::is_same_v<T, QString>)
        return QString();
    else
        return T::Empty;
}

// The kind's element for an error element: empty for the empty error,
// indefinite otherwise. A text has no indefinite value of its own, so both
// give the empty text.
template <class T> T MixedFromError(XkError error)
{
    if constexpr (std::is_same_v<T, QString>) {
        (void)error;
        return QString();
    } else if constexpr (std::is_same_v<T, XkError>) {
        return error;
    } else {
        return qint32(error) == XkElementCode::Empty ? T::Empty : T::Indefinite;
    }
}

template <class T> T MixedEmptyOrIndefinite(bool empty)
{
    if constexpr (std::is_same_v<T, QString>) {
        (void)empty;
        return QString();
    } else {
        return empty ? T::Empty : T::Indefinite;
    }
}

template <class T> T MixedPop(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<T, QString>)
        return context.PopString();
    else
        return std::bit_cast<T>(qint32(context.integerStack.Pop()));
}

template <class T> void MixedPush(XkFunction::RuntimeContext& context, const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(double(element));
    else if constexpr (std::is_same_v<T, QString>)
        context.PushText(element);
    else
        context.integerStack.Push(std::bit_cast<qint32>(element));
}

template <class T> T MixedElement(const XkValue::RValue& value)
{
    if constexpr (std::is_same_v<T, XkError>)
        return value.Error();
    else if constexpr (std::is_same_v<T, XkInteger>)
        return value.Integer();
    else if constexpr (std::is_same_v<T, XkReal>)
        return value.Real();
    else if constexpr (std::is_same_v<T, QString>)
        return value.String();
    else if constexpr (std::is_same_v<T, XkLogical>)
        return value.Logical();
    else
        return value.Enumeration();
}

// The element a mixed value holds, with every level of wrapping removed;
// null when it holds none.
XkValue MixedUnwrap(XkValue value)
{
    while (!value.IsNull() && value->Type().Family() == MixedFamily)
        value = value->Specific();
    return value;
}

// Whether a held element counts as empty: the empty code of the coded kinds,
// a quiet NaN with the sign bit clear for reals, no characters for texts.
bool MixedHeldEmpty(const XkValue::RValue& value)
{
    switch (value.Type().Family()) {
    case ErrorFamily:
        return qint32(value.Error()) == XkElementCode::Empty;
    case IntegerFamily:
        return qint32(value.Integer()) == XkElementCode::Empty;
    case LogicalFamily:
        return qint32(value.Logical()) == XkElementCode::Empty;
    case EnumerationFamily:
        return qint32(value.Enumeration()) == XkElementCode::Empty;
    case RealFamily:
        return XkReal::IsEmptyCoded(double(value.Real()));
    case StringFamily:
        return value.String().isEmpty();
    default:
        return true;
    }
}

// The element a mixed value holds, read as T: the compiler emits the reads
// that use this only where it has checked the content's kind. Errors give
// T's empty or indefinite element and an integer read as a real is widened,
// as the compile-time demotion of constants does; any other content of
// another kind is T's empty element when it is empty, else T's indefinite
// element rather than a misread.
template <class T> T MixedToKind(const XkValue& held)
{
    const XkValue value = MixedUnwrap(held);
    if (value.IsNull())
        return MixedEmpty<T>();
    const XkTypeFamily family = value->Type().Family();
    if (family == ErrorFamily)
        return MixedFromError<T>(value->Error());
    if constexpr (std::is_same_v<T, QString>) {
        return family == StringFamily ? value->String() : QString();
    } else {
        if (family == MixedFamilyOf<T>())
            return MixedElement<T>(*value);
        if constexpr (std::is_same_v<T, XkReal>) {
            if (family == IntegerFamily)
                return XkReal(XkElementDetail::CodeToReal(qint32(value->Integer())));
        }
        // An empty element of another kind (the empty text read as a
        // logical) stays empty.
        return MixedEmptyOrIndefinite<T>(MixedHeldEmpty(*value));
    }
}

// A mixed value as an element of the target type whose content is not known
// at compile time: compatible content as it is, numbers through the unit,
// currency and time-base conversions, anything else only as empty or
// indefinite.
template <class T> T MixedToFixed(const XkValue& held, const XkType& target)
{
    XkValue value = held;
    while (!value.IsNull() && !value->Type().Compatible(target) && value->Type().Family() == MixedFamily)
        value = value->Specific();
    if (value.IsNull())
        return MixedEmpty<T>();
    const XkType& type = value->Type();
    if (type.Compatible(target)) {
        if constexpr (std::is_same_v<T, QString>) {
            QString text;
            value.GetValue(text);
            return text;
        } else {
            return MixedElement<T>(*value);
        }
    }
    const XkTypeFamily family = type.Family();
    if constexpr (std::is_same_v<T, QString>) {
        return QString();
    } else {
        if constexpr (std::is_same_v<T, XkReal>) {
            if (family == IntegerFamily)
                return ConvertRealTime<XkInteger, XkReal>(value->Integer(), type, target);
            if (family == RealFamily)
                return ConvertRealTime<XkReal, XkReal>(value->Real(), type, target);
        } else if constexpr (std::is_same_v<T, XkInteger>) {
            if (family == RealFamily)
                return ConvertRealTime<XkReal, XkInteger>(value->Real(), type, target);
        }
        switch (family) {
        case ErrorFamily:
        case IntegerFamily:
        case RealFamily:
        case StringFamily:
        case LogicalFamily:
        case EnumerationFamily:
            return MixedEmptyOrIndefinite<T>(MixedHeldEmpty(*value));
        default:
            return MixedEmpty<T>();
        }
    }
}

template <class T> void MixedPushOrIndefinite(XkFunction::RuntimeContext& context, const XkValue& value)
{
    MixedPush<T>(context, MixedToKind<T>(value));
}

} // namespace

// ---- Run-time operations ----------------------------------------------------------------
template <class T> int32_t ToMixedOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = context.Owned<MixedOwnedType>(8)->Type();
    XkValue value = type.CreateValue();
    value.MakeUnshared();
    *value = MixedPop<T>(context);
    context.PushValue(value);
    return 24;
}

template <class T> int32_t FixedToMixedArrayOp(XkFunction::RuntimeContext& context)
{
    const int32_t n = context.Operand<int32_t>(24);
    const XkType& type = context.Owned<MixedOwnedType>(28)->Type();
    const T* source = reinterpret_cast<const T*>(context.pointerStack.Pop());
    auto* result = static_cast<XkValue*>(context.Owned<MixedOwnedValue>(8)->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    for (int32_t i = 0; i < n; ++i) {
        XkValue element = type.CreateValue();
        element.MakeUnshared();
        *element = source ? source[i] : MixedEmpty<T>();
        result[i] = element;
    }
    return 44;
}

template <class T> int32_t FromMixedOp(XkFunction::RuntimeContext& context)
{
    const XkValue value = context.PopValue();
    if constexpr (std::is_same_v<T, XkValue>)
        context.PushValue(value.IsNull() ? XkValue() : value->Specific());
    else
        MixedPushOrIndefinite<T>(context, value);
    return 8;
}

template <class T> int32_t FromMixedToFixedOp(XkFunction::RuntimeContext& context)
{
    const XkType& target = context.Owned<MixedOwnedType>(8)->Type();
    MixedPush<T>(context, MixedToFixed<T>(context.PopValue(), target));
    return 24;
}

template <class T> int32_t FromMixedArrayOp(XkFunction::RuntimeContext& context)
{
    MixedOwnedValue* owned = context.Owned<MixedOwnedValue>(8);
    const int32_t n = owned->Value()->CompactElementCount();
    const XkValue* source = reinterpret_cast<const XkValue*>(context.pointerStack.Pop());
    auto* result = static_cast<T*>(owned->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    for (int32_t i = 0; i < n; ++i)
        result[i] = source ? MixedToKind<T>(source[i]) : MixedEmpty<T>();
    return 24;
}

template <class T> int32_t ErrorToSimpleOp(XkFunction::RuntimeContext& context)
{
    MixedPush<T>(context, MixedFromError<T>(std::bit_cast<XkError>(qint32(context.integerStack.Pop()))));
    return 8;
}

int32_t RealToIntOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(qint32(XkRoundToInteger(context.realStack.Pop())));
    return 8;
}

#define XK_MIXED_INSTANCES(T)                                                                                          \
    template int32_t ToMixedOp<T>(XkFunction::RuntimeContext&);                                                        \
    template int32_t FixedToMixedArrayOp<T>(XkFunction::RuntimeContext&);                                              \
    template int32_t FromMixedOp<T>(XkFunction::RuntimeContext&);                                                      \
    template int32_t FromMixedToFixedOp<T>(XkFunction::RuntimeContext&);                                               \
    template int32_t FromMixedArrayOp<T>(XkFunction::RuntimeContext&);
XK_MIXED_INSTANCES(XkError)
XK_MIXED_INSTANCES(XkInteger)
XK_MIXED_INSTANCES(XkReal)
XK_MIXED_INSTANCES(QString)
XK_MIXED_INSTANCES(XkLogical)
XK_MIXED_INSTANCES(XkEnumeration)
#undef XK_MIXED_INSTANCES
template int32_t ErrorToSimpleOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t ErrorToSimpleOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t ErrorToSimpleOp<QString>(XkFunction::RuntimeContext&);
template int32_t ErrorToSimpleOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t ErrorToSimpleOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t FromMixedOp<XkValue>(XkFunction::RuntimeContext&);

// ---- Shared compile helpers -----------------------------------------------------------------

XkValue XkEmptyOrIndefiniteScalar(const XkType& type, bool empty, const char* operation)
{
    XkValue value = type.CreateValue();
    value.MakeUnshared();
    switch (type.Family()) {
    case ErrorFamily:
        *value = empty ? XkError::Empty : XkError::Indefinite;
        break;
    case IntegerFamily:
        *value = empty ? XkInteger::Empty : XkInteger::Indefinite;
        break;
    case RealFamily:
        *value = empty ? XkReal::Empty : XkReal::Indefinite;
        break;
    case StringFamily:
        // A text has no indefinite value of its own.
        *value = QString();
        break;
    case LogicalFamily:
        *value = empty ? XkLogical::Empty : XkLogical::Indefinite;
        break;
    case EnumerationFamily:
        *value = empty ? XkEnumeration::Empty : XkEnumeration::Indefinite;
        break;
    default:
        XK_INVALID_CALL(QString::fromLatin1(operation));
    }
    return value;
}

namespace {

using MixedNode = XkFunction::Parameter::RParameter;

bool MixedHasDimensions(const XkValue& value)
{
    return !value.IsNull() && value->DimensionCount() > 0;
}

bool MixedIsMixed(const XkValue& value)
{
    return !value.IsNull() && value->Type().Family() == MixedFamily;
}

// The run-time operation of a kind for one of the templates above.
template <template <class> class Pick> XkFunction::Operation MixedOperationOf(int family, const char* operation)
{
    switch (family) {
    case ErrorFamily:
        return Pick<XkError>::Get();
    case IntegerFamily:
        return Pick<XkInteger>::Get();
    case RealFamily:
        return Pick<XkReal>::Get();
    case StringFamily:
        return Pick<QString>::Get();
    case LogicalFamily:
        return Pick<XkLogical>::Get();
    case EnumerationFamily:
        return Pick<XkEnumeration>::Get();
    default:
        XK_INVALID_CALL(QString::fromLatin1(operation));
    }
}
template <class T> struct MixedPickToMixed
{
    static XkFunction::Operation Get() { return ToMixedOp<T>; }
};
template <class T> struct MixedPickFixedToMixedArray
{
    static XkFunction::Operation Get() { return FixedToMixedArrayOp<T>; }
};
template <class T> struct MixedPickFromMixed
{
    static XkFunction::Operation Get() { return FromMixedOp<T>; }
};
template <class T> struct MixedPickFromMixedToFixed
{
    static XkFunction::Operation Get() { return FromMixedToFixedOp<T>; }
};
template <class T> struct MixedPickFromMixedArray
{
    static XkFunction::Operation Get() { return FromMixedArrayOp<T>; }
};

// The code of a constant array: the array itself.
void MixedSetLiteralArray(MixedNode& node, const XkValue& array)
{
    XkFunction::OpCodes& code = node.Code();
    code.Clear();
    code += LiteralArrOp;
    code += new MixedOwnedValue(array);
}

double MixedIntToReal(qint32 code)
{
    return XkElementDetail::CodeToReal(code);
}

// What the scan of a mixed array found.
struct MixedScan
{
    bool demotable = false;
    int kind = -1; // the result kind; -1 none
    const XkType* reference = nullptr;
};

bool MixedFactorless(const XkType& type)
{
    return type.Unit()->GetFactors().isEmpty();
}

MixedScan MixedScanArray(const XkValue& value)
{
    MixedScan scan;
    const int32_t n = value->CompactElementCount();
    const auto* elements = static_cast<const XkValue*>(value->AddressCompact());
    if (n == 0 || !elements)
        return scan;
    int integers = 0;
    int reals = 0;
    int nonZeroPlain = 0;
    for (int32_t i = 0; i < n; ++i) {
        const XkValue& element = elements[i];
        if (element.IsNull())
            continue;
        const XkType& type = element->Type();
        const int family = type.Family();
        // A leading error sets the reference type only until an element of
        // a real kind is met, so that the result never becomes an error
        // array by accident.
        if (!scan.reference || (scan.reference->Family() == ErrorFamily && family != ErrorFamily))
            scan.reference = &type;
        switch (family) {
        case ErrorFamily:
            if (scan.kind < 0)
                scan.kind = ErrorFamily;
            break;
        case MixedFamily:
            XK_INVALID_CALL(QStringLiteral("CanDemoteFromMixedArray"));
        case IntegerFamily:
            ++integers;
            if (qint32(element->Integer()) != 0)
                ++nonZeroPlain;
            if (scan.kind != RealFamily)
                scan.kind = IntegerFamily;
            break;
        case RealFamily: {
            if (scan.reference->Family() != RealFamily)
                scan.reference = &type;
            if (MixedFactorless(type)) {
                const double x = element->Real();
                if (!XkReal::IsNaN(x) && x != 0.0)
                    ++nonZeroPlain;
            } else {
                if (MixedFactorless(*scan.reference))
                    scan.reference = &type;
                if (!type.Unit()->Compatible(*scan.reference->Unit()))
                    return scan;
            }
            ++reals;
            scan.kind = RealFamily;
            break;
        }
        default: {
            if (integers + reals > 0)
                return scan;
            scan.reference = &type;
            for (int32_t j = i + 1; j < n; ++j) {
                const XkValue& other = elements[j];
                if (other.IsNull() || other->Type().Family() == ErrorFamily)
                    continue;
                if (other->Type().Family() != family || !other->Type().Compatible(type))
                    return scan;
            }
            scan.kind = family;
            scan.demotable = true;
            return scan;
        }
        }
    }
    if (scan.kind < 0)
        return scan;
    if (reals == 0) {
        scan.demotable = true;
        return scan;
    }
    scan.demotable = nonZeroPlain == 0 || (MixedFactorless(*scan.reference) && !scan.reference->Unit()->IsPoint());
    return scan;
}

// Stores the element (of the result kind, an error or an integer in a real
// result) at position i of a result array's storage.
void MixedStore(void* storage, int kind, int32_t i, const XkValue& element)
{
    const int family = element->Type().Family();
    const bool error = family == ErrorFamily && kind != ErrorFamily;
    const bool emptyError = error && qint32(element->Error()) == XkElementCode::Empty;
    switch (kind) {
    case RealFamily: {
        double& target = static_cast<double*>(storage)[i];
        if (error)
            target = emptyError ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
        else if (family == IntegerFamily)
            target = MixedIntToReal(element->Integer());
        else if (family == RealFamily)
            target = element->Real();
        else
            XK_INVALID_CALL(QStringLiteral("DemoteFromMixedArray"));
        return;
    }
    case StringFamily:
        if (family != StringFamily && !error)
            XK_INVALID_CALL(QStringLiteral("DemoteFromMixedArray"));
        static_cast<QString*>(storage)[i] = error ? QString() : element->String();
        return;
    case ErrorFamily:
    case IntegerFamily:
    case LogicalFamily:
    case EnumerationFamily: {
        qint32& target = static_cast<qint32*>(storage)[i];
        if (error)
            target = emptyError ? XkElementCode::Empty : XkElementCode::Indefinite;
        else if (family != kind)
            XK_INVALID_CALL(QStringLiteral("DemoteFromMixedArray"));
        else if (kind == ErrorFamily)
            target = qint32(element->Error());
        else if (kind == IntegerFamily)
            target = qint32(element->Integer());
        else if (kind == LogicalFamily)
            target = qint32(element->Logical());
        else
            target = qint32(element->Enumeration());
        return;
    }
    default:
        XK_INVALID_CALL(QStringLiteral("DemoteFromMixedArray"));
    }
}

} // namespace

// ---- Promotion to mixed ---------------------------------------------------------------------
void XkFunction::Parameter::RParameter::PromoteToMixedScalar()
{
    PropertyBits |= FreshValue;
    const XkValue& value = Value();
    if (MixedIsMixed(value))
        return;
    OpCodes& code = Code();
    code += MixedOperationOf<MixedPickToMixed>(value->Type().Family(), "PromoteToMixedScalar");
    code += new MixedOwnedType(value->Type());
    ConstValue = XkMixedType::NativeBase()->CreateValue(value);
    Kind = KindValue;
}

void XkFunction::Parameter::RParameter::PromoteToMixedArray()
{
    const XkValue old = Value();
    if (MixedIsMixed(old))
        return;
    const XkValue mixed = old->PromoteToMixed();
    if (IsConstant()) {
        MixedSetLiteralArray(*this, mixed);
    } else {
        OpCodes& code = Code();
        code += MixedOperationOf<MixedPickFixedToMixedArray>(old->Type().Family(), "PromoteToMixedArray");
        code += new MixedOwnedValue(mixed);
        code += int32_t(mixed->CompactElementCount());
        code += new MixedOwnedType(old->Type());
    }
    ConstValue = mixed;
    PropertyBits |= FreshValue;
}

// ---- Demotion of mixed scalars -----------------------------------------------------------------
bool XkFunction::Parameter::RParameter::TryDemoteFromMixedScalar(
    XkDefinition& definition, const XkType& target, bool allowDemotion, bool unitlessInTargetUnit, bool& converted)
{
    const XkValue specific = Value()->Specific();
    if ((PropertyBits & FloatingType) || specific.IsNull()) {
        const int family = target.Family();
        if (family == MixedFamily)
            XK_INVALID_CALL(QStringLiteral("TryDemoteFromMixedScalar"));
        const Operation operation = MixedOperationOf<MixedPickFromMixedToFixed>(family, "TryDemoteFromMixedScalar");
        if (!specific.IsNull() && family != StringFamily)
            ConstValue = XkEmptyOrIndefiniteScalar(target, false, "TryDemoteFromMixedScalar");
        else
            ConstValue = target.CreateValue();
        OpCodes& code = Code();
        code += operation;
        code += new MixedOwnedType(target);
        converted = true;
        PropertyBits |= FreshValue;
        return true;
    }
    if (!specific->Type().Compatible(target)) {
        const XkValue savedValue = ConstValue;
        const XkPtr<OpCodes> savedCode = CompiledCode.Get() ? CompiledCode->Clone() : XkPtr<OpCodes>();
        ConstValue = specific;
        Code() += MixedOperationOf<MixedPickFromMixed>(specific->Type().Family(), "TryDemoteFromMixedScalar");
        bool harmonised = false;
        if (TryHarmonizeScalar(definition, target, allowDemotion, false, unitlessInTargetUnit, harmonised)) {
            converted = true;
            PropertyBits |= FreshValue;
            return true;
        }
        ConstValue = savedValue;
        CompiledCode = savedCode;
        return false;
    }
    ConstValue = specific;
    if (IsConstant()) {
        Code().Clear();
        XkAppendLiteral(Code(), specific, "TryDemoteFromMixedScalar");
    } else {
        Code() += MixedOperationOf<MixedPickFromMixed>(specific->Type().Family(), "TryDemoteFromMixedScalar");
    }
    converted = true;
    PropertyBits |= FreshValue;
    return true;
}

bool XkFunction::Parameter::RParameter::CanDemoteFromMixedScalar() const
{
    if (!MixedIsMixed(ConstValue))
        return true;
    if ((PropertyBits & FloatingType) || KeepMixed)
        return false;
    return !ConstValue->Specific().IsNull();
}

void XkFunction::Parameter::RParameter::DemoteFromMixedScalar()
{
    if (!MixedIsMixed(ConstValue))
        return;
    const XkValue specific = ConstValue->Specific();
    if (specific.IsNull())
        return;
    ConstValue = specific;
    PropertyBits |= FreshValue;
    const int family = specific->Type().Family();
    if (!IsConstant()) {
        Code() += family == MixedFamily ? FromMixedOp<XkValue>
                                        : MixedOperationOf<MixedPickFromMixed>(family, "DemoteFromMixedScalar");
        return;
    }
    if (family == MixedFamily)
        XK_INVALID_CALL(QStringLiteral("DemoteFromMixedScalar"));
    Code().Clear();
    XkAppendLiteral(Code(), specific, "DemoteFromMixedScalar");
}

// ---- Demotion of mixed arrays ---------------------------------------------------------------------
bool XkFunction::Parameter::RParameter::CanDemoteFromMixedArray() const
{
    if (!MixedIsMixed(ConstValue))
        return true;
    if ((PropertyBits & FloatingType) || KeepMixed)
        return false;
    return MixedScanArray(ConstValue).demotable;
}

bool XkFunction::Parameter::RParameter::DemoteFromMixedArray()
{
    if (!MixedIsMixed(ConstValue))
        return true;
    const MixedScan scan = MixedScanArray(ConstValue);
    if (!scan.demotable)
        return false;
    const int32_t n = ConstValue->CompactElementCount();
    XkValue result = scan.reference->CreateValue(ConstValue->Dimensions());
    result.MakeUnshared();
    void* storage = result->AddressCompact();
    const auto* elements = static_cast<const XkValue*>(ConstValue->AddressCompact());
    for (int32_t i = 0; i < n; ++i)
        if (!elements[i].IsNull())
            MixedStore(storage, scan.kind, i, elements[i]);
    if (IsConstant()) {
        MixedSetLiteralArray(*this, result);
    } else {
        OpCodes& code = Code();
        code += MixedOperationOf<MixedPickFromMixedArray>(scan.kind, "DemoteFromMixedArray");
        code += new MixedOwnedValue(result);
    }
    ConstValue = result;
    Kind = KindValue;
    return true;
}

void XkFunction::Parameter::RParameter::DemoteFromMixedArray(const XkType& target)
{
    if (target.Family() == MixedFamily)
        return;
    const XkValue& value = Value();
    const int32_t n = value->CompactElementCount();
    XkValue result = target.CreateValue(value->Dimensions());
    result.MakeUnshared();
    void* storage = result->AddressCompact();
    const auto* elements = static_cast<const XkValue*>(value->AddressCompact());
    for (int32_t i = n - 1; i >= 0; --i) {
        const XkValue element = elements ? MixedUnwrap(elements[i]) : XkValue();
        if (element.IsNull())
            continue;
        const XkValue converted = target.CreateValue(element);
        if (converted.IsNull())
            ThrowTypeMismatch(Location);
        MixedStore(storage, target.Family(), i, converted);
    }
    if (IsConstant()) {
        MixedSetLiteralArray(*this, result);
    } else {
        OpCodes& code = Code();
        code += MixedOperationOf<MixedPickFromMixedArray>(target.Family(), "DemoteFromMixedArray");
        code += new MixedOwnedValue(result);
    }
    ConstValue = result;
    Kind = KindValue;
}

// ---- Integers and reals ------------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::PromoteToReal()
{
    const XkValue& value = Value();
    if (value->Type().Family() != IntegerFamily)
        return;
    if (MixedHasDimensions(value))
        PromoteToRealArray();
    else
        PromoteToRealScalar();
}

void XkFunction::Parameter::RParameter::PromoteToRealScalar()
{
    const XkValue& value = Value();
    double real = 0;
    Operation operation = nullptr;
    switch (value->Type().Family()) {
    case ErrorFamily:
        real = qint32(value->Error()) == XkElementCode::Empty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
        operation = ErrorToRealOp;
        break;
    case IntegerFamily:
        real = MixedIntToReal(value->Integer());
        operation = IntToRealOp;
        break;
    default:
        return;
    }
    ConstValue = XkRealType::NativeBase()->CreateValue(XkReal(real));
    PropertyBits |= FreshValue;
    Kind = KindValue;
    OpCodes& code = Code();
    if (IsConstant()) {
        code.Clear();
        code += LiteralValOp<XkReal>;
        code += real;
    } else {
        code += operation;
    }
}

namespace {
// A real array of the type over the value's dimensions, each element
// converted from the error or integer element.
XkValue MixedRealArray(const XkValue& value, const XkType& type, double scale, double offset)
{
    XkValue result = type.CreateValue(value->Dimensions());
    result.MakeUnshared();
    const int32_t n = value->CompactElementCount();
    const auto* source = static_cast<const qint32*>(value->AddressCompact());
    auto* target = static_cast<double*>(result->AddressCompact());
    const bool error = value->Type().Family() == ErrorFamily;
    for (int32_t i = 0; i < n; ++i) {
        if (!source) {
            target[i] = XkReal::NativeEmpty;
        } else if (error) {
            target[i] = source[i] == XkElementCode::Empty ? XkReal::NativeEmpty : XkReal::NativeIndefinite;
        } else {
            target[i] = XkConvertIntToReal(source[i], scale, offset);
        }
    }
    return result;
}

void MixedEmitRealArray(MixedNode& node, const XkValue& result, XkFunction::Operation operation)
{
    if (node.IsConstant()) {
        MixedSetLiteralArray(node, result);
    } else {
        XkFunction::OpCodes& code = node.Code();
        code += operation;
        code += new MixedOwnedValue(result);
        code += int32_t(result->CompactElementCount());
    }
    node.ConstValue = result;
    node.PropertyBits |= MixedNode::FreshValue;
}
} // namespace

void XkFunction::Parameter::RParameter::PromoteToRealArray()
{
    const XkValue value = Value();
    const bool error = value->Type().Family() == ErrorFamily;
    MixedEmitRealArray(*this, MixedRealArray(value, *XkRealType::NativeBase(), 1.0, 0.0),
        error ? ErrorToRealArrayOp : IntToRealArrayOp);
}

void XkFunction::Parameter::RParameter::PromoteToRealArray(const XkType& target)
{
    const XkValue value = Value();
    const XkUnit unit = target.Unit();
    const double scale = unit->Scale();
    const double offset = unit->Offset();
    const XkValue result = MixedRealArray(value, target, scale, offset);
    if ((scale == 1.0 && offset == 0.0) || IsConstant()) {
        MixedEmitRealArray(*this, result, IntToRealArrayOp);
        return;
    }
    OpCodes& code = Code();
    code += ConvertIntToRealArrayOp;
    code += new MixedOwnedValue(result);
    code += int32_t(result->CompactElementCount());
    code += scale;
    code += offset;
    ConstValue = result;
    PropertyBits |= FreshValue;
}

void XkFunction::Parameter::RParameter::DemoteToInteger()
{
    const XkValue& value = Value();
    if (value->Type().Family() != RealFamily)
        return;
    VerifyCompatible(*XkRealType::NativeBase());
    // Folding rounds as RealToIntOp does at run time, so that a constant and
    // the same value computed give the same integer.
    const XkInteger integer = XkRoundToInteger(value->Real());
    ConstValue = XkIntegerType::NativeBase()->CreateValue();
    ConstValue.MakeUnshared();
    *ConstValue = integer;
    PropertyBits |= FreshValue;
    Kind = KindValue;
    OpCodes& code = Code();
    if (IsConstant()) {
        code.Clear();
        code += LiteralValOp<XkInteger>;
        code += int32_t(integer);
    } else {
        code += RealToIntOp;
    }
}

void XkFunction::Parameter::RParameter::DemoteToIntegerArray()
{
    const XkValue value = Value();
    XkValue result = XkIntegerType::NativeBase()->CreateValue(value->Dimensions());
    result.MakeUnshared();
    const int32_t n = value->CompactElementCount();
    const auto* source = static_cast<const double*>(value->AddressCompact());
    auto* target = static_cast<qint32*>(result->AddressCompact());
    for (int32_t i = 0; i < n; ++i)
        target[i] = source ? qint32(XkRoundToInteger(source[i])) : XkElementCode::Empty;
    if (IsConstant()) {
        MixedSetLiteralArray(*this, result);
    } else {
        OpCodes& code = Code();
        code += RealToIntArrayOp;
        code += new MixedOwnedValue(result);
        code += n;
    }
    ConstValue = result;
    PropertyBits |= FreshValue;
}
