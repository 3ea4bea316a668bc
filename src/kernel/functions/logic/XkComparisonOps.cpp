// The typed operations of the comparisons: the relation byte read once per
// execution, the element rules of the value comparison inlined per relation,
// and a branch-free pass for reals and integers that leaves only special
// operands to the full rule.
#include "kernel/functions/logic/XkComparisonOps.h"

#include "kernel/functions/logic/XkLogicOps_impl.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueCompare.h"
#include "kernel/values/XkValueRules_impl.h"

#include <algorithm>
#include <bit>


namespace {

using CmpContext = XkFunction::RuntimeContext;
using namespace XkLogicOps;

// ---- The six relations ---------------------------------------------------------------

// The answer of a relation on two ordinary operands (finite reals, integers
// outside the special codes), where the three-valued rule is the plain one.
template <int R, class T> inline bool CmpPlain(T a, T b)
{
    using namespace XkValueRules;
    if constexpr (R == LessThan)
        return a < b;
    else if constexpr (R == GreaterThanOrEqual)
        return a >= b;
    else if constexpr (R == Equal)
        return a == b;
    else if constexpr (R == NotEqual)
        return a != b;
    else if constexpr (R == GreaterThan)
        return a > b;
    else
        return a <= b;
}

// Whether the plain answer may be wrong for an operand: an infinity or a
// NaN code for reals (x - x is not +0.0), a special code for integers.
inline uint64_t CmpSuspect(double x)
{
    return std::bit_cast<uint64_t>(x - x);
}
inline uint64_t CmpSuspect(int32_t code)
{
    return uint64_t(uint32_t(code) + 2147483645u > 4294967290u);
}

// out[i] = plain relation of x and y, a step of 0 reading one element for
// every position; answers whether an element needs the full rule. Two
// branch-free loops, each of one element width so that both vectorise, over
// blocks small enough that the second one reads from the cache.
template <int R, int LeftStep, int RightStep, class T>
bool CmpPlainPass(int32_t* __restrict out, const T* __restrict x, const T* __restrict y, int32_t n)
{
    constexpr int32_t block = 1024;
    uint64_t suspect = 0;
    for (int32_t first = 0; first < n; first += block) {
        const int32_t end = std::min(n, first + block);
        for (int32_t i = first; i < end; ++i)
            out[i] = CmpPlain<R>(x[LeftStep * i], y[RightStep * i]) ? 1 : 0;
        for (int32_t i = first; i < end; ++i)
            suspect |= CmpSuspect(x[LeftStep * i]) | CmpSuspect(y[RightStep * i]);
    }
    return suspect != 0;
}

template <int R, class SL, class SR>
void CmpElements(XkLogical* out, int32_t n, const LogicOperand<SL>& left, const LogicOperand<SR>& right)
{
    constexpr bool plain = (std::is_same_v<SL, XkReal> && std::is_same_v<SR, XkReal>)
        || (std::is_same_v<SL, XkInteger> && std::is_same_v<SR, XkInteger>);
    if constexpr (plain) {
        using T = std::conditional_t<std::is_same_v<SL, XkReal>, double, int32_t>;
        const T* x = reinterpret_cast<const T*>(left.First());
        const T* y = reinterpret_cast<const T*>(right.First());
        int32_t* z = reinterpret_cast<int32_t*>(out);
        bool suspect;
        if (left.Step() && right.Step())
            suspect = CmpPlainPass<R, 1, 1>(z, x, y, n);
        else if (left.Step())
            suspect = CmpPlainPass<R, 1, 0>(z, x, y, n);
        else if (right.Step())
            suspect = CmpPlainPass<R, 0, 1>(z, x, y, n);
        else
            suspect = CmpPlainPass<R, 0, 0>(z, x, y, n);
        if (!suspect) [[likely]]
            return;
        for (int32_t i = 0; i < n; ++i) {
            if (CmpSuspect(T(left[i])) | CmpSuspect(T(right[i])))
                out[i] = XkValueRules::PairRelation<R>(left[i], right[i]);
        }
    } else {
        for (int32_t i = 0; i < n; ++i)
            out[i] = XkValueRules::PairRelation<R>(left[i], right[i]);
    }
}

// One shape of one row for the relation R.
template <class L, class Rt, class Res, unsigned Shape, int R> int32_t CmpShapeFor(CmpContext& context)
{
    constexpr bool leftArray = (Shape & 1u) != 0;
    constexpr bool rightArray = (Shape & 2u) != 0;
    const LogicOperand<Rt> right = PopLogicOperand<Rt, rightArray>(context);
    const LogicOperand<L> left = PopLogicOperand<L, leftArray>(context);
    if constexpr (std::is_same_v<Res, XkValue>) {
        const XkValue::RelOpFun rule = XkValue::c_RelOpFuns[R * XkValueCompare::c_RelOpPairCount];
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
        context.integerStack.Push(int(XkValueRules::PairRelation<R>(left[0], right[0])));
        return 9;
    } else {
        const LogicResult<XkLogical> result(context, 9);
        CmpElements<R>(result.elements, result.count, left, right);
        result.Push(context);
        return 25;
    }
}

template <class L, class Rt, class Res, unsigned Shape> int32_t CmpShape(CmpContext& context)
{
    using namespace XkValueRules;
    switch (context.Operand<uint8_t>(8)) {
    case LessThan:
        return CmpShapeFor<L, Rt, Res, Shape, LessThan>(context);
    case GreaterThanOrEqual:
        return CmpShapeFor<L, Rt, Res, Shape, GreaterThanOrEqual>(context);
    case Equal:
        return CmpShapeFor<L, Rt, Res, Shape, Equal>(context);
    case NotEqual:
        return CmpShapeFor<L, Rt, Res, Shape, NotEqual>(context);
    case GreaterThan:
        return CmpShapeFor<L, Rt, Res, Shape, GreaterThan>(context);
    default:
        return CmpShapeFor<L, Rt, Res, Shape, LessThanOrEqual>(context);
    }
}

// ---- Time --------------------------------------------------------------------------

// Real horizon: the relation of the step window [stepStart, stepEnd) to x.
template <int R> int32_t TimeReal(CmpContext& context)
{
    using namespace XkValueRules;
    const double x = context.realStack.Pop();
    const double lower = context.stepStart;
    const double upper = context.stepEnd;
    XkLogical answer;
    if constexpr (R == Equal)
        answer = XkLogical::And(XkReal::IsLtEq(lower, x), XkReal::IsLt(x, upper));
    else if constexpr (R == NotEqual)
        answer = XkLogical::Or(XkReal::IsLt(x, lower), XkReal::IsLtEq(upper, x));
    else if constexpr (R == LessThan)
        answer = XkReal::IsLtEq(upper, x);
    else if constexpr (R == LessThanOrEqual)
        answer = XkReal::IsLtEq(lower, x);
    else if constexpr (R == GreaterThan)
        answer = XkReal::IsLt(x, lower);
    else
        answer = XkReal::IsLt(x, upper);
    context.integerStack.Push(int(answer));
    return 8;
}

// Integer and list horizons: the current time value against x.
template <int R, bool List> int32_t TimeCode(CmpContext& context)
{
    const int x = context.integerStack.Pop();
    if constexpr (List) {
        const int now = context.timeValue ? int(context.timeValue->Enumeration()) : int(XkEnumeration::Empty);
        context.integerStack.Push(int(XkValueRules::EnumerationRelation<R>(now, x)));
    } else {
        const int now = context.timeValue ? int(context.timeValue->Integer()) : int(XkInteger::Empty);
        context.integerStack.Push(int(XkValueRules::IntegerRelation<R>(now, x)));
    }
    return 8;
}

// ---- Types -------------------------------------------------------------------------

template <class T> T TypePop(CmpContext& context)
{
    return PopLogicOperand<T, false>(context)[0];
}

template <int R, class T> int32_t TypeValue(CmpContext& context)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const T value = TypePop<T>(context);
    // "type < value" depends on the type alone.
    const bool contains = R == XkValueRules::LessThan ? false : type.Contains(value);
    context.integerStack.Push(XkTypeComparison::TypeToValue(R, type, contains) ? 1 : 0);
    return 24;
}

} // namespace

