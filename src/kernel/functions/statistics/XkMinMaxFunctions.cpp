// The compile step of the extremes and of first and last, their pairwise
// rules and their operations.
//
// Entries: a list operation has the argument count as one byte at 8 (9
// bytes); an array operation the element count as an int32 at 8 (12).
#include "kernel/functions/statistics/XkMinMaxFunctions.h"

#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkScalarValue.h"

#include <QCoreApplication>
#include <vector>

using namespace XkMathCompile;

namespace {

using ExtremeContext = XkFunction::RuntimeContext;

constexpr int32_t c_ExtremeListEntry = 9;
constexpr int32_t c_ExtremeArrayEntry = 12;

// ---- Pairwise rules: the running result a meets the next value b ------------------------------

enum class Pick
{
    Min,
    Max,
    MinZ,
    MaxZ,
    First,
    Last
};

// Reals: empty values give way, an indefinite value wins; the z forms
// read an empty value beside another as 0.
template <Pick P> double RealPair(double a, double b)
{
    if constexpr (P == Pick::First)
        return XkReal::IsEmptyCoded(a) ? b : a;
    else if constexpr (P == Pick::Last)
        return XkReal::IsEmptyCoded(b) ? a : b;
    else {
        constexpr bool max = P == Pick::Max || P == Pick::MaxZ;
        for (;;) {
            if (a >= b)
                return max ? a : b;
            if (b >= a)
                return max ? b : a;
            if constexpr (P == Pick::MinZ || P == Pick::MaxZ) {
                if (XkReal::IsEmptyCoded(a)) {
                    a = 0.0;
                    continue;
                }
                if (XkReal::IsEmptyCoded(b)) {
                    b = 0.0;
                    continue;
                }
                return XkReal::NativeIndefinite;
            } else {
                if (XkReal::IsEmptyCoded(a))
                    return b;
                if (XkReal::IsEmptyCoded(b))
                    return a;
                return XkReal::NativeIndefinite;
            }
        }
    }
}

template <Pick P, class T> T CodePair(const T& a, const T& b)
{
    if constexpr (P == Pick::First)
        return int(a) == XkElementCode::Empty ? b : a;
    else if constexpr (P == Pick::Last)
        return int(b) == XkElementCode::Empty ? a : b;
    else if constexpr (P == Pick::MinZ && std::is_same_v<T, XkInteger>)
        return XkInteger::MinZ(a, b);
    else if constexpr (P == Pick::MaxZ && std::is_same_v<T, XkInteger>)
        return XkInteger::MaxZ(a, b);
    else // the z forms exist for integers only
        return P == Pick::Max || P == Pick::MaxZ ? T::Max(a, b) : T::Min(a, b);
}

template <Pick P> QString TextPair(const QString& a, const QString& b)
{
    if constexpr (P == Pick::First)
        return a.isEmpty() ? b : a;
    else if constexpr (P == Pick::Last)
        return b.isEmpty() ? a : b;
    else if constexpr (P == Pick::Max)
        return a < b ? b : a;
    else
        return a < b ? a : b;
}

template <Pick P> XkValue MixedPair(const XkValue& a, const XkValue& b)
{
    const auto present = [](const XkValue& v) { return !v.IsNull() && !v->IsEmpty(); };
    if constexpr (P == Pick::First)
        return present(a) ? a : b;
    else if constexpr (P == Pick::Last)
        return present(b) ? b : a;
    else if constexpr (P == Pick::Max)
        return XkValue::Max(a, b);
    else
        return XkValue::Min(a, b);
}

template <Pick P, class T> T Pair(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return RealPair<P>(double(a), double(b));
    else if constexpr (std::is_same_v<T, QString>)
        return TextPair<P>(a, b);
    else if constexpr (std::is_same_v<T, XkValue>)
        return MixedPair<P>(a, b);
    else
        return CodePair<P>(a, b);
}

template <class T> T EmptyElement()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal::Empty;
    else if constexpr (std::is_same_v<T, QString>)
        return QString();
    else if constexpr (std::is_same_v<T, XkValue>)
        return XkMixedType::EmptyValue();
    else
        return T(XkElementCode::Empty);
}

// The fold from the first element to the last; a single element unchanged.
template <Pick P, class T> T Fold(const T* elements, int count)
{
    if (count <= 0 || !elements)
        return EmptyElement<T>();
    T result = elements[0];
    for (int i = 1; i < count; ++i)
        result = Pair<P>(result, elements[i]);
    return result;
}

