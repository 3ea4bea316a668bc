// "average", "variance", "variance population", "standard deviation",
// "standard deviation population", "average deviation", "deviation
// squared", "geometric mean", "harmonic mean", "kurtosis" and "skewness":
// one argument is taken as a whole array, more as scalars. Reals, integers
// and - but for the average and the geometric and harmonic means - list
// elements are accepted; a constant argument list folds with the template
// its operation calls, an array always runs.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class MomentFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 255; }
    int HelpID() const override;
    // One argument must be an array.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

template <int Id> class MomentFun : public MomentFun_Helper
{
public:
    static constexpr int c_Id = Id;
    explicit MomentFun(XkModel& model)
        : MomentFun_Helper(model, Id)
    { }
};

using AveDevFun = MomentFun<187>;
using AverageFun = MomentFun<188>;
using DevSqFun = MomentFun<190>;
using GeoMeanFun = MomentFun<192>;
using HarMeanFun = MomentFun<193>;
using KurtFun = MomentFun<194>;
using SkewFun = MomentFun<204>;
using StDevFun = MomentFun<206>;
using StDevPFun = MomentFun<207>;
using VarFun = MomentFun<209>;
using VarPFun = MomentFun<328>;

} // namespace XkModFun

// Registers the entry sizes of the moment operations (once, at start-up).
void XkMomentOpsRegisterEntries();
