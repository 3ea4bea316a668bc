// The compile steps and operations of the order statistics.
//
// Entries: an array operation has the array's stored element count as an
// int32 at 8 (12 bytes); a list operation of "median" and "mode" the
// argument count as one byte at 8 (9 bytes); the sparse count of "count
// empty" adds the positions without an element as an int32 at 12 (16
// bytes); the single-element form of "percentile" has no operand (8).
#include "kernel/functions/statistics/XkOrderFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/functions/statistics/XkOrderStatistics.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValue.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <vector>

using namespace XkMathCompile;

namespace {

using OrderContext = XkFunction::RuntimeContext;

constexpr int32_t c_OrderArrayEntry = 12;
constexpr int32_t c_OrderListEntry = 9;
constexpr int32_t c_OrderFirstEntry = 8;
constexpr int32_t c_CountEmptySparseEntry = 16;

enum OrderId
{
    PercentileId = XkModFun::PercentileFun::c_Id,
    LargeId = XkModFun::LargeFun::c_Id,
    MedianId = XkModFun::MedianFun::c_Id,
    ModeId = XkModFun::ModeFun::c_Id,
    PercentRankId = XkModFun::PercentRankFun::c_Id,
    QuartileId = XkModFun::QuartileFun::c_Id,
    RankId = XkModFun::RankFun::c_Id,
    SmallId = XkModFun::SmallFun::c_Id,
    TrimMeanId = XkModFun::TrimMeanFun::c_Id,
};

template <class Kind> using OrderStored = typename XkStatisticStored<Kind>::Type;
template <class Kind> using OrderView = XkCArr<OrderStored<Kind>>;

// Whether the statistic takes arrays of the kind (reals, integers, list
// elements, texts).
template <int Id, class Kind> constexpr bool Accepts()
{
    if constexpr (Id == PercentileId)
        return !std::is_same_v<Kind, QString>;
    else if constexpr (Id == TrimMeanId)
        return std::is_same_v<Kind, XkReal> || std::is_same_v<Kind, XkInteger>;
    else
        return true;
}

template <class Kind> constexpr bool c_Numeric = std::is_same_v<Kind, XkReal> || std::is_same_v<Kind, XkInteger>;

// The scalar operands besides the array: the fraction (percentile, trim
// mean), k, quart, the order or the digits, and x of rank and percent rank.
template <class Kind> struct OrderArgs
{
    double p = XkReal::NativeEmpty;
    int k = XkElementCode::Empty;
    OrderStored<Kind> x {};
};

template <int Id, class Kind> auto Statistic(const OrderView<Kind>& a, const OrderArgs<Kind>& s)
{
    if constexpr (Id == PercentileId) {
        if constexpr (c_Numeric<Kind>)
            return XkNumericPercentile<Kind>(a, s.p);
        else
            return XkNonNumericPercentile<Kind>(a, s.p);
    } else if constexpr (Id == SmallId) {
        return XkSmall<Kind>(a, s.k);
    } else if constexpr (Id == LargeId) {
        return XkLarge<Kind>(a, s.k);
    } else if constexpr (Id == QuartileId) {
        if constexpr (c_Numeric<Kind>)
            return XkNumericQuartile<Kind>(a, s.k);
        else
            return XkNonNumericQuartile<Kind>(a, s.k);
    } else if constexpr (Id == TrimMeanId) {
        return XkTrimMean<Kind>(a, s.p);
    } else if constexpr (Id == RankId) {
        return XkRank<Kind>(a, s.x, s.k);
    } else if constexpr (Id == PercentRankId) {
        return XkPercentRank<Kind>(a, s.x, s.k);
    } else if constexpr (Id == MedianId) {
        if constexpr (c_Numeric<Kind>)
            return XkNumericMedian<Kind>(a);
        else
            return XkNonNumericMedian<Kind>(a);
    } else {
        static_assert(Id == ModeId);
        return XkMode<Kind>(a);
    }
}

// ---- Stacks ----------------------------------------------------------------------------------

template <class Kind> OrderStored<Kind> PopOf(OrderContext& context)
{
    if constexpr (std::is_same_v<Kind, XkReal>)
        return context.realStack.Pop();
    else if constexpr (std::is_same_v<Kind, QString>)
        return context.PopString();
    else
        return context.integerStack.Pop();
}

void PushOf(OrderContext& context, double x)
{
    context.realStack.Push(x);
}
void PushOf(OrderContext& context, int x)
{
    context.integerStack.Push(x);
}
void PushOf(OrderContext& context, const QString& x)
{
    context.PushText(x);
}

template <class R> R EmptyResult()
{
    if constexpr (std::is_same_v<R, double>)
        return XkReal::NativeEmpty;
    else if constexpr (std::is_same_v<R, QString>)
        return EmptyValue<QString>();
    else
        return XkElementCode::Empty;
}

// ---- Operations ------------------------------------------------------------------------------

// Pops the scalars (the last first), then the array's address; a missing
// array gives the empty result.
template <int Id, class Kind> int32_t ArrayStatisticOp(OrderContext& context)
{
    OrderArgs<Kind> s;
    if constexpr (Id == PercentileId || Id == TrimMeanId) {
        s.p = context.realStack.Pop();
    } else if constexpr (Id == SmallId || Id == LargeId || Id == QuartileId) {
        s.k = context.integerStack.Pop();
    } else if constexpr (Id == RankId || Id == PercentRankId) {
        s.k = context.integerStack.Pop();
        s.x = PopOf<Kind>(context);
    }
    const auto* elements = XkPopElements<OrderStored<Kind>>(context);
    using Result = decltype(Statistic<Id, Kind>(OrderView<Kind> {}, s));
    if (!elements) {
        PushOf(context, EmptyResult<Result>());
    } else {
        const uint32_t n = uint32_t(std::max(context.Operand<int32_t>(8), 0));
        PushOf(context, Statistic<Id, Kind>(OrderView<Kind> { elements, n }, s));
    }
    return c_OrderArrayEntry;
}

// "median" and "mode" of the count arguments on the stack of their kind,
// read where they lie (the texts from their stack's top).
template <int Id, class Kind> int32_t ListStatisticOp(OrderContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    if constexpr (std::is_same_v<Kind, QString>) {
        QVector<QString>& stack = context.textStack;
        const QString result = Statistic<Id, Kind>(
            OrderView<Kind> { stack.constData() + stack.size() - count, uint32_t(count) }, OrderArgs<Kind> {});
        stack.resize(stack.size() - count);
        stack.append(result);
    } else if constexpr (std::is_same_v<Kind, XkReal>) {
        const double* x = context.realStack.PopBlock(count);
        PushOf(context, Statistic<Id, Kind>(OrderView<Kind> { x, uint32_t(count) }, OrderArgs<Kind> {}));
    } else {
        const int* x = context.integerStack.PopBlock(count);
        PushOf(context, Statistic<Id, Kind>(OrderView<Kind> { x, uint32_t(count) }, OrderArgs<Kind> {}));
    }
    return c_OrderListEntry;
}

// The percentile of an array of one element: that element, p unread.
template <class Kind> int32_t PercentileFirstOp(OrderContext& context)
{
    const auto* elements = XkPopElements<OrderStored<Kind>>(context);
    if constexpr (std::is_same_v<Kind, XkEnumeration>)
        PushOf(context, elements ? elements[0] : XkElementCode::Empty);
    else
        PushOf(context, elements ? XkOrder::ToReal<Kind>(elements[0]) : XkReal::NativeEmpty);
    return c_OrderFirstEntry;
}

// The empty elements of the stored ones, plus (Sparse) the positions of a
// sparse array without an element.
template <class S, bool Sparse> int32_t CountEmptyOp(OrderContext& context)
{
    const S* elements = XkPopElements<S>(context);
    if (!elements) {
        context.integerStack.Push(XkElementCode::Empty);
    } else {
        int64_t count = XkCountEmpty(elements, uint32_t(std::max(context.Operand<int32_t>(8), 0)));
        if constexpr (Sparse)
            count += context.Operand<int32_t>(12);
        context.integerStack.Push(int(std::min<int64_t>(count, XkElementCode::PlusInfinity)));
    }
    return Sparse ? c_CountEmptySparseEntry : c_OrderArrayEntry;
}

template <int Id, class Kind> constexpr XkFunction::Operation ArrayOpOf()
{
    if constexpr (Accepts<Id, Kind>())
        return &ArrayStatisticOp<Id, Kind>;
    else
        return nullptr;
}

// The array operations of one statistic by kind: real, integer, list
// element, text.
struct OrderEntry
{
    int id;
    XkFunction::Operation ops[4];
};

template <int Id> constexpr OrderEntry OrderEntryOf()
{
    return { Id,
        { ArrayOpOf<Id, XkReal>(), ArrayOpOf<Id, XkInteger>(), ArrayOpOf<Id, XkEnumeration>(),
            ArrayOpOf<Id, QString>() } };
}

const OrderEntry c_OrderEntries[] = { OrderEntryOf<PercentileId>(), OrderEntryOf<LargeId>(), OrderEntryOf<MedianId>(),
    OrderEntryOf<ModeId>(), OrderEntryOf<PercentRankId>(), OrderEntryOf<QuartileId>(), OrderEntryOf<RankId>(),
    OrderEntryOf<SmallId>(), OrderEntryOf<TrimMeanId>() };

template <int Id> constexpr OrderEntry ListEntryOf()
{
    return { Id,
        { &ListStatisticOp<Id, XkReal>, &ListStatisticOp<Id, XkInteger>, &ListStatisticOp<Id, XkEnumeration>,
            &ListStatisticOp<Id, QString> } };
}

const OrderEntry c_ListEntries[] = { ListEntryOf<MedianId>(), ListEntryOf<ModeId>() };

// Index of a family in an entry's operations; -1 for another family.
int KindSlot(int family)
{
    switch (family) {
    case RealFamily:
        return 0;
    case IntegerFamily:
        return 1;
    case EnumerationFamily:
        return 2;
    case StringFamily:
        return 3;
    default:
        return -1;
    }
}

XkFunction::Operation OperationOf(const OrderEntry* entries, size_t count, int id, int family)
{
    const int slot = KindSlot(family);
    for (size_t i = 0; i < count && slot >= 0; ++i) {
        if (entries[i].id == id)
            return entries[i].ops[slot];
    }
    return nullptr;
}

XkFunction::Operation ArrayOperation(int id, int family)
{
    return OperationOf(c_OrderEntries, std::size(c_OrderEntries), id, family);
}

XkFunction::Operation ListOperation(int id, int family)
{
    return OperationOf(c_ListEntries, std::size(c_ListEntries), id, family);
}

constexpr XkFunction::Operation c_CountEmptyOps[][2] = {
    { &CountEmptyOp<int, false>, &CountEmptyOp<int, true> },
    { &CountEmptyOp<double, false>, &CountEmptyOp<double, true> },
    { &CountEmptyOp<QString, false>, &CountEmptyOp<QString, true> },
    { &CountEmptyOp<XkValue, false>, &CountEmptyOp<XkValue, true> },
};

// ---- Compile-time values -----------------------------------------------------------------------

// f(Kind()) for the kind of a family that order statistics take.
template <class F> XkValue WithKind(int family, F f)
{
    switch (family) {
    case RealFamily:
        return f(XkReal());
    case IntegerFamily:
        return f(XkInteger());
    case EnumerationFamily:
        return f(XkEnumeration());
    case StringFamily:
        return f(QString());
    default:
        return XkValue();
    }
}

template <class F> XkValue WithId(int id, F f)
{
    switch (id) {
    case PercentileId:
        return f(std::integral_constant<int, PercentileId>());
    case LargeId:
        return f(std::integral_constant<int, LargeId>());
    case MedianId:
        return f(std::integral_constant<int, MedianId>());
    case ModeId:
        return f(std::integral_constant<int, ModeId>());
    case PercentRankId:
        return f(std::integral_constant<int, PercentRankId>());
    case QuartileId:
        return f(std::integral_constant<int, QuartileId>());
    case RankId:
        return f(std::integral_constant<int, RankId>());
    case SmallId:
        return f(std::integral_constant<int, SmallId>());
    default:
        return f(std::integral_constant<int, TrimMeanId>());
    }
}

// The stored elements of a compile-time array.
template <class Kind> OrderView<Kind> StoredView(const XkValue& array, int32_t n)
{
    if (array.IsNull() || n <= 0)
        return {};
    return { static_cast<const OrderStored<Kind>*>(array->AddressCompact()), uint32_t(n) };
}

// A scalar argument's compile-time value as a stored code of the kind;
// the kind's empty element without one.
template <class Kind> OrderStored<Kind> ScalarOf(const XkFunction::Parameter& p)
{
    if constexpr (std::is_same_v<Kind, XkReal>)
        return double(ArithRealOf(p));
    else if constexpr (std::is_same_v<Kind, QString>)
        return ArithTextOf(p);
    else if constexpr (std::is_same_v<Kind, XkEnumeration>)
        return p->ConstValue.IsNull() ? XkElementCode::Empty : int(p->ConstValue->Enumeration());
    else
        return int(ArithIntegerOf(p));
}

// A scalar of the type holding a result: a real, a text, or a 32-bit code
// of the type's kind.
XkValue ResultOf(const XkType& type, double x)
{
    return type.CreateValueFromReal(x);
}
XkValue ResultOf(const XkType& type, const QString& x)
{
    return XkValue(new XkScalarValue<QString>(type, x));
}
XkValue ResultOf(const XkType& type, int code)
{
    switch (type.Family()) {
    case EnumerationFamily:
        return XkValue(new XkScalarValue<XkEnumeration>(type, XkEnumeration(code)));
    case RealFamily:
        return type.CreateValueFromReal(XkReal(XkInteger(code)));
    default:
        return XkValue(new XkScalarValue<XkInteger>(type, XkInteger(code)));
    }
}

XkConstPtr<XkType> OrderNativeReal()
{
    return XkConstPtr<XkType>(XkRealType::NativeBase());
}

struct OrderHelp
{
    int id;
    int topic;
};
constexpr OrderHelp c_OrderHelp[] = { { SmallId, 10383 }, { LargeId, 10384 }, { QuartileId, 10385 },
    { TrimMeanId, 10407 }, { RankId, 10387 }, { PercentRankId, 10388 }, { MedianId, 10386 }, { ModeId, 10389 } };

int OrderHelpTopic(int id)
{
    for (const OrderHelp& help : c_OrderHelp) {
        if (help.id == id)
            return help.topic;
    }
    return -1;
}

// The code of the arguments (and of an omitted third argument's default),
// the operation and its inline operands, in a node that carries the
// arguments' property bits and chunks.
template <class Inline>
XkFunction::Parameter EmitOrder(const XkSourceLocation& location, const XkFunction::Parameters& parameters,
    const XkFunction::OpCodes* defaultCode, const XkValue& result, XkFunction::Operation operation,
    Inline inlineOperands)
{
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (const XkFunction::Parameter& p : parameters)
        *code += p->Code();
    if (defaultCode)
        *code += *defaultCode;
    *code += operation;
    inlineOperands(*code);
    return ArithNodeWithCode(location, parameters, result, code);
}

} // namespace

