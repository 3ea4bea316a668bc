// The profile functions: profile alloc, which serves rows of requests
// against capacities, and the triangular, uniform, normal and polygonal
// profiles, which spread a quantity over the elements of a type. They share
// the function form, the optional granularity argument and its rounding.
// A call never folds into a constant: its operation refills the result
// array whenever its code runs.
#pragma once

#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"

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
    Parameter CompileProfileCall(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, int first, unsigned arrays);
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

// A profile function with its id, help topic and argument counts. Its call
// compiles the arguments from First on, those whose bit is set in Arrays as
// whole arrays (the rest as scalars); each function has its own Compile.
template <int Id, int Help, unsigned Min, unsigned Max, int First, unsigned Arrays>
class ProfileFun : public ProfileFun_Helper
{
public:
    static constexpr int c_Id = Id;
    explicit ProfileFun(XkModel& model)
        : ProfileFun_Helper(model, Id)
    { }
    int HelpID() const override { return Help; }
    unsigned MinParCount() const override { return Min; }
    unsigned MaxParCount() const override { return Max; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override
    {
        return CompileProfileCall(dims, definition, location, parameters, First, Arrays);
    }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// profile alloc(capacity, request, granularity)
using ProfileAllocFun = ProfileFun<367, 10516, 2, 3, 0, 0x3>;
// triangular profile(x, top, sum, granularity, left, right)
using TriangularProfileFun = ProfileFun<368, 10518, 2, 6, 1, 0>;
// uniform profile(x, sum, granularity, left, right)
using UniformProfileFun = ProfileFun<369, 10519, 1, 5, 1, 0>;
// polygonal profile(x, profile, sum, granularity, left, right)
using PolygonalProfileFun = ProfileFun<370, 10520, 2, 6, 1, 0x2>;
// normal profile(x, mean, stdev, sum, granularity, left, right)
using NormalProfileFun = ProfileFun<371, 10521, 3, 7, 1, 0>;

#define XK_PROFILE_COMPILE(Function)                                                                                   \
    template <>                                                                                                        \
    XkFunction::Parameter Function::Compile(ExpressionDimensions& dims, XkDefinition& definition,                      \
        const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const;
XK_PROFILE_COMPILE(ProfileAllocFun)
XK_PROFILE_COMPILE(TriangularProfileFun)
XK_PROFILE_COMPILE(UniformProfileFun)
XK_PROFILE_COMPILE(PolygonalProfileFun)
XK_PROFILE_COMPILE(NormalProfileFun)
#undef XK_PROFILE_COMPILE

} // namespace XkModFun
