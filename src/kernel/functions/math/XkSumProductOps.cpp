// The sum-of-products reductions: one pass over contiguous elements with
// the special values tested inline; only the mixed reduction allocates (in
// the value arithmetic it calls).
#include "kernel/functions/math/XkSumProductOps.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"
#include "kernel/values/XkValueArithmetic.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

using SumContext = XkFunction::RuntimeContext;

// ---- Reals ------------------------------------------------------------------------------

// The sum of reals: an empty term is skipped, and once a term or the sum
// itself is not a number (an indefinite term, +inf + -inf) the sum stays
// indefinite. The sum is never empty.
inline double SumAccumulate(double sum, double term) noexcept
{
    if (XkReal::IsEmptyCoded(term))
        return sum;
    const double next = sum + term;
    return XkReal::IsNaN(next) ? XkReal::NativeIndefinite : next;
}

// A factor's contribution to a product: empty when either is empty, else
// the IEEE product with every NaN read as indefinite.
inline double SumProductFactor(double product, double factor) noexcept
{
    if (XkReal::IsEmptyCoded(product) || XkReal::IsEmptyCoded(factor))
        return XkReal::NativeEmpty;
    const double next = product * factor;
    return XkReal::IsNaN(next) ? XkReal::NativeIndefinite : next;
}

// x²: empty stays empty, any other NaN is indefinite.
inline double SumSquare(double x) noexcept
{
    if (XkReal::IsEmptyCoded(x))
        return XkReal::NativeEmpty;
    return XkReal::IsNaN(x) ? XkReal::NativeIndefinite : x * x;
}

inline bool SumIsIndefinite(double x) noexcept
{
    return XkReal::IsNaN(x) && !XkReal::IsEmptyCoded(x);
}

// X - Y with an empty operand absent: empty - Y is -Y, X - empty is X, two
// empties give empty; an indefinite operand wins over everything.
inline double SumDifference(double x, double y) noexcept
{
    if (SumIsIndefinite(x) || SumIsIndefinite(y))
        return XkReal::NativeIndefinite;
    if (XkReal::IsEmptyCoded(x))
        return XkReal::IsEmptyCoded(y) ? x : -y;
    if (XkReal::IsEmptyCoded(y))
        return x;
    const double difference = x - y;
    return XkReal::IsNaN(difference) ? XkReal::NativeIndefinite : difference;
}

// X + Y with an empty operand absent.
inline double SumTotal(double x, double y) noexcept
{
    if (SumIsIndefinite(x) || SumIsIndefinite(y))
        return XkReal::NativeIndefinite;
    if (XkReal::IsEmptyCoded(x))
        return y;
    if (XkReal::IsEmptyCoded(y))
        return x;
    const double total = x + y;
    return XkReal::IsNaN(total) ? XkReal::NativeIndefinite : total;
}

// Two arrays: the sum of the term of every pair of elements.
template <class Term> double SumOfPairs(const double* x, const double* y, int32_t n, Term term) noexcept
{
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum = SumAccumulate(sum, term(x[i], y[i]));
    return sum;
}

// The sum of products of two arrays, the common case: one multiplication
// and one addition per element while both are numbers.
double SumOfProducts(const double* x, const double* y, int32_t n) noexcept
{
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double product = x[i] * y[i];
        if (product == product) [[likely]]
            sum += product;
        else if (!XkReal::IsEmptyCoded(x[i]) && !XkReal::IsEmptyCoded(y[i]))
            sum = XkReal::NativeIndefinite;
    }
    return XkReal::IsNaN(sum) ? XkReal::NativeIndefinite : sum;
}

// ---- Shared pieces ------------------------------------------------------------------------

// The operands of a two-array reduction: y is popped first, then x.
template <class S> struct SumPair
{
    const S* x;
    const S* y;
};
template <class S> SumPair<S> SumPopPair(SumContext& context)
{
    const S* y = reinterpret_cast<const S*>(context.pointerStack.Pop());
    const S* x = reinterpret_cast<const S*>(context.pointerStack.Pop());
    return { x, y };
}

