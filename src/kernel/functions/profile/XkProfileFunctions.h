// The profile functions: profile alloc, which serves rows of requests
// against capacities, and the triangular, uniform, normal and polygonal
// profiles, which spread a quantity over the elements of a type. They share
// the function form, the optional granularity argument and its rounding.
// A call never folds into a constant: its operation refills the result
// array whenever its code runs.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class ProfileFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }

    // Checks the granularity argument (compiled as a scalar) against the
    // family of the quantity it rounds and makes it a real: an integer
    // quantity takes a unitless number, a real quantity a number in a
    // compatible unit (converted into the quantity's unit); a static logical
    // becomes the real 0 or 1.
    void CompileGranularity(XkDefinition& definition, Parameter& granularity, const XkType& quantity) const;

protected:
    // Checks the argument count and compiles the arguments from the first
    // given on as scalars - those whose bit is set in arrays as whole arrays -
    // then compiles the call.
    Parameter CompileProfileCall(ExpressionDimensions& dims, XkDefinition& definition,
        const XkSourceLocation& location, Parameters& parameters, int first, unsigned arrays);
    // The type the first argument stands for: a named type, a type, or an
    // object with a list subrange; "Type of array dimension expected"
    // otherwise.
    static XkConstPtr<XkType> DimensionType(const Parameter& argument);
    // The type of the result from the sum argument (the built-in real type
    // without one): integer, or real in a normal unit.
    static XkConstPtr<XkType> ResultType(const Parameter* sum);
    // The result node over the type: the code of the arguments from the
    // second on, the operation, the argument count, the owned result array
    // and, when given, the owned profile axis.
    static Parameter ShapeResult(const XkSourceLocation& location, const XkType& x, const XkType& resultType,
        const Parameters& parameters, Operation operation, const XkType* axis);
};

class ProfileAllocFun : public ProfileFun_Helper
{
public:
    explicit ProfileAllocFun(XkModel& model)
        : ProfileFun_Helper(model, 367)
    { }
    int HelpID() const override { return 10516; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 3; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class TriangularProfileFun : public ProfileFun_Helper
{
public:
    explicit TriangularProfileFun(XkModel& model)
        : ProfileFun_Helper(model, 368)
    { }
    int HelpID() const override { return 10518; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 6; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class UniformProfileFun : public ProfileFun_Helper
{
public:
    explicit UniformProfileFun(XkModel& model)
        : ProfileFun_Helper(model, 369)
    { }
    int HelpID() const override { return 10519; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 5; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class PolygonalProfileFun : public ProfileFun_Helper
{
public:
    explicit PolygonalProfileFun(XkModel& model)
        : ProfileFun_Helper(model, 370)
    { }
    int HelpID() const override { return 10520; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 6; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

class NormalProfileFun : public ProfileFun_Helper
{
public:
    explicit NormalProfileFun(XkModel& model)
        : ProfileFun_Helper(model, 371)
    { }
    int HelpID() const override { return 10521; }
    unsigned MinParCount() const override { return 3; }
    unsigned MaxParCount() const override { return 7; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
