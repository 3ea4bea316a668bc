// The compile steps of "sum product", the two-array sums and "series sum",
// and the operation of "series sum".
#include "kernel/functions/math/XkSumArrayFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/functions/math/XkValueMatrix.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"

#include <QVector>
#include <cmath>

using namespace XkMathCompile;

namespace {
constexpr int32_t c_SeriessumEntry = 9;

struct SumPairRow
{
    int id;
    XkSumRules::PairTerm term;
    XkFunction::Operation integerOp;
    XkFunction::Operation realOp;
};

const SumPairRow c_SumPairRows[] = {
    { 71, XkSumRules::PairTerm::X2mY2, SumX2mY2Op<XkInteger>, SumX2mY2Op<XkReal> },
    { 72, XkSumRules::PairTerm::X2pY2, SumX2pY2Op<XkInteger>, SumX2pY2Op<XkReal> },
    { 73, XkSumRules::PairTerm::XmY2, SumXmY2Op<XkInteger>, SumXmY2Op<XkReal> },
};

const SumPairRow& SumPairRowOf(int id)
{
    for (const SumPairRow& row : c_SumPairRows) {
        if (row.id == id)
            return row;
    }
    XK_INVALID_CASE(QStringLiteral("SumXYBaseFun"));
}

const XkValue& SumArrayValue(const ArithParameter& p)
{
    return p->Value();
}

template <class Stored> QVector<const Stored*> SumArrayBlocks(const XkFunction::Parameters& parameters)
{
    QVector<const Stored*> blocks;
    for (const ArithParameter& p : parameters)
        blocks.append(static_cast<const Stored*>(SumArrayValue(p)->AddressCompact()));
    return blocks;
}

// The stored elements every operand holds: no operand is read past its
// own storage.
int32_t SumArrayCount(const XkFunction::Parameters& parameters)
{
    int32_t n = -1;
    for (const ArithParameter& p : parameters) {
        const XkValue& value = SumArrayValue(p);
        const int32_t stored = SumProductElementCount({ &value });
        n = n < 0 ? stored : std::min(n, stored);
    }
    return std::max(n, 0);
}

// The arguments' code, the operation and its inline operands; a constant
// when no argument depends on anything.
template <class Inline>
ArithParameter SumArrayNode(const XkSourceLocation& location, const XkFunction::Parameters& parameters,
    const XkValue& result, XkFunction::Operation operation, Inline inlineOperands)
{
    return ArithGenerateAll(location, parameters, result, operation, inlineOperands);
}

// A mixed result: no value is the mixed type's empty value; a computed
// call's prototype is a mixed value.
XkValue SumArrayMixedResult(const XkValue& fold, bool computed)
{
    if (fold.IsNull())
        return XkMixedType::EmptyValue();
    if (computed && fold->Type().Family() != MixedFamily)
        return XkMixedType::NativeBase()->CreateValue(fold);
    return fold;
}

// A real array in a unit compatible with the type's, but of another
// scale, becomes the array in the type's unit: the constant is scaled
// here, computed elements by the arithmetic's array-times-real operation.
void SumArrayScaleInto(ArithParameter& p, const XkType& type)
{
    const XkUnit from = ArithUnit(p);
    const XkUnit to = type.Unit();
    if (from.IsNull() || to.IsNull() || ArithIsPoint(p) || !from->Compatible(*to) || from->Scale() == to->Scale()
        || to->Scale() == 0)
        return;
    const double factor = from->Scale() / to->Scale();
    const XkValue& source = SumArrayValue(p);
    XkValue scaled = type.CreateValue(source->Dimensions());
    const int n = std::min(source->CompactElementCount(), scaled->CompactElementCount());
    const auto* in = static_cast<const XkReal*>(source->AddressCompact());
    auto* out = static_cast<XkReal*>(scaled->AddressCompact());
    for (int i = 0; i < n; ++i)
        out[i] = XkMatrixElement<XkReal>::Mul(in[i], XkReal(factor));
    if (p->IsConstant()) {
        p = ArithParameter(p->Location, scaled);
        p->MaterializeConstant();
        return;
    }
    XkPtr<ArithCodes> code(new ArithCodes);
    *code += p->Code();
    *code += LiteralValOp<XkReal>;
    *code += factor;
    *code += MulArrayScalarOp<XkReal, XkReal, XkReal>;
    *code += new ArithCodes::OwnedValueObject(XkValue(scaled->Clone()));
    p = ArithNodeWithCode(p->Location, ArithParameters { p }, scaled, code);
}

// A real scalar argument of "series sum": integers and errors promoted.
void SeriesRealArgument(ArithParameter& p)
{
    switch (ArithFamily(p)) {
    case IntegerFamily:
    case ErrorFamily:
        p->PromoteToRealScalar();
        break;
    case RealFamily:
        break;
    default:
        ThrowRealOrIntegerExpected(p->Location);
    }
}
} // namespace