// How the elements of an array of the kind are stored.
template <class T> using SumStored
    = std::conditional_t<std::is_same_v<T, XkReal>, double, std::conditional_t<std::is_same_v<T, XkInteger>, int, XkValue>>;

// A two-array reduction of reals or integers: null operands give empty.
template <class T> int32_t SumTwoArrays(SumContext& context, XkSumRules::PairTerm term)
{
    const int32_t n = std::max(context.Operand<int32_t>(8), 0);
    if constexpr (std::is_same_v<T, XkReal>) {
        const SumPair<double> pair = SumPopPair<double>(context);
        context.realStack.Push(
            pair.x && pair.y ? XkSumRules::SumOfPairsOfReals(term, pair.x, pair.y, n) : XkReal::NativeEmpty);
    } else {
        static_assert(std::is_same_v<T, XkInteger>);
        const SumPair<int> pair = SumPopPair<int>(context);
        context.integerStack.Push(
            int(pair.x && pair.y ? XkSumRules::SumOfPairsOfIntegers(term, pair.x, pair.y, n) : XkInteger::Empty));
    }
    return XkSumProductEntry::c_SumXY;
}

} // namespace

template <class T> int32_t SumProductArrayOp(XkFunction::RuntimeContext& context)
{
    const int arrays = static_cast<unsigned char>(context.code[8]);
    const int32_t n = std::max(context.Operand<int32_t>(9), 0);
    const unsigned long long* addresses = context.pointerStack.PopBlock(arrays);
    const bool complete
        = arrays > 0 && std::none_of(addresses, addresses + arrays, [](unsigned long long a) { return a == 0; });
    const auto* blocks = reinterpret_cast<const SumStored<T>* const*>(addresses);
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(complete ? XkSumRules::SumOfProductsOfReals(blocks, arrays, n) : XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<T, XkInteger>)
        context.integerStack.Push(
            int(complete ? XkSumRules::SumOfProductsOfIntegers(blocks, arrays, n) : XkInteger::Empty));
    else
        context.PushValue(complete ? XkSumRules::SumOfProductsOfValues(blocks, arrays, n) : XkValue());
    return XkSumProductEntry::c_SumProduct;
}

double XkSumRules::SumOfProductsOfReals(const double* const* arrays, int m, int32_t n) noexcept
{
    if (m == 2)
        return SumOfProducts(arrays[0], arrays[1], n);
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        double product = arrays[0][i];
        for (int k = 1; k < m; ++k)
            product = SumProductFactor(product, arrays[k][i]);
        sum = SumAccumulate(sum, product);
    }
    return sum;
}

XkInteger XkSumRules::SumOfProductsOfIntegers(const int* const* arrays, int m, int32_t n) noexcept
{
    XkInteger sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        XkInteger product = arrays[0][i];
        for (int k = 1; k < m; ++k)
            product = XkInteger::Mul(product, arrays[k][i]);
        sum = XkInteger::Add(sum, product);
    }
    return sum;
}

XkValue XkSumRules::SumOfProductsOfValues(const XkValue* const* arrays, int m, int32_t n)
{
    XkValue sum;
    for (int32_t i = 0; i < n; ++i) {
        XkValue product = arrays[0][i];
        for (int k = 1; k < m; ++k)
            product = XkValueArithmetic::Mul(product, arrays[k][i]);
        XkValueArithmetic::AddAssign(sum, product);
    }
    return sum;
}

double XkSumRules::SumOfPairsOfReals(PairTerm term, const double* x, const double* y, int32_t n) noexcept
{
    switch (term) {
    case PairTerm::X2mY2:
        return SumOfPairs(x, y, n, [](double a, double b) { return SumDifference(SumSquare(a), SumSquare(b)); });
    case PairTerm::X2pY2:
        return SumOfPairs(x, y, n, [](double a, double b) { return SumTotal(SumSquare(a), SumSquare(b)); });
    case PairTerm::XmY2:
        break;
    }
    return SumOfPairs(x, y, n, [](double a, double b) { return SumSquare(SumDifference(a, b)); });
}

