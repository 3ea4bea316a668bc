// "predecessor", "successor" and "span": the value before or after a value
// among the ordered values of its type, and the distance from a point of
// the type to the next. Values outside the type, and the ends, give the
// empty value. Over a type that is not countable only integers step: by
// one, with the saturating integer arithmetic.
//
// Entries: PredecessorOp<K>, SuccessorOp<K> and SpanOp<K, R> carry the
// argument's type in one owned-object slot after the operation (24 bytes);
// IntMinusOneOp and IntPlusOneOp are 8 bytes. K is the argument's kind
// (XkInteger, XkReal, XkEnumeration, QString), R the distance's.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"

#include <QChar>

namespace XkModFun {

class NeighbourFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

using PredecessorFun = Tabled<401, NeighbourFunBase>;
using SuccessorFun = Tabled<402, NeighbourFunBase>;
using SpanFun = Tabled<403, NeighbourFunBase>;

} // namespace XkModFun

template <class K> int32_t PredecessorOp(XkFunction::RuntimeContext& context);
template <class K> int32_t SuccessorOp(XkFunction::RuntimeContext& context);
template <class K, class R> int32_t SpanOp(XkFunction::RuntimeContext& context);
int32_t IntMinusOneOp(XkFunction::RuntimeContext& context);
int32_t IntPlusOneOp(XkFunction::RuntimeContext& context);

// Registers the entry sizes of the operations above (once, at start-up).
void XkNeighbourOpsRegisterEntries();
