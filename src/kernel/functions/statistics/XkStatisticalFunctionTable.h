// What every statistical built-in function answers the parser beside its
// name: how many arguments it takes and whether it may also stand before its
// operand as a prefix operator. All of them are written in function form with
// precedence 11. The function classes answer these values; functions whose
// compile step is not built yet answer them from this table.
#pragma once

struct XkStatisticalFunctionArity
{
    int id;
    unsigned minArgs;
    unsigned maxArgs;
    bool prefix;
};

// The row of a statistical function id; null for any other id.
const XkStatisticalFunctionArity* XkStatisticalFunctionArityOf(int id);
// The rows in id order.
const XkStatisticalFunctionArity* XkStatisticalFunctionAritiesBegin();
const XkStatisticalFunctionArity* XkStatisticalFunctionAritiesEnd();