// ---------------------------------------------------------------------------
// Instantiations
// ---------------------------------------------------------------------------
template <class L, class R, class Res> int32_t CmpScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return CmpShape<L, R, Res, 0>(context);
}
template <class L, class R, class Res> int32_t CmpArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return CmpShape<L, R, Res, 1>(context);
}
template <class L, class R, class Res> int32_t CmpScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return CmpShape<L, R, Res, 2>(context);
}
template <class L, class R, class Res> int32_t CmpArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return CmpShape<L, R, Res, 3>(context);
}

#define XK_CMP_ROW(L, R, Res)                                                                                          \
    template int32_t CmpScalarScalarOp<L, R, Res>(XkFunction::RuntimeContext&);                                        \
    template int32_t CmpArrayScalarOp<L, R, Res>(XkFunction::RuntimeContext&);                                         \
    template int32_t CmpScalarArrayOp<L, R, Res>(XkFunction::RuntimeContext&);                                         \
    template int32_t CmpArrayArrayOp<L, R, Res>(XkFunction::RuntimeContext&);
XK_CMP_ROW(XkValue, XkValue, XkValue)
XK_CMP_ROW(XkInteger, XkInteger, XkLogical)
XK_CMP_ROW(XkInteger, XkReal, XkLogical)
XK_CMP_ROW(XkInteger, XkError, XkLogical)
XK_CMP_ROW(XkReal, XkInteger, XkLogical)
XK_CMP_ROW(XkReal, XkReal, XkLogical)
XK_CMP_ROW(XkReal, XkError, XkLogical)
XK_CMP_ROW(QString, QString, XkLogical)
XK_CMP_ROW(QString, XkError, XkLogical)
XK_CMP_ROW(XkEnumeration, XkEnumeration, XkLogical)
XK_CMP_ROW(XkEnumeration, XkError, XkLogical)
XK_CMP_ROW(XkLogical, XkLogical, XkLogical)
XK_CMP_ROW(XkLogical, XkError, XkLogical)
XK_CMP_ROW(XkError, XkInteger, XkLogical)
XK_CMP_ROW(XkError, XkReal, XkLogical)
XK_CMP_ROW(XkError, QString, XkLogical)
XK_CMP_ROW(XkError, XkEnumeration, XkLogical)
XK_CMP_ROW(XkError, XkLogical, XkLogical)
XK_CMP_ROW(XkError, XkError, XkLogical)
#undef XK_CMP_ROW

