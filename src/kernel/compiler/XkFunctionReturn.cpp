// Returns and results: the closers of a node's code and the scalar return
// operations.
#include "kernel/compiler/XkFunctionReturn.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/simulation/XkObjectiveValue.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"

// ---------------------------------------------------------------------------
// Run-time operations
// ---------------------------------------------------------------------------
template <class T> int32_t RetScalarOp(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        return XkRealReturnStep(context);
    } else if constexpr (std::is_same_v<T, QString>) {
        QString* target = static_cast<QString*>(context.destination);
        *target = context.PopString();
        context.destination = target + 1;
    } else if constexpr (std::is_same_v<T, XkValue>) {
        XkValue* target = static_cast<XkValue*>(context.destination);
        *target = context.PopValue();
        context.destination = target + 1;
    } else {
        int32_t* target = static_cast<int32_t*>(context.destination);
        *target = context.integerStack.Pop();
        context.destination = target + 1;
    }
    return 8;
}

template int32_t RetScalarOp<XkError>(XkFunction::RuntimeContext&);
template int32_t RetScalarOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t RetScalarOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t RetScalarOp<QString>(XkFunction::RuntimeContext&);
template int32_t RetScalarOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t RetScalarOp<XkEnumeration>(XkFunction::RuntimeContext&);
template int32_t RetScalarOp<XkValue>(XkFunction::RuntimeContext&);

template <class T> int32_t RetMixedScalarOp(XkFunction::RuntimeContext& context)
{
    context.AssignMixed<T>();
    return 8;
}

template int32_t RetMixedScalarOp<XkError>(XkFunction::RuntimeContext&);
template int32_t RetMixedScalarOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t RetMixedScalarOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t RetMixedScalarOp<QString>(XkFunction::RuntimeContext&);
template int32_t RetMixedScalarOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t RetMixedScalarOp<XkEnumeration>(XkFunction::RuntimeContext&);

// ---------------------------------------------------------------------------
// Closers
// ---------------------------------------------------------------------------
namespace {
// Integer codes become reals code by code: the special integers map to the
// special reals of the same meaning.
XkReal FunctionReturnIntegerAsReal(int32_t code)
{
    switch (code) {
    case XkElementCode::Empty:
        return XkReal::NativeEmpty;
    case XkElementCode::MinusInfinity:
        return -std::numeric_limits<double>::infinity();
    case XkElementCode::PlusInfinity:
        return std::numeric_limits<double>::infinity();
    case XkElementCode::Indefinite:
    case XkElementCode::Invalid:
        return XkReal::NativeIndefinite;
    default:
        return double(code);
    }
}

XkFunction::Operation FunctionReturnArrayOperation(int family)
{
    switch (family) {
    case ErrorFamily:
        return RetErrorArrayOp;
    case MixedFamily:
        return RetMixedArrayOp;
    case IntegerFamily:
        return RetIntegerArrayOp;
    case RealFamily:
        return RetRealArrayOp;
    case StringFamily:
        return RetStringArrayOp;
    case LogicalFamily:
        return RetLogicalArrayOp;
    case EnumerationFamily:
        return RetEnumerationArrayOp;
    default:
        XK_INVALID_CASE("AddReturn");
    }
}

XkFunction::Operation FunctionReturnScalarOperation(int family)
{
    switch (family) {
    case ErrorFamily:
        return RetScalarOp<XkError>;
    case MixedFamily:
        return RetScalarOp<XkValue>;
    case IntegerFamily:
        return RetScalarOp<XkInteger>;
    case RealFamily:
        return RetScalarOp<XkReal>;
    case StringFamily:
        return RetScalarOp<QString>;
    case LogicalFamily:
        return RetScalarOp<XkLogical>;
    case EnumerationFamily:
        return RetScalarOp<XkEnumeration>;
    default:
        XK_INVALID_CASE("AddReturn");
    }
}

// Ends a node's code: the end entry, then its common runs fused (the code is
// complete and about to become a chunk).
void FunctionReturnClose(XkFunction::OpCodes& code)
{
    code.End();
    code.Fuse();
}
} // namespace

void XkFunction::Parameter::RParameter::AddReturn()
{
    if (!HasCodeBytes())
        return;
    VerifyValue();
    const int family = ConstValue->Type().Family();
    if (ConstValue->DimensionCount() > 0) {
        const XkFunction::Operation operation = FunctionReturnArrayOperation(family);
        Code() += operation;
        Code() += int32_t(ConstValue->CompactElementCount());
    } else {
        Code() += FunctionReturnScalarOperation(family);
    }
    FunctionReturnClose(Code());
}

void XkFunction::Parameter::RParameter::AddReturnScalarReal()
{
    if (!HasCodeBytes())
        return;
    VerifyScalarValue(true);
    switch (ConstValue->Type().Family()) {
    case IntegerFamily:
        Code() += RetIntAsRealOp;
        ConstValue = XkRealType::NativeBase()->CreateValue(FunctionReturnIntegerAsReal(ConstValue->Integer()));
        break;
    case RealFamily:
        Code() += RetScalarOp<XkReal>;
        break;
    default:
        XK_INVALID_CASE("AddReturnScalarReal");
    }
    FunctionReturnClose(Code());
}

void XkFunction::Parameter::RParameter::AddReturnScalarMixed()
{
    if (!HasCodeBytes())
        return;
    VerifyScalarValueKeepMixed();
    switch (ConstValue->Type().Family()) {
    case MixedFamily:
        Code() += RetScalarOp<XkValue>;
        FunctionReturnClose(Code());
        return;
    case ErrorFamily:
        Code() += RetMixedScalarOp<XkError>;
        break;
    case IntegerFamily:
        Code() += RetMixedScalarOp<XkInteger>;
        break;
    case RealFamily:
        Code() += RetMixedScalarOp<XkReal>;
        break;
    case StringFamily:
        Code() += RetMixedScalarOp<QString>;
        break;
    case LogicalFamily:
        Code() += RetMixedScalarOp<XkLogical>;
        break;
    case EnumerationFamily:
        Code() += RetMixedScalarOp<XkEnumeration>;
        break;
    default:
        XK_INVALID_CASE("AddReturnScalarMixed");
    }
    ConstValue = XkMixedType::NativeBase()->CreateValue(ConstValue);
    FunctionReturnClose(Code());
}

void XkFunction::Parameter::RParameter::AddOptimize(XkNamedObject& variable, bool flag)
{
    VerifyScalarValue(true);
    OpCodes::OwnedObject* objective = nullptr;
    switch (ConstValue->Type().Family()) {
    case MixedFamily:
        ThrowCompilerMessage(Location, "Cannot optimise mixed.");
    case StringFamily:
        ThrowCompilerMessage(Location, "Cannot optimise text.");
    case IntegerFamily:
        objective = new XkIntegerObjectiveValue(variable, flag);
        break;
    case RealFamily:
        objective = new XkRealObjectiveValue(variable, flag);
        break;
    case LogicalFamily:
        objective = new XkLogicalObjectiveValue(variable, flag);
        break;
    case EnumerationFamily:
        objective = new XkElementObjectiveValue(variable, flag);
        break;
    default:
        XK_INVALID_CASE("AddOptimize");
    }
    Code() += OptimizeOp;
    Code() += objective;
}
