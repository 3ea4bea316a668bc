// Array literals written inside an expression: "{" [header "|"] rows "}"
// [as type]. The reader (XkFunction::GetArrayFactor) gives either a constant
// node or a LiteralArrayNode, whose compile emits code that fills the array
// at run time with FillArrayOp.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/values/XkDimensions.h"

// An array literal whose elements are compiled in the caller's dimension
// context. Its code: LiteralArrOp with the array value as an owned object
// (pushes the address of the value's elements), the code of every element
// in order, then FillArrayOp of the element family with the element count.
class XkFunction::Parameter::LiteralArrayNode : public XkFunction::Parameter::ExpressionNode
{
public:
    // elements: uncompiled, row by row (the last dimension fastest);
    // elementType: the cast type, or null to infer it from the elements.
    LiteralArrayNode(const XkDimensions& dimensions, Parameters elements, const XkConstPtr<XkType>& elementType);
    // Deep: the element nodes are cloned, dimensions and type shared.
    LiteralArrayNode(const LiteralArrayNode& other);

    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location) override;
    XkPtr<ExpressionNode> Clone() const override;

    const XkDimensions& Dimensions() const { return m_Dimensions; }
    const Parameters& Elements() const { return m_Elements; }
    const XkConstPtr<XkType>& ElementType() const { return m_ElementType; }

private:
    XkDimensions m_Dimensions;
    Parameters m_Elements;
    XkConstPtr<XkType> m_ElementType;
};

// Entry: the operation, then the int32 count n (12 bytes). Moves the last n
// values of T's stack (the first pushed to element 0) into the element array
// whose address is on top of the pointer stack; the address stays as the
// result. T: XkReal, XkInteger, XkLogical, XkEnumeration, XkError (moved as a
// block, the stack checked even for n = 0), QString, XkValue (popped one by
// one from the last element down).
template <class T> int32_t FillArrayOp(XkFunction::RuntimeContext& context);

// Appends FillArrayOp of the family with the count; another family is an
// internal error naming place.
void XkAddFillArrayOp(XkFunction::OpCodes& code, int family, int32_t count, const char* place);