// ---- percentile ------------------------------------------------------------------------------

XkFunction::Parameter XkModFun::PercentileFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    VerifyParameterCount(location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    parameters[1].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::PercentileFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation&, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& v = parameters[0];
    Parameter& p = parameters[1];
    const XkSourceLocation span = ArithSpan(v, p);
    v->VerifyArrayValue(false);
    p->HarmonizeAndVerifyRealUnityScalar(definition);
    const int family = ArithFamily(v);
    if (family != RealFamily && family != IntegerFamily && family != EnumerationFamily)
        ThrowRealIntEnumExpected(v->Location);
    const XkValue& array = v->ConstValue;
    const XkConstPtr<XkType> type = family == IntegerFamily ? OrderNativeReal() : XkConstPtr<XkType>(&array->Type());
    // The stored elements: a sparse array's dimensions count more.
    const int32_t n = SumProductElementCount({ &array });

    XkValue value = type->CreateValue();
    if (ArithAllConstant({ &v, &p })) {
        const double fraction = ArithRealOf(p);
        value = WithKind(family, [&](auto kind) {
            using Kind = decltype(kind);
            if constexpr (Accepts<PercentileId, Kind>()) {
                OrderArgs<Kind> s;
                s.p = fraction;
                return ResultOf(*type, Statistic<PercentileId, Kind>(StoredView<Kind>(array, n), s));
            } else {
                return XkValue();
            }
        });
    }

    XkPtr<OpCodes> code(new OpCodes);
    if (n <= 0) {
        code->AddEmpty(family == EnumerationFamily ? EnumerationFamily : RealFamily);
    } else if (n == 1) {
        *code += v->Code();
        *code += family == RealFamily ? &PercentileFirstOp<XkReal>
            : family == IntegerFamily ? &PercentileFirstOp<XkInteger>
                                      : &PercentileFirstOp<XkEnumeration>;
    } else {
        *code += v->Code();
        *code += p->Code();
        *code += ArrayOperation(PercentileId, family);
        *code += n;
    }
    return ArithNodeWithCode(span, parameters, value, code);
}

