// initial(x) and sample if(cond, x[, init]): a variable's memory over a run,
// kept in its own stored values rather than in state of the function. initial
// is x at the first evaluation of the run and reads its stored value back
// afterwards; sample if is x while cond holds and otherwise the value stored
// a step earlier (init, or empty, before anything is stored). Either must be
// the whole definition of a variable.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// The checks both share: the definition belongs to a variable, and the call
// stands alone.
class IntrospectiveFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }

protected:
    void VerifyStandsAlone(const XkDefinition& definition, const XkSourceLocation& location) const;
};

class InitialFun : public IntrospectiveFun
{
public:
    explicit InitialFun(XkModel& model)
        : IntrospectiveFun(model, 386)
    { }
    int HelpID() const override { return 10549; }
    bool IsPrefix() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class SampleIfFun : public IntrospectiveFun
{
public:
    explicit SampleIfFun(XkModel& model)
        : IntrospectiveFun(model, 387)
    { }
    int HelpID() const override { return 10550; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

namespace XkIntrospective {
// Each entry is the operation and the owned archive variable of the
// definition's variable (24 bytes). T the kind of x: XkError, XkValue,
// XkInteger, XkReal, QString, XkLogical, XkEnumeration.
// Pops x; pushes it at the first evaluation of a run (step 0, no Runge-Kutta
// stage), afterwards the value stored at the current position.
template <class T> int32_t ScalarInitialOp(XkFunction::RuntimeContext& context);
// Pops (init,) x and the condition; pushes x when it holds, otherwise init
// (or empty) at the first evaluation and the value stored a step earlier
// after it; indefinite for an indefinite condition.
template <class T> int32_t ScalarSampleIfOp(XkFunction::RuntimeContext& context);
template <class T> int32_t ScalarSampleIfInitOp(XkFunction::RuntimeContext& context);
constexpr int32_t c_EntrySize = 24;
// The operation of initial or of sample if (with or without init) for x of
// the family (XkTypeFamily numbering); null for another family.
XkFunction::Operation OperationFor(bool initial, bool withInit, int family);
void RegisterEntries();
} // namespace XkIntrospective
