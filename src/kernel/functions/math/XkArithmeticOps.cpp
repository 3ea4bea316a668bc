// The typed operations of the arithmetic operators: the shape mechanics
// (popping, null arrays, the owned result storage) once, the element rules
// taken from the value arithmetic, and one element loop per kind triple and
// shape.
#include "kernel/functions/math/XkArithmeticOps.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace {

using TypedContext = XkFunction::RuntimeContext;
template <class K> using TypedStored = XkValueArithmetic::Detail::StoredT<K>;

// ---- Stacks by stored kind ---------------------------------------------------------

template <class S> S TypedPopScalar(TypedContext& context)
{
    if constexpr (std::is_same_v<S, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<S, QString>)
        return context.PopString();
    else if constexpr (std::is_same_v<S, XkValue>)
        return context.PopValue();
    else
        return S(context.integerStack.Pop());
}

template <class S> void TypedPushScalar(TypedContext& context, S&& element)
{
    using Plain = std::decay_t<S>;
    if constexpr (std::is_same_v<Plain, XkReal>)
        context.realStack.Push(double(element));
    else if constexpr (std::is_same_v<Plain, QString>)
        context.PushText(element);
    else if constexpr (std::is_same_v<Plain, XkValue>)
        context.PushValue(element);
    else
        context.integerStack.Push(int(element));
}

// The element that stands in for every element of a null array operand.
template <class S> S TypedEmpty()
{
    if constexpr (std::is_same_v<S, XkReal>)
        return XkReal(XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<S, QString> || std::is_same_v<S, XkValue>)
        return S();
    else
        return S(XkElementCode::Empty);
}

// An operand of an array shape: the compact elements of an array, or (for a
// scalar operand and for a null array, which reads as all empty) one element
// standing for every position. Nothing is allocated for a null array.
template <class S> struct TypedOperand
{
    const S* elements = nullptr;
    S scalar {};
};

template <class S, bool Array> TypedOperand<S> TypedPopOperand(TypedContext& context)
{
    TypedOperand<S> operand;
    if constexpr (Array) {
        operand.elements = reinterpret_cast<const S*>(context.pointerStack.Pop());
        if (!operand.elements)
            operand.scalar = TypedEmpty<S>();
    } else {
        operand.scalar = TypedPopScalar<S>(context);
    }
    return operand;
}

// ---- Element loops -------------------------------------------------------------------

// out[i] = full(left(i), right(i)) for every i.
template <class SRes, class Left, class Right, class Full>
[[gnu::always_inline]] inline void TypedLoop(SRes* out, int32_t n, Left left, Right right, Full full)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = SRes(full(left(i), right(i)));
}

// The branch-free pass of a rule with a plain form that agrees with the
// rule on ordinary operands: out[i] = plain(x[i], y[i], suspect), a step of
// 0 reading one element for every position. plain or-s into suspect when its
// result may differ from the rule's (a special operand, an invalid operation,
// an overflow); the answer is whether any did, so that the full rule decides
// those elements afterwards. Free of branches, the loop vectorises.
template <int LeftStep, int RightStep, class T, class Plain>
[[gnu::always_inline]] inline bool TypedPlainPass(
    T* __restrict out, const T* __restrict x, const T* __restrict y, int32_t n, Plain plain)
{
    using Suspect = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    const T x0 = *x;
    const T y0 = *y;
    Suspect suspect = 0;
    for (int32_t i = 0; i < n; ++i)
        out[i] = plain(LeftStep ? x[i] : x0, RightStep ? y[i] : y0, suspect);
    return suspect != 0;
}

// A real result is suspect when it is not finite: x - x is +0.0 (no bit set)
// for every finite x and a NaN for an infinity or a NaN.
inline void TypedSuspectReal(double value, uint64_t& suspect)
{
    suspect |= std::bit_cast<uint64_t>(value - value);
}

// An integer code is suspect outside the finite range -2147483645 to
// +2147483645 (the special codes); compared unsigned after a shift.
inline uint32_t TypedOutsideFinite(int32_t code)
{
    return uint32_t(uint32_t(code) + 2147483645u > 4294967290u);
}

// Runs a loop body over the two operands, each an array or one element.
template <class SL, class SR, class Body>
[[gnu::always_inline]] inline void TypedShapes(const TypedOperand<SL>& left, const TypedOperand<SR>& right, Body body)
{
    const SL* __restrict a = left.elements;
    const SR* __restrict b = right.elements;
    if (a && b)
        body([a](int32_t i) -> const SL& { return a[i]; }, [b](int32_t i) -> const SR& { return b[i]; });
    else if (a)
        body([a](int32_t i) -> const SL& { return a[i]; }, [&s = right.scalar](int32_t) -> const SR& { return s; });
    else if (b)
        body([&s = left.scalar](int32_t) -> const SL& { return s; }, [b](int32_t i) -> const SR& { return b[i]; });
    else
        body([&s = left.scalar](int32_t) -> const SL& { return s; },
            [&s = right.scalar](int32_t) -> const SR& { return s; });
}

