// Compile-time parameter nodes: literals and their code, values, copying and
// the scalar checks.
#include "kernel/compiler/XkFunctionParameter.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {
using ParameterTestNode = XkFunction::Parameter::RParameter;

XkFunction::Operation ParameterTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

template <class T> T ParameterTestOperandAt(const XkFunction::OpCodes& code, int offset)
{
    T value;
    std::memcpy(&value, code.Data() + offset, sizeof value);
    return value;
}

XkValue ParameterTestRealArray(int count)
{
    const XkConstPtr<XkType> index = XkIntegerType::Create(1, 1, count);
    return XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*index) }));
}

void ParameterTestExpectCompileError(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no compile error, expected " << message.toStdString();
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), message);
    }
}
} // namespace

TEST(XkFunctionParameter, LiteralsCarryKindBitsAndTheirLiteralOperation)
{
    struct Row
    {
        const char* name;
        std::function<XkFunction::Parameter()> make;
        uint32_t bits;
        XkFunction::Operation operation;
        int codeSize;
        int family;
    };
    const XkSourceLocation at;
    const Row rows[] = {
        { "logical", [&] { return XkFunction::Parameter(at, XkLogical::True); }, 0u, LiteralValOp<XkLogical>, 12,
            LogicalFamily },
        { "integer", [&] { return XkFunction::Parameter(at, XkInteger(3)); }, ParameterTestNode::FreshValue,
            LiteralValOp<XkInteger>, 12, IntegerFamily },
        { "real", [&] { return XkFunction::Parameter(at, XkReal(2.5)); }, ParameterTestNode::FreshValue,
            LiteralValOp<XkReal>, 16, RealFamily },
        { "error", [&] { return XkFunction::Parameter(at, XkError::DivZero); }, ParameterTestNode::FreshValue,
            LiteralValOp<XkError>, 12, ErrorFamily },
        { "text", [&] { return XkFunction::Parameter(at, QStringLiteral("abc")); }, ParameterTestNode::FreshValue,
            LiteralValOp<QString>, 18, StringFamily },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const XkFunction::Parameter literal = row.make();
        EXPECT_EQ(literal->Kind, ParameterTestNode::KindValue);
        EXPECT_EQ(literal->PropertyBits, row.bits);
        EXPECT_TRUE(literal->IsConstant());
        ASSERT_FALSE(literal->ConstValue.IsNull());
        EXPECT_EQ(literal->ConstValue->Type().Family(), row.family);
        EXPECT_EQ(literal->Code().Size(), row.codeSize);
        EXPECT_EQ(ParameterTestOperationAt(literal->Code(), 0), row.operation);
    }
}

TEST(XkFunctionParameter, LiteralOperandsAreTheElements)
{
    const XkSourceLocation at;
    XkFunction::Parameter integer(at, XkInteger(-7));
    EXPECT_EQ(ParameterTestOperandAt<int32_t>(integer->Code(), 8), -7);
    XkFunction::Parameter real(at, XkReal(2.5));
    EXPECT_EQ(ParameterTestOperandAt<double>(real->Code(), 8), 2.5);
    XkFunction::Parameter text(at, QStringLiteral("ab"));
    EXPECT_EQ(ParameterTestOperandAt<int32_t>(text->Code(), 8), 2);
    EXPECT_EQ(ParameterTestOperandAt<char16_t>(text->Code(), 12), u'a');
    EXPECT_EQ(ParameterTestOperandAt<char16_t>(text->Code(), 14), u'b');
}

TEST(XkFunctionParameter, CloneHasItsOwnCodeButSharesTheValue)
{
    const XkFunction::Parameter literal(XkSourceLocation(), XkInteger(3));
    const XkFunction::Parameter copy = literal.Clone();
    EXPECT_NE(copy.Get(), literal.Get());
    EXPECT_NE(copy->CompiledCode.Get(), literal->CompiledCode.Get());
    EXPECT_EQ(copy->ConstValue.Get(), literal->ConstValue.Get());
    EXPECT_EQ(copy->PropertyBits, literal->PropertyBits);
    copy->Code().End();
    EXPECT_EQ(copy->Code().Size(), 20);
    EXPECT_EQ(literal->Code().Size(), 12);
}

