// "minversesvd" ("matrix inverse svd"): the pseudo-inverse of a matrix by
// singular value decomposition, singular values at or below a threshold
// counting as zero. Every combination of the argument's leading dimensions
// is a matrix of its own; the result has the leading dimensions, then the
// argument's last, then its second-to-last. Mixed matrices need one unit
// (or convertible currencies) per column, or failing that per row; their
// pseudo-inverse carries the reciprocal units in transposed position.
//
// Entry: MInverseSvdOp<T> (T XkReal or XkValue) is the operation and one
// owned-object slot holding the result value, 24 bytes. It pops the
// threshold from the real stack, then the matrix address, and pushes the
// result's storage, or null for a missing matrix or an empty dimension.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"
#include "kernel/units/XkUnit.h"

namespace XkModFun {

class MInverseSvdFun : public TabledFun
{
public:
    static constexpr int c_Id = 420;
    explicit MInverseSvdFun(XkModel& model)
        : TabledFun(model, c_Id)
    { }
    // The matrix is compiled as a whole array, the threshold as a scalar.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

namespace XkSvdUnits {
// Takes the unit of one element into the running unit of its column or
// row, a null handle until a unit is found: the first unit becomes it; a later one must be compatible or
// convert to it as a currency (then converted is set). Null, zero and
// empty elements and errors count for nothing. Raises XkException "Type or
// unit error." for a unit that does not fit or a kind without units.
void MatchUnit(const XkValue& element, XkUnit& unit, bool& converted);
} // namespace XkSvdUnits

// The pseudo-inverses of count mixed matrices of rows x columns stored one
// after the other, written as columns x rows matrices of new real values;
// a negative or NaN threshold selects the default. Raises XkException when
// the units fit neither per column nor per row, or a decomposition does
// not converge.
void XkInverseSvd(int rows, int columns, const XkValue* source, XkValue* destination, int count, double threshold);

template <class T> int32_t MInverseSvdOp(XkFunction::RuntimeContext& context);

// Registers the entry sizes of the operations above (once, at start-up).
void XkInverseSvdOpsRegisterEntries();