// ---- "sum product" ------------------------------------------------------------------------

XkFunction::Parameter XkModFun::SumProductFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    for (Parameter& p : parameters)
        p.CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::SumProductFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    bool mixed = false;
    bool integers = true;
    for (const Parameter& p : parameters) {
        const int family = ArithFamily(p);
        switch (family) {
        case MixedFamily:
            mixed = true;
            integers = false;
            break;
        case RealFamily:
            p->VerifyNormalUnitArray();
            integers = false;
            break;
        case IntegerFamily:
            break;
        default:
            ThrowArgumentTypeUnsupported(p->Location, *this, family, &definition.Owner());
        }
    }
    const XkDimensions first = SumArrayValue(parameters[0])->Dimensions();
    for (int k = 1; k < parameters.size(); ++k) {
        if (!first->HasSameElements(*SumArrayValue(parameters[k])->Dimensions()))
            ThrowDimensionMismatch(parameters[k]->Location);
    }
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    const auto count = static_cast<unsigned char>(parameters.size());
    const bool constant = ArithAllConstant(parameters);

    if (mixed) {
        for (Parameter& p : parameters) {
            if (ArithFamily(p) != MixedFamily)
                p->PromoteToMixedArray();
        }
        const int32_t n = SumArrayCount(parameters);
        const QVector<const XkValue*> blocks = SumArrayBlocks<XkValue>(parameters);
        const XkValue fold
            = constant ? XkSumRules::SumOfProductsOfValues(blocks.constData(), count, n) : XkValue();
        return SumArrayNode(span, parameters, SumArrayMixedResult(fold, !constant), SumProductArrayOp<XkValue>,
            [count, n](ArithCodes& code) {
                code.Append(&count, 1);
                code += n;
            });
    }
    if (integers) {
        const int32_t n = SumArrayCount(parameters);
        const QVector<const int*> blocks = SumArrayBlocks<int>(parameters);
        const XkInteger fold = XkSumRules::SumOfProductsOfIntegers(blocks.constData(), count, n);
        return SumArrayNode(span, parameters, ArithPlainInteger(fold), SumProductArrayOp<XkInteger>,
            [count, n](ArithCodes& code) {
                code.Append(&count, 1);
                code += n;
            });
    }
    XkUnit unit = XkUnit::DefaultUnit();
    for (Parameter& p : parameters) {
        if (ArithFamily(p) == IntegerFamily)
            p->PromoteToRealArray();
        const XkUnit own = ArithUnit(p);
        if (!own.IsNull())
            unit = unit * own;
    }
    const int32_t n = SumArrayCount(parameters);
    const QVector<const double*> blocks = SumArrayBlocks<double>(parameters);
    const double fold = XkSumRules::SumOfProductsOfReals(blocks.constData(), count, n);
    return SumArrayNode(span, parameters, ArithRealTypeOf(unit)->CreateValueFromReal(XkReal(fold)),
        SumProductArrayOp<XkReal>, [count, n](ArithCodes& code) {
            code.Append(&count, 1);
            code += n;
        });
}

// ---- The two-array sums ----------------------------------------------------------------------

XkFunction::Parameter XkModFun::SumXYBaseFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    for (Parameter& p : parameters)
        p.CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::SumXYBaseFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& x = parameters[0];
    Parameter& y = parameters[1];
    for (const Parameter* p : { &x, &y }) {
        const int family = ArithFamily(*p);
        if (family != IntegerFamily && family != RealFamily)
            ThrowRealOrIntegerArrayExpected((*p)->Location);
    }
    const bool integers = ArithFamily(x) == IntegerFamily && ArithFamily(y) == IntegerFamily;
    XkConstPtr<XkType> type(XkIntegerType::NativeBase());
    if (!integers) {
        for (Parameter* p : { &x, &y }) {
            if (ArithFamily(*p) == IntegerFamily)
                (*p)->PromoteToRealArray();
        }
        type = SumArrayValue(x)->Type() ^ 2;
        // y harmonised to x's type (currencies and time bases converted),
        // then scaled into x's unit: km and m sum as lengths.
        SumArrayScaleInto(y, SumArrayValue(x)->Type());
        y->HarmonizeAndVerifyCompatibleArray(definition, SumArrayValue(x)->Type(), false, false, false);
    }
    y->VerifyCompatibleArray(SumArrayValue(x));
    const XkSourceLocation span = ArithSpan(location, y);
    const int32_t n = SumArrayCount(parameters);
    const XkValue& xs = SumArrayValue(x);
    const XkValue& ys = SumArrayValue(y);
    if (integers) {
        const XkInteger fold = Eval(static_cast<const XkInteger*>(xs->AddressCompact()),
            static_cast<const XkInteger*>(ys->AddressCompact()), n);
        return SumArrayNode(span, parameters, ArithPlainInteger(fold), IntegerOp(), [n](ArithCodes& code) { code += n; });
    }
    const XkReal fold
        = Eval(static_cast<const XkReal*>(xs->AddressCompact()), static_cast<const XkReal*>(ys->AddressCompact()), n);
    return SumArrayNode(span, parameters, type->CreateValueFromReal(fold), RealOp(), [n](ArithCodes& code) { code += n; });
}

