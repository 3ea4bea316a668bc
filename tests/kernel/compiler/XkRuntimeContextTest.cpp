#include "XkCompilerTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkMixedType.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records the registers 0 and 1 every time it runs.
std::vector<std::pair<int, int>> g_XkRuntimeContextTestSeen;

int32_t XkRuntimeContextTestRecordOp(XkFunction::RuntimeContext& context)
{
    g_XkRuntimeContextTestSeen.emplace_back(context.indices[0], context.indices[1]);
    return 8;
}

class XkRuntimeContextTest : public ::testing::Test
{
protected:
    void SetUp() override { g_XkRuntimeContextTestSeen.clear(); }

    XkModel model;
    XkFunction::RuntimeContext context { model };
};

template <class Call> void XkRuntimeContextTestExpectUnderflow(Call call)
{
    try {
        call();
        FAIL() << "no underflow";
    } catch (const XkSystemException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Stack underflow"))) << e.Message().toStdString();
    }
}

} // namespace

TEST_F(XkRuntimeContextTest, FreshContext)
{
    EXPECT_EQ(context.model, &model);
    EXPECT_EQ(context.definition, nullptr);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.time));
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.stepStart));
    EXPECT_EQ(context.refreshRequest.load(), 0);
    EXPECT_EQ(context.realStack.Capacity(), 0);
}

TEST_F(XkRuntimeContextTest, StacksGrowInLargeStepsAndCheckUnderflow)
{
    for (int i = 0; i < 8180; ++i)
        context.realStack.Push(i);
    EXPECT_EQ(context.realStack.Capacity(), 8180);
    context.realStack.Push(8180);
    EXPECT_EQ(context.realStack.Capacity(), 12276);
    EXPECT_EQ(context.realStack.Pop(), 8180);
    EXPECT_EQ(context.realStack.Count(), 8180);

    XkRuntimeContextTestExpectUnderflow([this] { context.integerStack.Pop(); });
    XkRuntimeContextTestExpectUnderflow([this] { context.pointerStack.Pop(); });
    XkRuntimeContextTestExpectUnderflow([this] { context.PopString(); });
    XkRuntimeContextTestExpectUnderflow([this] { context.PopValue(); });
    XkRuntimeContextTestExpectUnderflow([this] { context.integerStack.PopBlock(1); });

    // The binary form checks both operands at once.
    context.integerStack.Push(7);
    XkRuntimeContextTestExpectUnderflow([this] { context.integerStack.PopRight(); });
    context.integerStack.Push(2);
    int* left = context.integerStack.PopRight();
    EXPECT_EQ(left[0], 7);
    EXPECT_EQ(left[1], 2);
    EXPECT_EQ(context.integerStack.Count(), 1);
}

TEST_F(XkRuntimeContextTest, PopStringTakesTheTop)
{
    context.PushText(QStringLiteral("a"));
    context.PushText(QStringLiteral("b"));
    EXPECT_EQ(context.PopString(), QStringLiteral("b"));
    ASSERT_EQ(context.textStack.size(), 1);
    EXPECT_EQ(context.textStack.last(), QStringLiteral("a"));
}

TEST_F(XkRuntimeContextTest, DenseLoopRunsEveryPositionAndRestoresTheRegisters)
{
    context.indices[0] = 42;
    context.indices[1] = 43;
    XkFunction::OpCodes code;
    code += &ForeachOp;
    code += int32_t(0);
    code += int32_t(2);
    code += int32_t(2);
    code += int32_t(3);
    code += &XkRuntimeContextTestRecordOp;
    XkCompilerTestRun(context, code);
    const std::vector<std::pair<int, int>> expected { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 } };
    EXPECT_EQ(g_XkRuntimeContextTestSeen, expected);
    EXPECT_EQ(context.indices[0], 42);
    EXPECT_EQ(context.indices[1], 43);
}

