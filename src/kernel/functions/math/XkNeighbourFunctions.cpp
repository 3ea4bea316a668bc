// The compile steps and operations of "predecessor", "successor" and
// "span".
#include "kernel/functions/math/XkNeighbourFunctions.h"

#include "foundation/XkException.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueElement.h"

#include <type_traits>

using namespace XkMathCompile;

namespace {
constexpr int32_t c_NeighbourTypedEntry = 8 + XkFunction::OpCodes::c_OwnedEntrySize;
constexpr int32_t c_NeighbourPlainEntry = 8;

constexpr int c_PredecessorId = 401;
constexpr int c_SuccessorId = 402;

// The stack of each kind: integers and enumerations on the integer
// stack, reals on the real one, texts on the text stack.
template <class K> K NeighbourPop(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<K, QString>)
        return context.PopString();
    else if constexpr (std::is_same_v<K, XkReal>)
        return XkReal(context.realStack.Pop());
    else
        return K(context.integerStack.Pop());
}

template <class K> void NeighbourPush(XkFunction::RuntimeContext& context, const K& element)
{
    if constexpr (std::is_same_v<K, QString>)
        context.PushText(element);
    else if constexpr (std::is_same_v<K, XkReal>)
        context.realStack.Push(double(element));
    else
        context.integerStack.Push(int(element));
}

template <class K> K NeighbourEmpty()
{
    if constexpr (std::is_same_v<K, QString>)
        return QString();
    else if constexpr (std::is_same_v<K, XkReal>)
        return XkReal(XkReal::NativeEmpty);
    else
        return K(XkElementCode::Empty);
}

// The position next to k (one before for the predecessor, one after for
// the successor), or -1 when there is none.
int NeighbourPosition(int k, bool successor, int cardinality)
{
    if (successor)
        return k >= 0 && k + 1 < cardinality ? k + 1 : -1;
    return k >= 1 ? k - 1 : -1;
}

template <class K> int32_t NeighbourOp(XkFunction::RuntimeContext& context, bool successor)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const K value = NeighbourPop<K>(context);
    const int at = NeighbourPosition(type.Ordinal(value), successor, type.Cardinality());
    K result = NeighbourEmpty<K>();
    if (at >= 0)
        type.ValueAt(at, result);
    NeighbourPush(context, result);
    return c_NeighbourTypedEntry;
}

[[noreturn]] void ThrowNeighbourUnsupported(const XkSourceLocation& location)
{
    ThrowCompilerMessage(location, "Type of value not supported");
}

// The argument's constant, or an empty value of the type for a computed
// argument (whose result is then a prototype only).
XkValue NeighbourConstant(const ArithParameter& v, const XkType& type)
{
    return v->ConstValue.IsNull() ? type.CreateValue() : v->ConstValue;
}

XkFunction::Parameter NeighbourTyped(const XkSourceLocation& span, const ArithParameter& v, const XkType& type,
    const XkValue& result, XkFunction::Operation operation)
{
    return ArithGenerate(span, { &v }, result, operation, 0,
        [&type](ArithCodes& code) { code += new ArithCodes::OwnedTypeObject(type); });
}
} // namespace

