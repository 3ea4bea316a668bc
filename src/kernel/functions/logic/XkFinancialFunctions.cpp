// The financial functions: element functions, compile steps and run-time
// operations.
#include "kernel/functions/logic/XkFinancialFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/logic/XkAnnuity.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"
#include "kernel/values/XkDimension.h"

#include <cmath>
#include <limits>

namespace {

constexpr double c_FinanceInfinity = std::numeric_limits<double>::infinity();
constexpr const char* c_FinanceNoRate = "No rate solves the equation; the result is indefinite.";

// The validity of an element function's arguments: every real finite, every
// count above 0, the flag true or false, and the function's own conditions.
class FinanceArguments
{
public:
    FinanceArguments& Real(XkReal x)
    {
        m_Empty = m_Empty || XkReal::IsEmptyCoded(x);
        m_Valid = m_Valid && !XkReal::IsAbnormal(x);
        return *this;
    }
    FinanceArguments& Count(XkInteger n)
    {
        m_Empty = m_Empty || int(n) == XkElementCode::Empty;
        return Holds(XkInteger::HardIsGt(int(n), 0));
    }
    FinanceArguments& Flag(XkLogical flag)
    {
        m_Empty = m_Empty || int(flag) == XkElementCode::Empty;
        m_Valid = m_Valid && flag.IsBoolean();
        return *this;
    }
    FinanceArguments& Holds(XkLogical relation)
    {
        m_Valid = m_Valid && int(relation) == int(XkLogical::True);
        return *this;
    }
    bool Valid() const { return m_Valid; }
    XkReal Failure() const { return XkReal(m_Empty ? XkReal::NativeEmpty : XkReal::NativeIndefinite); }

private:
    bool m_Empty = false;
    bool m_Valid = true;
};

// A count as a number of periods: plus infinity stays infinite.
double FinancePeriods(XkInteger n)
{
    return int(n) == XkElementCode::PlusInfinity ? c_FinanceInfinity : double(int(n));
}

// A calculation that is no number is indefinite.
XkReal FinanceResult(double x)
{
    return XkReal(XkReal::IsNaN(x) ? XkReal::NativeIndefinite : x);
}

// The real addition: an empty operand yields the other, a NaN sum is
// indefinite.
double FinanceAdd(double sum, double x)
{
    if (XkReal::IsEmptyCoded(x))
        return sum;
    const double result = sum + x;
    return XkReal::IsNaN(result) ? XkReal::NativeIndefinite : result;
}

} // namespace

// ---- Element functions -----------------------------------------------------------------------

XkReal XkFinance::Pmt(XkReal rate, XkInteger nper, XkReal pv, XkReal fv, XkLogical atStart)
{
    FinanceArguments check;
    check.Real(rate).Count(nper).Real(pv).Real(fv).Flag(atStart);
    if (!check.Valid())
        return check.Failure();
    return FinanceResult(XkAnnuity::Payment(rate, FinancePeriods(nper), pv, fv, atStart == XkLogical::True));
}

XkReal XkFinance::PV(XkReal rate, XkInteger nper, XkReal pmt, XkReal fv, XkLogical atStart)
{
    FinanceArguments check;
    check.Real(rate).Count(nper).Real(pmt).Real(fv).Flag(atStart);
    if (!check.Valid())
        return check.Failure();
    return FinanceResult(XkAnnuity::PresentValue(rate, FinancePeriods(nper), pmt, fv, atStart == XkLogical::True));
}

XkReal XkFinance::FV(XkReal rate, XkInteger nper, XkReal pmt, XkReal pv, XkLogical atStart)
{
    FinanceArguments check;
    check.Real(rate).Count(nper).Real(pmt).Real(pv).Flag(atStart);
    if (!check.Valid())
        return check.Failure();
    return FinanceResult(XkAnnuity::FutureValue(rate, FinancePeriods(nper), pmt, pv, atStart == XkLogical::True));
}

