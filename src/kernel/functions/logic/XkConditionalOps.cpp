// The typed operations of "if", "select era" and the logical operators:
// selection by jumps and element by element, the arrify and jump entries,
// and three-valued logic over the shapes with its reductions.
#include "kernel/functions/logic/XkConditionalOps.h"

#include "kernel/functions/logic/XkLogicOps_impl.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkValueCompare.h"
#include "kernel/values/XkValueRules_impl.h"

#include <QVector>

namespace {

using CondContext = XkFunction::RuntimeContext;
using namespace XkLogicOps;

// ---- if ---------------------------------------------------------------------------------

// The candidate slot of a condition code: true, false, indefinite, empty.
inline int IfClass(int32_t code)
{
    return code == 1 ? 0 : code == 0 ? 1 : code == XkElementCode::Empty ? 3 : 2;
}

// The default a scalar condition leaves, or null when a branch runs.
template <class T> const T* IfScalarDefault(int32_t condition, int32_t falseDistance, int32_t errorDistance)
{
    switch (IfClass(condition)) {
    case 0:
        return nullptr;
    case 1:
        return falseDistance >= 0 ? nullptr : &XkIfRules::EmptyDefault<T>();
    case 2:
        return errorDistance >= 0 ? nullptr : &XkIfRules::IndefiniteDefault<T>();
    default:
        return &XkIfRules::EmptyDefault<T>();
    }
}

// The bytes a scalar condition moves on by: the entry, then the distance to
// the chosen branch, or past the branches when a default was left.
inline int32_t IfScalarAdvance(CondContext& context, int32_t condition, int32_t size, bool defaulted)
{
    if (defaulted)
        return size + context.Operand<int32_t>(20);
    switch (IfClass(condition)) {
    case 0:
        return size + context.Operand<int32_t>(8);
    case 1:
        return size + context.Operand<int32_t>(12);
    default:
        return size + context.Operand<int32_t>(16);
    }
}

// The array-condition forms: the candidates popped (the second argument,
// evaluated last, first), then every element selected.
template <class T> int32_t IfArray(CondContext& context, bool arrayBranches)
{
    const int count = context.Operand<uint8_t>(8);
    const unsigned mask = arrayBranches ? context.Operand<uint8_t>(9) : 0u;
    const int ownedAt = arrayBranches ? 10 : 9;
    const LogicOperand<XkLogical> conditions = PopLogicOperand<XkLogical, true>(context);
    XkIfRules::Candidates<T> candidates;
    LogicOperand<T> branches[3];
    for (int k = 1; k < count; ++k) {
        branches[k - 1] = (mask >> k) & 1u ? PopLogicOperand<T, true>(context) : PopLogicOperand<T, false>(context);
        candidates.elements[k - 1] = branches[k - 1].First();
        candidates.steps[k - 1] = branches[k - 1].Step();
    }
    if (count < 3)
        candidates.elements[1] = &XkIfRules::EmptyDefault<T>();
    if (count < 4)
        candidates.elements[2] = &XkIfRules::IndefiniteDefault<T>();
    candidates.elements[3] = &XkIfRules::EmptyDefault<T>();
    const LogicResult<T> result(context, ownedAt);
    const int32_t empty = XkElementCode::Empty;
    const int32_t* codes = reinterpret_cast<const int32_t*>(conditions.elements);
    XkIfRules::Select(result.elements, result.count, codes ? codes : &empty, codes ? 1 : 0, candidates);
    result.Push(context);
    return ownedAt + XkFunction::OpCodes::c_OwnedEntrySize;
}

// ---- and, or, exclusive or ---------------------------------------------------------------

// A logical or error element as a logical code.
template <class S> inline int32_t AsLogical(const S& element)
{
    if constexpr (std::is_same_v<S, XkError>)
        return XkValueRules::ErrorAsLogical(element);
    else
        return int32_t(element);
}

template <int Op> inline int32_t AndOrPlain(int32_t a, int32_t b)
{
    if constexpr (Op == XkValueRules::AndOperation)
        return a & b;
    else if constexpr (Op == XkValueRules::OrOperation)
        return a | b;
    else
        return a ^ b;
}

// Logical elements: the boolean pass, false and true alike; codes that are
// neither go to the full rule afterwards.
template <int Op, int LeftStep, int RightStep>
bool AndOrPlainPass(int32_t* __restrict out, const int32_t* __restrict x, const int32_t* __restrict y, int32_t n)
{
    uint32_t suspect = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t a = x[LeftStep * i];
        const int32_t b = y[RightStep * i];
        suspect |= (uint32_t(a) | uint32_t(b)) >> 1;
        out[i] = AndOrPlain<Op>(a, b);
    }
    return suspect != 0;
}

