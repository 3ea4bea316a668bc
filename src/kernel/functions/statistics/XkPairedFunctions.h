// "covariance", "correlation", "pearson" and "pearson squared" over two
// arrays of equal dimensions, and the scalar transforms "fisher", "inverse
// fisher", "standardise" and "confidence interval".
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class PairedFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    int HelpID() const override;
    // Both arguments are compiled as whole arrays.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class TransformFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    // "fisher" and "inverse fisher" may stand before their operand.
    bool IsPrefix() const override;
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override;
    unsigned MaxParCount() const override { return MinParCount(); }
    int HelpID() const override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

template <class Base, int Id> class PairedStatisticFun : public Base
{
public:
    static constexpr int c_Id = Id;
    explicit PairedStatisticFun(XkModel& model)
        : Base(model, Id)
    { }
};

using CorrelFun = PairedStatisticFun<PairedFun_Helper, 211>;
using CoVarFun = PairedStatisticFun<PairedFun_Helper, 212>;
using PearsonFun = PairedStatisticFun<PairedFun_Helper, 214>;
using RSqFun = PairedStatisticFun<PairedFun_Helper, 223>;
using FisherFun = PairedStatisticFun<TransformFun_Helper, 231>;
using InvFisherFun = PairedStatisticFun<TransformFun_Helper, 232>;
using ConfidenceFun = PairedStatisticFun<TransformFun_Helper, 252>;
using StandardizeFun = PairedStatisticFun<TransformFun_Helper, 255>;

} // namespace XkModFun

// The values the transforms fold with and compute with.
double XkFisher(double x) noexcept;
double XkFisherInv(double y) noexcept;
double XkStandardize(double x, double mean, double deviation) noexcept;
double XkConficenceInterval(double alpha, double deviation, int count) noexcept;

// Registers the entry sizes of the paired and transform operations.
void XkPairedOpsRegisterEntries();