XkReal XkFinance::NPer(XkReal rate, XkReal pmt, XkReal pv, XkReal fv, XkLogical atStart)
{
    FinanceArguments check;
    check.Real(rate).Real(pmt).Real(pv).Real(fv).Flag(atStart);
    if (!check.Valid())
        return check.Failure();
    return FinanceResult(XkAnnuity::NumberOfPeriods(rate, pmt, pv, fv, atStart == XkLogical::True));
}

XkReal XkFinance::Rate(XkInteger nper, XkReal pmt, XkReal pv, XkReal fv, XkLogical atStart, XkReal guess, bool* noRate)
{
    FinanceArguments check;
    check.Count(nper).Real(pmt).Real(pv).Real(fv).Flag(atStart).Real(guess);
    if (!check.Valid())
        return check.Failure();
    // The iteration always starts at rate 0: the guess is checked, not used.
    const double rate = XkAnnuity::InterestRate(FinancePeriods(nper), pmt, pv, fv, atStart == XkLogical::True);
    if (XkReal::IsNaN(rate) && noRate)
        *noRate = true;
    return FinanceResult(rate);
}

namespace {
// ipmt and ppmt: period per of nper.
bool FinancePeriodValid(FinanceArguments& check, XkReal rate, XkInteger per, XkInteger nper, XkReal pv, XkReal fv,
    XkLogical atStart)
{
    check.Real(rate).Count(per).Count(nper).Real(pv).Real(fv).Flag(atStart);
    check.Holds(XkInteger::HardIsLtEq(int(per), int(nper)));
    return check.Valid();
}

// The sums over the periods startper to endper: the principal part when
// principal, else the interest part.
XkReal FinanceCumulative(XkReal rate, XkInteger nper, XkReal pv, XkInteger startPer, XkInteger endPer,
    XkLogical atStart, bool principal)
{
    FinanceArguments check;
    check.Real(rate).Count(nper).Real(pv).Count(startPer).Count(endPer).Flag(atStart);
    check.Holds(XkInteger::HardIsLtEq(int(startPer), int(endPer)));
    check.Holds(XkInteger::HardIsLtEq(int(endPer), int(nper)));
    if (!check.Valid())
        return check.Failure();
    const bool start = atStart == XkLogical::True;
    const int t = start ? 1 : 0;
    const double periods = FinancePeriods(nper);
    const double payment = XkAnnuity::Payment(rate, periods, pv, 0, start);
    const int first = int(startPer) - 1 - t;
    const int last = int(endPer) - t;
    const auto grown = [&](int k) { return XkAnnuity::FutureValue(rate, k, payment, pv, start); };
    double sum = principal ? grown(last) - grown(first)
                           : (int(endPer) - int(startPer) + 1) * payment - (grown(first) - grown(last));
    if (first == -1)
        sum -= XkAnnuity::InterestPayment(rate, 1, periods, pv, 0, true);
    return FinanceResult(sum);
}
} // namespace

XkReal XkFinance::IPmt(XkReal rate, XkInteger per, XkInteger nper, XkReal pv, XkReal fv, XkLogical atStart)
{
    FinanceArguments check;
    if (!FinancePeriodValid(check, rate, per, nper, pv, fv, atStart))
        return check.Failure();
    const bool start = atStart == XkLogical::True;
    // Paid at the start of the first period, the payment bears no interest.
    if (start && int(per) == 1)
        return XkReal(0.0);
    return FinanceResult(XkAnnuity::InterestPayment(rate, int(per), FinancePeriods(nper), pv, fv, start));
}

XkReal XkFinance::PPmt(XkReal rate, XkInteger per, XkInteger nper, XkReal pv, XkReal fv, XkLogical atStart)
{
    FinanceArguments check;
    if (!FinancePeriodValid(check, rate, per, nper, pv, fv, atStart))
        return check.Failure();
    const bool start = atStart == XkLogical::True;
    const double periods = FinancePeriods(nper);
    double principal = XkAnnuity::PrincipalPayment(rate, int(per), periods, pv, fv, start);
    if (start && int(per) == 1)
        principal += XkAnnuity::InterestPayment(rate, 1, periods, pv, fv, true);
    return FinanceResult(principal);
}