XkFunction::Parameter XkModFun::NeighbourFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& v = parameters[0];
    const XkSourceLocation span = ArithSpan(location, v);
    const XkType* type = v->TypeEx();
    if (!type)
        ThrowNeighbourUnsupported(v->Location);
    const XkConstPtr<XkType> held(type);
    const int id = FunctionIdentifier();
    const int family = type->Family();

    if (!type->Countable()) {
        if (family != IntegerFamily)
            ThrowCompilerMessage(v->Location, "Value with countable type expected");
        if (id != c_PredecessorId && id != c_SuccessorId) {
            // Neighbouring integers are one apart, whatever the argument.
            return Parameter(span, ArithPlainInteger(XkInteger(1)));
        }
        const int x = int(ArithIntegerOf(v));
        const XkInteger stepped = id == c_SuccessorId ? XkInteger::Add(x, 1) : XkInteger::Sub(x, 1);
        return ArithGenerate(span, { &v }, type->CreateValue(*type, ArithPlainInteger(stepped)),
            id == c_SuccessorId ? IntPlusOneOp : IntMinusOneOp, 0);
    }

    const int k = type->Ordinal(NeighbourConstant(v, *type));
    if (id == c_PredecessorId || id == c_SuccessorId) {
        const bool successor = id == c_SuccessorId;
        Operation operation = nullptr;
        switch (family) {
        case IntegerFamily:
            operation = successor ? SuccessorOp<XkInteger> : PredecessorOp<XkInteger>;
            break;
        case RealFamily:
            operation = successor ? SuccessorOp<XkReal> : PredecessorOp<XkReal>;
            break;
        case StringFamily:
            operation = successor ? SuccessorOp<QString> : PredecessorOp<QString>;
            break;
        case EnumerationFamily:
            operation = successor ? SuccessorOp<XkEnumeration> : PredecessorOp<XkEnumeration>;
            break;
        default:
            ThrowNeighbourUnsupported(v->Location);
        }
        const int at = NeighbourPosition(k, successor, type->Cardinality());
        const XkValue result = at >= 0 ? type->CreateValue(type->CreateElement(at)) : type->CreateValue();
        return NeighbourTyped(span, v, *type, result, operation);
    }

    Operation operation = nullptr;
    switch (family) {
    case EnumerationFamily:
        operation = SpanOp<XkEnumeration, XkInteger>;
        break;
    case RealFamily:
        operation = SpanOp<XkReal, XkReal>;
        break;
    case IntegerFamily:
        operation = SpanOp<XkInteger, XkInteger>;
        break;
    default:
        ThrowNeighbourUnsupported(v->Location);
    }
    // The fold reads the step as the operation does, in the distance's kind.
    const XkConstPtr<XkType> distance = type->DistanceType();
    const bool inRange = k >= 0 && k + 1 < type->PointCardinality();
    XkValue result;
    if (family == RealFamily) {
        XkReal step = XkReal::NativeEmpty;
        if (inRange)
            type->StepAt(k, step);
        result = distance->CreateValueFromReal(step);
    } else {
        XkInteger step = XkInteger::Empty;
        if (inRange)
            type->StepAt(k, step);
        result = distance->CreateValue(*distance, ArithPlainInteger(step));
    }
    return NeighbourTyped(span, v, *type, result, operation);
}

template <class K> int32_t PredecessorOp(XkFunction::RuntimeContext& context)
{
    return NeighbourOp<K>(context, false);
}

template <class K> int32_t SuccessorOp(XkFunction::RuntimeContext& context)
{
    return NeighbourOp<K>(context, true);
}

template <class K, class R> int32_t SpanOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const int k = type.Ordinal(NeighbourPop<K>(context));
    R result = NeighbourEmpty<R>();
    if (k >= 0 && k + 1 < type.PointCardinality())
        type.StepAt(k, result);
    NeighbourPush(context, result);
    return c_NeighbourTypedEntry;
}

int32_t IntMinusOneOp(XkFunction::RuntimeContext& context)
{
    int& x = context.integerStack.Top();
    x = int(XkInteger::Sub(x, 1));
    return c_NeighbourPlainEntry;
}

int32_t IntPlusOneOp(XkFunction::RuntimeContext& context)
{
    int& x = context.integerStack.Top();
    x = int(XkInteger::Add(x, 1));
    return c_NeighbourPlainEntry;
}

void XkNeighbourOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (XkFunction::Operation operation : { PredecessorOp<XkInteger>, PredecessorOp<XkReal>,
             PredecessorOp<XkEnumeration>, PredecessorOp<QString>, SuccessorOp<XkInteger>, SuccessorOp<XkReal>,
             SuccessorOp<XkEnumeration>, SuccessorOp<QString>, SpanOp<XkInteger, XkInteger>, SpanOp<XkReal, XkReal>,
             SpanOp<XkEnumeration, XkInteger> })
        Code::RegisterEntrySize(operation, c_NeighbourTypedEntry);
    Code::RegisterEntrySize(IntMinusOneOp, c_NeighbourPlainEntry);
    Code::RegisterEntrySize(IntPlusOneOp, c_NeighbourPlainEntry);
}