#define XK_TIME_OPS(Relation, Name)                                                                                    \
    int32_t Name##TimeRealOp(XkFunction::RuntimeContext& context)                                                      \
    {                                                                                                                  \
        return TimeReal<XkValueRules::Relation>(context);                                                              \
    }                                                                                                                  \
    int32_t Name##TimeIntOp(XkFunction::RuntimeContext& context)                                                       \
    {                                                                                                                  \
        return TimeCode<XkValueRules::Relation, false>(context);                                                       \
    }                                                                                                                  \
    int32_t Name##TimeEnumOp(XkFunction::RuntimeContext& context)                                                      \
    {                                                                                                                  \
        return TimeCode<XkValueRules::Relation, true>(context);                                                        \
    }
XK_TIME_OPS(Equal, Eq)
XK_TIME_OPS(NotEqual, Ne)
XK_TIME_OPS(LessThan, Lt)
XK_TIME_OPS(LessThanOrEqual, Le)
XK_TIME_OPS(GreaterThan, Gt)
XK_TIME_OPS(GreaterThanOrEqual, Ge)
#undef XK_TIME_OPS

template <class T> int32_t EqTypeValueOp(XkFunction::RuntimeContext& context)
{
    return TypeValue<XkValueRules::Equal, T>(context);
}
template <class T> int32_t NeqTypeValueOp(XkFunction::RuntimeContext& context)
{
    return TypeValue<XkValueRules::NotEqual, T>(context);
}
template <class T> int32_t LtTypeValueOp(XkFunction::RuntimeContext& context)
{
    return TypeValue<XkValueRules::LessThan, T>(context);
}
template <class T> int32_t GtTypeValueOp(XkFunction::RuntimeContext& context)
{
    return TypeValue<XkValueRules::GreaterThan, T>(context);
}
template <class T> int32_t LeqTypeValueOp(XkFunction::RuntimeContext& context)
{
    return TypeValue<XkValueRules::LessThanOrEqual, T>(context);
}
template <class T> int32_t GeqTypeValueOp(XkFunction::RuntimeContext& context)
{
    return TypeValue<XkValueRules::GreaterThanOrEqual, T>(context);
}