// ---- count empty -----------------------------------------------------------------------------

XkFunction::Parameter XkModFun::CountEmptyFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    VerifyParameterCount(location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::CountEmptyFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& a = parameters[0];
    a->VerifyArrayValue(false);
    const XkValue& array = a->ConstValue;
    const int32_t n = SumProductElementCount({ &array });
    // A sparse array: the positions of the full cross product of its keys
    // that hold no element.
    int32_t missing = 0;
    const XkDimensions dimensions = array->Dimensions();
    if (dimensions->IsSparse()) {
        int64_t full = 1;
        for (int i = 0; i < dimensions->Count(); ++i)
            full = std::min<int64_t>(full * std::max(dimensions->At(i).KeyCountEx(false), 0), INT32_MAX);
        missing = full > n ? int32_t(full - n) : 0;
    }

    int slot = 0;
    switch (ArithFamily(a)) {
    case RealFamily:
        slot = 1;
        break;
    case StringFamily:
        slot = 2;
        break;
    case MixedFamily:
        slot = 3;
        break;
    default: // the 32-bit codes
        break;
    }
    XkValue value = XkIntegerType::NativeBase()->CreateValue();
    if (a->IsConstant()) {
        const void* stored = n > 0 ? array->AddressCompact() : nullptr;
        const uint32_t count = uint32_t(std::max(n, 0));
        int64_t empty = 0;
        if (stored) {
            switch (slot) {
            case 1:
                empty = XkCountEmpty(static_cast<const double*>(stored), count);
                break;
            case 2:
                empty = XkCountEmpty(static_cast<const QString*>(stored), count);
                break;
            case 3:
                empty = XkCountEmpty(static_cast<const XkValue*>(stored), count);
                break;
            default:
                empty = XkCountEmpty(static_cast<const int*>(stored), count);
                break;
            }
        }
        value = ArithPlainInteger(XkInteger(int(std::min<int64_t>(empty + missing, XkElementCode::PlusInfinity))));
        return Parameter(location, value);
    }
    const bool sparse = missing > 0;
    return ArithEmit(location, { &a }, value, c_CountEmptyOps[slot][sparse ? 1 : 0], 0, [&](ArithCodes& code) {
        code += n;
        if (sparse)
            code += missing;
    });
}