template <int Op, class SL, class SR>
void AndOrElements(XkLogical* out, int32_t n, const LogicOperand<SL>& left, const LogicOperand<SR>& right)
{
    const auto full = [&](int32_t i) { return XkValueRules::Combine<Op>(AsLogical(left[i]), AsLogical(right[i])); };
    if constexpr (std::is_same_v<SL, XkLogical> && std::is_same_v<SR, XkLogical>) {
        const int32_t* x = reinterpret_cast<const int32_t*>(left.First());
        const int32_t* y = reinterpret_cast<const int32_t*>(right.First());
        int32_t* z = reinterpret_cast<int32_t*>(out);
        bool suspect;
        if (left.Step() && right.Step())
            suspect = AndOrPlainPass<Op, 1, 1>(z, x, y, n);
        else if (left.Step())
            suspect = AndOrPlainPass<Op, 1, 0>(z, x, y, n);
        else if (right.Step())
            suspect = AndOrPlainPass<Op, 0, 1>(z, x, y, n);
        else
            suspect = AndOrPlainPass<Op, 0, 0>(z, x, y, n);
        if (!suspect) [[likely]]
            return;
        for (int32_t i = 0; i < n; ++i) {
            if ((uint32_t(int32_t(left[i])) | uint32_t(int32_t(right[i]))) >> 1)
                out[i] = full(i);
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            out[i] = full(i);
    }
}

template <class L, class R, class Res, unsigned Shape, int Op> int32_t AndOrShapeFor(CondContext& context)
{
    constexpr bool leftArray = (Shape & 1u) != 0;
    constexpr bool rightArray = (Shape & 2u) != 0;
    const LogicOperand<R> right = PopLogicOperand<R, rightArray>(context);
    const LogicOperand<L> left = PopLogicOperand<L, leftArray>(context);
    if constexpr (std::is_same_v<Res, XkValue>) {
        const XkValue::RelOpFun rule = XkValue::c_CondOpFuns[Op * XkValueCompare::c_CondOpPairCount];
        if constexpr (Shape == 0) {
            XkValue result;
            rule(&left[0], &right[0], &result);
            context.PushValue(result);
            return 9;
        } else {
            const LogicResult<XkValue> result(context, 9);
            for (int32_t i = 0; i < result.count; ++i)
                rule(&left[i], &right[i], &result.elements[i]);
            result.Push(context);
            return 25;
        }
    } else if constexpr (Shape == 0) {
        context.integerStack.Push(int(XkValueRules::Combine<Op>(AsLogical(left[0]), AsLogical(right[0]))));
        return 9;
    } else {
        const LogicResult<XkLogical> result(context, 9);
        AndOrElements<Op>(result.elements, result.count, left, right);
        result.Push(context);
        return 25;
    }
}

template <class L, class R, class Res, unsigned Shape> int32_t AndOrShape(CondContext& context)
{
    switch (context.Operand<uint8_t>(8)) {
    case XkValueRules::AndOperation:
        return AndOrShapeFor<L, R, Res, Shape, XkValueRules::AndOperation>(context);
    case XkValueRules::OrOperation:
        return AndOrShapeFor<L, R, Res, Shape, XkValueRules::OrOperation>(context);
    default:
        return AndOrShapeFor<L, R, Res, Shape, XkValueRules::XOrOperation>(context);
    }
}

// The kind column of the reduction and negation tables: mixed, logical,
// error.
template <class T> constexpr int c_LogicKind = std::is_same_v<T, XkValue> ? 0 : std::is_same_v<T, XkLogical> ? 1 : 2;

template <class T> XkValue NotElement(const T& element)
{
    if constexpr (std::is_same_v<T, XkValue>)
        return element.IsNull() ? XkValue() : XkValueCompare::ScalarNot(element);
    else
        return XkValue();
}

} // namespace