XkReal XkFinance::CumIPmt(
    XkReal rate, XkInteger nper, XkReal pv, XkInteger startPer, XkInteger endPer, XkLogical atStart)
{
    return FinanceCumulative(rate, nper, pv, startPer, endPer, atStart, false);
}

XkReal XkFinance::CumPrinc(
    XkReal rate, XkInteger nper, XkReal pv, XkInteger startPer, XkInteger endPer, XkLogical atStart)
{
    return FinanceCumulative(rate, nper, pv, startPer, endPer, atStart, true);
}

XkReal XkFinance::NPVPeriods(XkReal rate, const double* values, int count)
{
    if (XkReal::IsAbnormal(rate))
        return rate;
    if (!values && count > 0)
        return XkReal(XkReal::NativeIndefinite);
    const double discount = 1 / (1 + double(rate));
    double factor = 1;
    double sum = 0;
    for (int k = 0; k < count; ++k, factor *= discount)
        sum = FinanceAdd(sum, XkReal::IsEmptyCoded(values[k]) ? values[k] : values[k] * factor);
    return XkReal(sum);
}

XkReal XkFinance::NPVDimension(XkReal rate, const double* values, const XkDimension& dimension, double periodLength)
{
    if (XkReal::IsAbnormal(rate))
        return rate;
    XkDimension::KeyIterator key = dimension.FirstKey(false);
    if (key.AtEnd())
        return XkReal(0.0);
    if (!values)
        return XkReal(XkReal::NativeIndefinite);
    const double first = key.Real();
    double sum = XkReal::IsEmptyCoded(values[0]) ? 0.0 : values[0];
    const double growth = 1 + double(rate);
    int k = 1;
    for (++key; !key.AtEnd(); ++key, ++k) {
        const double v = values[k];
        if (XkReal::IsEmptyCoded(v))
            continue;
        const double elapsed = (key.Real() - first) / periodLength;
        double factor = 1;
        if (elapsed == c_FinanceInfinity && growth < 0)
            factor = XkReal::NativeIndefinite;
        else if (!XkReal::IsEmptyCoded(elapsed))
            factor = std::pow(growth, elapsed);
        sum = FinanceAdd(sum, v / factor);
    }
    return XkReal(sum);
}

XkReal XkFinance::IRR(const double* values, int count, XkReal guess, bool* noRate)
{
    if (!values && count > 0)
        return XkReal(XkReal::NativeIndefinite);
    FinanceArguments check;
    check.Real(guess);
    for (int k = 0; k < count; ++k)
        check.Real(XkReal(values[k]));
    if (!check.Valid())
        return check.Failure();
    const double rate = XkCashFlow::InternalRateOfReturn(values, count, guess);
    if (XkReal::IsNaN(rate) && noRate)
        *noRate = true;
    return FinanceResult(rate);
}

// ---- Compile steps -----------------------------------------------------------------------------