// Writes the n result elements of a rule object: Full(l, r) is its element
// rule; a rule with c_Plain also has the branch-free real form Plain, one
// with c_IntegerPlain the branch-free integer form PlainInteger.
template <class SL, class SR, class SRes, class Rule>
[[gnu::always_inline]] inline void TypedCompute(
    SRes* out, int32_t n, const TypedOperand<SL>& left, const TypedOperand<SR>& right, const Rule& rule)
{
    const auto full = [&rule](const SL& a, const SR& b) { return rule.Full(a, b); };
    if constexpr (Rule::c_Plain || Rule::c_IntegerPlain) {
        using T = std::conditional_t<Rule::c_Plain, double, int32_t>;
        if (n <= 0)
            return;
        const auto plain = [](T a, T b, auto& suspect) {
            if constexpr (Rule::c_Plain) {
                const double value = Rule::Plain(a, b);
                TypedSuspectReal(value, suspect);
                return value;
            } else {
                return Rule::PlainInteger(a, b, suspect);
            }
        };
        T* z = reinterpret_cast<T*>(out);
        const T* x = reinterpret_cast<const T*>(left.elements ? left.elements : &left.scalar);
        const T* y = reinterpret_cast<const T*>(right.elements ? right.elements : &right.scalar);
        bool suspect;
        if (left.elements && right.elements)
            suspect = TypedPlainPass<1, 1>(z, x, y, n, plain);
        else if (left.elements)
            suspect = TypedPlainPass<1, 0>(z, x, y, n, plain);
        else if (right.elements)
            suspect = TypedPlainPass<0, 1>(z, x, y, n, plain);
        else
            suspect = TypedPlainPass<0, 0>(z, x, y, n, plain);
        if (suspect) [[unlikely]] {
            // Reals: only the results that are not numbers; integers carry no
            // such mark, so every element is decided again.
            TypedShapes(left, right, [&](auto l, auto r) {
                for (int32_t i = 0; i < n; ++i) {
                    if (Rule::c_IntegerPlain || z[i] != z[i])
                        out[i] = SRes(full(l(i), r(i)));
                }
            });
        }
    } else {
        TypedShapes(left, right, [&](auto l, auto r) { TypedLoop(out, n, l, r, full); });
    }
}

// ---- Shapes ------------------------------------------------------------------------

// The full rule of two real scalars whose plain result is not a number:
// out of line, so that the common case stays small enough to inline.
template <class Rule> [[gnu::noinline, gnu::cold]] double TypedScalarRealFull(const Rule& rule, double a, double b)
{
    return double(rule.Full(XkReal(a), XkReal(b)));
}

// A binary operation of one shape: pops the right operand, then the left
// one, and pushes the scalar result, or writes the result storage of the
// owned value at ownedAt and pushes its address. Returns the entry size.
template <class L, class R, class Res, unsigned Shape, class Rule>
[[gnu::always_inline]] inline int32_t TypedBinary(TypedContext& context, int32_t ownedAt, const Rule& rule)
{
    using SL = TypedStored<L>;
    using SR = TypedStored<R>;
    using SRes = TypedStored<Res>;
    constexpr bool leftArray = (Shape & ArrayScalarShape) != 0;
    constexpr bool rightArray = (Shape & ScalarArrayShape) != 0;
    if constexpr (Shape == ScalarScalarShape && Rule::c_Plain) {
        // Two reals: the plain IEEE result where it is a number, which is
        // the rule's (the element loops take it so too); the full rule
        // decides the rest. The result replaces the left operand in place.
        double* operands = context.realStack.PopRight();
        const double value = Rule::Plain(operands[0], operands[1]);
        uint64_t suspect = 0;
        TypedSuspectReal(value, suspect);
        operands[0] = suspect == 0 ? value : TypedScalarRealFull(rule, operands[0], operands[1]);
        return ownedAt;
    }
    const TypedOperand<SR> right = TypedPopOperand<SR, rightArray>(context);
    const TypedOperand<SL> left = TypedPopOperand<SL, leftArray>(context);
    if constexpr (Shape == ScalarScalarShape) {
        TypedPushScalar(context, SRes(rule.Full(left.scalar, right.scalar)));
        return ownedAt;
    } else {
        const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(ownedAt)->Value();
        SRes* out = nullptr;
        int32_t n = 0;
        if (!result.IsNull()) {
            out = static_cast<SRes*>(result->AddressCompact());
            n = out ? result->CompactElementCount() : 0;
        }
        TypedCompute(out, n, left, right, rule);
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(out));
        return ownedAt + XkFunction::OpCodes::c_OwnedEntrySize;
    }
}

template <class L, class R, class Res>
inline constexpr bool c_ArithmeticAllInteger
    = std::is_same_v<L, XkInteger>&& std::is_same_v<R, XkInteger>&& std::is_same_v<Res, XkInteger>;
template <class L, class R, class Res>
inline constexpr bool c_ArithmeticAllReal
    = std::is_same_v<L, XkReal>&& std::is_same_v<R, XkReal>&& std::is_same_v<Res, XkReal>;

// ---- Rule objects ------------------------------------------------------------------

template <class L, class R, class Res> struct TypedAdd
{
    static constexpr bool c_Plain = c_ArithmeticAllReal<L, R, Res>;
    static constexpr bool c_IntegerPlain = c_ArithmeticAllInteger<L, R, Res>;
    static double Plain(double a, double b) noexcept { return a + b; }
    // The wrapped sum; an overflow shows as a sign that neither operand has.
    static int32_t PlainInteger(int32_t a, int32_t b, uint32_t& suspect) noexcept
    {
        const int32_t sum = int32_t(uint32_t(a) + uint32_t(b));
        suspect |= TypedOutsideFinite(a) | TypedOutsideFinite(b) | TypedOutsideFinite(sum)
            | (uint32_t((a ^ sum) & (b ^ sum)) >> 31);
        return sum;
    }
    auto Full(const TypedStored<L>& l, const TypedStored<R>& r) const
    {
        return XkValueArithmetic::AddRule<L, R, Res>::Apply(l, r);
    }
};