// ---- Operations ------------------------------------------------------------------------------

template <Pick P, class T> int32_t ListOp(ExtremeContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    if constexpr (std::is_same_v<T, XkReal>) {
        const double* x = context.realStack.PopBlock(count);
        double result = count > 0 ? x[0] : XkReal::NativeEmpty;
        for (int i = 1; i < count; ++i)
            result = RealPair<P>(result, x[i]);
        context.realStack.Push(result);
    } else if constexpr (std::is_same_v<T, QString>) {
        QVector<QString>& stack = context.textStack;
        const QString result = Fold<P>(stack.constData() + stack.size() - count, count);
        stack.resize(stack.size() - count);
        stack.append(result);
    } else if constexpr (std::is_same_v<T, XkValue>) {
        QVector<XkValue>& stack = context.valueStack;
        const XkValue result = Fold<P>(stack.constData() + stack.size() - count, count);
        stack.resize(stack.size() - count);
        stack.append(result);
    } else {
        const int* x = context.integerStack.PopBlock(count);
        context.integerStack.Push(int(Fold<P>(reinterpret_cast<const T*>(x), count)));
    }
    return c_ExtremeListEntry;
}

template <Pick P, class T> int32_t ArrayOp(ExtremeContext& context)
{
    const auto* elements = reinterpret_cast<const T*>(context.pointerStack.Pop());
    const T result = Fold<P>(elements, context.Operand<int32_t>(8));
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(double(result));
    else if constexpr (std::is_same_v<T, QString>)
        context.textStack.append(result);
    else if constexpr (std::is_same_v<T, XkValue>)
        context.valueStack.append(result);
    else
        context.integerStack.Push(int(result));
    return c_ExtremeArrayEntry;
}

template <Pick P, bool Array, class T> constexpr XkFunction::Operation c_ExtremeOp = Array ? ArrayOp<P, T> : ListOp<P, T>;

// The list (Array: array) operation of a family; null for one without.
template <Pick P, bool Array> XkFunction::Operation OpFor(int family, bool numbersOnly)
{
    switch (family) {
    case RealFamily:
        return c_ExtremeOp<P, Array, XkReal>;
    case IntegerFamily:
        return c_ExtremeOp<P, Array, XkInteger>;
    default:
        break;
    }
    if (numbersOnly)
        return nullptr;
    switch (family) {
    case EnumerationFamily:
        return c_ExtremeOp<P, Array, XkEnumeration>;
    case LogicalFamily:
        return c_ExtremeOp<P, Array, XkLogical>;
    case StringFamily:
        return c_ExtremeOp<P, Array, QString>;
    case MixedFamily:
        return c_ExtremeOp<P, Array, XkValue>;
    default:
        return nullptr;
    }
}

constexpr Pick c_ArrayPicks[] = { Pick::Min, Pick::Max, Pick::MinZ, Pick::MaxZ };
constexpr int c_Families[] = { RealFamily, IntegerFamily, EnumerationFamily, LogicalFamily, StringFamily, MixedFamily };

// The constant values of the arguments, read as one kind.
template <class T> std::vector<T> ArgumentValues(const XkFunction::Parameters& parameters)
{
    std::vector<T> values(size_t(parameters.size()));
    for (int i = 0; i < int(parameters.size()); ++i) {
        if constexpr (std::is_same_v<T, XkValue>)
            values[size_t(i)] = parameters[i]->ConstValue;
        else
            parameters.ValueAt(i, values[size_t(i)]);
    }
    return values;
}

template <class T> T ComputeOver(const XkModFun::Helper_MinMaxFun& function, const std::vector<T>& values)
{
    return function.Compute(values.data(), int(values.size()));
}

template <class T> const T* ExtremeStored(const XkValue& array, int32_t n)
{
    return array.IsNull() || n <= 0 ? nullptr : static_cast<const T*>(array->AddressCompact());
}

// A scalar of the type holding the element.
template <class T> XkValue ScalarOf(const XkType& type, const T& element)
{
    return XkValue(new XkScalarValue<T>(type, element));
}

// The prototype of a mixed result: a mixed value, the empty one for none.
XkValue MixedResult(const XkValue& fold)
{
    return fold.IsNull() || fold->Type().Family() != MixedFamily ? XkMixedType::NativeBase()->CreateValue(fold) : fold;
}

bool IsTypeArgument(const XkFunction::Parameter& argument)
{
    const auto kind = argument->Kind;
    return kind == XkFunction::Parameter::RParameter::KindType
        || kind == XkFunction::Parameter::RParameter::KindNamedType;
}

} // namespace