XkFunction::Operation XkModFun::SumXYBaseFun::IntegerOp() const
{
    return SumPairRowOf(FunctionIdentifier()).integerOp;
}

XkFunction::Operation XkModFun::SumXYBaseFun::RealOp() const
{
    return SumPairRowOf(FunctionIdentifier()).realOp;
}

XkInteger XkModFun::SumXYBaseFun::Eval(const XkInteger* x, const XkInteger* y, int n) const
{
    return XkSumRules::SumOfPairsOfIntegers(SumPairRowOf(FunctionIdentifier()).term,
        reinterpret_cast<const int*>(x), reinterpret_cast<const int*>(y), n);
}

XkReal XkModFun::SumXYBaseFun::Eval(const XkReal* x, const XkReal* y, int n) const
{
    return XkSumRules::SumOfPairsOfReals(SumPairRowOf(FunctionIdentifier()).term,
        reinterpret_cast<const double*>(x), reinterpret_cast<const double*>(y), n);
}

// ---- "series sum" -----------------------------------------------------------------------------

double XkSumRules::SeriesSum(double x, XkInteger n, XkInteger m, const double* coefficients, int k) noexcept
{
    double sum = 0.0;
    XkInteger exponent = n;
    for (int i = 0; i < k; ++i) {
        const double e = double(XkReal(exponent));
        // A NaN exponent or base passes on (an empty one is skipped below).
        const double power = XkReal::IsNaN(x) ? x : XkReal::IsNaN(e) ? e : std::pow(x, e);
        const double a = coefficients[i];
        if (!XkReal::IsEmptyCoded(a) && !XkReal::IsEmptyCoded(power)) {
            const double term = a * power;
            sum = XkReal::IsNaN(term) || XkReal::IsNaN(sum) ? XkReal::NativeIndefinite : sum + term;
        }
        exponent = XkInteger::Add(exponent, m);
    }
    return XkReal::IsNaN(sum) ? XkReal::NativeIndefinite : sum;
}

XkFunction::Parameter XkModFun::SeriessumFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& x = parameters[0];
    if (ArithFamily(x) == MixedFamily)
        ThrowRealOrIntegerExpected(x->Location);
    SeriesRealArgument(x);
    x->VerifyUnity();
    for (int i = 1; i <= 2; ++i) {
        const int family = ArithFamily(parameters[i]);
        if (family == MixedFamily && i == 1)
            ThrowRealOrIntegerExpected(parameters[i]->Location);
        if (family != IntegerFamily)
            ThrowIntegerExpected(parameters[i]->Location);
    }
    Parameter& a1 = parameters[3];
    SeriesRealArgument(a1);
    a1->VerifyNormalUnit();
    const XkConstPtr<XkType> type(a1->TypeEx());
    for (int i = 4; i < parameters.size(); ++i) {
        SeriesRealArgument(parameters[i]);
        parameters[i]->HarmonizeAndVerifyCompatible(definition, *type, false, false, false);
    }
    const int k = int(parameters.size()) - 3;
    QVector<double> coefficients;
    for (int i = 3; i < parameters.size(); ++i)
        coefficients.append(double(ArithRealOf(parameters[i])));
    const double sum = XkSumRules::SeriesSum(double(ArithRealOf(x)), ArithIntegerOf(parameters[1]),
        ArithIntegerOf(parameters[2]), coefficients.constData(), k);
    const auto count = static_cast<unsigned char>(k);
    return SumArrayNode(ArithSpan(location, parameters.back()), parameters, type->CreateValueFromReal(XkReal(sum)),
        SeriessumOp, [count](ArithCodes& code) { code.Append(&count, 1); });
}

int32_t SeriessumOp(XkFunction::RuntimeContext& context)
{
    const int k = static_cast<unsigned char>(context.code[8]);
    const double* coefficients = context.realStack.PopBlock(k);
    const int* exponents = context.integerStack.PopBlock(2);
    double& x = context.realStack.Top();
    // The coefficients stay readable above the top until the next push.
    x = XkSumRules::SeriesSum(x, XkInteger(exponents[0]), XkInteger(exponents[1]), coefficients, k);
    return c_SeriessumEntry;
}

void XkSumArrayOpsRegisterEntries()
{
    XkFunction::OpCodes::RegisterEntrySize(SeriessumOp, c_SeriessumEntry);
}
