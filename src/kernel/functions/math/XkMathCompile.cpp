// The shared compile scheme of the operators and mathematical functions.
#include "kernel/functions/math/XkMathCompile.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"


namespace XkMathCompile {

int ArithFamily(const ArithParameter& p)
{
    const XkType* type = p->TypeEx();
    return type ? int(type->Family()) : int(ErrorFamily);
}

XkUnit ArithUnit(const ArithParameter& p)
{
    const XkType* type = p->TypeEx();
    return type ? type->Unit() : XkUnit();
}

bool ArithIsPoint(const ArithParameter& p)
{
    const XkUnit unit = ArithUnit(p);
    return !unit.IsNull() && unit->IsPoint();
}

bool ArithIsBaseUnit(const ArithParameter& p, XkUnit::UnitId id, bool point)
{
    const XkUnit unit = ArithUnit(p);
    return !unit.IsNull() && unit->IsPoint() == point && unit->Compatible(id, point);
}

void ArithPromoteToReal(ArithParameter& p)
{
    const int family = ArithFamily(p);
    if (family == IntegerFamily)
        p->PromoteToRealScalar();
    else if (family != RealFamily)
        ThrowRealOrIntegerExpected(p->Location);
}

XkReal ArithRealOf(const ArithParameter& p)
{
    return p->ConstValue.IsNull() ? XkReal(XkReal::NativeEmpty) : p->ConstValue->Real();
}

XkInteger ArithIntegerOf(const ArithParameter& p)
{
    return p->ConstValue.IsNull() ? XkInteger::Empty : p->ConstValue->Integer();
}

QString ArithTextOf(const ArithParameter& p)
{
    return p->ConstValue.IsNull() ? QString() : p->ConstValue->String();
}

XkValue ArithPlainReal(double x)
{
    return XkRealType::NativeBase()->CreateValue(XkReal(x));
}

XkValue ArithPlainInteger(XkInteger x)
{
    return XkIntegerType::NativeBase()->CreateValue(x);
}

XkValue ArithPlainLogical(XkLogical x)
{
    return XkLogicalType::NativeBase()->CreateValue(x);
}

XkValue ArithPlainText(const QString& text)
{
    return XkStringType::NativeBase()->CreateValue(text);
}

XkValue ArithRealResult(const XkType& type, XkReal x)
{
    return type.CreateValueFromReal(x);
}

XkSourceLocation ArithSpan(const ArithParameter& first, const ArithParameter& last)
{
    return XkSourceLocation(first->Location.From(), last->Location.To());
}

XkSourceLocation ArithSpan(const XkSourceLocation& call, const ArithParameter& last)
{
    return XkSourceLocation(call.From(), last->Location.To());
}

bool ArithAllConstant(std::initializer_list<const ArithParameter*> operands)
{
    for (const ArithParameter* operand : operands) {
        if (!(*operand)->IsConstant())
            return false;
    }
    return true;
}

bool ArithAllConstant(const ArithParameters& operands)
{
    return operands.Constant();
}

XkConstPtr<XkType> ArithRealTypeOf(const XkUnit& unit)
{
    const XkUnit trimmed = unit.IsNull() ? unit : unit.TrimTerms();
    if (trimmed.IsNull() || trimmed.IsSame(XkUnit::DefaultUnit()) || trimmed.IsNormalTermlessIdentity())
        return XkConstPtr<XkType>(XkRealType::NativeBase());
    return XkRealType::Create(
        trimmed, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

ArithParameter ArithNodeWithCode(const XkSourceLocation& location, const ArithParameters& operands,
    const XkValue& result, const XkPtr<ArithCodes>& code)
{
    ArithParameter node(location, result);
    node->ConstValue = result;
    node->PropertyBits = 0;
    node->SourceChunks.clear();
    for (const ArithParameter& operand : operands) {
        node->PropertyBits |= operand->PropertyBits;
        node->SourceChunks.unite(operand->SourceChunks);
    }
    node.SetCode(code);
    return node;
}

ArithParameter ArithGenerateCounted(const XkSourceLocation& location, const ArithParameters& operands,
    const XkValue& result, ArithOperation operation)
{
    const auto count = static_cast<unsigned char>(operands.size());
    return ArithGenerateAll(location, operands, result, operation, [count](ArithCodes& code) { code.Append(&count, 1); });
}

} // namespace XkMathCompile
