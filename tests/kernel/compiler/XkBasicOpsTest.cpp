#include "XkCompilerTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkMixedType.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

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

    // Reals to integers round half away from zero, as constant folding does.
    const double reals[5] = { 2.5, -2.5, 2.4, XkReal::NativeEmpty, XkReal::NativeIndefinite };
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(5)));
    const XkValue integers5(new XkArrayValue<XkInteger>(
        *XkIntegerType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*keys) })));
    XkFunction::OpCodes round;
    round += &RealToIntArrayOp;
    round += new XkFunction::OpCodes::OwnedValueObject(integers5);
    round += int32_t(5);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(reals));
    XkCompilerTestRun(context, round);
    const auto* rounded = reinterpret_cast<const qint32*>(context.pointerStack.Pop());
    EXPECT_EQ(std::vector<qint32>(rounded, rounded + 5),
        (std::vector<qint32> { 3, -3, 2, XkElementCode::Empty, XkElementCode::Indefinite }));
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

    // Mixed elements: past the end is the indefinite mixed value.
    const XkValue values[1] = { XkEmptyMixedValue() };
    XkValue copies[2];
    XkValue* at = copies;
    const int32_t row[2] = { 2, 1 };
    Load(values, values + 1, at, 1, row);
    EXPECT_EQ(copies[0].Get(), XkEmptyMixedValue().Get());
    EXPECT_EQ(copies[1].Get(), XkIndefiniteMixedValue().Get());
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

namespace {

// Test operations for fused runs: a real subtraction (left − right), a jump
// over the int32 distance behind its pointer, and a marker that counts runs.
int g_XkBasicOpsTestMarks = 0;

int32_t XkBasicOpsTestSubOp(XkFunction::RuntimeContext& context)
{
    double* left = context.realStack.PopRight();
    left[0] -= left[1];
    return 8;
}

int32_t XkBasicOpsTestJumpOp(XkFunction::RuntimeContext& context)
{
    return 12 + context.Operand<int32_t>(8);
}

int32_t XkBasicOpsTestMarkOp(XkFunction::RuntimeContext&)
{
    ++g_XkBasicOpsTestMarks;
    return 8;
}

// 7 − 2 stored, then 1 converted from an integer and stored.
XkFunction::OpCodes XkBasicOpsTestSequence(QVector<int32_t>& entries)
{
    XkFunction::OpCodes code;
    const auto entry = [&](XkFunction::Operation operation) {
        entries.push_back(code.Size());
        code += operation;
    };
    entry(&LiteralValOp<XkReal>);
    code += 7.0;
    entry(&LiteralValOp<XkReal>);
    code += 2.0;
    entry(&XkBasicOpsTestSubOp);
    entry(&RetScalarOp<XkReal>);
    entry(&LiteralValOp<XkInteger>);
    code += int32_t(1);
    entry(&IntToRealOp);
    entry(&RetScalarOp<XkReal>);
    return code;
}

} // namespace

TEST_F(XkBasicOpsTest, FusedEntriesRunLikeTheEntriesTheyReplace)
{
    QVector<int32_t> at;
    XkFunction::OpCodes plain = XkBasicOpsTestSequence(at);
    at.clear();
    XkFunction::OpCodes fused = XkBasicOpsTestSequence(at);
    SetOperation(
        fused, at[0], &FusedOp<LiteralValOp<XkReal>, LiteralValOp<XkReal>, XkBasicOpsTestSubOp, RetScalarOp<XkReal>>);
    SetOperation(fused, at[4], &FusedOp<LiteralValOp<XkInteger>, IntToRealOp, RetScalarOp<XkReal>>);
    ASSERT_EQ(fused.Size(), plain.Size());
    // Only the first pointer of each run changed.
    EXPECT_EQ(std::memcmp(fused.Data() + 8, plain.Data() + 8, size_t(at[4] - 8)), 0);

    for (XkFunction::OpCodes* code : { &plain, &fused }) {
        double target[2] = {};
        XkCompilerTestRun(context, *code, target);
        EXPECT_EQ(target[0], 5.0);
        EXPECT_EQ(target[1], 1.0);
        EXPECT_EQ(context.destination, target + 2);
        EXPECT_EQ(context.realStack.Count(), 0);
        EXPECT_EQ(context.integerStack.Count(), 0);
    }
    EXPECT_THROW(SetOperation(fused, fused.Size() - 7, &IntToRealOp), XkSystemException);
    EXPECT_THROW(SetOperation(fused, -1, &IntToRealOp), XkSystemException);
}

TEST_F(XkBasicOpsTest, FusedRunsEndWithJumpsLoopsAndErrors)
{
    // A jump as the last operation: the marker behind it is skipped.
    XkFunction::OpCodes jump;
    jump += &FusedOp<XkBasicOpsTestMarkOp, XkBasicOpsTestJumpOp>;
    jump += &XkBasicOpsTestJumpOp;
    jump += int32_t(8);
    jump += &XkBasicOpsTestMarkOp;
    jump += &XkBasicOpsTestMarkOp;
    g_XkBasicOpsTestMarks = 0;
    XkCompilerTestRun(context, jump);
    EXPECT_EQ(g_XkBasicOpsTestMarks, 2);

    // A loop inside a run moves the instruction pointer itself: it runs the
    // rest of the code for every position, and the run stops there.
    XkFunction::OpCodes loop;
    loop += &FusedOp<XkBasicOpsTestMarkOp, ForeachOp, XkBasicOpsTestMarkOp>;
    loop += &ForeachOp;
    loop += int32_t(0);
    loop += int32_t(1);
    loop += int32_t(3);
    loop += &XkBasicOpsTestMarkOp;
    g_XkBasicOpsTestMarks = 0;
    XkCompilerTestRun(context, loop);
    EXPECT_EQ(g_XkBasicOpsTestMarks, 1 + 3);

    // An error inside a run leaves the instruction pointer on the failing
    // entry.
    XkFunction::OpCodes failing;
    failing += &FusedOp<LiteralValOp<XkReal>, IntToRealOp>;
    failing += 1.0;
    failing += &IntToRealOp;
    failing.End();
    EXPECT_THROW(context.Execute(nullptr, nullptr, failing), XkSystemException);
    EXPECT_EQ(context.code, failing.Data() + 16);
    EXPECT_EQ(context.realStack.Pop(), 1.0);
}