TEST_F(XkRuntimeContextTest, ADimensionWithoutElementsRunsNothing)
{
    XkFunction::OpCodes code;
    code += &ForeachOp;
    code += int32_t(0);
    code += int32_t(2);
    code += int32_t(3);
    code += int32_t(0);
    code += &XkRuntimeContextTestRecordOp;
    XkCompilerTestRun(context, code);
    EXPECT_TRUE(g_XkRuntimeContextTestSeen.empty());

    // No division by the empty dimension when registers come from the target.
    double storage[4];
    context.targetBase = storage;
    context.destination = storage + 3;
    XkFunction::OpCodes set;
    set += &SetIndiciesOp;
    set += int32_t(0);
    set += int32_t(2);
    set += int32_t(2);
    set += int32_t(0);
    set += &XkRuntimeContextTestRecordOp;
    XkCompilerTestRun(context, set, storage + 3);
    ASSERT_EQ(g_XkRuntimeContextTestSeen.size(), 1u);
    EXPECT_EQ(g_XkRuntimeContextTestSeen[0], std::make_pair(1, 0));
}

TEST_F(XkRuntimeContextTest, SetIndicesDerivesThePositionFromTheTarget)
{
    double storage[6];
    context.targetBase = storage;
    XkFunction::OpCodes code;
    code += &SetIndiciesOp;
    code += int32_t(0);
    code += int32_t(2);
    code += int32_t(2);
    code += int32_t(3);
    code += &XkRuntimeContextTestRecordOp;
    XkCompilerTestRun(context, code, storage + 5);
    ASSERT_EQ(g_XkRuntimeContextTestSeen.size(), 1u);
    EXPECT_EQ(g_XkRuntimeContextTestSeen[0], std::make_pair(1, 2));
}

TEST_F(XkRuntimeContextTest, LoopsBeyondTheRegistersAreRefused)
{
    int32_t sizes[2] = { 1, 1 };
    EXPECT_THROW(context.ExecuteForeach(nullptr, 19, 2, sizes), XkSystemException);
}

TEST_F(XkRuntimeContextTest, LoadArrayFillsTheArrayOnThePointerStack)
{
    double storage[6] = {};
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(storage));
    XkFunction::OpCodes code;
    code += &LoadArrayOp;
    code += int32_t(0);
    code += int32_t(2);
    code += int32_t(2);
    code += int32_t(3);
    code += &IndexOpOffsetN;
    code += int32_t(0);
    code += int32_t(10);
    code += &IndexOpOffset1;
    code += int32_t(1);
    code += &RetScalarOp<XkInteger>; // stores one 32-bit element
    code += &RetScalarOp<XkInteger>;
    code.End();
    code += &NullArrOp; // runs behind the nested end entry
    XkCompilerTestRun(context, code, storage);
    const int32_t* filled = reinterpret_cast<const int32_t*>(storage);
    const std::vector<int32_t> got(filled, filled + 12);
    EXPECT_EQ(got, (std::vector<int32_t> { 0, 0, 1, 0, 2, 0, 0, 10, 1, 10, 2, 10 }));
    EXPECT_EQ(context.destination, storage);
    ASSERT_EQ(context.pointerStack.Count(), 2);
    EXPECT_EQ(context.pointerStack.Pop(), 0u);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(storage));
}

TEST_F(XkRuntimeContextTest, LoadArrayOverNoElementsIsRefusedBeforeItsBodyRuns)
{
    // The body's end is found only by running it; over a dimension without
    // elements it would run at a position that does not exist.
    context.pointerStack.Push(0);
    XkFunction::OpCodes code;
    code += &LoadArrayOp;
    code += int32_t(0);
    code += int32_t(2);
    code += int32_t(3);
    code += int32_t(0);
    code += &XkRuntimeContextTestRecordOp;
    code.End();
    EXPECT_THROW(XkCompilerTestRun(context, code), XkSystemException);
    EXPECT_TRUE(g_XkRuntimeContextTestSeen.empty());
    EXPECT_EQ(context.destination, nullptr);
}