template <class L, class R, class Res> struct TypedSub
{
    static constexpr bool c_Plain = c_ArithmeticAllReal<L, R, Res>;
    static constexpr bool c_IntegerPlain = c_ArithmeticAllInteger<L, R, Res>;
    static double Plain(double a, double b) noexcept { return a - b; }
    // The wrapped difference; an overflow shows when the operands' signs
    // differ and the result's sign is not the left one's.
    static int32_t PlainInteger(int32_t a, int32_t b, uint32_t& suspect) noexcept
    {
        const int32_t difference = int32_t(uint32_t(a) - uint32_t(b));
        suspect |= TypedOutsideFinite(a) | TypedOutsideFinite(b) | TypedOutsideFinite(difference)
            | (uint32_t((a ^ b) & (a ^ difference)) >> 31);
        return difference;
    }
    auto Full(const TypedStored<L>& l, const TypedStored<R>& r) const
    {
        return XkValueArithmetic::SubRule<L, R, Res>::Apply(l, r);
    }
};

template <class L, class R, class Res> struct TypedMul
{
    static constexpr bool c_Plain = c_ArithmeticAllReal<L, R, Res>;
    static constexpr bool c_IntegerPlain = false;
    static double Plain(double a, double b) noexcept { return a * b; }
    auto Full(const TypedStored<L>& l, const TypedStored<R>& r) const
    {
        return XkValueArithmetic::MulRule<L, R, Res>::Apply(l, r);
    }
};

template <class L, class R> struct TypedPlainDivide
{
    static constexpr bool c_Plain = std::is_same_v<L, XkReal> && std::is_same_v<R, XkReal>;
    static constexpr bool c_IntegerPlain = false;
    static double Plain(double a, double b) noexcept { return a / b; }
    XkReal Full(L l, R r) const noexcept { return XkValueArithmetic::DivideRule<L, R>::Plain(l, r); }
};

template <class L, class R> struct TypedProtectedDivide
{
    static constexpr bool c_Plain = false;
    static constexpr bool c_IntegerPlain = false;
    static double Plain(double, double) noexcept { return 0; }
    XkReal Full(L l, R r) const noexcept
    {
        return XkValueArithmetic::DivideRule<L, R>::Protected(l, r, zero, tolerance);
    }
    XkReal zero;
    XkReal tolerance;
};

// Mixed elements divided by the value rule with an alternative value.
struct TypedMixedDivide
{
    static constexpr bool c_Plain = false;
    static constexpr bool c_IntegerPlain = false;
    static double Plain(double, double) noexcept { return 0; }
    XkValue Full(const XkValue& l, const XkValue& r) const { return XkValueArithmetic::DivZ(l, r, zero); }
    XkValue zero;
};

template <unsigned Shape> int32_t TypedMixedDivideRealZ(TypedContext& context)
{
    const XkValue zero = XkRealType::NativeBase()->CreateValue(XkReal(context.Operand<double>(8)));
    return TypedBinary<XkValue, XkValue, XkValue, Shape>(
        context, XkArithmeticEntry::c_Divide, TypedMixedDivide { zero });
}

template <unsigned Shape> int32_t TypedMixedDivideByValue(TypedContext& context)
{
    const XkValue zero = context.PopValue();
    return TypedBinary<XkValue, XkValue, XkValue, Shape>(
        context, XkArithmeticEntry::c_DivideNonconstZ, TypedMixedDivide { zero });
}

template <class L, class R, class Res> struct TypedIDiv
{
    static constexpr bool c_Plain = c_ArithmeticAllReal<L, R, Res>;
    static constexpr bool c_IntegerPlain = false;
    // The rounded quotient where it is a number; a NaN quotient goes to Full.
    static double Plain(double a, double b) noexcept
    {
        const double q = a / b;
        const double nudge = std::fmin(1e-6, std::fabs(q) * 1e-12);
        return q >= 0 ? std::floor(q + nudge) : std::ceil(q - nudge);
    }
    auto Full(const TypedStored<L>& l, const TypedStored<R>& r) const
    {
        return XkValueArithmetic::IDivRule<L, R, Res>::Apply(l, r);
    }
};

// The division members: the replacement chooses the plain or the protected
// loop once per execution.
template <class L, class R, class Res, unsigned Shape>
int32_t TypedDivide(TypedContext& context, double zero, double tolerance, int32_t ownedAt)
{
    static_assert(std::is_same_v<Res, XkReal>, "quotients are real");
    if (XkReal::IsDefaultCoded(zero))
        return TypedBinary<L, R, Res, Shape>(context, ownedAt, TypedPlainDivide<L, R> {});
    return TypedBinary<L, R, Res, Shape>(
        context, ownedAt, TypedProtectedDivide<L, R> { XkReal(zero), XkReal(tolerance) });
}

template <class L, class R, class Res, unsigned Shape> int32_t TypedDivideOp(TypedContext& context)
{
    const double zero = context.Operand<double>(8);
    const double tolerance = context.Operand<double>(16);
    return TypedDivide<L, R, Res, Shape>(context, zero, tolerance, XkArithmeticEntry::c_Divide);
}