// ---- small, large, quartile, trim mean, rank, percent rank -------------------------------------

unsigned XkModFun::OrderFun_Helper::MaxParCount() const
{
    const int id = FunctionIdentifier();
    return id == RankId || id == PercentRankId ? 3 : 2;
}

int XkModFun::OrderFun_Helper::HelpID() const
{
    return OrderHelpTopic(FunctionIdentifier());
}

XkFunction::Parameter XkModFun::OrderFun_Helper::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    VerifyParameterCount(location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    for (qsizetype i = 1; i < parameters.size(); ++i)
        parameters[i].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::OrderFun_Helper::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int id = FunctionIdentifier();
    Parameter& v = parameters[0];
    v->VerifyArrayValue(false);
    Parameter& second = parameters[1];
    switch (id) {
    case SmallId:
    case LargeId:
    case QuartileId:
        second->HarmonizeAndVerifyIntegerScalar(definition);
        break;
    case TrimMeanId:
        second->VerifyRealValue();
        break;
    default: {
        // x of rank and percent rank reaches the operation as an element of
        // the array's kind: a real x among integers makes them reals.
        second->VerifyScalarValue(true);
        if (ArithFamily(v) == IntegerFamily && ArithFamily(second) == RealFamily)
            v->PromoteToRealArray();
        const XkConstPtr<XkType> elements(&v->ConstValue->Type());
        second->HarmonizeAndVerifyCompatible(definition, *elements, false, false, true);
        if (parameters.size() == 3) {
            if (id == RankId)
                parameters[2]->HarmonizeAndVerifyLogicalScalar(definition);
            else
                parameters[2]->HarmonizeAndVerifyIntegerScalar(definition);
        }
        break;
    }
    }
    const int family = ArithFamily(v);
    const Operation operation = ArrayOperation(id, family);
    if (!operation)
        ThrowArgumentTypeUnsupported(v->Location, *this, family, &definition.Owner());

    const XkValue& array = v->ConstValue;
    XkConstPtr<XkType> type(&array->Type());
    if (id == RankId)
        type = XkConstPtr<XkType>(XkIntegerType::NativeBase());
    else if (id == PercentRankId)
        type = XkConstPtr<XkType>(Model()->SymbolTable().PercentType());
    else if (family == IntegerFamily && (id == QuartileId || id == TrimMeanId))
        type = OrderNativeReal();
    const int32_t n = SumProductElementCount({ &array });

    // An omitted order of rank is false, omitted digits of percent rank 3.
    const bool defaulted = parameters.size() == 2 && (id == RankId || id == PercentRankId);
    int third = id == RankId ? 0 : 3;
    if (parameters.size() == 3) {
        const XkValue& given = parameters[2]->ConstValue;
        third = given.IsNull()   ? XkElementCode::Empty
            : id == RankId       ? int(given->Logical())
                                 : int(given->Integer());
    }
    const XkValue value = WithId(id, [&](auto identifier) {
        constexpr int Id = decltype(identifier)::value;
        return WithKind(family, [&](auto kind) {
            using Kind = decltype(kind);
            if constexpr (Accepts<Id, Kind>()) {
                OrderArgs<Kind> s;
                if constexpr (Id == TrimMeanId)
                    s.p = double(ArithRealOf(second));
                else if constexpr (Id == RankId || Id == PercentRankId) {
                    s.x = ScalarOf<Kind>(second);
                    s.k = third;
                } else
                    s.k = int(ArithIntegerOf(second));
                return ResultOf(*type, Statistic<Id, Kind>(StoredView<Kind>(array, n), s));
            } else {
                return XkValue();
            }
        });
    });
    Parameter fallback;
    if (defaulted)
        fallback = id == RankId ? Parameter(location, XkLogical::False) : Parameter(location, XkInteger(3));
    return EmitOrder(ArithSpan(location, parameters.back()), parameters, defaulted ? &fallback->Code() : nullptr,
        value, operation, [n](ArithCodes& code) { code += n; });
}