// ---- Compile ---------------------------------------------------------------------------------

XkFunction::Parameter XkModFun::Helper_MinMaxFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 1)
        return XkFunction::CompileFromNode(dims, definition, location, parameters);
    Parameter& argument = parameters[0];
    if (SupportArrays()) {
        ExpressionDimensions nested(dims, true);
        argument.CompileIfNode(nested, definition);
        if (!IsTypeArgument(argument)) {
            argument->LoadIfVariable(nested, definition, LoadWholeArray);
            argument->VerifyArrayValue(true);
        }
    } else {
        // An array is loaded whole, so that it is refused as such.
        ExpressionDimensions nested(dims, true);
        argument.CompileIfNode(nested, definition);
        if (!IsTypeArgument(argument)) {
            argument->LoadIfVariable(nested, definition, LoadWholeArray);
            argument->VerifyScalarValue(true);
        }
    }
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::Helper_MinMaxFun::CompileType(
    XkDefinition& definition, const XkSourceLocation& location, const Parameter& argument) const
{
    if (!SupportTypes())
        throw XkCompilerException(XkCompilerTr("Type not supported."), argument->Location);
    const XkType* type = nullptr;
    if (argument->Kind == Parameter::RParameter::KindType) {
        type = argument->ReferentType.Get();
    } else if (auto* named = dynamic_cast<XkNamedType*>(argument->Referent)) {
        // The value follows a change of the named type.
        definition.AddSourceRestartIfDirty(named->Definition());
        if (!named->WelldefinedStructure())
            ThrowUsingUndefinedObject(argument->Location, *named, definition);
        type = named->TypePtr();
    }
    if (!type)
        ThrowTypeExpected(argument->Location);
    QString message;
    const XkValue value = MinMaxType(*type, message);
    if (!message.isEmpty() || value.IsNull())
        throw XkCompilerException(message, argument->Location);
    return Parameter(location, value);
}

XkFunction::Parameter XkModFun::Helper_MinMaxFun::CompileArray(
    XkDefinition& definition, const XkSourceLocation& location, Parameter& argument) const
{
    const XkValue& array = argument->ConstValue;
    const int family = ArithFamily(argument);
    const Operation op = MinMaxArrayOp(family);
    if (!op)
        ThrowArgumentTypeUnsupported(argument->Location, *this, family, &definition.Owner());
    const int32_t n = SumProductElementCount({ &array });
    const XkType& type = array->Type();
    XkValue prototype;
    switch (family) {
    case RealFamily:
        prototype = ScalarOf(type, Compute(ExtremeStored<XkReal>(array, n), n));
        break;
    case IntegerFamily:
        prototype = ScalarOf(type, Compute(ExtremeStored<XkInteger>(array, n), n));
        break;
    case EnumerationFamily:
        prototype = ScalarOf(type, Compute(ExtremeStored<XkEnumeration>(array, n), n));
        break;
    case LogicalFamily:
        prototype = ScalarOf(type, Compute(ExtremeStored<XkLogical>(array, n), n));
        break;
    case StringFamily:
        prototype = ScalarOf(type, Compute(ExtremeStored<QString>(array, n), n));
        break;
    default:
        prototype = MixedResult(Compute(ExtremeStored<XkValue>(array, n), n));
        break;
    }
    // Never folded: the array form always runs.
    return ArithEmit(ArithSpan(location, argument), { &argument }, prototype, op, 0,
        [n](ArithCodes& code) { code += n; });
}

