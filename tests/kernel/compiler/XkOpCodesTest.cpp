#include "XkCompilerTestSupport.h"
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

} // namespace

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