#define XK_TYPE_OPS(T)                                                                                                 \
    template int32_t EqTypeValueOp<T>(XkFunction::RuntimeContext&);                                                    \
    template int32_t NeqTypeValueOp<T>(XkFunction::RuntimeContext&);                                                   \
    template int32_t LtTypeValueOp<T>(XkFunction::RuntimeContext&);                                                    \
    template int32_t GtTypeValueOp<T>(XkFunction::RuntimeContext&);                                                    \
    template int32_t LeqTypeValueOp<T>(XkFunction::RuntimeContext&);                                                   \
    template int32_t GeqTypeValueOp<T>(XkFunction::RuntimeContext&);
XK_TYPE_OPS(XkInteger)
XK_TYPE_OPS(XkReal)
XK_TYPE_OPS(XkEnumeration)
XK_TYPE_OPS(QString)
#undef XK_TYPE_OPS

namespace XkTypeComparison {

bool TypeToValue(int relation, const XkType& type, bool contains)
{
    using namespace XkValueRules;
    const int n = type.Cardinality();
    const bool single = n == 1 && contains;
    switch (relation) {
    case Equal:
        return single;
    case NotEqual:
        return !single;
    case LessThan:
        return n == 0;
    case LessThanOrEqual:
        return n == 0 || single;
    case GreaterThan:
        return n >= 2 && contains;
    default:
        return contains;
    }
}

bool TypeToType(int relation, const XkType& a, const XkType& b)
{
    using namespace XkValueRules;
    switch (relation) {
    case Equal:
        return a.HasSameElements(b);
    case NotEqual:
        return !a.HasSameElements(b);
    case LessThan:
        return a.Cardinality() < b.Cardinality() && a.IsSubset(b);
    case LessThanOrEqual:
        return a.IsSubset(b);
    case GreaterThan:
        return b.Cardinality() < a.Cardinality() && b.IsSubset(a);
    default:
        return b.IsSubset(a);
    }
}

} // namespace XkTypeComparison

// ---------------------------------------------------------------------------
// Delta and step
// ---------------------------------------------------------------------------
namespace XkDeltaRules {

namespace {
template <int R, class T> int32_t DeltaRelation(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, XkValue>) {
        const XkValue answer = R == XkValueRules::Equal ? XkValueCompare::IsEqValue(a, b)
                                                        : XkValueCompare::IsGtEqValue(a, b);
        if (answer.IsNull() || answer->Type().Family() != LogicalFamily)
            return XkLogical::Indefinite;
        return int(answer->Logical());
    } else {
        return int(XkValueRules::PairRelation<R>(a, b));
    }
}
} // namespace

template <class T> int32_t Delta(const T& a, const T& b)
{
    return DeltaRelation<XkValueRules::Equal>(a, b);
}
template <class T> int32_t GEStep(const T& a, const T& b)
{
    return DeltaRelation<XkValueRules::GreaterThanOrEqual>(a, b);
}

} // namespace XkDeltaRules

template <class T> int32_t DeltaOp(XkFunction::RuntimeContext& context)
{
    const T b = TypePop<T>(context);
    const T a = TypePop<T>(context);
    context.integerStack.Push(XkDeltaRules::Delta(a, b));
    return 8;
}
template <class T> int32_t GEStepOp(XkFunction::RuntimeContext& context)
{
    const T b = TypePop<T>(context);
    const T a = TypePop<T>(context);
    context.integerStack.Push(XkDeltaRules::GEStep(a, b));
    return 8;
}

#define XK_DELTA_OPS(T)                                                                                                \
    template int32_t XkDeltaRules::Delta<T>(const T&, const T&);                                                       \
    template int32_t XkDeltaRules::GEStep<T>(const T&, const T&);                                                      \
    template int32_t DeltaOp<T>(XkFunction::RuntimeContext&);                                                          \
    template int32_t GEStepOp<T>(XkFunction::RuntimeContext&);
XK_DELTA_OPS(XkReal)
XK_DELTA_OPS(XkInteger)
XK_DELTA_OPS(XkLogical)
XK_DELTA_OPS(XkEnumeration)
XK_DELTA_OPS(QString)
XK_DELTA_OPS(XkValue)
#undef XK_DELTA_OPS