TEST_F(XkRuntimeContextTest, AssignRealArrayFromNullStoresEmpties)
{
    double target[3] = { 1, 2, 3 };
    context.pointerStack.Push(0);
    context.destination = target;
    context.AssignRealArray(3);
    for (double x : target)
        EXPECT_TRUE(XkReal::IsEmptyCoded(x));
    EXPECT_EQ(static_cast<char*>(context.destination) - reinterpret_cast<char*>(target), 24);

    double source[2] = { 5, 6 };
    double copy[2] = {};
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(source));
    context.destination = copy;
    context.AssignRealArray(2);
    EXPECT_EQ(copy[1], 6);

    QString texts[2] = { QStringLiteral("x"), QStringLiteral("y") };
    context.pointerStack.Push(0);
    context.destination = texts;
    context.AssignStringArray(2);
    EXPECT_TRUE(texts[0].isEmpty() && texts[1].isEmpty());
}

TEST_F(XkRuntimeContextTest, AssignIntToRealKeepsSpecialElements)
{
    double target[3];
    context.destination = target;
    for (qint32 code : { qint32(4), XkElementCode::Empty, XkElementCode::Indefinite })
        context.integerStack.Push(code);
    context.AssignIntToReal();
    context.AssignIntToReal();
    context.AssignIntToReal();
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(target[0]));
    EXPECT_TRUE(XkReal::IsEmptyCoded(target[1]));
    EXPECT_EQ(target[2], 4.0);
}

TEST_F(XkRuntimeContextTest, TimeWindow)
{
    context.Reset(nullptr, 3, 10.0, XkReal::NativeEmpty);
    EXPECT_EQ(context.stepStart, 10.0);
    EXPECT_EQ(context.stepEnd, 10.0);
    EXPECT_EQ(context.eraStep, 3);

    context.Reset(nullptr, 0, 10.0, 2.0);
    EXPECT_EQ(context.stepStart, 9.0);
    EXPECT_EQ(context.stepEnd, 11.0);
    EXPECT_EQ(context.TimeIsEq(9.0), XkLogical::True);
    EXPECT_EQ(context.TimeIsEq(11.0), XkLogical::False);
    EXPECT_EQ(context.TimeIsNe(11.0), XkLogical::True);

    context.Advance(1, 12.0, 2.0);
    EXPECT_EQ(context.stepStart, 11.0);
    EXPECT_EQ(context.stepEnd, 13.0);
    EXPECT_EQ(context.step, 1);

    context.GotoTime(5, 18.0, nullptr, 20.0, 2.0);
    EXPECT_EQ(context.stepStart, 19.0);
    EXPECT_EQ(context.stepEnd, 21.0);
}

TEST_F(XkRuntimeContextTest, RefreshFlagIsClearedOnce)
{
    context.KeepGuiAlive();
    EXPECT_EQ(context.refreshRequest.load(), 0);
    context.RequestRefresh();
    context.KeepGuiAlive();
    EXPECT_EQ(context.refreshRequest.load(), 0);
}

namespace {
std::vector<int> g_XkRuntimeContextTestFlags;
// Records the refresh flag, then raises it as the refresh timer would.
int32_t XkRuntimeContextTestRaiseOp(XkFunction::RuntimeContext& context)
{
    g_XkRuntimeContextTestFlags.push_back(context.refreshRequest.load());
    context.RequestRefresh();
    return 8;
}
} // namespace

TEST_F(XkRuntimeContextTest, RefreshRequestsAreHonouredAtEveryLoopPositionAndChunkEnd)
{
    g_XkRuntimeContextTestFlags.clear();
    XkFunction::OpCodes code;
    code += &XkRuntimeContextTestRaiseOp;
    code += &ForeachOp;
    code += int32_t(0);
    code += int32_t(1);
    code += int32_t(3);
    code += &XkRuntimeContextTestRaiseOp;
    XkCompilerTestRun(context, code);
    // Raised before the loop and at every position, cleared by the end of
    // each body run.
    EXPECT_EQ(g_XkRuntimeContextTestFlags, (std::vector<int> { 0, 1, 0, 0 }));
    EXPECT_EQ(context.refreshRequest.load(), 0);

    XkFunction::OpCodes chunk;
    chunk += &XkRuntimeContextTestRaiseOp;
    XkCompilerTestRun(context, chunk);
    EXPECT_EQ(context.refreshRequest.load(), 0);
}

