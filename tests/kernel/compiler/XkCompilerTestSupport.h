// Small helpers shared by the compiler tests: real arrays to own in code and
// a runner that ends and executes a code on a context.
#pragma once

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkArrayValue.h"

// A real array of n elements (one dimension of n integer keys), all empty.
inline XkValue XkCompilerTestRealArray(int n)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(n)));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    return XkValue(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
}

inline double* XkCompilerTestReals(const XkValue& value)
{
    return static_cast<double*>(value->AddressCompact());
}

// Ends the code and runs it with the given target.
inline void XkCompilerTestRun(XkFunction::RuntimeContext& context, XkFunction::OpCodes& code, void* target = nullptr)
{
    code.End();
    context.Execute(nullptr, target, code);
}