// ---------------------------------------------------------------------------
// if
// ---------------------------------------------------------------------------
namespace XkIfRules {

template <class S>
void Select(S* out, int32_t count, const int32_t* conditions, int conditionStep, const Candidates<S>& candidates)
{
    for (int32_t i = count - 1; i >= 0; --i) {
        const int slot = IfClass(conditions[conditionStep * i]);
        out[i] = candidates.elements[slot][candidates.steps[slot] * i];
    }
}

template <class S> const S& EmptyDefault()
{
    if constexpr (std::is_same_v<S, XkValue>) {
        static const XkValue empty = XkMixedType::EmptyValue();
        return empty;
    } else {
        static const S empty = EmptyElement<S>();
        return empty;
    }
}

template <class S> const S& IndefiniteDefault()
{
    if constexpr (std::is_same_v<S, XkValue>) {
        static const XkValue indefinite = XkMixedType::IndefiniteValue();
        return indefinite;
    } else if constexpr (std::is_same_v<S, QString>) {
        static const QString indefinite;
        return indefinite;
    } else if constexpr (std::is_same_v<S, XkReal>) {
        static const XkReal indefinite(XkReal::NativeIndefinite);
        return indefinite;
    } else {
        static const S indefinite(XkElementCode::Indefinite);
        return indefinite;
    }
}

} // namespace XkIfRules

template <class T> int32_t IfScalarScalarOp(XkFunction::RuntimeContext& context)
{
    const int32_t condition = context.integerStack.Pop();
    const T* fallback = IfScalarDefault<T>(condition, context.Operand<int32_t>(12), context.Operand<int32_t>(16));
    if (fallback)
        PushScalar(context, *fallback);
    return IfScalarAdvance(context, condition, 24, fallback != nullptr);
}

template <class T> int32_t IfScalarArrayOp(XkFunction::RuntimeContext& context)
{
    const int32_t condition = context.integerStack.Pop();
    const T* fallback = IfScalarDefault<T>(condition, context.Operand<int32_t>(12), context.Operand<int32_t>(16));
    if (fallback) {
        const LogicResult<T> result(context, 24);
        std::fill(result.elements, result.elements + result.count, *fallback);
        result.Push(context);
    }
    return IfScalarAdvance(context, condition, 40, fallback != nullptr);
}

template <class T> int32_t IfArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return IfArray<T>(context, false);
}

template <class T> int32_t IfArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return IfArray<T>(context, true);
}

template <class T> int32_t ArrifyOp(XkFunction::RuntimeContext& context)
{
    const T element = PopScalar<T>(context);
    T* elements = context.Operand<T*>(8);
    const int32_t count = context.Operand<int32_t>(16);
    std::fill(elements, elements + count, element);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
    return 20;
}

int32_t JmpOp(XkFunction::RuntimeContext& context)
{
    return 12 + context.Operand<int32_t>(8);
}

// ---------------------------------------------------------------------------
// select era
// ---------------------------------------------------------------------------
template <class T> int32_t SelectEraScalarOp(XkFunction::RuntimeContext& context)
{
    return context.step < context.eraStep ? 12 + context.Operand<int32_t>(8) : 12;
}

template <class T> int32_t SelectEraArrayOp(XkFunction::RuntimeContext& context)
{
    return context.step < context.eraStep ? 28 + context.Operand<int32_t>(8) : 28;
}

#define XK_SELECTION_OPS(T)                                                                                            \
    template int32_t IfScalarScalarOp<T>(XkFunction::RuntimeContext&);                                                \
    template int32_t IfScalarArrayOp<T>(XkFunction::RuntimeContext&);                                                 \
    template int32_t IfArrayScalarOp<T>(XkFunction::RuntimeContext&);                                                 \
    template int32_t IfArrayArrayOp<T>(XkFunction::RuntimeContext&);                                                  \
    template int32_t ArrifyOp<T>(XkFunction::RuntimeContext&);                                                        \
    template int32_t SelectEraScalarOp<T>(XkFunction::RuntimeContext&);                                               \
    template int32_t SelectEraArrayOp<T>(XkFunction::RuntimeContext&);                                                \
    template void XkIfRules::Select<T>(T*, int32_t, const int32_t*, int, const Candidates<T>&);                        \
    template const T& XkIfRules::EmptyDefault<T>();                                                                    \
    template const T& XkIfRules::IndefiniteDefault<T>();