template <class L, class R, class Res, unsigned Shape> int32_t TypedDivideNonconstZOp(TypedContext& context)
{
    const double zero = context.realStack.Pop();
    const double tolerance = context.Operand<double>(8);
    return TypedDivide<L, R, Res, Shape>(context, zero, tolerance, XkArithmeticEntry::c_DivideNonconstZ);
}

// ---- An array result returned at once ---------------------------------------------------

// The array member of a real operation (its owned result value at ownedAt)
// and the return of its elements (RetRealArrayOp, 12 bytes) after it, as
// one entry: the elements are computed straight into the target instead
// of the owned value and then copied. Where that cannot be (another count,
// no target, a target that overlaps an operand) the two entries run as
// they stand. compute(out, n, left, right) runs the element loop.
template <class L, class R, unsigned Shape, class Compute>
int32_t TypedArrayReturn(TypedContext& context, int32_t ownedAt, XkFunction::Operation operation, Compute compute)
{
    using SL = TypedStored<L>;
    using SR = TypedStored<R>;
    constexpr bool leftArray = (Shape & ArrayScalarShape) != 0;
    constexpr bool rightArray = (Shape & ScalarArrayShape) != 0;
    const int32_t returnAt = ownedAt + XkFunction::OpCodes::c_OwnedEntrySize;
    const int32_t n = context.Operand<int32_t>(returnAt + 8);
    const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(ownedAt)->Value();
    double* target = static_cast<double*>(context.destination);
    // The array operands, right one on top of the pointer stack.
    const auto* right = rightArray ? reinterpret_cast<const double*>(context.pointerStack.Top()) : nullptr;
    const double* left = nullptr;
    if constexpr (leftArray) {
        if constexpr (rightArray) {
            const unsigned long long* pair = context.pointerStack.PopRight();
            left = reinterpret_cast<const double*>(pair[0]);
            context.pointerStack.Push(pair[1]);
        } else {
            left = reinterpret_cast<const double*>(context.pointerStack.Top());
        }
    }
    const auto overlaps = [&](const double* operand) { return operand && operand < target + n && target < operand + n; };
    if (!target || n <= 0 || result.IsNull() || result->CompactElementCount() != n || overlaps(left)
        || overlaps(right)) [[unlikely]] {
        const int32_t size = operation(context);
        context.code += size;
        const int32_t returned = RetRealArrayOp(context);
        context.code -= size;
        return size + returned;
    }
    const TypedOperand<SR> rightOperand = TypedPopOperand<SR, rightArray>(context);
    const TypedOperand<SL> leftOperand = TypedPopOperand<SL, leftArray>(context);
    compute(static_cast<XkReal*>(context.destination), n, leftOperand, rightOperand);
    context.destination = target + n;
    return returnAt + 12;
}

template <class Rule, unsigned Shape> int32_t TypedArrayReturnOp(TypedContext& context)
{
    return TypedArrayReturn<XkReal, XkReal, Shape>(context, 8,
        SelectOp(std::is_same_v<Rule, TypedAdd<XkReal, XkReal, XkReal>>       ? AddRow<XkReal, XkReal, XkReal>
                : std::is_same_v<Rule, TypedSub<XkReal, XkReal, XkReal>> ? SubRow<XkReal, XkReal, XkReal>
                                                                           : MulRow<XkReal, XkReal, XkReal>,
            Shape),
        [](XkReal* out, int32_t n, const auto& left, const auto& right) { TypedCompute(out, n, left, right, Rule {}); });
}

template <unsigned Shape> int32_t TypedDivideReturnOp(TypedContext& context)
{
    const double zero = context.Operand<double>(8);
    const double tolerance = context.Operand<double>(16);
    return TypedArrayReturn<XkReal, XkReal, Shape>(context, XkArithmeticEntry::c_Divide,
        SelectOp(DivRow<XkReal, XkReal, XkReal>, Shape),
        [&](XkReal* out, int32_t n, const auto& left, const auto& right) {
            if (XkReal::IsDefaultCoded(zero))
                TypedCompute(out, n, left, right, TypedPlainDivide<XkReal, XkReal> {});
            else
                TypedCompute(
                    out, n, left, right, TypedProtectedDivide<XkReal, XkReal> { XkReal(zero), XkReal(tolerance) });
        });
}

// ---- Unary minus -----------------------------------------------------------------------

template <class T> auto TypedNegate(const T& element)
{
    if constexpr (std::is_same_v<T, XkValue>)
        return XkValueArithmetic::Negate(element);
    else
        return XkValueArithmetic::NegateRule::Apply(element);
}

} // namespace

// ---------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------

template <class L, class R, class Res> int32_t AddScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarScalarShape>(context, 8, TypedAdd<L, R, Res> {});
}
template <class L, class R, class Res> int32_t AddArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayScalarShape>(context, 8, TypedAdd<L, R, Res> {});
}
template <class L, class R, class Res> int32_t AddScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarArrayShape>(context, 8, TypedAdd<L, R, Res> {});
}
template <class L, class R, class Res> int32_t AddArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayArrayShape>(context, 8, TypedAdd<L, R, Res> {});
}

template <class L, class R, class Res> int32_t SubScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarScalarShape>(context, 8, TypedSub<L, R, Res> {});
}
template <class L, class R, class Res> int32_t SubArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayScalarShape>(context, 8, TypedSub<L, R, Res> {});
}
template <class L, class R, class Res> int32_t SubScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarArrayShape>(context, 8, TypedSub<L, R, Res> {});
}
template <class L, class R, class Res> int32_t SubArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayArrayShape>(context, 8, TypedSub<L, R, Res> {});
}

