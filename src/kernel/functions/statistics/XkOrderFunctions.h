// "percentile", "count empty", "small", "large", "quartile", "trim mean",
// "rank", "percent rank", "median" and "mode": the functions that look at
// the order of an array's stored elements. Each compiles its array
// argument whole and ends its code with one operation of the array's
// element kind; "median" and "mode" also take a list of scalar arguments.
// The compile-time value of a call is the statistic over the arguments'
// compile-time values, through the template its operation calls.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// "percentile"(v, p): the value below which the fraction p of the array's
// values lies.
class PercentileFun : public XkBuiltInFunction
{
public:
    static constexpr int c_Id = 200;
    explicit PercentileFun(XkModel& model)
        : XkBuiltInFunction(model, c_Id)
    { }

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    int HelpID() const override { return 10117; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "count empty"(a): the empty elements of an array, a sparse array's
// positions without an element included.
class CountEmptyFun : public XkBuiltInFunction
{
public:
    static constexpr int c_Id = 102;
    explicit CountEmptyFun(XkModel& model)
        : XkBuiltInFunction(model, c_Id)
    { }

    bool IsFunction() const override { return true; }
    bool IsPrefix() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    int HelpID() const override { return 10361; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "small", "large", "quartile", "trim mean", "rank" and "percent rank": an
// array and one or two scalars; one compile routine, told apart by id.
class OrderFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override;
    int HelpID() const override;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// "median" and "mode": one array, or a list of 2 to 255 scalars.
class CentralFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 255; }
    int HelpID() const override;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

template <class Base, int Id> class OrderStatisticFun : public Base
{
public:
    static constexpr int c_Id = Id;
    explicit OrderStatisticFun(XkModel& model)
        : Base(model, Id)
    { }
};

using LargeFun = OrderStatisticFun<OrderFun_Helper, 195>;
using MedianFun = OrderStatisticFun<CentralFun_Helper, 197>;
using ModeFun = OrderStatisticFun<CentralFun_Helper, 199>;
using PercentRankFun = OrderStatisticFun<OrderFun_Helper, 201>;
using QuartileFun = OrderStatisticFun<OrderFun_Helper, 202>;
using RankFun = OrderStatisticFun<OrderFun_Helper, 203>;
using SmallFun = OrderStatisticFun<OrderFun_Helper, 205>;
using TrimMeanFun = OrderStatisticFun<OrderFun_Helper, 208>;

} // namespace XkModFun

// Registers the entry sizes of the order operations (once, at start-up).
void XkOrderOpsRegisterEntries();