XK_SELECTION_OPS(XkInteger)
XK_SELECTION_OPS(XkReal)
XK_SELECTION_OPS(QString)
XK_SELECTION_OPS(XkLogical)
XK_SELECTION_OPS(XkEnumeration)
XK_SELECTION_OPS(XkError)
XK_SELECTION_OPS(XkValue)
#undef XK_SELECTION_OPS

// ---------------------------------------------------------------------------
// and, or, exclusive or, not
// ---------------------------------------------------------------------------
template <class L, class R, class Res> int32_t AndOrScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return AndOrShape<L, R, Res, 0>(context);
}
template <class L, class R, class Res> int32_t AndOrArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return AndOrShape<L, R, Res, 1>(context);
}
template <class L, class R, class Res> int32_t AndOrScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return AndOrShape<L, R, Res, 2>(context);
}
template <class L, class R, class Res> int32_t AndOrArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return AndOrShape<L, R, Res, 3>(context);
}

template <class T, class Res> int32_t AndOrArrayOp(XkFunction::RuntimeContext& context)
{
    const T* elements = reinterpret_cast<const T*>(context.pointerStack.Pop());
    const int operation = context.Operand<uint8_t>(8);
    const uint32_t count = context.Operand<uint32_t>(9);
    const XkValue::CondUnaryOpFun reduce
        = XkValue::c_CondUnaryOpFuns[operation * XkValueCompare::c_CondUnaryKindCount + c_LogicKind<T>];
    Res result {};
    if (elements) {
        reduce(elements, &result, count);
    } else if constexpr (std::is_same_v<T, XkValue>) {
        // A null array: that many null values.
        const QVector<XkValue> nulls(static_cast<qsizetype>(count), XkValue());
        reduce(nulls.constData(), &result, count);
    } else {
        // That many empty elements: empty, but indefinite for the exclusive
        // or of nothing.
        result = count == 0 && operation == XkValueRules::XOrOperation ? XkLogical::Indefinite : XkLogical::Empty;
    }
    PushScalar(context, result);
    return 13;
}

template <class T, class Res> int32_t NotScalarOp(XkFunction::RuntimeContext& context)
{
    const T element = PopScalar<T>(context);
    if constexpr (std::is_same_v<Res, XkValue>)
        context.PushValue(NotElement(element));
    else
        context.integerStack.Push(int(XkLogical::Not(AsLogical(element))));
    return 8;
}

template <class T, class Res> int32_t NotArrayOp(XkFunction::RuntimeContext& context)
{
    const LogicOperand<T> operand = PopLogicOperand<T, true>(context);
    const LogicResult<Res> result(context, 8);
    for (int32_t i = 0; i < result.count; ++i) {
        if constexpr (std::is_same_v<Res, XkValue>)
            result.elements[i] = NotElement(operand[i]);
        else
            result.elements[i] = XkLogical::Not(AsLogical(operand[i]));
    }
    result.Push(context);
    return 24;
}

#define XK_ANDOR_ROW(L, R, Res)                                                                                        \
    template int32_t AndOrScalarScalarOp<L, R, Res>(XkFunction::RuntimeContext&);                                      \
    template int32_t AndOrArrayScalarOp<L, R, Res>(XkFunction::RuntimeContext&);                                       \
    template int32_t AndOrScalarArrayOp<L, R, Res>(XkFunction::RuntimeContext&);                                       \
    template int32_t AndOrArrayArrayOp<L, R, Res>(XkFunction::RuntimeContext&);
XK_ANDOR_ROW(XkValue, XkValue, XkValue)
XK_ANDOR_ROW(XkLogical, XkLogical, XkLogical)
XK_ANDOR_ROW(XkLogical, XkError, XkLogical)
XK_ANDOR_ROW(XkError, XkLogical, XkLogical)
XK_ANDOR_ROW(XkError, XkError, XkLogical)
#undef XK_ANDOR_ROW

#define XK_LOGIC_UNARY(T, Res)                                                                                         \
    template int32_t AndOrArrayOp<T, Res>(XkFunction::RuntimeContext&);                                                \
    template int32_t NotScalarOp<T, Res>(XkFunction::RuntimeContext&);                                                 \
    template int32_t NotArrayOp<T, Res>(XkFunction::RuntimeContext&);
XK_LOGIC_UNARY(XkValue, XkValue)
XK_LOGIC_UNARY(XkLogical, XkLogical)
XK_LOGIC_UNARY(XkError, XkLogical)
#undef XK_LOGIC_UNARY