XkFunction::Parameter XkModFun::Helper_MinMaxFun::CompileList(
    XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const
{
    int counts[8] = {};
    const XkType* numeric = nullptr;
    const XkType* list = nullptr;
    const XkConstPtr<XkType> nativeInteger(XkIntegerType::NativeBase());
    for (Parameter& p : parameters) {
        const int family = ArithFamily(p);
        const auto refuse = [&] { ThrowArgumentTypeUnsupported(p->Location, *this, family, &definition.Owner()); };
        switch (family) {
        case ErrorFamily:
            break;
        case MixedFamily:
            if (!MinMaxListOp(MixedFamily))
                refuse();
            break;
        case IntegerFamily:
            if (!numeric)
                numeric = nativeInteger.Get();
            break;
        case RealFamily:
            if (!numeric || numeric->Unit().IsNull() || numeric->Unit().IsNormalFactorlessIdentity())
                numeric = p->TypeEx();
            break;
        case StringFamily:
        case LogicalFamily:
            if (SupportNumbersOnly())
                refuse();
            break;
        case EnumerationFamily:
            if (SupportNumbersOnly())
                refuse();
            if (!list)
                list = p->TypeEx();
            break;
        default:
            refuse();
        }
        if (family >= 0 && family < 8)
            ++counts[family];
    }
    const int n = int(parameters.size());
    const auto harmonize = [&](const XkType& target) {
        const XkConstPtr<XkType> keep(&target);
        for (Parameter& p : parameters)
            p->HarmonizeAndVerifyCompatible(definition, *keep, true, true, true);
    };

    int kind = 0;
    XkConstPtr<XkType> resultType;
    if (counts[MixedFamily] > 0) {
        for (Parameter& p : parameters)
            p->PromoteToMixedScalar();
        kind = MixedFamily;
    } else if (counts[LogicalFamily] > 0) {
        if (counts[LogicalFamily] != n)
            harmonize(*XkLogicalType::NativeBase());
        kind = LogicalFamily;
        resultType = XkConstPtr<XkType>(XkLogicalType::NativeBase());
    } else if (counts[StringFamily] > 0) {
        if (counts[StringFamily] != n)
            harmonize(*XkStringType::NativeBase());
        kind = StringFamily;
        resultType = XkConstPtr<XkType>(XkStringType::NativeBase());
    } else if (counts[IntegerFamily] == n) {
        kind = IntegerFamily;
        resultType = nativeInteger;
    } else if (counts[EnumerationFamily] == 0) {
        if (!numeric)
            throw XkCompilerException(XkCompilerTr("Invalid mix of parameter types."), location);
        resultType = XkConstPtr<XkType>(numeric);
        harmonize(*resultType);
        kind = resultType->Family() == RealFamily ? RealFamily : IntegerFamily;
    } else {
        resultType = XkConstPtr<XkType>(list);
        harmonize(*resultType);
        kind = EnumerationFamily;
    }

    XkValue value;
    switch (kind) {
    case RealFamily:
        value = ScalarOf(*resultType, ComputeOver(*this, ArgumentValues<XkReal>(parameters)));
        break;
    case IntegerFamily:
        value = ScalarOf(*resultType, ComputeOver(*this, ArgumentValues<XkInteger>(parameters)));
        break;
    case EnumerationFamily:
        value = ScalarOf(*resultType, ComputeOver(*this, ArgumentValues<XkEnumeration>(parameters)));
        break;
    case LogicalFamily:
        value = ScalarOf(*resultType, ComputeOver(*this, ArgumentValues<XkLogical>(parameters)));
        break;
    case StringFamily:
        value = ScalarOf(*resultType, ComputeOver(*this, ArgumentValues<QString>(parameters)));
        break;
    default:
        value = MixedResult(ComputeOver(*this, ArgumentValues<XkValue>(parameters)));
        break;
    }
    if (parameters.Constant())
        return Parameter(location, value);
    return ArithGenerateCounted(ArithSpan(location, parameters.back()), parameters, value, MinMaxListOp(kind));
}

XkFunction::Parameter XkModFun::Helper_MinMaxFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& first = parameters[0];
    if (parameters.size() == 1 && IsTypeArgument(first))
        return CompileType(definition, location, first);
    if (parameters.size() == 1 && !first->ConstValue.IsNull() && first->ConstValue->DimensionCount() > 0)
        return CompileArray(definition, location, first);
    return CompileList(definition, location, parameters);
}

// ---- The base forms of the kinds a function may not have ----------------------------------------

XkEnumeration XkModFun::Helper_MinMaxFun::Compute(const XkEnumeration*, int) const
{
    return XkEnumeration::Empty;
}
QString XkModFun::Helper_MinMaxFun::Compute(const QString*, int) const
{
    return QString();
}
XkLogical XkModFun::Helper_MinMaxFun::Compute(const XkLogical*, int) const
{
    return XkLogical::Empty;
}
XkValue XkModFun::Helper_MinMaxFun::Compute(const XkValue*, int) const
{
    return XkValue();
}
XkFunction::Operation XkModFun::Helper_MinMaxFun::MinMaxArrayOp(int) const
{
    return nullptr;
}

// ---- min and max -----------------------------------------------------------------------------

int XkModFun::MinMaxFun::HelpID() const
{
    return IsMax() ? 10056 : 10115;
}

