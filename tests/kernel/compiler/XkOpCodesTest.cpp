#include "XkCompilerTestSupport.h"
#include "kernel/compiler/XkBasicOps.h"
#include "foundation/XkException.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using XkOpCodesTestCode = XkFunction::OpCodes;

int32_t XkOpCodesTestInt(const XkOpCodesTestCode& code, int offset)
{
    int32_t value;
    std::memcpy(&value, code.Data() + offset, 4);
    return value;
}

XkFunction::Operation XkOpCodesTestOp(const XkOpCodesTestCode& code, int offset)
{
    XkFunction::Operation op;
    std::memcpy(&op, code.Data() + offset, 8);
    return op;
}

// Stand-ins that push a marker: A and B 12 bytes (an int32 operand), C
// sized by its operand, U without a registered size.
int32_t XkOpCodesTestA(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(context.Operand<int32_t>(8));
    return 12;
}
int32_t XkOpCodesTestB(XkFunction::RuntimeContext& context)
{
    context.integerStack.Top() = context.integerStack.Top() * 10 + context.Operand<int32_t>(8);
    return 12;
}
int32_t XkOpCodesTestC(XkFunction::RuntimeContext& context)
{
    context.integerStack.Top() = -context.integerStack.Top();
    return 12 + 4 * context.Operand<int32_t>(8);
}
int32_t XkOpCodesTestU(XkFunction::RuntimeContext&)
{
    return 8;
}
int32_t XkOpCodesTestCSize(const char* entry)
{
    int32_t n;
    std::memcpy(&n, entry + 8, 4);
    return 12 + 4 * n;
}

void XkOpCodesTestRegister()
{
    static const bool registered = [] {
        XkOpCodesTestCode::RegisterEntrySize(&XkOpCodesTestA, 12);
        XkOpCodesTestCode::RegisterEntrySize(&XkOpCodesTestB, 12);
        XkOpCodesTestCode::RegisterEntrySize(&XkOpCodesTestC, &XkOpCodesTestCSize);
        XkOpCodesTestCode::RegisterFusion({ &XkOpCodesTestA, &XkOpCodesTestB }, &FusedOp<XkOpCodesTestA, XkOpCodesTestB>);
        XkOpCodesTestCode::RegisterFusion({ &XkOpCodesTestA, &XkOpCodesTestB, &XkOpCodesTestC },
            &FusedOp<XkOpCodesTestA, XkOpCodesTestB, XkOpCodesTestC>);
        return true;
    }();
    (void)registered;
}

void XkOpCodesTestAppend(XkOpCodesTestCode& code, XkFunction::Operation operation, int32_t operand)
{
    code += operation;
    code += operand;
    if (operation == &XkOpCodesTestC)
        for (int32_t i = 0; i < operand; ++i)
            code += int32_t(0);
}

} // namespace

