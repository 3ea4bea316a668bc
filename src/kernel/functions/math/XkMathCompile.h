// The compile scheme shared by the operators and the mathematical
// functions: reading the kind and the constant of a checked argument, and
// making the result node - a constant when no argument depends on anything,
// else the arguments' code followed by one operation with its inline
// operands. A compile step computes the prototype value with the element
// rule of the operation it emits, so that a folded call and a computed one
// give the same bits.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValue.h"

#include <initializer_list>

class XkType;

namespace XkMathCompile {

using ArithParameter = XkFunction::Parameter;
using ArithParameters = XkFunction::Parameters;
using ArithCodes = XkFunction::OpCodes;
using ArithOperation = XkFunction::Operation;

// The element family of a node's type (XkTypeFamily); the error family
// for a node without type.
int ArithFamily(const ArithParameter& p);
// The unit of a node's type; null without type.
XkUnit ArithUnit(const ArithParameter& p);
// Whether the node's unit is a point (a calendar time, a temperature).
bool ArithIsPoint(const ArithParameter& p);
// A unit that is exactly one base unit to the first power, as a point or
// as an amount.
bool ArithIsBaseUnit(const ArithParameter& p, XkUnit::UnitId id, bool point);
// An integer becomes a real scalar; any other kind but real is "Real or
// integer expected.".
void ArithPromoteToReal(ArithParameter& p);
// The constant of a scalar node of the kind, the empty element without one.
XkReal ArithRealOf(const ArithParameter& p);
XkInteger ArithIntegerOf(const ArithParameter& p);
QString ArithTextOf(const ArithParameter& p);
// Scalars of the plain types, and a real of a given type.
XkValue ArithPlainReal(double x);
XkValue ArithPlainInteger(XkInteger x);
XkValue ArithPlainLogical(XkLogical x);
XkValue ArithPlainText(const QString& text);
XkValue ArithRealResult(const XkType& type, XkReal x);
// The real type of a unit: the built-in real type when the trimmed unit has
// no base-unit factors, else an unbounded continuous real type over it.
XkConstPtr<XkType> ArithRealTypeOf(const XkUnit& unit);
// From the first node's first token to the last node's last token.
XkSourceLocation ArithSpan(const ArithParameter& first, const ArithParameter& last);
// From the call's first token to the node's last token.
XkSourceLocation ArithSpan(const XkSourceLocation& call, const ArithParameter& last);
// Whether no node has a bit that keeps it from being folded.
bool ArithAllConstant(std::initializer_list<const ArithParameter*> operands);
bool ArithAllConstant(const ArithParameters& operands);

// A node whose code is the nodes' code (in argument order), the operation,
// its inline operands and - for an array result (mask != 0) - the owned
// value the operation writes its elements into. The property bits and
// code chunks of every node pass to the result.
template <class Operands, class Inline>
ArithParameter ArithEmitFrom(const XkSourceLocation& location, const Operands& operands, const XkValue& result,
    ArithOperation operation, unsigned mask, Inline inlineOperands)
{
    XkPtr<ArithCodes> code(new ArithCodes);
    for (const auto& operand : operands)
        *code += (*operand)->Code();
    *code += operation;
    inlineOperands(*code);
    if (mask != 0) {
        // The operation overwrites these elements on every run: a value of
        // its own, never one an operand or the node shares.
        XkValue owned(result.IsNull() ? nullptr : result->Clone());
        *code += new ArithCodes::OwnedValueObject(owned);
    }
    ArithParameter node(location, result);
    // A value node unwraps a mixed scalar, but the operation leaves a mixed
    // value: the prototype must say so.
    if (!result.IsNull())
        node->ConstValue = result;
    node->PropertyBits = 0;
    node->SourceChunks.clear();
    for (const auto& operand : operands) {
        node->PropertyBits |= (*operand)->PropertyBits;
        node->SourceChunks.unite((*operand)->SourceChunks);
    }
    node.SetCode(code);
    return node;
}

template <class Inline>
ArithParameter ArithEmit(const XkSourceLocation& location, std::initializer_list<const ArithParameter*> operands,
    const XkValue& result, ArithOperation operation, unsigned mask, Inline inlineOperands)
{
    return ArithEmitFrom(location, operands, result, operation, mask, inlineOperands);
}

// A node holding the result and the given code, with the property bits
// and code chunks of every operand.
ArithParameter ArithNodeWithCode(const XkSourceLocation& location, const ArithParameters& operands,
    const XkValue& result, const XkPtr<ArithCodes>& code);

// As ArithEmit, but a constant when no operand depends on anything.
template <class Inline>
ArithParameter ArithGenerate(const XkSourceLocation& location, std::initializer_list<const ArithParameter*> operands,
    const XkValue& result, ArithOperation operation, unsigned mask, Inline inlineOperands)
{
    if (ArithAllConstant(operands))
        return ArithParameter(location, result);
    return ArithEmit(location, operands, result, operation, mask, inlineOperands);
}

inline ArithParameter ArithGenerate(const XkSourceLocation& location,
    std::initializer_list<const ArithParameter*> operands, const XkValue& result, ArithOperation operation,
    unsigned mask)
{
    return ArithGenerate(location, operands, result, operation, mask, [](ArithCodes&) {});
}

// As ArithGenerate over every argument of a call.
template <class Inline>
ArithParameter ArithGenerateAll(const XkSourceLocation& location, const ArithParameters& operands,
    const XkValue& result, ArithOperation operation, Inline inlineOperands)
{
    if (ArithAllConstant(operands))
        return ArithParameter(location, result);
    QVector<const ArithParameter*> pointers;
    for (const ArithParameter& operand : operands)
        pointers.append(&operand);
    return ArithEmitFrom(location, pointers, result, operation, 0, inlineOperands);
}
inline ArithParameter ArithGenerateAll(const XkSourceLocation& location, const ArithParameters& operands,
    const XkValue& result, ArithOperation operation)
{
    return ArithGenerateAll(location, operands, result, operation, [](ArithCodes&) {});
}
// The same with the argument count as one byte after the operation (a
// call has at most 255 arguments).
ArithParameter ArithGenerateCounted(const XkSourceLocation& location, const ArithParameters& operands,
    const XkValue& result, ArithOperation operation);

} // namespace XkMathCompile