template <class L, class R, class Res> int32_t MulScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarScalarShape>(context, 8, TypedMul<L, R, Res> {});
}
template <class L, class R, class Res> int32_t MulArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayScalarShape>(context, 8, TypedMul<L, R, Res> {});
}
template <class L, class R, class Res> int32_t MulScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarArrayShape>(context, 8, TypedMul<L, R, Res> {});
}
template <class L, class R, class Res> int32_t MulArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayArrayShape>(context, 8, TypedMul<L, R, Res> {});
}

template <class L, class R, class Res> int32_t DivScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideOp<L, R, Res, ScalarScalarShape>(context);
}
template <class L, class R, class Res> int32_t DivArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideOp<L, R, Res, ArrayScalarShape>(context);
}
template <class L, class R, class Res> int32_t DivScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideOp<L, R, Res, ScalarArrayShape>(context);
}
template <class L, class R, class Res> int32_t DivArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideOp<L, R, Res, ArrayArrayShape>(context);
}

template <class L, class R, class Res> int32_t DivNonconstZScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideNonconstZOp<L, R, Res, ScalarScalarShape>(context);
}
template <class L, class R, class Res> int32_t DivNonconstZArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideNonconstZOp<L, R, Res, ArrayScalarShape>(context);
}
template <class L, class R, class Res> int32_t DivNonconstZScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideNonconstZOp<L, R, Res, ScalarArrayShape>(context);
}
template <class L, class R, class Res> int32_t DivNonconstZArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedDivideNonconstZOp<L, R, Res, ArrayArrayShape>(context);
}

template <class L, class R, class Res> int32_t IDivScalarScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarScalarShape>(context, 8, TypedIDiv<L, R, Res> {});
}
template <class L, class R, class Res> int32_t IDivArrayScalarOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayScalarShape>(context, 8, TypedIDiv<L, R, Res> {});
}
template <class L, class R, class Res> int32_t IDivScalarArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ScalarArrayShape>(context, 8, TypedIDiv<L, R, Res> {});
}
template <class L, class R, class Res> int32_t IDivArrayArrayOp(XkFunction::RuntimeContext& context)
{
    return TypedBinary<L, R, Res, ArrayArrayShape>(context, 8, TypedIDiv<L, R, Res> {});
}

template <class T> int32_t SubScalarOp(XkFunction::RuntimeContext& context)
{
    TypedPushScalar(context, T(TypedNegate(TypedPopScalar<T>(context))));
    return XkArithmeticEntry::c_Plain;
}

template <class T> int32_t SubArrayOp(XkFunction::RuntimeContext& context)
{
    const TypedOperand<T> operand = TypedPopOperand<T, true>(context);
    const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8)->Value();
    T* out = result.IsNull() ? nullptr : static_cast<T*>(result->AddressCompact());
    const int32_t n = out ? result->CompactElementCount() : 0;
    if (operand.elements) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = T(TypedNegate(operand.elements[i]));
    } else {
        std::fill(out, out + n, T(TypedNegate(operand.scalar)));
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(out));
    return XkArithmeticEntry::c_PlainArray;
}

int32_t DivMixedRealZScalarScalarOp(TypedContext& context)
{
    return TypedMixedDivideRealZ<ScalarScalarShape>(context);
}
int32_t DivMixedRealZArrayScalarOp(TypedContext& context)
{
    return TypedMixedDivideRealZ<ArrayScalarShape>(context);
}
int32_t DivMixedRealZScalarArrayOp(TypedContext& context)
{
    return TypedMixedDivideRealZ<ScalarArrayShape>(context);
}
int32_t DivMixedRealZArrayArrayOp(TypedContext& context)
{
    return TypedMixedDivideRealZ<ArrayArrayShape>(context);
}
int32_t DivMixedScalarScalarOp(TypedContext& context)
{
    return TypedMixedDivideByValue<ScalarScalarShape>(context);
}
int32_t DivMixedArrayScalarOp(TypedContext& context)
{
    return TypedMixedDivideByValue<ArrayScalarShape>(context);
}
int32_t DivMixedScalarArrayOp(TypedContext& context)
{
    return TypedMixedDivideByValue<ScalarArrayShape>(context);
}
int32_t DivMixedArrayArrayOp(TypedContext& context)
{
    return TypedMixedDivideByValue<ArrayArrayShape>(context);
}