XkInteger XkSumRules::SumOfPairsOfIntegers(PairTerm term, const int* x, const int* y, int32_t n) noexcept
{
    XkInteger sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        XkInteger pair;
        switch (term) {
        case PairTerm::X2mY2:
            pair = XkInteger::Sub(XkInteger::Mul(x[i], x[i]), XkInteger::Mul(y[i], y[i]));
            break;
        case PairTerm::X2pY2:
            pair = XkInteger::Add(XkInteger::Mul(x[i], x[i]), XkInteger::Mul(y[i], y[i]));
            break;
        case PairTerm::XmY2: {
            const XkInteger difference = XkInteger::Sub(x[i], y[i]);
            pair = XkInteger::Mul(difference, difference);
            break;
        }
        }
        sum = XkInteger::Add(sum, pair);
    }
    return sum;
}

template <class T> int32_t SumX2mY2Op(XkFunction::RuntimeContext& context)
{
    return SumTwoArrays<T>(context, XkSumRules::PairTerm::X2mY2);
}

template <class T> int32_t SumX2pY2Op(XkFunction::RuntimeContext& context)
{
    return SumTwoArrays<T>(context, XkSumRules::PairTerm::X2pY2);
}

template <class T> int32_t SumXmY2Op(XkFunction::RuntimeContext& context)
{
    return SumTwoArrays<T>(context, XkSumRules::PairTerm::XmY2);
}

int32_t SumProductElementCount(std::initializer_list<const XkValue*> operands)
{
    if (operands.size() == 0)
        return 0;
    int32_t count = std::numeric_limits<int32_t>::max();
    for (const XkValue* operand : operands) {
        if (!operand || operand->IsNull())
            return 0;
        count = std::min(count, int32_t((*operand)->CompactElementCount()));
    }
    return count;
}

template int32_t SumProductArrayOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t SumProductArrayOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t SumProductArrayOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t SumX2mY2Op<XkReal>(XkFunction::RuntimeContext&);
template int32_t SumX2mY2Op<XkInteger>(XkFunction::RuntimeContext&);
template int32_t SumX2pY2Op<XkReal>(XkFunction::RuntimeContext&);
template int32_t SumX2pY2Op<XkInteger>(XkFunction::RuntimeContext&);
template int32_t SumXmY2Op<XkReal>(XkFunction::RuntimeContext&);
template int32_t SumXmY2Op<XkInteger>(XkFunction::RuntimeContext&);

// ---- "sum", "sum squared" and "product" ---------------------------------------------------
double XkSumRules::SumReals(const double* x, int32_t n) noexcept
{
    XkReal sum(XkReal::NativeEmpty);
    for (int32_t i = 0; i < n; ++i)
        sum += XkReal(x[i]);
    return double(sum);
}

double XkSumRules::SumSquaresOfReals(const double* x, int32_t n) noexcept
{
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum = SumAccumulate(sum, SumSquare(x[i]));
    return sum;
}

double XkSumRules::ProductOfReals(const double* x, int32_t n) noexcept
{
    double product = XkReal::NativeEmpty;
    for (int32_t i = 0; i < n; ++i) {
        if (XkReal::IsEmptyCoded(product))
            product = XkReal::IsNaN(x[i]) && !XkReal::IsEmptyCoded(x[i]) ? XkReal::NativeIndefinite : x[i];
        else if (!XkReal::IsEmptyCoded(x[i]))
            product = SumProductFactor(product, x[i]);
    }
    return product;
}

double XkSumRules::ProductOfRealFactors(const double* x, int32_t n) noexcept
{
    if (n <= 0)
        return XkReal::NativeEmpty;
    double product = SumProductFactor(1.0, x[0]);
    for (int32_t i = 1; i < n; ++i)
        product = SumProductFactor(product, x[i]);
    return product;
}

XkInteger XkSumRules::SumIntegers(const int* x, int32_t n) noexcept
{
    XkInteger sum = XkInteger::Empty;
    for (int32_t i = 0; i < n; ++i)
        sum = XkInteger::Add(int(sum), x[i]);
    return sum;
}