TEST_F(XkRuntimeContextTest, ResetExceptionEmptiesEveryStack)
{
    context.realStack.Push(1);
    context.integerStack.Push(1);
    context.pointerStack.Push(1);
    context.PushText(QStringLiteral("a"));
    context.PushValue(XkValue());
    try {
        context.ThrowEvaluatorResetException();
    } catch (const XkResetEvaluatorException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ThrowEvaluatorResetException : Evaluator is reset"));
    }
    EXPECT_EQ(context.realStack.Capacity(), 0);
    EXPECT_EQ(context.integerStack.Capacity(), 0);
    EXPECT_EQ(context.pointerStack.Capacity(), 0);
    EXPECT_TRUE(context.textStack.isEmpty());
    EXPECT_TRUE(context.valueStack.isEmpty());
}

TEST_F(XkRuntimeContextTest, SparseLoopWithoutSparsePositionsRunsNothing)
{
    XkFunction::OpCodes code;
    code += &SparseForeachOp;
    code += new XkFunction::OpCodes::OwnedDimensionsObject(XkDimensions());
    code += int32_t(0);
    code += int32_t(2);
    code += int32_t(-1);
    code += int32_t(3);
    code += &XkRuntimeContextTestRecordOp;
    XkCompilerTestRun(context, code);
    EXPECT_TRUE(g_XkRuntimeContextTestSeen.empty());
}

TEST_F(XkRuntimeContextTest, PopValueUsesTheStackOfTheTypesKind)
{
    context.realStack.Push(2.5);
    const XkValue real = context.PopValue(*XkRealType::NativeBase());
    ASSERT_TRUE(real);
    EXPECT_EQ(double(real->CastToReal()), 2.5);
    context.PushValue(XkValue());
    EXPECT_TRUE(context.PopValue(*XkMixedType::NativeBase()).IsNull());
    EXPECT_EQ(context.valueStack.size(), 0);
}

TEST_F(XkRuntimeContextTest, HorizonIsReleasedWithNull)
{
    context.SetHorizon(XkRealType::NativeBase());
    EXPECT_TRUE(context.horizonElement);
    context.SetHorizon(nullptr);
    EXPECT_EQ(context.horizon, nullptr);
    EXPECT_TRUE(context.horizonElement.IsNull());
    context.Reset(nullptr, 0, 1.0, 1.0); // skips the horizon update
    EXPECT_EQ(context.stepEnd, 1.5);
}

TEST_F(XkRuntimeContextTest, MixedAssignmentsKeepAFittingScalarAndReplaceTheRest)
{
    // A real scalar takes a real in an unshared copy; the shared value stays.
    const XkValue shared = XkRealType::NativeBase()->CreateValue(XkReal(1));
    XkValue targets[3] = { shared, XkIntegerType::NativeBase()->CreateValue(XkInteger(4)), XkValue() };
    context.destination = targets;
    context.realStack.Push(2.5);
    context.AssignMixed<XkReal>();
    context.PushText(QStringLiteral("t"));
    context.AssignMixed<QString>(); // an integer slot becomes a text scalar
    context.integerStack.Push(3);
    context.AssignMixed<XkEnumeration>(); // no list type known: stays empty
    EXPECT_EQ(context.destination, static_cast<void*>(targets + 3));
    EXPECT_EQ(double(shared->Real()), 1.0);
    EXPECT_EQ(double(targets[0]->Real()), 2.5);
    EXPECT_NE(targets[0].Get(), shared.Get());
    ASSERT_FALSE(targets[1].IsNull());
    EXPECT_EQ(targets[1]->Type().Family(), StringFamily);
    EXPECT_EQ(targets[1]->String(), QStringLiteral("t"));
    EXPECT_TRUE(targets[2].IsNull());
}