// ---- median and mode ---------------------------------------------------------------------------

int XkModFun::CentralFun_Helper::HelpID() const
{
    return OrderHelpTopic(FunctionIdentifier());
}

XkFunction::Parameter XkModFun::CentralFun_Helper::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 1)
        return XkFunction::CompileFromNode(dims, definition, location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::CentralFun_Helper::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int id = FunctionIdentifier();
    const bool median = id == MedianId;
    Parameter& first = parameters[0];
    const XkSourceLocation span = ArithSpan(location, parameters.back());

    // ---- One array ----
    if (parameters.size() == 1 && !first->ConstValue.IsNull() && first->ConstValue->DimensionCount() > 0) {
        const XkValue& array = first->ConstValue;
        const int family = ArithFamily(first);
        const Operation operation = ArrayOperation(id, family);
        if (!operation)
            ThrowArgumentTypeUnsupported(first->Location, *this, family, &definition.Owner());
        const int32_t n = SumProductElementCount({ &array });
        const XkConstPtr<XkType> type
            = median && family == IntegerFamily ? OrderNativeReal() : XkConstPtr<XkType>(&array->Type());
        const XkValue value = WithKind(family, [&](auto kind) {
            using Kind = decltype(kind);
            const OrderView<Kind> view = StoredView<Kind>(array, n);
            return median ? ResultOf(*type, Statistic<MedianId, Kind>(view, {}))
                          : ResultOf(*type, Statistic<ModeId, Kind>(view, {}));
        });
        return ArithEmit(span, { &first }, value, operation, 0, [n](ArithCodes& code) { code += n; });
    }

    // ---- A list of scalars ----
    const XkType* candidate = nullptr;
    int counts[8] = {};
    const XkConstPtr<XkType> nativeInteger(XkIntegerType::NativeBase());
    for (const Parameter& p : parameters) {
        const int family = ArithFamily(p);
        switch (family) {
        case IntegerFamily:
            if (!candidate)
                candidate = nativeInteger.Get();
            break;
        case RealFamily:
            // The first real with a unit gives the type.
            if (!candidate || candidate->Unit().IsNull() || candidate->Unit().IsNormalFactorlessIdentity())
                candidate = p->TypeEx();
            break;
        case StringFamily:
        case EnumerationFamily:
            break;
        default:
            ThrowArgumentTypeUnsupported(p->Location, *this, family, &definition.Owner());
        }
        ++counts[family];
    }
    const int count = int(parameters.size());
    int family = RealFamily;
    XkConstPtr<XkType> type;
    if (counts[IntegerFamily] == count) {
        family = IntegerFamily;
        type = median ? OrderNativeReal() : XkConstPtr<XkType>(first->TypeEx());
    } else if (counts[EnumerationFamily] == count || counts[StringFamily] == count) {
        family = counts[StringFamily] == count ? StringFamily : EnumerationFamily;
        type = family == StringFamily ? XkConstPtr<XkType>(XkStringType::NativeBase())
                                      : XkConstPtr<XkType>(first->TypeEx());
        for (qsizetype i = 1; i < parameters.size(); ++i)
            parameters[i]->VerifyCompatible(*type);
    } else {
        // Texts or list elements among numbers, or texts beside list
        // elements, have no common type.
        if (!candidate || candidate->Family() != RealFamily)
            ThrowTypeMismatch(location);
        type = XkConstPtr<XkType>(candidate);
        for (Parameter& p : parameters) {
            if (ArithFamily(p) == IntegerFamily)
                p->PromoteToRealScalar();
            p->HarmonizeAndVerifyCompatible(definition, *type, true, true, false);
        }
    }
    const XkValue value = WithKind(family, [&](auto kind) {
        using Kind = decltype(kind);
        std::vector<OrderStored<Kind>> x(size_t(parameters.size()));
        for (qsizetype i = 0; i < parameters.size(); ++i)
            x[size_t(i)] = ScalarOf<Kind>(parameters[i]);
        const OrderView<Kind> view { x.data(), uint32_t(x.size()) };
        return median ? ResultOf(*type, Statistic<MedianId, Kind>(view, {}))
                      : ResultOf(*type, Statistic<ModeId, Kind>(view, {}));
    });
    return ArithGenerateCounted(span, parameters, value, ListOperation(id, family));
}

void XkOrderOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (const OrderEntry& entry : c_OrderEntries) {
        for (XkFunction::Operation op : entry.ops) {
            if (op)
                Code::RegisterEntrySize(op, c_OrderArrayEntry);
        }
    }
    for (const OrderEntry& entry : c_ListEntries) {
        for (XkFunction::Operation op : entry.ops)
            Code::RegisterEntrySize(op, c_OrderListEntry);
    }
    for (const auto& pair : c_CountEmptyOps) {
        Code::RegisterEntrySize(pair[0], c_OrderArrayEntry);
        Code::RegisterEntrySize(pair[1], c_CountEmptySparseEntry);
    }
    for (XkFunction::Operation op : { &PercentileFirstOp<XkReal>, &PercentileFirstOp<XkInteger>,
             &PercentileFirstOp<XkEnumeration> })
        Code::RegisterEntrySize(op, c_OrderFirstEntry);
}
