// The error functions "erf" and "erfc" and the Bessel functions "bessel i",
// "bessel j", "bessel y" and "bessel k": real scalars without unit, folded
// with the rule their operation applies (the special-function adapter of
// the foundation).
//
// Every operation is 8 bytes and takes its operands from the tops of their
// stacks, the order last (x on the real stack, then the order on the real
// or integer stack).
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

namespace XkModFun {

// "erf(x)", "erf(a, b)" = erf(b) - erf(a), and "erfc(x)".
class ErrorFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "bessel i(x, n)" and the others: x a real without unit; the order a real
// ("bessel i"), an integer or a real ("bessel j", "bessel y") or an
// integer ("bessel k").
class BesselFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using ErfFun = Tabled<260, ErrorFunBase>;
using ErfCFun = Tabled<261, ErrorFunBase>;
using BesselIFun = Tabled<256, BesselFunBase>;
using BesselJFun = Tabled<257, BesselFunBase>;
using BesselKFun = Tabled<258, BesselFunBase>;
using BesselYFun = Tabled<259, BesselFunBase>;

} // namespace XkModFun

// The element rules, shared by folding and the operations. An integer
// order comes as its code: the empty and the indefinite integer give the
// empty and the indefinite real (an indefinite x still wins), the
// infinities infinite orders.
namespace XkBesselRules {
double JInteger(int order, double x) noexcept;
double YInteger(int order, double x) noexcept;
double K(int order, double x) noexcept;
} // namespace XkBesselRules

int32_t ErrorFunctionArg1Op(XkFunction::RuntimeContext& context);
int32_t ErrorFunctionArg2Op(XkFunction::RuntimeContext& context);
int32_t ComplementaryErrorFunctionOp(XkFunction::RuntimeContext& context);
int32_t BesselIOp(XkFunction::RuntimeContext& context);
template <class Order> int32_t BesselJOp(XkFunction::RuntimeContext& context);
template <class Order> int32_t BesselYOp(XkFunction::RuntimeContext& context);
int32_t BesselKOp(XkFunction::RuntimeContext& context);

// Registers the entry sizes of the operations above (once, at start-up).
void XkBesselOpsRegisterEntries();