TEST(XkOpCodes, FusionReplacesTheFirstOperationOfTheLongestRunAndKeepsTheLayout)
{
    XkOpCodesTestRegister();
    // A B C(2) | A B | U | A B: the walk stops at U, whose size it cannot
    // know, so the last pair stays as it is.
    XkOpCodesTestCode code;
    XkOpCodesTestAppend(code, &XkOpCodesTestA, 1);
    XkOpCodesTestAppend(code, &XkOpCodesTestB, 2);
    XkOpCodesTestAppend(code, &XkOpCodesTestC, 2);
    XkOpCodesTestAppend(code, &XkOpCodesTestA, 3);
    XkOpCodesTestAppend(code, &XkOpCodesTestB, 4);
    code += &XkOpCodesTestU;
    XkOpCodesTestAppend(code, &XkOpCodesTestA, 5);
    XkOpCodesTestAppend(code, &XkOpCodesTestB, 6);
    code.End();
    const XkOpCodesTestCode before = code;
    EXPECT_EQ(XkOpCodesTestCode::EntrySize(code.Data() + 24), 20);
    EXPECT_EQ(XkOpCodesTestCode::EntrySize(code.Data() + 68), 0);
    code.Fuse();
    ASSERT_EQ(code.Size(), before.Size());
    EXPECT_EQ(XkOpCodesTestOp(code, 0), (&FusedOp<XkOpCodesTestA, XkOpCodesTestB, XkOpCodesTestC>));
    EXPECT_EQ(XkOpCodesTestOp(code, 12), &XkOpCodesTestB);
    EXPECT_EQ(XkOpCodesTestOp(code, 44), (&FusedOp<XkOpCodesTestA, XkOpCodesTestB>));
    EXPECT_EQ(XkOpCodesTestOp(code, 76), &XkOpCodesTestA);
    // A fused entry has the size of the run's first entry, so that fusing
    // again walks the same entries and changes nothing.
    EXPECT_EQ(XkOpCodesTestCode::EntrySize(code.Data()), 12);
    XkOpCodesTestCode again = code;
    again.Fuse();
    EXPECT_EQ(again, code);
    EXPECT_EQ(code.Unfused(), before);

    // Fused and unfused, the code computes the same: -(12), 34, 56.
    XkModel model;
    XkFunction::RuntimeContext context(model);
    for (const XkOpCodesTestCode* run : std::initializer_list<const XkOpCodesTestCode*> { &code, &before }) {
        context.Execute(nullptr, nullptr, *run);
        ASSERT_EQ(context.integerStack.Count(), 3);
        EXPECT_EQ(context.integerStack.Pop(), 56);
        EXPECT_EQ(context.integerStack.Pop(), 34);
        EXPECT_EQ(context.integerStack.Pop(), -12);
    }
    // A jump into a fused run runs the rest of it unfused: from B onwards.
    context.integerStack.Push(7);
    context.Execute(nullptr, nullptr, code.Data() + 12);
    EXPECT_EQ(context.integerStack.Pop(), 56);
    EXPECT_EQ(context.integerStack.Pop(), 34);
    EXPECT_EQ(context.integerStack.Pop(), -72);
}

TEST(XkOpCodes, AppendingBytesAndEmptyCodes)
{
    XkOpCodesTestCode code;
    EXPECT_EQ(code.LastOwned(), -1);
    code.Append("abc", 0);
    code.Append("abc", -2);
    code += XkOpCodesTestCode();
    EXPECT_TRUE(code.IsEmpty());
    code += &NullArrOp;
    code += int32_t(7);
    EXPECT_EQ(code.Size(), 12);
    EXPECT_EQ(code.CodeSize(), 12 + 8);
    code.End();
    EXPECT_EQ(code.Size(), 20);
    EXPECT_EQ(XkOpCodesTestOp(code, 12), nullptr);
}

TEST(XkOpCodes, OwnedEntriesChainAndSurviveCopies)
{
    auto* first = new XkOpCodesTestCode::OwnedValueObject(XkCompilerTestRealArray(3));
    auto* second = new XkOpCodesTestCode::OwnedValueObject(XkCompilerTestRealArray(4));
    first->AddRef();
    XkPtr<XkOpCodesTestCode> a(new XkOpCodesTestCode);
    *a += &LiteralArrOp;
    *a += first;
    EXPECT_EQ(a->LastOwned(), 8);
    XkOpCodesTestCode b;
    b += &OwnedOp;
    b += second;
    b += *a;
    // Both chains are reachable from the combined code.
    EXPECT_EQ(b.OwnedElementCount(), 7);
    EXPECT_EQ(b.LastOwned(), 24 + 8);
    EXPECT_EQ(first->RefCount(), 3);

    XkPtr<XkOpCodesTestCode> clone = a->Clone();
    a = nullptr;
    EXPECT_EQ(first->RefCount(), 3);
    EXPECT_EQ(clone->OwnedElementCount(), 3);
    EXPECT_TRUE(clone->CanShareCode());
    EXPECT_EQ(clone->CodeSize(), 24 + 8 + first->Size());
    clone = nullptr;
    b.Clear();
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(b.LastOwned(), -1);
    first->Release();
}