namespace {

using FinanceKind = XkModFun::AnnuityFunBase::Kind;

// The arguments of an annuity function in written order ('r' a rate or
// guess: a plain real; 'n' a count; 'm' money, whose type the others and
// the result take; 'a' as money; 'l' atstart, a logical), the order in which
// they are checked, and the operation.
struct FinanceShape
{
    const char* kinds;
    const char* order;
    unsigned minimum;
    XkFunction::Operation operation;
};

const FinanceShape& FinanceShapeOf(FinanceKind kind)
{
    static const FinanceShape shapes[] = {
        { "rnmal", "01234", 4, PmtOp },
        { "rnmal", "01234", 4, PVOp },
        { "rnmal", "01234", 4, FVOp },
        { "rmaal", "01234", 4, NPerOp },
        { "nmaalr", "102345", 4, RateOp },
        { "rnnmal", "012345", 5, IPmtOp },
        { "rnnmal", "012345", 5, PPmtOp },
        { "rnmnnl", "013425", 5, CumIPmtOp },
        { "rnmnnl", "013425", 5, CumPrincOp },
    };
    return shapes[kind];
}

XkReal FinanceRealAt(const XkFunction::Parameters& parameters, int index, double omitted)
{
    if (index >= parameters.size())
        return XkReal(omitted);
    XkReal x;
    parameters.ValueAt(index, x);
    return x;
}

XkInteger FinanceIntegerAt(const XkFunction::Parameters& parameters, int index)
{
    XkInteger n;
    parameters.ValueAt(index, n);
    return n;
}

XkLogical FinanceFlagAt(const XkFunction::Parameters& parameters, int index)
{
    if (index >= parameters.size())
        return XkLogical::False;
    XkLogical flag;
    parameters.ValueAt(index, flag);
    return flag;
}

XkReal FinanceFold(FinanceKind kind, const XkFunction::Parameters& p, bool& noRate)
{
    using namespace XkFinance;
    switch (kind) {
    case FinanceKind::PmtKind:
        return Pmt(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceRealAt(p, 2, 0), FinanceRealAt(p, 3, 0),
            FinanceFlagAt(p, 4));
    case FinanceKind::PVKind:
        return PV(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceRealAt(p, 2, 0), FinanceRealAt(p, 3, 0),
            FinanceFlagAt(p, 4));
    case FinanceKind::FVKind:
        return FV(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceRealAt(p, 2, 0), FinanceRealAt(p, 3, 0),
            FinanceFlagAt(p, 4));
    case FinanceKind::NPerKind:
        return NPer(FinanceRealAt(p, 0, 0), FinanceRealAt(p, 1, 0), FinanceRealAt(p, 2, 0), FinanceRealAt(p, 3, 0),
            FinanceFlagAt(p, 4));
    case FinanceKind::RateKind:
        return Rate(FinanceIntegerAt(p, 0), FinanceRealAt(p, 1, 0), FinanceRealAt(p, 2, 0), FinanceRealAt(p, 3, 0),
            FinanceFlagAt(p, 4), FinanceRealAt(p, 5, 0), &noRate);
    case FinanceKind::IPmtKind:
        return IPmt(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceIntegerAt(p, 2), FinanceRealAt(p, 3, 0),
            FinanceRealAt(p, 4, 0), FinanceFlagAt(p, 5));
    case FinanceKind::PPmtKind:
        return PPmt(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceIntegerAt(p, 2), FinanceRealAt(p, 3, 0),
            FinanceRealAt(p, 4, 0), FinanceFlagAt(p, 5));
    case FinanceKind::CumIPmtKind:
        return CumIPmt(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceRealAt(p, 2, 0), FinanceIntegerAt(p, 3),
            FinanceIntegerAt(p, 4), FinanceFlagAt(p, 5));
    case FinanceKind::CumPrincKind:
        return CumPrinc(FinanceRealAt(p, 0, 0), FinanceIntegerAt(p, 1), FinanceRealAt(p, 2, 0),
            FinanceIntegerAt(p, 3), FinanceIntegerAt(p, 4), FinanceFlagAt(p, 5));
    }
    XK_INVALID_CASE(QStringLiteral("Compile"));
}

// A constant call that finds no rate says so, as its computed form does.
void FinanceWarnNoRate(XkDefinition& definition, bool noRate)
{
    if (noRate)
        definition.AddRuntimeWarningErrorInfo(XkCompilerTr(c_FinanceNoRate), 0);
}

void FinanceWarnNoRate(XkFunction::RuntimeContext& context, bool noRate)
{
    if (noRate && context.definition)
        context.definition->AddRuntimeWarningErrorInfo(XkCompilerTr(c_FinanceNoRate), context.step);
}

// The cash flows: a real array, an integer one promoted.
void FinanceVerifyFlows(XkFunction::Parameter& flows)
{
    const XkValue value = flows->ValueEx();
    const int family = XkMathCompile::ArithFamily(flows);
    if (value.IsNull() || value->DimensionCount() == 0 || (family != RealFamily && family != IntegerFamily))
        ThrowRealOrIntegerArrayExpected(flows->Location);
    if (family == IntegerFamily)
        flows->PromoteToReal();
}

const double* FinanceFlowsOf(const XkFunction::Parameter& flows)
{
    const XkValue& value = flows->ConstValue;
    return value.IsNull() ? nullptr : static_cast<const double*>(value->AddressCompact());
}

// The result of a call: a constant when every argument is one, else the
// arguments' code, the pushes of omitted arguments and the operation.
template <class Append>
XkFunction::Parameter FinanceResult(const XkSourceLocation& location, const XkFunction::Parameters& parameters,
    const XkValue& result, Append append)
{
    if (parameters.Constant())
        return XkFunction::Parameter(location, result);
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (const XkFunction::Parameter& argument : parameters)
        *code += argument->Code();
    append(*code);
    XkFunction::Parameter node(location, result);
    node->PropertyBits = 0;
    for (const XkFunction::Parameter& argument : parameters) {
        node->PropertyBits |= argument->PropertyBits;
        node->SourceChunks.unite(argument->SourceChunks);
    }
    node.SetCode(code);
    return node;
}

} // namespace