// ---------------------------------------------------------------------------
// Powers, remainders and the integer conversion
// ---------------------------------------------------------------------------
namespace XkPowerRules {

XkReal Real(XkReal base, XkReal exponent) noexcept
{
    const double b = double(base);
    const double e = double(exponent);
    double result;
    if (XkReal::IsEmptyCoded(b))
        result = std::pow(0.0, e);
    else if (e == XkReal::NativePlusInfinity && !XkReal::IsNaN(b) && b < 0)
        return XkReal::Indefinite;
    else if (XkReal::IsEmptyCoded(e))
        return XkReal(1.0);
    else
        result = std::pow(b, e);
    // An invalid operation: the processor's NaN is not a code of ours.
    if (XkReal::IsNaN(result) && !XkReal::IsNaN(b) && !XkReal::IsNaN(e))
        return XkReal::Indefinite;
    return XkReal(result);
}

XkReal RealInteger(XkReal base, XkInteger exponent) noexcept
{
    if (exponent.IsSpecial())
        return Real(base, XkReal(exponent));
    const double result = std::pow(double(base), double(int(exponent)));
    if (XkReal::IsNaN(result) && !XkReal::IsNaN(double(base)))
        return XkReal::Indefinite;
    return XkReal(result);
}

XkInteger Integer(XkInteger base, XkInteger exponent) noexcept
{
    return XkInteger(RealInteger(XkReal(base), exponent));
}

XkReal RealModulo(XkReal dividend, XkReal divisor) noexcept
{
    const double a = double(dividend);
    const double b = double(divisor);
    if (XkReal::IsNaN(a))
        return dividend;
    if (XkReal::IsNaN(b))
        return divisor;
    if (b == 0 || std::isinf(a) || std::isinf(b))
        return XkReal::Indefinite;
    const double result = a - std::floor(a / b) * b;
    return XkReal::IsNaN(result) ? XkReal::Indefinite : XkReal(result);
}

XkInteger RoundToInteger(XkReal x) noexcept
{
    return XkValueArithmetic::Detail::RealToListStep(x);
}

} // namespace XkPowerRules

namespace {
template <class Rule> int32_t PowerRealBinary(TypedContext& context, Rule rule)
{
    const XkReal right(context.realStack.Pop());
    double& left = context.realStack.Top();
    left = double(rule(XkReal(left), right));
    return XkArithmeticEntry::c_Plain;
}

template <class Rule> int32_t PowerIntegerBinary(TypedContext& context, Rule rule)
{
    const XkInteger right(context.integerStack.Pop());
    int& left = context.integerStack.Top();
    left = int(rule(XkInteger(left), right));
    return XkArithmeticEntry::c_Plain;
}

XkInteger PowerModInteger(XkInteger a, XkInteger b) noexcept
{
    return XkInteger::Mod(int(a), int(b));
}
} // namespace

int32_t PowIntIntOp(TypedContext& context)
{
    return PowerIntegerBinary(context, XkPowerRules::Integer);
}

int32_t PowRealRealOp(TypedContext& context)
{
    return PowerRealBinary(context, XkPowerRules::Real);
}

int32_t PowRealIntOp(TypedContext& context)
{
    const XkInteger exponent(context.integerStack.Pop());
    double& base = context.realStack.Top();
    base = double(XkPowerRules::RealInteger(XkReal(base), exponent));
    return XkArithmeticEntry::c_Plain;
}

int32_t PowRealLitIntOp(TypedContext& context)
{
    const XkInteger exponent(context.Operand<int32_t>(8));
    double& base = context.realStack.Top();
    base = double(XkPowerRules::RealInteger(XkReal(base), exponent));
    return 12;
}

int32_t PowRealLitRealOp(TypedContext& context)
{
    const XkReal exponent(context.Operand<double>(8));
    double& base = context.realStack.Top();
    base = double(XkPowerRules::Real(XkReal(base), exponent));
    return 16;
}

int32_t ModIntIntOp(TypedContext& context)
{
    return PowerIntegerBinary(context, PowerModInteger);
}

int32_t RemIntIntOp(TypedContext& context)
{
    return PowerIntegerBinary(context, PowerModInteger);
}

int32_t ModRealRealOp(TypedContext& context)
{
    return PowerRealBinary(context, XkPowerRules::RealModulo);
}

int32_t RemRealRealOp(TypedContext& context)
{
    return PowerRealBinary(context, XkPowerRules::RealModulo);
}

int32_t IntXOp(TypedContext& context)
{
    const XkReal x(context.realStack.Pop());
    context.integerStack.Push(int(XkPowerRules::RoundToInteger(x)));
    return XkArithmeticEntry::c_Plain;
}

// ---------------------------------------------------------------------------
// The rows that exist
// ---------------------------------------------------------------------------

// Every row that exists, as X(Family, L, R, Res).
#define XK_ARITHMETIC_NUMBER_ROWS(X, Family, IntegerResult, ErrorResult)                                               \
    X(Family, XkInteger, XkInteger, IntegerResult)                                                                     \
    X(Family, XkInteger, XkReal, XkReal)                                                                               \
    X(Family, XkInteger, XkError, IntegerResult)                                                                       \
    X(Family, XkReal, XkInteger, XkReal)                                                                               \
    X(Family, XkReal, XkReal, XkReal)                                                                                  \
    X(Family, XkReal, XkError, XkReal)                                                                                 \
    X(Family, XkError, XkInteger, IntegerResult)                                                                       \
    X(Family, XkError, XkReal, XkReal)                                                                                 \
    X(Family, XkError, XkError, ErrorResult)
