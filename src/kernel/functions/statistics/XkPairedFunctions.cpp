// The compile steps and operations of the paired statistics and the
// transforms.
//
// Entries: a paired operation has the first array's element count as an
// int32 at 8 (12 bytes); the transform operations have no operand (8).
#include "kernel/functions/statistics/XkPairedFunctions.h"

#include "foundation/XkSpecialFunctions.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/functions/statistics/XkPairedStatistics.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <algorithm>
#include <cmath>

using namespace XkMathCompile;

namespace {

using PairedContext = XkFunction::RuntimeContext;

constexpr int32_t c_PairedEntry = 12;
constexpr int32_t c_TransformEntry = 8;

enum PairedId
{
    CorrelId = XkModFun::CorrelFun::c_Id,
    CoVarId = XkModFun::CoVarFun::c_Id,
    PearsonId = XkModFun::PearsonFun::c_Id,
    RSqId = XkModFun::RSqFun::c_Id,
    FisherId = XkModFun::FisherFun::c_Id,
    InvFisherId = XkModFun::InvFisherFun::c_Id,
    ConfidenceId = XkModFun::ConfidenceFun::c_Id,
    StandardizeId = XkModFun::StandardizeFun::c_Id,
};

template <int Id, class KindX, class KindY, class S, class T>
double PairedOf(const XkCArr<S>& x, const XkCArr<T>& y) noexcept
{
    if constexpr (Id == CoVarId) {
        return XkCoVar<KindX, KindY>(x, y);
    } else if constexpr (Id == CorrelId) {
        return XkCorrel<KindX, KindY>(x, y);
    } else if constexpr (Id == PearsonId) {
        return XkPearson<KindX, KindY>(x, y);
    } else {
        static_assert(Id == RSqId);
        const double r = XkPearson<KindX, KindY>(x, y);
        return r * r;
    }
}

template <class Kind> using PairedStored = typename XkStatisticStored<Kind>::Type;

// Pops the second array's address, then the first's.
template <int Id, class KindX, class KindY> int32_t PairedOp(PairedContext& context)
{
    const auto* y = reinterpret_cast<const PairedStored<KindY>*>(context.pointerStack.Pop());
    const auto* x = reinterpret_cast<const PairedStored<KindX>*>(context.pointerStack.Pop());
    const uint32_t n = uint32_t(std::max(context.Operand<int32_t>(8), 0));
    context.realStack.Push(x && y ? PairedOf<Id, KindX, KindY>(XkCArr<PairedStored<KindX>> { x, n },
                                        XkCArr<PairedStored<KindY>> { y, n })
                                  : XkReal::NativeIndefinite);
    return c_PairedEntry;
}

// The four operations of one statistic: integer-integer, integer-real,
// real-integer, real-real.
struct PairedEntry
{
    int id;
    XkFunction::Operation ops[2][2];
};

template <int Id> constexpr PairedEntry PairedEntryOf()
{
    return { Id,
        { { PairedOp<Id, XkInteger, XkInteger>, PairedOp<Id, XkInteger, XkReal> },
            { PairedOp<Id, XkReal, XkInteger>, PairedOp<Id, XkReal, XkReal> } } };
}

const PairedEntry c_PairedEntries[] = { PairedEntryOf<CorrelId>(), PairedEntryOf<CoVarId>(),
    PairedEntryOf<PearsonId>(), PairedEntryOf<RSqId>() };

const PairedEntry& PairedEntryFor(int id)
{
    for (const PairedEntry& entry : c_PairedEntries) {
        if (entry.id == id)
            return entry;
    }
    return c_PairedEntries[0];
}

// The computed value of a call whose arrays are both constant.
template <int Id> double PairedFold(const XkValue& x, bool xReal, const XkValue& y, bool yReal, int32_t n)
{
    const void* a = n > 0 ? x->AddressCompact() : nullptr;
    const void* b = n > 0 ? y->AddressCompact() : nullptr;
    const uint32_t count = uint32_t(std::max(n, 0));
    const XkCArr<double> ra { static_cast<const double*>(a), count };
    const XkCArr<int> ia { static_cast<const int*>(a), count };
    const XkCArr<double> rb { static_cast<const double*>(b), count };
    const XkCArr<int> ib { static_cast<const int*>(b), count };
    if (xReal)
        return yReal ? PairedOf<Id, XkReal, XkReal>(ra, rb) : PairedOf<Id, XkReal, XkInteger>(ra, ib);
    return yReal ? PairedOf<Id, XkInteger, XkReal>(ia, rb) : PairedOf<Id, XkInteger, XkInteger>(ia, ib);
}

double PairedFoldFor(int id, const XkValue& x, bool xReal, const XkValue& y, bool yReal, int32_t n)
{
    switch (id) {
    case CoVarId:
        return PairedFold<CoVarId>(x, xReal, y, yReal, n);
    case CorrelId:
        return PairedFold<CorrelId>(x, xReal, y, yReal, n);
    case PearsonId:
        return PairedFold<PearsonId>(x, xReal, y, yReal, n);
    default:
        return PairedFold<RSqId>(x, xReal, y, yReal, n);
    }
}

// The unit of a real type in its normal form.
XkUnit NormalUnitOf(const XkType& type)
{
    const XkUnit unit = type.Unit();
    return unit.IsNull() ? unit : unit.AsNormal();
}

bool IsPlainIdentity(const XkUnit& unit)
{
    return unit.IsNull() || unit.IsNormalTermlessIdentity();
}

XkConstPtr<XkType> NativeRealType()
{
    return XkConstPtr<XkType>(XkRealType::NativeBase());
}

// Covariance: the product of the two units in their normal forms.
XkConstPtr<XkType> CoVarResultType(const XkType* x, const XkType* y)
{
    if (!x && !y)
        return NativeRealType();
    if (!x || !y) {
        const XkType& real = x ? *x : *y;
        return IsPlainIdentity(NormalUnitOf(real)) ? NativeRealType() : XkConstPtr<XkType>(&real);
    }
    const XkUnit product = NormalUnitOf(*x) * NormalUnitOf(*y);
    if (IsPlainIdentity(product))
        return NativeRealType();
    return XkConstPtr<XkType>(new XkRealType(
        product, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
}

// ---- Transforms ------------------------------------------------------------------------------

int32_t FisherOp(PairedContext& context)
{
    double& top = context.realStack.Top();
    top = XkFisher(top);
    return c_TransformEntry;
}

int32_t FisherInvOp(PairedContext& context)
{
    double& top = context.realStack.Top();
    top = XkFisherInv(top);
    return c_TransformEntry;
}

int32_t StandardizeOp(PairedContext& context)
{
    const double deviation = context.realStack.Pop();
    const double mean = context.realStack.Pop();
    double& x = context.realStack.Top();
    x = XkStandardize(x, mean, deviation);
    return c_TransformEntry;
}

int32_t ConfidenceOp(PairedContext& context)
{
    const int count = context.integerStack.Pop();
    const double deviation = context.realStack.Pop();
    double& alpha = context.realStack.Top();
    alpha = XkConficenceInterval(alpha, deviation, count);
    return c_TransformEntry;
}

struct HelpTopic
{
    int id;
    int topic;
};
constexpr HelpTopic c_PairedHelp[] = { { CorrelId, 10399 }, { CoVarId, 10398 }, { PearsonId, 10402 },
    { RSqId, 10403 }, { FisherId, 10400 }, { InvFisherId, 10401 }, { ConfidenceId, 10415 },
    { StandardizeId, 10416 } };

int PairedHelpTopic(int id)
{
    for (const HelpTopic& help : c_PairedHelp) {
        if (help.id == id)
            return help.topic;
    }
    return -1;
}

} // namespace

// ---- Values ----------------------------------------------------------------------------------

double XkFisher(double x) noexcept
{
    if (XkReal::IsEmptyCoded(x))
        return 0.0;
    return XkMoment::Settle(0.5 * std::log((1.0 + x) / (1.0 - x)));
}

double XkFisherInv(double y) noexcept
{
    if (XkReal::IsEmptyCoded(y))
        return -1.0;
    const double e = std::exp(2.0 * y);
    return XkMoment::Settle((e - 1.0) / (e + 1.0));
}

double XkStandardize(double x, double mean, double deviation) noexcept
{
    XkReal difference(x);
    difference -= XkReal(mean);
    // An empty deviation divides as 0.
    return double(XkReal::DivZ(difference, XkReal(deviation), XkReal::Default, XkReal::Zero));
}

double XkConficenceInterval(double alpha, double deviation, int count) noexcept
{
    if (XkReal::IsEmptyCoded(alpha))
        return XkReal::NativeEmpty;
    const bool positive = XkReal::IsGt(deviation, 0.0) == XkLogical::True
        && XkInteger::HardIsGt(count, 0) == XkLogical::True;
    if (!positive)
        return XkReal::NativeIndefinite;
    const double z = XkSpecial::Ndtri(alpha * 0.5);
    return XkMoment::Settle(-z * deviation / std::sqrt(XkElementDetail::CodeToReal(count)));
}

// ---- Paired statistics -----------------------------------------------------------------------

int XkModFun::PairedFun_Helper::HelpID() const
{
    return PairedHelpTopic(FunctionIdentifier());
}

XkFunction::Parameter XkModFun::PairedFun_Helper::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 2)
        return XkFunction::CompileFromNode(dims, definition, location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    parameters[1].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::PairedFun_Helper::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int id = FunctionIdentifier();
    Parameter& first = parameters[0];
    Parameter& second = parameters[1];
    const XkValue& x = first->ConstValue;
    const XkValue& y = second->ConstValue;
    if (x.IsNull() || x->DimensionCount() == 0)
        ThrowArrayExpected(first->Location);
    if (y.IsNull() || y->DimensionCount() == 0)
        ThrowArrayExpected(second->Location);
    if (!(*x->Dimensions() == *y->Dimensions()))
        ThrowDimensionMismatch(second->Location);
    const int xFamily = ArithFamily(first);
    const int yFamily = ArithFamily(second);
    if (xFamily != IntegerFamily && xFamily != RealFamily)
        ThrowRealOrIntegerExpected(first->Location);
    if (yFamily != IntegerFamily && yFamily != RealFamily)
        ThrowRealOrIntegerExpected(second->Location);
    const bool xReal = xFamily == RealFamily;
    const bool yReal = yFamily == RealFamily;

    XkConstPtr<XkType> type = NativeRealType();
    if (id == CoVarId)
        type = CoVarResultType(xReal ? &x->Type() : nullptr, yReal ? &y->Type() : nullptr);
    else if (id == RSqId)
        type = XkConstPtr<XkType>(Model()->SymbolTable().PercentType());

    const int32_t n = SumProductElementCount({ &x });
    // Constant arrays fold through the operation's template; otherwise
    // the prototype is indefinite.
    const bool constant = ArithAllConstant({ &first, &second });
    const double value = constant ? PairedFoldFor(id, x, xReal, y, yReal, n) : XkReal::NativeIndefinite;
    const XkSourceLocation span = ArithSpan(location, second);
    return ArithGenerate(span, { &first, &second }, type->CreateValueFromReal(value),
        PairedEntryFor(id).ops[xReal][yReal], 0, [n](ArithCodes& code) { code += n; });
}

// ---- Transforms ------------------------------------------------------------------------------

bool XkModFun::TransformFun_Helper::IsPrefix() const
{
    const int id = FunctionIdentifier();
    return id == FisherId || id == InvFisherId;
}

unsigned XkModFun::TransformFun_Helper::MinParCount() const
{
    return IsPrefix() ? 1 : 3;
}

int XkModFun::TransformFun_Helper::HelpID() const
{
    return PairedHelpTopic(FunctionIdentifier());
}

XkFunction::Parameter XkModFun::TransformFun_Helper::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int id = FunctionIdentifier();
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    switch (id) {
    case FisherId:
    case InvFisherId: {
        Parameter& x = parameters[0];
        x->HarmonizeAndVerifyRealUnityScalar(definition);
        const double value = id == FisherId ? XkFisher(ArithRealOf(x)) : XkFisherInv(ArithRealOf(x));
        return ArithGenerate(span, { &x }, ArithPlainReal(value), id == FisherId ? FisherOp : FisherInvOp, 0);
    }
    case StandardizeId: {
        Parameter& x = parameters[0];
        Parameter& mean = parameters[1];
        Parameter& deviation = parameters[2];
        x->HarmonizeAndVerifyRealScalar(definition);
        mean->HarmonizeAndVerifyRealScalar(definition);
        deviation->HarmonizeAndVerifyRealScalar(definition);
        const XkType& type = *x->TypeEx();
        mean->VerifyCompatible(type);
        deviation->VerifyCompatibleNormal(type);
        const double value = XkStandardize(ArithRealOf(x), ArithRealOf(mean), ArithRealOf(deviation));
        return ArithGenerate(span, { &x, &mean, &deviation }, ArithPlainReal(value), StandardizeOp, 0);
    }
    case ConfidenceId: {
        Parameter& alpha = parameters[0];
        Parameter& deviation = parameters[1];
        Parameter& count = parameters[2];
        alpha->HarmonizeAndVerifyRealUnityScalar(definition);
        deviation->HarmonizeAndVerifyRealNormalScalar(definition);
        count->HarmonizeAndVerifyIntegerScalar(definition);
        const double value
            = XkConficenceInterval(ArithRealOf(alpha), ArithRealOf(deviation), int(ArithIntegerOf(count)));
        const XkConstPtr<XkType> type(deviation->TypeEx());
        return ArithGenerate(
            span, { &alpha, &deviation, &count }, type->CreateValueFromReal(value), ConfidenceOp, 0);
    }
    default:
        ThrowInternalError(location, QStringLiteral("Invalid case %1").arg(id));
    }
}

void XkPairedOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (const PairedEntry& entry : c_PairedEntries) {
        for (const auto& row : entry.ops) {
            for (XkFunction::Operation op : row)
                Code::RegisterEntrySize(op, c_PairedEntry);
        }
    }
    for (XkFunction::Operation op : { FisherOp, FisherInvOp, StandardizeOp, ConfidenceOp })
        Code::RegisterEntrySize(op, c_TransformEntry);
}