TEST(XkFunctionParameter, ValueNodes)
{
    const XkSourceLocation at;
    SCOPED_TRACE("no value: the empty mixed value");
    const XkFunction::Parameter none(at, XkValue());
    EXPECT_EQ(none->ConstValue.Get(), XkMixedType::EmptyValue().Get());
    EXPECT_EQ(ParameterTestOperationAt(none->Code(), 0), EmptyMixedOp);
    EXPECT_EQ(none->Code().Size(), 8);

    SCOPED_TRACE("a mixed scalar: the value it holds");
    const XkValue real = XkRealType::NativeBase()->CreateValue(XkReal(4.0));
    const XkFunction::Parameter mixed(at, XkMixedType::NativeBase()->CreateValue(real));
    EXPECT_EQ(mixed->ConstValue->Type().Family(), RealFamily);
    EXPECT_EQ(ParameterTestOperationAt(mixed->Code(), 0), LiteralValOp<XkReal>);
    EXPECT_EQ(ParameterTestOperandAt<double>(mixed->Code(), 8), 4.0);

    SCOPED_TRACE("an array: owned by the code");
    const XkFunction::Parameter array(at, ParameterTestRealArray(3));
    EXPECT_EQ(ParameterTestOperationAt(array->Code(), 0), LiteralArrOp);
    EXPECT_EQ(array->Code().Size(), 24);
    EXPECT_EQ(array->Code().LastOwned(), 8);
    EXPECT_EQ(array->Code().OwnedElementCount(), 3);
}

TEST(XkFunctionParameter, ConstantZeroNeedsAConstantExactZero)
{
    const XkSourceLocation at;
    EXPECT_TRUE(XkFunction::Parameter(at, XkReal(0.0))->ConstantZero());
    EXPECT_FALSE(XkFunction::Parameter(at, XkReal(1.0))->ConstantZero());
    XkFunction::Parameter modelData(at, XkReal(0.0));
    modelData->PropertyBits |= ParameterTestNode::ReadsModelData;
    EXPECT_FALSE(modelData->ConstantZero());
    EXPECT_FALSE(XkFunction::Parameter(at)->ConstantZero());
}

TEST(XkFunctionParameter, ChecksRaiseCompileErrorsAtTheNode)
{
    const XkSourceLocation at;
    XkFunction::Parameter placeholder(at);
    EXPECT_EQ(placeholder->PropertyBits, ParameterTestNode::FreshValue);
    ParameterTestExpectCompileError([&] { placeholder->VerifyValue(); }, QStringLiteral("Value expected."));
    ParameterTestExpectCompileError([&] { placeholder->VerifyScalarValue(true); }, QStringLiteral("Value expected."));
    XkFunction::Parameter array(at, ParameterTestRealArray(2));
    ParameterTestExpectCompileError([&] { array->VerifyScalarValue(false); }, QStringLiteral("Scalar expected."));
    XkFunction::Parameter level(at, XkReal(1.0));
    level->PropertyBits |= ParameterTestNode::ReadsLevel;
    ParameterTestExpectCompileError([&] { level->VerifyStatic(); }, QStringLiteral("Static value expected."));
    EXPECT_NO_THROW(XkFunction::Parameter(at, XkReal(1.0))->VerifyStatic());
}

TEST(XkFunctionParameter, TypeNodesHoldTheTypeAndHaveNoConstantValue)
{
    const XkConstPtr<XkType> range = XkIntegerType::Create(1, 1, 4);
    const XkFunction::Parameter typeNode(XkSourceLocation(), *range, uint16_t(0x51));
    EXPECT_EQ(typeNode->Kind, ParameterTestNode::KindType);
    EXPECT_EQ(typeNode->TypeEx(), range.Get());
    EXPECT_EQ(typeNode->SubscriptMode, 0x51);
    EXPECT_EQ(typeNode.Clone()->TypeEx(), range.Get());
}