unsigned XkModFun::AnnuityFunBase::MinParCount() const
{
    return FinanceShapeOf(Which()).minimum;
}

unsigned XkModFun::AnnuityFunBase::MaxParCount() const
{
    return unsigned(qstrlen(FinanceShapeOf(Which()).kinds));
}

XkFunction::Parameter XkModFun::AnnuityFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const FinanceShape& shape = FinanceShapeOf(Which());
    XkConstPtr<XkType> money;
    for (const char* at = shape.order; *at; ++at) {
        const int index = *at - '0';
        if (index >= parameters.size())
            continue;
        Parameter& argument = parameters[index];
        switch (shape.kinds[index]) {
        case 'r':
            argument->HarmonizeAndVerifyRealUnityScalar(definition);
            break;
        case 'n':
            argument->HarmonizeAndVerifyIntegerScalar(definition);
            break;
        case 'm':
            argument->HarmonizeAndVerifyRealNormalScalar(definition);
            money = argument->TypeEx();
            break;
        case 'a':
            argument->HarmonizeAndVerifyCompatibleScalar(definition, *money, false, false, true);
            break;
        case 'l':
            argument->HarmonizeAndVerifyLogicalScalar(definition);
            break;
        default:
            XK_INVALID_CASE(QStringLiteral("Compile"));
        }
    }
    bool noRate = false;
    const XkReal result = FinanceFold(Which(), parameters, noRate);
    const XkType* type = Which() == RateKind ? Model()->SymbolTable().PercentType()
        : Which() == NPerKind                 ? XkRealType::NativeBase()
                                              : money.Get();
    if (parameters.Constant())
        FinanceWarnNoRate(definition, noRate);
    const int count = int(parameters.size());
    const int total = int(qstrlen(shape.kinds));
    return FinanceResult(location, parameters, type->CreateValueFromReal(result), [&](OpCodes& code) {
        // atstart false, then the guess of rate 0.
        for (int index = count; index < total; ++index) {
            if (shape.kinds[index] == 'l') {
                code += LiteralValOp<XkLogical>;
                code += int32_t(XkLogical::False);
            } else {
                code += LiteralValOp<XkReal>;
                code += 0.0;
            }
        }
        code += shape.operation;
    });
}

XkFunction::Parameter XkModFun::NPVFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() != 2)
        parameters.size() > 2 ? ThrowTooManyParameters(location) : ThrowTooFewParameters(location);
    parameters[0].CompileScalar(dims, definition, true);
    parameters[1].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::NPVFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->HarmonizeAndVerifyRealUnityScalar(definition);
    Parameter& flows = parameters[1];
    FinanceVerifyFlows(flows);
    const XkValue values = flows->Value();
    const XkType& type = values->Type();
    XkReal rate;
    parameters.ValueAt(0, rate);

    // Flows over time: the first dimension measured in seconds or months.
    const XkDimension& first = *values->Dimension(0);
    const XkUnit unit = first.Type().Unit();
    double periodLength = 0;
    if (!unit.IsNull() && unit->GetFactors().Compatible(XkUnit::c_SecondId))
        periodLength = 365 * XkTime::c_DaySpan;
    else if (!unit.IsNull() && unit->GetFactors().Compatible(XkUnit::c_MonthId))
        periodLength = 12;
    if (periodLength > 0) {
        const XkReal result = XkFinance::NPVDimension(rate, FinanceFlowsOf(flows), first, periodLength);
        return FinanceResult(location, parameters, type.CreateValueFromReal(result), [&](OpCodes& code) {
            // The entry points into the dimensions its owned object keeps.
            auto* owned = new OpCodes::OwnedDimensionsObject(values->Dimensions());
            code += NPVDimOp;
            code += periodLength;
            code.AddPointer(&owned->Dimensions()->At(0));
            code += owned;
        });
    }
    const int count = values->CompactElementCount();
    const XkReal result = XkFinance::NPVPeriods(rate, FinanceFlowsOf(flows), count);
    return FinanceResult(location, parameters, type.CreateValueFromReal(result), [&](OpCodes& code) {
        code += NPVPeriodOp;
        code += int32_t(count);
    });
}