XkInteger XkSumRules::SumSquaresOfIntegers(const int* x, int32_t n) noexcept
{
    XkInteger sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum = XkInteger::Add(int(sum), int(XkInteger::Mul(x[i], x[i])));
    return sum;
}

XkInteger XkSumRules::ProductOfIntegers(const int* x, int32_t n) noexcept
{
    XkInteger product = XkInteger::Empty;
    for (int32_t i = 0; i < n; ++i) {
        if (int(product) == XkElementCode::Empty)
            product = x[i];
        else if (x[i] != XkElementCode::Empty)
            product = XkInteger::Mul(int(product), x[i]);
    }
    return product;
}

XkInteger XkSumRules::ProductOfIntegerFactors(const int* x, int32_t n) noexcept
{
    if (n <= 0)
        return XkInteger::Empty;
    XkInteger product = x[0];
    for (int32_t i = 1; i < n; ++i)
        product = XkInteger::Mul(int(product), x[i]);
    return product;
}

XkValue XkSumRules::SumValues(const XkValue* x, int32_t n)
{
    XkValue sum;
    for (int32_t i = 0; i < n; ++i)
        XkValueArithmetic::AddAssign(sum, x[i]);
    return sum;
}

XkValue XkSumRules::SumSquaresOfValues(const XkValue* x, int32_t n)
{
    XkValue sum;
    for (int32_t i = 0; i < n; ++i)
        XkValueArithmetic::AddAssign(sum, XkValueArithmetic::Mul(x[i], x[i]));
    return sum;
}

QString XkSumRules::JoinTexts(const QString* x, int32_t n)
{
    QString text;
    for (int32_t i = 0; i < n; ++i)
        text += x[i];
    return text;
}

namespace {
// The arguments of a counted call: the count byte at 8, the block of that
// many elements popped at once.
template <class Stored, class Result, Result (*Rule)(const Stored*, int32_t)>
int32_t SumCounted(XkFunction::SimpleValueStack<Stored>& stack, const SumContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    const Stored* arguments = stack.PopBlock(count);
    stack.Push(Stored(Rule(arguments, count)));
    return XkSumProductEntry::c_Counted;
}

// An array address and its element count n at 8; null or n < 1: no
// elements.
template <class Stored> int32_t SumArrayOperand(SumContext& context, const Stored*& elements)
{
    elements = reinterpret_cast<const Stored*>(context.pointerStack.Pop());
    const int32_t n = context.Operand<int32_t>(8);
    return elements && n > 0 ? n : 0;
}

template <double (*Rule)(const double*, int32_t) noexcept> int32_t SumRealArray(SumContext& context)
{
    const double* elements = nullptr;
    const int32_t n = SumArrayOperand(context, elements);
    context.realStack.Push(n > 0 ? Rule(elements, n) : XkReal::NativeEmpty);
    return XkSumProductEntry::c_Array;
}

template <XkInteger (*Rule)(const int*, int32_t) noexcept> int32_t SumIntegerArray(SumContext& context)
{
    const int* elements = nullptr;
    const int32_t n = SumArrayOperand(context, elements);
    context.integerStack.Push(n > 0 ? int(Rule(elements, n)) : int(XkElementCode::Empty));
    return XkSumProductEntry::c_Array;
}

template <XkValue (*Rule)(const XkValue*, int32_t)> int32_t SumValueArray(SumContext& context)
{
    const XkValue* elements = nullptr;
    const int32_t n = SumArrayOperand(context, elements);
    context.PushValue(n > 0 ? Rule(elements, n) : XkValue());
    return XkSumProductEntry::c_Array;
}
} // namespace

