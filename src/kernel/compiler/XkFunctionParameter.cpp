// Compile-time parameter nodes: constructors, copying, accessors and checks;
// the literal operations they emit.
#include "kernel/compiler/XkFunctionParameter.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"

#include <cstring>

namespace {
// A scalar of the type holding the element; the type's fresh scalar is made
// private before it is written.
template <class T> XkValue FunctionParameterScalarOf(const XkType& type, const T& element)
{
    XkValue value = type.CreateValue();
    value.MakeUnshared();
    *value = element;
    return value;
}

bool FunctionParameterHasDimensions(const XkValue& value)
{
    return !value.IsNull() && value->DimensionCount() > 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Literal operations
// ---------------------------------------------------------------------------
template <class T> int32_t LiteralValOp(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        return XkRealLiteralStep(context);
    } else if constexpr (std::is_same_v<T, QString>) {
        const int32_t length = context.Operand<int32_t>(8);
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), context.code + 12, size_t(length) * 2);
        context.PushText(text);
        return 12 + 2 * length;
    } else {
        context.integerStack.Push(context.Operand<int32_t>(8));
        return 12;
    }
}

template int32_t LiteralValOp<XkError>(XkFunction::RuntimeContext&);
template int32_t LiteralValOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t LiteralValOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t LiteralValOp<QString>(XkFunction::RuntimeContext&);
template int32_t LiteralValOp<XkLogical>(XkFunction::RuntimeContext&);
template int32_t LiteralValOp<XkEnumeration>(XkFunction::RuntimeContext&);

// ---------------------------------------------------------------------------
// Handle
// ---------------------------------------------------------------------------
XkFunction::Parameter::Parameter(RParameter* node)
    : m_Node(node)
{ }

XkFunction::Parameter XkFunction::Parameter::Clone() const
{
    return m_Node.Get() ? m_Node->Clone() : Parameter();
}

void XkFunction::Parameter::SetCode(const XkPtr<OpCodes>& code)
{
    m_Node->CompiledCode = code;
}

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------
XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location)
    : PropertyBits(FreshValue)
    , Location(location)
{ }

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkError element)
    : Kind(KindValue)
    , PropertyBits(FreshValue)
    , ConstValue(XkErrorType::NativeBase()->CreateValue(element))
    , Location(location)
{
    Code() += LiteralValOp<XkError>;
    Code() += int32_t(element);
}

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkInteger element)
    : RParameter(location, element, *XkIntegerType::NativeBase())
{ }

// A logical literal is the one literal without FreshValue.
XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkLogical element)
    : Kind(KindValue)
    , ConstValue(XkLogicalType::NativeBase()->CreateValue(element))
    , Location(location)
{
    Code() += LiteralValOp<XkLogical>;
    Code() += int32_t(element);
}

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkReal element)
    : RParameter(location, element, *XkRealType::NativeBase())
{ }

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, const QString& text)
    : RParameter(location, text, *XkStringType::NativeBase())
{ }

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, const QString& text, const XkType& type)
    : Kind(KindValue)
    , PropertyBits(FreshValue)
    , ConstValue(FunctionParameterScalarOf(type, text))
    , Location(location)
{
    Code() += LiteralValOp<QString>;
    Code() += text;
}

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkInteger element, const XkType& type)
    : Kind(KindValue)
    , PropertyBits(FreshValue)
    , ConstValue(FunctionParameterScalarOf(type, element))
    , Location(location)
{
    Code() += LiteralValOp<XkInteger>;
    Code() += int32_t(element);
}

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkReal element, const XkType& type)
    : Kind(KindValue)
    , PropertyBits(FreshValue)
    , ConstValue(FunctionParameterScalarOf(type, element))
    , Location(location)
{
    Code() += LiteralValOp<XkReal>;
    Code() += double(element);
}

XkFunction::Parameter::RParameter::RParameter(
    const XkSourceLocation& location, XkEnumeration element, const XkType& type)
    : Kind(KindValue)
    , PropertyBits(FreshValue)
    , ConstValue(FunctionParameterScalarOf(type, element))
    , Location(location)
{
    Code() += LiteralValOp<XkEnumeration>;
    Code() += int32_t(element);
}

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, const XkValue& value)
    : Kind(KindValue)
    , PropertyBits(FreshValue)
    , Location(location)
{
    SetLiteral(value);
}

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, const XkPtr<ExpressionNode>& node)
    : Kind(KindNode)
    , PropertyBits(FreshValue)
    , Node(node)
    , Location(location)
{ }

XkFunction::Parameter::RParameter::RParameter(
    const XkSourceLocation& location, const XkType& type, uint16_t subscriptMode)
    : Kind(KindType)
    , PropertyBits(FreshValue)
    , SubscriptMode(subscriptMode)
    , ReferentType(&type)
    , Location(location)
{ }

XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkNamedObject& object)
    : Kind(KindNamedObject)
    , PropertyBits(FreshValue)
    , Referent(&object)
    , Location(location)
{ }