XkFunction::Parameter XkModFun::IRRFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    if (parameters.size() < 1 || parameters.size() > 2)
        parameters.size() > 2 ? ThrowTooManyParameters(location) : ThrowTooFewParameters(location);
    parameters[0].CompileArray(dims, definition, true);
    if (parameters.size() > 1)
        parameters[1].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::IRRFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& flows = parameters[0];
    FinanceVerifyFlows(flows);
    constexpr double c_DefaultGuess = 0.01;
    XkReal guess(c_DefaultGuess);
    if (parameters.size() > 1) {
        parameters[1]->HarmonizeAndVerifyRealUnityScalar(definition);
        parameters.ValueAt(1, guess);
    }
    const int count = flows->Value()->CompactElementCount();
    bool noRate = false;
    const XkReal result = XkFinance::IRR(FinanceFlowsOf(flows), count, guess, &noRate);
    if (parameters.Constant())
        FinanceWarnNoRate(definition, noRate);
    const XkType& percent = *Model()->SymbolTable().PercentType();
    const bool omitted = parameters.size() == 1;
    return FinanceResult(location, parameters, percent.CreateValueFromReal(result), [&](OpCodes& code) {
        if (omitted) {
            code += LiteralValOp<XkReal>;
            code += c_DefaultGuess;
        }
        code += IRRPeriodOp;
        code += int32_t(count);
    });
}

// ---- Typed operations ----------------------------------------------------------------------

namespace {

XkReal FinancePopReal(XkFunction::RuntimeContext& context)
{
    return XkReal(context.realStack.Pop());
}

XkInteger FinancePopInteger(XkFunction::RuntimeContext& context)
{
    return XkInteger(context.integerStack.Pop());
}

XkLogical FinancePopFlag(XkFunction::RuntimeContext& context)
{
    return XkLogical(context.integerStack.Pop());
}

// pmt, pv and fv pop atstart, two reals, the count and the rate.
template <XkReal (*Rule)(XkReal, XkInteger, XkReal, XkReal, XkLogical)>
int32_t FinanceAnnuityOp(XkFunction::RuntimeContext& context)
{
    const XkLogical atStart = FinancePopFlag(context);
    const XkReal second = FinancePopReal(context);
    const XkReal first = FinancePopReal(context);
    const XkInteger nper = FinancePopInteger(context);
    const XkReal rate = FinancePopReal(context);
    context.realStack.Push(Rule(rate, nper, first, second, atStart));
    return 8;
}

template <XkReal (*Rule)(XkReal, XkInteger, XkInteger, XkReal, XkReal, XkLogical)>
int32_t FinancePeriodOp(XkFunction::RuntimeContext& context)
{
    const XkLogical atStart = FinancePopFlag(context);
    const XkReal fv = FinancePopReal(context);
    const XkReal pv = FinancePopReal(context);
    const XkInteger nper = FinancePopInteger(context);
    const XkInteger per = FinancePopInteger(context);
    const XkReal rate = FinancePopReal(context);
    context.realStack.Push(Rule(rate, per, nper, pv, fv, atStart));
    return 8;
}

template <XkReal (*Rule)(XkReal, XkInteger, XkReal, XkInteger, XkInteger, XkLogical)>
int32_t FinanceCumulativeOp(XkFunction::RuntimeContext& context)
{
    const XkLogical atStart = FinancePopFlag(context);
    const XkInteger endPer = FinancePopInteger(context);
    const XkInteger startPer = FinancePopInteger(context);
    const XkReal pv = FinancePopReal(context);
    const XkInteger nper = FinancePopInteger(context);
    const XkReal rate = FinancePopReal(context);
    context.realStack.Push(Rule(rate, nper, pv, startPer, endPer, atStart));
    return 8;
}

const double* FinancePopFlows(XkFunction::RuntimeContext& context)
{
    return reinterpret_cast<const double*>(context.pointerStack.Pop());
}

} // namespace

