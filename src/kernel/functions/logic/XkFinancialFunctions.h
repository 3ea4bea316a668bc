// The financial functions of the expression language: net present value and
// internal rate of return of a series of cash flows, and the annuity
// functions (present and future value, payment, number of periods, rate,
// the interest and principal parts of a payment and their sums over
// periods). The element functions turn the expression language's special
// values into a result and hand valid plain numbers to XkAnnuity and
// XkCashFlow; folding and the run-time operations share them.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

class XkDimension;

// ---- Element functions ---------------------------------------------------------------------
// Valid arguments (every real finite, every count above 0, atStart true or
// false, and the function's own conditions) give the calculation's result;
// otherwise the result is empty when an argument is empty and indefinite
// else. A count of plus infinity counts as infinitely many periods. noRate,
// where given, is set when a valid call finds no rate (the iteration does
// not settle, or irr's flows lack inflows or outflows): the result is then
// indefinite.
namespace XkFinance {
XkReal Pmt(XkReal rate, XkInteger nper, XkReal pv, XkReal fv, XkLogical atStart);
XkReal PV(XkReal rate, XkInteger nper, XkReal pmt, XkReal fv, XkLogical atStart);
XkReal FV(XkReal rate, XkInteger nper, XkReal pmt, XkReal pv, XkLogical atStart);
XkReal NPer(XkReal rate, XkReal pmt, XkReal pv, XkReal fv, XkLogical atStart);
XkReal Rate(XkInteger nper, XkReal pmt, XkReal pv, XkReal fv, XkLogical atStart, XkReal guess, bool* noRate);
XkReal IPmt(XkReal rate, XkInteger per, XkInteger nper, XkReal pv, XkReal fv, XkLogical atStart);
XkReal PPmt(XkReal rate, XkInteger per, XkInteger nper, XkReal pv, XkReal fv, XkLogical atStart);
XkReal CumIPmt(XkReal rate, XkInteger nper, XkReal pv, XkInteger startPer, XkInteger endPer, XkLogical atStart);
XkReal CumPrinc(XkReal rate, XkInteger nper, XkReal pv, XkInteger startPer, XkInteger endPer, XkLogical atStart);
// The values of successive periods, the first undiscounted; empty values
// are skipped but keep their positions.
XkReal NPVPeriods(XkReal rate, const double* values, int count);
// One value per key of the dimension, discounted by the time since the
// first key in periods of the given length.
XkReal NPVDimension(XkReal rate, const double* values, const XkDimension& dimension, double periodLength);
// An empty flow gives empty, another special flow indefinite.
XkReal IRR(const double* values, int count, XkReal guess, bool* noRate);
} // namespace XkFinance

namespace XkModFun {

// The nine annuity functions share one compile step, driven by the kinds
// of their arguments.
class AnnuityFunBase : public XkBuiltInFunction
{
public:
    enum Kind
    {
        PmtKind,
        PVKind,
        FVKind,
        NPerKind,
        RateKind,
        IPmtKind,
        PPmtKind,
        CumIPmtKind,
        CumPrincKind,
    };

    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override;
    unsigned MaxParCount() const override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual Kind Which() const = 0;
};

template <int Id, AnnuityFunBase::Kind K, int Help> class AnnuityFun : public AnnuityFunBase
{
public:
    explicit AnnuityFun(XkModel& model)
        : AnnuityFunBase(model, Id)
    { }
    int HelpID() const override { return Help; }
    Kind Which() const override { return K; }
};

using PmtFun = AnnuityFun<183, AnnuityFunBase::PmtKind, 10137>;
using PVFun = AnnuityFun<185, AnnuityFunBase::PVKind, 10138>;
using FVFun = AnnuityFun<180, AnnuityFunBase::FVKind, 10139>;
using NPerFun = AnnuityFun<182, AnnuityFunBase::NPerKind, 10141>;
using RateFun = AnnuityFun<186, AnnuityFunBase::RateKind, 10140>;
using IPmtFun = AnnuityFun<181, AnnuityFunBase::IPmtKind, 10142>;
using PPmtFun = AnnuityFun<184, AnnuityFunBase::PPmtKind, 10144>;
using CumIPmtFun = AnnuityFun<178, AnnuityFunBase::CumIPmtKind, 10143>;
using CumPrincFun = AnnuityFun<179, AnnuityFunBase::CumPrincKind, 10145>;

// npv(rate, pmts): over periods, or over the keys of the flows' first
// dimension when it is measured in time (a rate per year).
class NPVFun : public XkBuiltInFunction
{
public:
    explicit NPVFun(XkModel& model)
        : XkBuiltInFunction(model, 176)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    int HelpID() const override { return 10135; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// irr(pmts [, guess]).
class IRRFun : public XkBuiltInFunction
{
public:
    explicit IRRFun(XkModel& model)
        : XkBuiltInFunction(model, 177)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 2; }
    int HelpID() const override { return 10147; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

// ---- Typed operations ----------------------------------------------------------------------
// The arguments are popped last first (reals from the real stack, counts
// and atstart from the integer stack) and the result pushed on the real
// stack. Entries of 8 bytes unless noted.
int32_t PmtOp(XkFunction::RuntimeContext& context);
int32_t PVOp(XkFunction::RuntimeContext& context);
int32_t FVOp(XkFunction::RuntimeContext& context);
int32_t NPerOp(XkFunction::RuntimeContext& context);
int32_t RateOp(XkFunction::RuntimeContext& context);
int32_t IPmtOp(XkFunction::RuntimeContext& context);
int32_t PPmtOp(XkFunction::RuntimeContext& context);
int32_t CumIPmtOp(XkFunction::RuntimeContext& context);
int32_t CumPrincOp(XkFunction::RuntimeContext& context);
// [f64 period length][dimension address][owned dimensions] (40): the
// owned entry keeps the dimension alive as long as the code. Pops the
// flows' address, then the rate.
int32_t NPVDimOp(XkFunction::RuntimeContext& context);
// [i32 element count] (12): pops the flows' address, then the rate.
int32_t NPVPeriodOp(XkFunction::RuntimeContext& context);
// [i32 element count] (12): pops the guess, then the flows' address.
int32_t IRRPeriodOp(XkFunction::RuntimeContext& context);
