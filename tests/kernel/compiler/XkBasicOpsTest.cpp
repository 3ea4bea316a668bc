#include "XkCompilerTestSupport.h"
#include "kernel/model/XkModel.h"

#include <gtest/gtest.h>

namespace {

class XkBasicOpsTest : public ::testing::Test
{
protected:
    XkModel model;
    XkFunction::RuntimeContext context { model };
};

// The code of one array conversion from an owned real array of n elements.
XkFunction::OpCodes XkBasicOpsTestUnitless(const XkValue& result, double scale, double offset, int32_t n)
{
    XkFunction::OpCodes code;
    code += &UnitlessToRealArrayOp;
    code += scale;
    code += offset;
    code += new XkFunction::OpCodes::OwnedValueObject(result);
    code += n;
    return code;
}

} // namespace

TEST_F(XkBasicOpsTest, TextLiteralsAndTheirEntrySizes)
{
    XkFunction::OpCodes code;
    code += &LiteralValOp<QString>;
    code += QString();
    code += &LiteralValOp<QString>;
    code += QStringLiteral("ab");
    EXPECT_EQ(code.Size(), 12 + 16);
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.PopString(), QStringLiteral("ab"));
    EXPECT_EQ(context.PopString(), QString());
}

TEST_F(XkBasicOpsTest, ScalarConversionsKeepSpecialElements)
{
    struct Case
    {
        qint32 code;
        double expected; // compared by pattern for the special reals
    };
    const Case cases[] = {
        { 3, 3.0 },
        { XkElementCode::Empty, XkReal::NativeEmpty },
        { XkElementCode::PlusInfinity, XkReal::NativePlusInfinity },
        { XkElementCode::MinusInfinity, XkReal::NativeMinusInfinity },
        { XkElementCode::Indefinite, XkReal::NativeIndefinite },
    };
    for (const Case& c : cases) {
        XkFunction::OpCodes code;
        code += &LiteralValOp<XkInteger>;
        code += int32_t(c.code);
        code += &IntToRealOp;
        XkCompilerTestRun(context, code);
        EXPECT_EQ(XkReal::BitsOf(context.realStack.Pop()), XkReal::BitsOf(c.expected)) << c.code;
    }
    XkFunction::OpCodes errors;
    errors.AddEmpty(ErrorFamily);
    errors += &ErrorToRealOp;
    errors += &LiteralValOp<XkError>;
    errors += int32_t(1);
    errors += &ErrorToRealOp;
    XkCompilerTestRun(context, errors);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(context.realStack.Pop()));
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
}

TEST_F(XkBasicOpsTest, UnitlessToRealScalesAndOffsets)
{
    double source[3] = { 3.0, XkReal::NativeEmpty, -1.0 };
    const XkValue result = XkCompilerTestRealArray(3);
    XkFunction::OpCodes code = XkBasicOpsTestUnitless(result, 2.0, 1.0, 3);
    EXPECT_EQ(code.Size(), 44);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(source));
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(XkCompilerTestReals(result)));
    const double* r = XkCompilerTestReals(result);
    EXPECT_EQ(r[0], 7.0);
    EXPECT_EQ(r[1], 1.0); // empty × 2 is empty; the offset stays
    EXPECT_EQ(r[2], -1.0);

    XkFunction::OpCodes zero = XkBasicOpsTestUnitless(result, 2.0, 0.0, 3);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(source));
    XkCompilerTestRun(context, zero);
    context.pointerStack.Pop();
    EXPECT_EQ(r[1], 0.0);
}

TEST_F(XkBasicOpsTest, ArrayConversionsFromNullFillEmpties)
{
    const XkValue result = XkCompilerTestRealArray(3);
    XkCompilerTestReals(result)[1] = 5;
    XkFunction::OpCodes code;
    code += &NullArrOp;
    code += &IntToRealArrayOp;
    code += new XkFunction::OpCodes::OwnedValueObject(result);
    code += int32_t(3);
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(XkCompilerTestReals(result)));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(XkReal::IsEmptyCoded(XkCompilerTestReals(result)[i]));

    qint32 integers[2] = { 2, XkElementCode::Indefinite };
    XkFunction::OpCodes convert;
    convert += &ConvertIntToRealArrayOp;
    convert += new XkFunction::OpCodes::OwnedValueObject(result);
    convert += int32_t(2);
    convert += 10.0;
    convert += 0.5;
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(integers));
    XkCompilerTestRun(context, convert);
    context.pointerStack.Pop();
    EXPECT_EQ(XkCompilerTestReals(result)[0], 20.5);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(XkCompilerTestReals(result)[1]));
}

TEST_F(XkBasicOpsTest, LiteralArrayAndScalarReturns)
{
    const XkValue literal = XkCompilerTestRealArray(2);
    XkCompilerTestReals(literal)[0] = 1.5;
    double target[3] = {};
    XkFunction::OpCodes code;
    code += &LiteralArrOp;
    code += new XkFunction::OpCodes::OwnedValueObject(literal);
    code += &RetRealArrayOp;
    code += int32_t(2);
    code += &LiteralValOp<XkReal>;
    code += 4.25;
    code += &RetScalarOp<XkReal>;
    XkCompilerTestRun(context, code, target);
    EXPECT_EQ(target[0], 1.5);
    EXPECT_TRUE(XkReal::IsEmptyCoded(target[1]));
    EXPECT_EQ(target[2], 4.25);
    EXPECT_EQ(context.destination, target + 3);
    EXPECT_EQ(context.realStack.Count(), 0);
}

TEST_F(XkBasicOpsTest, BlockCopiesReadNothingPastTheSource)
{
    const XkReal source[5] = { 1, 2, 3, 4, 5 };
    XkReal destination[6];
    XkReal* cursor = destination;
    // Two rows of three, row stride 3: the second row runs past the end.
    const int32_t layout[4] = { 2, 3, 3, 1 };
    Load(source, source + 5, cursor, 2, layout);
    EXPECT_EQ(cursor, destination + 6);
    EXPECT_EQ(double(destination[4]), 5.0);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(destination[5])));

    cursor = destination;
    Clear(cursor, 2, layout);
    EXPECT_EQ(cursor, destination + 6);
    EXPECT_TRUE(XkReal::IsEmptyCoded(double(destination[0])));
}

TEST_F(XkBasicOpsTest, SubsetPositionsMapBetweenListTypes)
{
    // Loop over 1, 2, 3; target 2, 3, 4, 5 with stride 10: element 3 is at 1.
    const XkConstPtr<XkType> loop(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(3)));
    const XkConstPtr<XkType> target(new XkIntegerType(XkInteger(2), XkInteger(1), XkInteger(4)));
    XkFunction::OpCodes code;
    code += &ValSubsetIndexOp;
    code += int32_t(4);
    code += new XkFunction::OpCodes::OwnedTypeObject(*loop);
    code += new XkFunction::OpCodes::OwnedTypeObject(*target);
    code += int32_t(10);
    code.End();
    for (const auto& [position, expected] : { std::pair { 2, 10 }, std::pair { -1, -1 } }) {
        context.indices[4] = position;
        context.Execute(nullptr, nullptr, code);
        EXPECT_EQ(context.integerStack.Pop(), expected) << position;
    }
    context.indices[4] = 0; // element 1 is not in the target: negative, unscaled
    context.Execute(nullptr, nullptr, code);
    const int32_t missing = context.integerStack.Pop();
    EXPECT_LT(missing, 0);
    EXPECT_GT(missing, -10);
}