#define XK_MINMAX_COMPUTE(T)                                                                                          \
    T XkModFun::MinMaxFun::Compute(const T* elements, int count) const                                               \
    {                                                                                                                 \
        return IsMax() ? Fold<Pick::Max>(elements, count) : Fold<Pick::Min>(elements, count);                       \
    }
XK_MINMAX_COMPUTE(XkReal)
XK_MINMAX_COMPUTE(XkInteger)
XK_MINMAX_COMPUTE(XkEnumeration)
XK_MINMAX_COMPUTE(QString)
XK_MINMAX_COMPUTE(XkLogical)
#undef XK_MINMAX_COMPUTE

XkValue XkModFun::MinMaxFun::Compute(const XkValue* elements, int count) const
{
    return IsMax() ? Fold<Pick::Max>(elements, count) : Fold<Pick::Min>(elements, count);
}

XkValue XkModFun::MinMaxFun::MinMaxType(const XkType& type, QString& message) const
{
    if (IsMax()) {
        if (type.HasMax())
            return type.Max();
        message = XkCompilerTr("Type has no maximum value.");
        return XkValue();
    }
    if (type.HasMin())
        return type.Min();
    message = XkCompilerTr("Type has no minimum value.");
    return XkValue();
}

XkFunction::Operation XkModFun::MinMaxFun::MinMaxListOp(int family) const
{
    return IsMax() ? OpFor<Pick::Max, false>(family, false) : OpFor<Pick::Min, false>(family, false);
}

XkFunction::Operation XkModFun::MinMaxFun::MinMaxArrayOp(int family) const
{
    return IsMax() ? OpFor<Pick::Max, true>(family, false) : OpFor<Pick::Min, true>(family, false);
}

// ---- minz and maxz ---------------------------------------------------------------------------

int XkModFun::MinMaxZFun::HelpID() const
{
    return IsMax() ? 10756 : 10755;
}

XkReal XkModFun::MinMaxZFun::Compute(const XkReal* elements, int count) const
{
    return IsMax() ? Fold<Pick::MaxZ>(elements, count) : Fold<Pick::MinZ>(elements, count);
}

XkInteger XkModFun::MinMaxZFun::Compute(const XkInteger* elements, int count) const
{
    return IsMax() ? Fold<Pick::MaxZ>(elements, count) : Fold<Pick::MinZ>(elements, count);
}

XkFunction::Operation XkModFun::MinMaxZFun::MinMaxListOp(int family) const
{
    return IsMax() ? OpFor<Pick::MaxZ, false>(family, true) : OpFor<Pick::MinZ, false>(family, true);
}

XkFunction::Operation XkModFun::MinMaxZFun::MinMaxArrayOp(int family) const
{
    return IsMax() ? OpFor<Pick::MaxZ, true>(family, true) : OpFor<Pick::MinZ, true>(family, true);
}

XkFunction::Operation XkModFun::XkFirstLastListOp(bool last, int family)
{
    return last ? OpFor<Pick::Last, false>(family, false) : OpFor<Pick::First, false>(family, false);
}

void XkMinMaxOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (int family : c_Families) {
        for (Pick pick : { Pick::Min, Pick::Max, Pick::First, Pick::Last }) {
            XkFunction::Operation op = nullptr;
            switch (pick) {
            case Pick::Min:
                op = OpFor<Pick::Min, false>(family, false);
                break;
            case Pick::Max:
                op = OpFor<Pick::Max, false>(family, false);
                break;
            case Pick::First:
                op = OpFor<Pick::First, false>(family, false);
                break;
            default:
                op = OpFor<Pick::Last, false>(family, false);
                break;
            }
            Code::RegisterEntrySize(op, c_ExtremeListEntry);
        }
        for (Pick pick : c_ArrayPicks) {
            XkFunction::Operation list = nullptr;
            XkFunction::Operation array = nullptr;
            switch (pick) {
            case Pick::Min:
                array = OpFor<Pick::Min, true>(family, false);
                break;
            case Pick::Max:
                array = OpFor<Pick::Max, true>(family, false);
                break;
            case Pick::MinZ:
                list = OpFor<Pick::MinZ, false>(family, true);
                array = OpFor<Pick::MinZ, true>(family, true);
                break;
            default:
                list = OpFor<Pick::MaxZ, false>(family, true);
                array = OpFor<Pick::MaxZ, true>(family, true);
                break;
            }
            if (list)
                Code::RegisterEntrySize(list, c_ExtremeListEntry);
            if (array)
                Code::RegisterEntrySize(array, c_ExtremeArrayEntry);
        }
    }
}