#define XK_ARITHMETIC_ROWS(X)                                                                                          \
    X(Add, XkValue, XkValue, XkValue)                                                                                  \
    X(Add, XkInteger, XkInteger, XkInteger)                                                                            \
    X(Add, XkInteger, XkReal, XkReal)                                                                                  \
    X(Add, XkInteger, XkError, XkInteger)                                                                              \
    X(Add, XkReal, XkInteger, XkReal)                                                                                  \
    X(Add, XkReal, XkReal, XkReal)                                                                                     \
    X(Add, XkTime, XkMonthSpan, XkTime)                                                                                \
    X(Add, XkMonth, XkTimeSpan, XkMonth)                                                                               \
    X(Add, XkReal, XkError, XkReal)                                                                                    \
    X(Add, XkEnumeration, XkInteger, XkEnumeration)                                                                    \
    X(Add, XkEnumeration, XkError, XkEnumeration)                                                                      \
    X(Add, QString, QString, QString)                                                                                  \
    X(Add, QString, XkError, QString)                                                                                  \
    X(Add, XkError, XkInteger, XkInteger)                                                                              \
    X(Add, XkError, XkReal, XkReal)                                                                                    \
    X(Add, XkError, QString, QString)                                                                                  \
    X(Add, XkError, XkError, XkError)                                                                                  \
    X(Sub, XkValue, XkValue, XkValue)                                                                                  \
    X(Sub, XkInteger, XkInteger, XkInteger)                                                                            \
    X(Sub, XkInteger, XkReal, XkReal)                                                                                  \
    X(Sub, XkInteger, XkError, XkInteger)                                                                              \
    X(Sub, XkReal, XkReal, XkReal)                                                                                     \
    X(Sub, XkReal, XkInteger, XkReal)                                                                                  \
    X(Sub, XkTime, XkMonthSpan, XkTime)                                                                                \
    X(Sub, XkMonth, XkTimeSpan, XkMonth)                                                                               \
    X(Sub, XkReal, XkError, XkReal)                                                                                    \
    X(Sub, XkEnumeration, XkInteger, XkEnumeration)                                                                    \
    X(Sub, XkEnumeration, XkEnumeration, XkInteger)                                                                    \
    X(Sub, XkEnumeration, XkError, XkEnumeration)                                                                      \
    X(Sub, XkError, XkInteger, XkInteger)                                                                              \
    X(Sub, XkError, XkReal, XkReal)                                                                                    \
    X(Sub, XkError, XkError, XkError)                                                                                  \
    XK_ARITHMETIC_NUMBER_ROWS(X, Mul, XkInteger, XkError)                                                              \
    X(Mul, XkValue, XkValue, XkValue)                                                                                  \
    XK_ARITHMETIC_NUMBER_ROWS(X, Div, XkReal, XkReal)                                                                  \
    XK_ARITHMETIC_NUMBER_ROWS(X, DivNonconstZ, XkReal, XkReal)                                                         \
    XK_ARITHMETIC_NUMBER_ROWS(X, IDiv, XkInteger, XkInteger)                                                           \
    X(IDiv, XkValue, XkValue, XkValue)

#define XK_ARITHMETIC_ROW(Family, L, R, Res)                                                                           \
    template int32_t Family##ScalarScalarOp<L, R, Res>(XkFunction::RuntimeContext&);                                   \
    template int32_t Family##ArrayScalarOp<L, R, Res>(XkFunction::RuntimeContext&);                                    \
    template int32_t Family##ScalarArrayOp<L, R, Res>(XkFunction::RuntimeContext&);                                    \
    template int32_t Family##ArrayArrayOp<L, R, Res>(XkFunction::RuntimeContext&);
XK_ARITHMETIC_ROWS(XK_ARITHMETIC_ROW)
#undef XK_ARITHMETIC_ROW

template int32_t SubScalarOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t SubScalarOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t SubScalarOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t SubArrayOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t SubArrayOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t SubArrayOp<XkValue>(XkFunction::RuntimeContext&);

// ---------------------------------------------------------------------------
// Entry sizes and fused runs
// ---------------------------------------------------------------------------
namespace {

struct ArithmeticEntrySizes
{
    int32_t scalar;
    int32_t array;
};
constexpr ArithmeticEntrySizes c_ArithmeticAddSizes { XkArithmeticEntry::c_Plain, XkArithmeticEntry::c_PlainArray };
constexpr ArithmeticEntrySizes c_ArithmeticSubSizes = c_ArithmeticAddSizes;
constexpr ArithmeticEntrySizes c_ArithmeticMulSizes = c_ArithmeticAddSizes;
constexpr ArithmeticEntrySizes c_ArithmeticIDivSizes = c_ArithmeticAddSizes;
constexpr ArithmeticEntrySizes c_ArithmeticDivSizes { XkArithmeticEntry::c_Divide, XkArithmeticEntry::c_DivideArray };
constexpr ArithmeticEntrySizes c_ArithmeticDivNonconstZSizes { XkArithmeticEntry::c_DivideNonconstZ,
    XkArithmeticEntry::c_DivideNonconstZArray };

void ArithmeticRegisterRow(const XkArithmeticRow& row, ArithmeticEntrySizes sizes)
{
    XkFunction::OpCodes::RegisterEntrySize(row[ScalarScalarShape], sizes.scalar);
    for (unsigned shape : { ArrayScalarShape, ScalarArrayShape, ArrayArrayShape })
        XkFunction::OpCodes::RegisterEntrySize(row[shape], sizes.array);
}

// An entry of a fused run: the operation the code holds and the inline form
// the fused operation runs in its place (the same function where its
// definition is visible here).
template <XkFunction::Operation Code, XkFunction::Operation Step> struct ArithmeticFusionStep
{
    static constexpr XkFunction::Operation c_Code = Code;
    static constexpr XkFunction::Operation c_Step = Step;
};
template <XkFunction::Operation Operation> using ArithmeticSame = ArithmeticFusionStep<Operation, Operation>;

// The real scalar entries that fuse: pushes of a variable's real and of a
// literal, the four operations of real operands, the store of the result.
using ArithmeticRealPushes = std::tuple<ArithmeticFusionStep<&ScalarByRefOp<XkReal>, &XkRealByRefStep>,
    ArithmeticFusionStep<&LiteralValOp<XkReal>, &XkRealLiteralStep>>;
using ArithmeticRealOperations = std::tuple<ArithmeticSame<&AddScalarScalarOp<XkReal, XkReal, XkReal>>,
    ArithmeticSame<&SubScalarScalarOp<XkReal, XkReal, XkReal>>,
    ArithmeticSame<&MulScalarScalarOp<XkReal, XkReal, XkReal>>,
    ArithmeticSame<&DivScalarScalarOp<XkReal, XkReal, XkReal>>>;
using ArithmeticRealStores = std::tuple<ArithmeticFusionStep<&RetScalarOp<XkReal>, &XkRealReturnStep>>;

// Registers the run of every combination of one step from each set, in
// the order of the sets.
template <class... Chosen> struct ArithmeticFusions
{
    template <class... Sets> static void Register()
    {
        if constexpr (sizeof...(Sets) == 0)
            XkFunction::OpCodes::RegisterFusion({ Chosen::c_Code... }, &FusedOp<Chosen::c_Step...>);
        else
            RegisterEach<Sets...>();
    }
    template <class Set, class... Rest> static void RegisterEach()
    {
        []<class... Steps>(std::tuple<Steps...>*) {
            (ArithmeticFusions<Chosen..., Steps>::template Register<Rest...>(), ...);
        }(static_cast<Set*>(nullptr));
    }
};

} // namespace