int32_t PmtOp(XkFunction::RuntimeContext& context)
{
    return FinanceAnnuityOp<XkFinance::Pmt>(context);
}

int32_t PVOp(XkFunction::RuntimeContext& context)
{
    return FinanceAnnuityOp<XkFinance::PV>(context);
}

int32_t FVOp(XkFunction::RuntimeContext& context)
{
    return FinanceAnnuityOp<XkFinance::FV>(context);
}

int32_t NPerOp(XkFunction::RuntimeContext& context)
{
    const XkLogical atStart = FinancePopFlag(context);
    const XkReal fv = FinancePopReal(context);
    const XkReal pv = FinancePopReal(context);
    const XkReal pmt = FinancePopReal(context);
    const XkReal rate = FinancePopReal(context);
    context.realStack.Push(XkFinance::NPer(rate, pmt, pv, fv, atStart));
    return 8;
}

int32_t RateOp(XkFunction::RuntimeContext& context)
{
    const XkReal guess = FinancePopReal(context);
    const XkLogical atStart = FinancePopFlag(context);
    const XkReal fv = FinancePopReal(context);
    const XkReal pv = FinancePopReal(context);
    const XkReal pmt = FinancePopReal(context);
    const XkInteger nper = FinancePopInteger(context);
    bool noRate = false;
    context.realStack.Push(XkFinance::Rate(nper, pmt, pv, fv, atStart, guess, &noRate));
    FinanceWarnNoRate(context, noRate);
    return 8;
}

int32_t IPmtOp(XkFunction::RuntimeContext& context)
{
    return FinancePeriodOp<XkFinance::IPmt>(context);
}

int32_t PPmtOp(XkFunction::RuntimeContext& context)
{
    return FinancePeriodOp<XkFinance::PPmt>(context);
}

int32_t CumIPmtOp(XkFunction::RuntimeContext& context)
{
    return FinanceCumulativeOp<XkFinance::CumIPmt>(context);
}

int32_t CumPrincOp(XkFunction::RuntimeContext& context)
{
    return FinanceCumulativeOp<XkFinance::CumPrinc>(context);
}

int32_t NPVDimOp(XkFunction::RuntimeContext& context)
{
    const double* flows = FinancePopFlows(context);
    const XkReal rate = FinancePopReal(context);
    const double periodLength = context.Operand<double>(8);
    const XkDimension& dimension = *context.Operand<const XkDimension*>(16);
    context.realStack.Push(XkFinance::NPVDimension(rate, flows, dimension, periodLength));
    return 24 + XkFunction::OpCodes::c_OwnedEntrySize;
}

int32_t NPVPeriodOp(XkFunction::RuntimeContext& context)
{
    const double* flows = FinancePopFlows(context);
    const XkReal rate = FinancePopReal(context);
    context.realStack.Push(XkFinance::NPVPeriods(rate, flows, context.Operand<int32_t>(8)));
    return 12;
}

int32_t IRRPeriodOp(XkFunction::RuntimeContext& context)
{
    const XkReal guess = FinancePopReal(context);
    const double* flows = FinancePopFlows(context);
    bool noRate = false;
    context.realStack.Push(XkFinance::IRR(flows, context.Operand<int32_t>(8), guess, &noRate));
    FinanceWarnNoRate(context, noRate);
    return 12;
}