TEST(XkOpCodes, AddEmptyWritesTheLiteralOfEachFamily)
{
    XkOpCodesTestCode text;
    text.AddEmpty(StringFamily);
    ASSERT_EQ(text.Size(), 12);
    EXPECT_EQ(XkOpCodesTestOp(text, 0), &LiteralValOp<QString>);
    EXPECT_EQ(XkOpCodesTestInt(text, 8), 0);

    XkOpCodesTestCode real;
    real.AddEmpty(RealFamily);
    EXPECT_EQ(real.Size(), 16);
    XkOpCodesTestCode mixed;
    mixed.AddEmpty(MixedFamily);
    EXPECT_EQ(mixed.Size(), 8);
    for (int family : { ErrorFamily, IntegerFamily, LogicalFamily, EnumerationFamily }) {
        XkOpCodesTestCode code;
        code.AddEmpty(family);
        EXPECT_EQ(code.Size(), 12);
        EXPECT_EQ(XkOpCodesTestInt(code, 8), XkElementCode::Empty);
    }
    XkOpCodesTestCode bad;
    try {
        bad.AddEmpty(7);
        FAIL();
    } catch (const XkSystemException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Invalid case AddEmpty"))) << e.Message().toStdString();
    }
}

TEST(XkOpCodes, LoopPrologues)
{
    XkOpCodesTestCode::LoopShape sparse;
    sparse.firstRegister = 2;
    sparse.sizes = { { 5, true }, { 3, false }, { 4, true } };
    XkOpCodesTestCode body;
    body += &NullArrOp;
    body.End();
    XkOpCodesTestCode loop = body;
    loop.AddForeach(sparse);
    ASSERT_EQ(loop.Size(), 32 + 12 + 16);
    EXPECT_EQ(XkOpCodesTestOp(loop, 0), &SparseForeachOp);
    EXPECT_EQ(XkOpCodesTestInt(loop, 24), 2);
    EXPECT_EQ(XkOpCodesTestInt(loop, 28), 3);
    EXPECT_EQ(XkOpCodesTestInt(loop, 32), -1);
    EXPECT_EQ(XkOpCodesTestInt(loop, 36), 3);
    EXPECT_EQ(XkOpCodesTestInt(loop, 40), 1);
    EXPECT_EQ(XkOpCodesTestOp(loop, 44), &NullArrOp);

    XkOpCodesTestCode set = body;
    set.PrependSetIndices(sparse);
    EXPECT_EQ(XkOpCodesTestOp(set, 0), &SetSparseIndiciesOp);
    EXPECT_EQ(XkOpCodesTestInt(set, 32), 1);

    XkOpCodesTestCode::LoopShape dense;
    dense.sizes = { { 2, false }, { 3, false } };
    XkOpCodesTestCode denseLoop = body;
    denseLoop.AddForeach(dense);
    ASSERT_EQ(denseLoop.Size(), 16 + 8 + 16);
    EXPECT_EQ(XkOpCodesTestOp(denseLoop, 0), &ForeachOp);
    EXPECT_EQ(XkOpCodesTestInt(denseLoop, 16), 2);
    EXPECT_EQ(XkOpCodesTestInt(denseLoop, 20), 3);
}

TEST(XkOpCodes, NestingBeyondTheIndexRegistersIsACompileError)
{
    XkOpCodesTestCode::LoopShape shape;
    shape.firstRegister = 18;
    shape.sizes = { { 2, false }, { 2, false }, { 2, false } };
    XkOpCodesTestCode code;
    try {
        code.AddForeach(shape);
        FAIL();
    } catch (const XkCompilerException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Too many dimensions."));
    }
    shape.sizes.pop_back();
    EXPECT_NO_THROW(code.AddForeach(shape));
}