XkFunction::Parameter::RParameter::RParameter(const RParameter& other)
    : XkFastHeapObject<RParameter>()
    , Kind(other.Kind)
    , PropertyBits(other.PropertyBits)
    , SubscriptMode(other.SubscriptMode)
    , KeepMixed(other.KeepMixed)
    , ExplicitCast(other.ExplicitCast)
    , ConstValue(other.ConstValue)
    , Referent(other.Referent)
    , ReferentType(other.ReferentType)
    , Location(other.Location)
    , SourceChunks(other.SourceChunks)
{
    if (other.CompiledCode.Get())
        CompiledCode = other.CompiledCode->Clone();
    if (Kind == KindNode && other.Node.Get())
        Node = other.Node->Clone();
}

XkFunction::Parameter::RParameter::~RParameter() = default;

// A value node: a missing value becomes the empty mixed value, an array is
// owned by the code, a mixed scalar is replaced by what it holds.
void XkFunction::Parameter::RParameter::SetLiteral(const XkValue& value)
{
    XkValue literal = value;
    while (!literal.IsNull() && !FunctionParameterHasDimensions(literal) && literal->Type().Family() == MixedFamily)
        literal = literal->Specific();
    if (literal.IsNull()) {
        SetValueAndCodeToEmptyMixed();
        return;
    }
    ConstValue = literal;
    if (FunctionParameterHasDimensions(literal)) {
        Code() += LiteralArrOp;
        Code() += new OpCodes::OwnedValueObject(literal);
        return;
    }
    AppendScalarLiteral(literal);
}

void XkAppendLiteral(XkFunction::OpCodes& code, const XkValue& scalar, const char* operation)
{
    switch (scalar->Type().Family()) {
    case ErrorFamily:
        code += LiteralValOp<XkError>;
        code += int32_t(scalar->Error());
        return;
    case IntegerFamily:
        code += LiteralValOp<XkInteger>;
        code += int32_t(scalar->Integer());
        return;
    case LogicalFamily:
        code += LiteralValOp<XkLogical>;
        code += int32_t(scalar->Logical());
        return;
    case EnumerationFamily:
        code += LiteralValOp<XkEnumeration>;
        code += int32_t(scalar->Enumeration());
        return;
    case RealFamily:
        code += LiteralValOp<XkReal>;
        code += double(scalar->Real());
        return;
    case StringFamily:
        code += LiteralValOp<QString>;
        code += scalar->String();
        return;
    default:
        XK_INVALID_CALL(QString::fromLatin1(operation));
    }
}

void XkFunction::Parameter::RParameter::AppendScalarLiteral(const XkValue& scalar)
{
    XkAppendLiteral(Code(), scalar, "AppendScalarLiteral");
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
XkFunction::OpCodes& XkFunction::Parameter::RParameter::Code()
{
    if (!CompiledCode.Get())
        CompiledCode = new OpCodes;
    return *CompiledCode;
}

XkFunction::Parameter XkFunction::Parameter::RParameter::Clone() const
{
    return Parameter(new RParameter(*this));
}

const XkType* XkFunction::Parameter::RParameter::TypeEx() const
{
    if (Kind == KindType)
        return ReferentType.Get();
    return ConstValue.IsNull() ? nullptr : &ConstValue->Type();
}

const XkType* XkFunction::Parameter::RParameter::TypePtr(bool fromValue) const
{
    if (Kind == KindType)
        return ReferentType.Get();
    return fromValue && !ConstValue.IsNull() ? &ConstValue->Type() : nullptr;
}

const XkValue& XkFunction::Parameter::RParameter::Value() const
{
    VerifyValue();
    return ConstValue;
}

void XkFunction::Parameter::RParameter::VerifyValue() const
{
    if (ConstValue.IsNull())
        ThrowValueExpected(Location);
}

XkValue XkFunction::Parameter::RParameter::ValueEx() const
{
    if (Kind >= KindValue && Kind <= KindUnitOffset)
        return ConstValue;
    return XkValue();
}

void XkFunction::Parameter::RParameter::VerifyStatic() const
{
    if (PropertyBits & c_NonStaticBits)
        ThrowStaticExpressionExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyScalarValueKeepMixed() const
{
    VerifyValue();
    if (FunctionParameterHasDimensions(ConstValue))
        ThrowScalarExpected(Location);
}

void XkFunction::Parameter::RParameter::VerifyScalarValue(bool demoteMixed)
{
    VerifyScalarValueKeepMixed();
    // A mixed scalar whose kind is known becomes that kind.
    if (demoteMixed && CanDemoteFromMixedScalar())
        DemoteFromMixedScalar();
}

bool XkFunction::Parameter::RParameter::ConstantZero() const
{
    return IsConstant() && !ConstValue.IsNull() && ConstValue->IsExactZero();
}

void XkFunction::Parameter::RParameter::SetValueAndCodeToEmptyMixed()
{
    Kind = KindValue;
    ConstValue = XkMixedType::EmptyValue();
    OpCodes& code = Code();
    code.Clear();
    code += EmptyMixedOp;
}