int32_t SumRealOp(XkFunction::RuntimeContext& context)
{
    return SumCounted<double, double, XkSumRules::SumReals>(context.realStack, context);
}
int32_t SumSqRealOp(XkFunction::RuntimeContext& context)
{
    return SumCounted<double, double, XkSumRules::SumSquaresOfReals>(context.realStack, context);
}
int32_t ProductRealsOp(XkFunction::RuntimeContext& context)
{
    return SumCounted<double, double, XkSumRules::ProductOfRealFactors>(context.realStack, context);
}
int32_t SumIntegerOp(XkFunction::RuntimeContext& context)
{
    return SumCounted<int, XkInteger, XkSumRules::SumIntegers>(context.integerStack, context);
}
int32_t SumSqIntegerOp(XkFunction::RuntimeContext& context)
{
    return SumCounted<int, XkInteger, XkSumRules::SumSquaresOfIntegers>(context.integerStack, context);
}
int32_t ProductIntegersOp(XkFunction::RuntimeContext& context)
{
    return SumCounted<int, XkInteger, XkSumRules::ProductOfIntegerFactors>(context.integerStack, context);
}
int32_t SumMixedOp(XkFunction::RuntimeContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    QVector<XkValue>& stack = context.valueStack;
    if (count > stack.size())
        XK_INVALID_CALL(QStringLiteral("SumMixedOp"));
    const qsizetype first = stack.size() - count;
    XkValue sum = XkSumRules::SumValues(stack.constData() + first, count);
    stack.resize(first);
    context.PushValue(sum);
    return XkSumProductEntry::c_Counted;
}

int32_t SumRealArrayOp(XkFunction::RuntimeContext& context)
{
    return SumRealArray<XkSumRules::SumReals>(context);
}
int32_t SumSqRealArrayOp(XkFunction::RuntimeContext& context)
{
    return SumRealArray<XkSumRules::SumSquaresOfReals>(context);
}
int32_t ProductRealArrayOp(XkFunction::RuntimeContext& context)
{
    return SumRealArray<XkSumRules::ProductOfReals>(context);
}
int32_t SumIntegerArrayOp(XkFunction::RuntimeContext& context)
{
    return SumIntegerArray<XkSumRules::SumIntegers>(context);
}
int32_t SumSqIntegerArrayOp(XkFunction::RuntimeContext& context)
{
    return SumIntegerArray<XkSumRules::SumSquaresOfIntegers>(context);
}
int32_t ProductIntegerArrayOp(XkFunction::RuntimeContext& context)
{
    return SumIntegerArray<XkSumRules::ProductOfIntegers>(context);
}
int32_t SumMixedArrayOp(XkFunction::RuntimeContext& context)
{
    return SumValueArray<XkSumRules::SumValues>(context);
}
int32_t SumSqMixedArrayOp(XkFunction::RuntimeContext& context)
{
    return SumValueArray<XkSumRules::SumSquaresOfValues>(context);
}
int32_t SumStringArrayOp(XkFunction::RuntimeContext& context)
{
    const QString* elements = nullptr;
    const int32_t n = SumArrayOperand(context, elements);
    context.PushText(XkSumRules::JoinTexts(elements, n));
    return XkSumProductEntry::c_Array;
}

void XkSumProductOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (XkFunction::Operation operation : { SumRealOp, SumSqRealOp, ProductRealsOp, SumIntegerOp, SumSqIntegerOp,
             ProductIntegersOp, SumMixedOp })
        Code::RegisterEntrySize(operation, XkSumProductEntry::c_Counted);
    for (XkFunction::Operation operation : { SumRealArrayOp, SumSqRealArrayOp, ProductRealArrayOp, SumIntegerArrayOp,
             SumSqIntegerArrayOp, ProductIntegerArrayOp, SumMixedArrayOp, SumSqMixedArrayOp, SumStringArrayOp,
             &SumX2mY2Op<XkReal>, &SumX2mY2Op<XkInteger>, &SumX2pY2Op<XkReal>, &SumX2pY2Op<XkInteger>,
             &SumXmY2Op<XkReal>, &SumXmY2Op<XkInteger> })
        Code::RegisterEntrySize(operation, XkSumProductEntry::c_Array);
    for (XkFunction::Operation operation :
        { &SumProductArrayOp<XkReal>, &SumProductArrayOp<XkInteger>, &SumProductArrayOp<XkValue> })
        Code::RegisterEntrySize(operation, XkSumProductEntry::c_SumProduct);
}