void XkArithmeticOpsRegisterEntries()
{
#define XK_ARITHMETIC_REGISTER(Family, L, R, Res)                                                                      \
    ArithmeticRegisterRow(                                                                                             \
        { &Family##ScalarScalarOp<L, R, Res>, &Family##ArrayScalarOp<L, R, Res>, &Family##ScalarArrayOp<L, R, Res>,    \
            &Family##ArrayArrayOp<L, R, Res> },                                                                        \
        c_Arithmetic##Family##Sizes);
    XK_ARITHMETIC_ROWS(XK_ARITHMETIC_REGISTER)
#undef XK_ARITHMETIC_REGISTER
    ArithmeticRegisterRow(DivMixedRealZRow, c_ArithmeticDivSizes);
    ArithmeticRegisterRow(DivMixedRow, c_ArithmeticDivNonconstZSizes);
    using Code = XkFunction::OpCodes;
    for (XkFunction::Operation operation : { &SubScalarOp<XkInteger>, &SubScalarOp<XkReal>, &SubScalarOp<XkValue> })
        Code::RegisterEntrySize(operation, XkArithmeticEntry::c_Plain);
    for (XkFunction::Operation operation : { &SubArrayOp<XkInteger>, &SubArrayOp<XkReal>, &SubArrayOp<XkValue> })
        Code::RegisterEntrySize(operation, XkArithmeticEntry::c_PlainArray);
    for (XkFunction::Operation operation : { &PowIntIntOp, &PowRealRealOp, &PowRealIntOp, &ModIntIntOp, &RemIntIntOp,
             &ModRealRealOp, &RemRealRealOp, &IntXOp })
        Code::RegisterEntrySize(operation, XkArithmeticEntry::c_Plain);
    Code::RegisterEntrySize(&PowRealLitIntOp, 12);
    Code::RegisterEntrySize(&PowRealLitRealOp, 16);

    // Real scalar arithmetic, longest runs first where they overlap:
    // load-load-operate-store, operate-load-operate-store, load-load-operate,
    // operate-load-operate, load-operate-store, load-operate, operate-store.
    using Pushes = ArithmeticRealPushes;
    using Operations = ArithmeticRealOperations;
    using Stores = ArithmeticRealStores;
    ArithmeticFusions<>::Register<Pushes, Pushes, Operations, Stores>();
    ArithmeticFusions<>::Register<Operations, Pushes, Operations, Stores>();
    ArithmeticFusions<>::Register<Pushes, Pushes, Operations>();
    ArithmeticFusions<>::Register<Operations, Pushes, Operations>();
    ArithmeticFusions<>::Register<Pushes, Operations, Stores>();
    ArithmeticFusions<>::Register<Pushes, Operations>();
    ArithmeticFusions<>::Register<Operations, Stores>();

    // Real array results returned at once.
    const auto arrayReturns = [&]<unsigned Shape>() {
        using Real = XkReal;
        Code::RegisterFusion({ SelectOp(AddRow<Real, Real, Real>, Shape), &RetRealArrayOp },
            &TypedArrayReturnOp<TypedAdd<Real, Real, Real>, Shape>);
        Code::RegisterFusion({ SelectOp(SubRow<Real, Real, Real>, Shape), &RetRealArrayOp },
            &TypedArrayReturnOp<TypedSub<Real, Real, Real>, Shape>);
        Code::RegisterFusion({ SelectOp(MulRow<Real, Real, Real>, Shape), &RetRealArrayOp },
            &TypedArrayReturnOp<TypedMul<Real, Real, Real>, Shape>);
        Code::RegisterFusion(
            { SelectOp(DivRow<Real, Real, Real>, Shape), &RetRealArrayOp }, &TypedDivideReturnOp<Shape>);
    };
    arrayReturns.template operator()<ArrayScalarShape>();
    arrayReturns.template operator()<ScalarArrayShape>();
    arrayReturns.template operator()<ArrayArrayShape>();
}
