// Loads of variables' elements and the scalar returns: what they push and
// store, their entry sizes, and the compile-time guards of the appenders.
#include "kernel/compiler/XkLoadOps.h"

#include "XkCompilerTestSupport.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionReturn.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkArrayValue.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

namespace {
using LoadOpsTestOwnedValue = XkFunction::OpCodes::OwnedValueObject;

// An array value of n elements of the type, all empty, owned by code.
LoadOpsTestOwnedValue* LoadOpsTestTarget(const XkType& type, int n)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(n)));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    return new LoadOpsTestOwnedValue(type.CreateValue(dimensions));
}

template <class T> T* LoadOpsTestElements(LoadOpsTestOwnedValue* target)
{
    return static_cast<T*>(target->Elements());
}

class XkLoadOpsTest : public ::testing::Test
{
protected:
    // Ends the code and runs it.
    void Run(XkFunction::OpCodes& code) { XkCompilerTestRun(context, code); }
    template <class T> void PushAddress(const T* address)
    {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(address));
    }

    XkModel model;
    XkFunction::RuntimeContext context { model };
    const XkSourceLocation at;
};
} // namespace

TEST_F(XkLoadOpsTest, ScalarByValueTakesTheElementAtTheOffsetOrTheEmptyOne)
{
    const double reals[] = { 1, 2, 3, 4, 5 };
    struct Row
    {
        const char* name;
        const double* address;
        int32_t offset;
        bool found;
    };
    const Row rows[] = {
        { "inside", reals, 3, true },
        { "negative offset", reals, -1, false },
        { "null address", nullptr, 3, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::OpCodes code;
        XkAppendScalarByValOp(code, RealFamily, row.offset, 5, at);
        EXPECT_EQ(code.Size(), XkScalarByValOpSize);
        PushAddress(row.address);
        Run(code);
        const double pushed = context.realStack.Pop();
        if (row.found)
            EXPECT_EQ(pushed, 4.0);
        else
            EXPECT_TRUE(XkReal::IsEmptyCoded(pushed));

        XkFunction::OpCodes mixed;
        XkAppendScalarByValOp(mixed, MixedFamily, row.offset, 5, at);
        const XkValue values[5] = { XkValue(), XkValue(), XkValue(), XkRealType::NativeBase()->CreateValue(XkReal(4)) };
        PushAddress(row.address ? values : nullptr);
        Run(mixed);
        ASSERT_EQ(context.valueStack.size(), 1);
        if (row.found)
            EXPECT_EQ(context.valueStack.back().Get(), values[3].Get());
        else
            EXPECT_EQ(context.valueStack.back().Get(), XkEmptyMixedValue().Get());
        context.valueStack.clear();
    }
    // A stored null handle counts as empty too.
    XkFunction::OpCodes mixed;
    XkAppendScalarByValOp(mixed, MixedFamily, 0, 1, at);
    const XkValue nothing;
    PushAddress(&nothing);
    Run(mixed);
    EXPECT_EQ(context.valueStack.back().Get(), XkEmptyMixedValue().Get());
}

TEST_F(XkLoadOpsTest, ByReferenceLoadsReadThroughTheAddressInTheCode)
{
    int32_t integers[] = { 5, 6, 7 };
    XkFunction::OpCodes code;
    XkAppendScalarByRefOp(code, IntegerFamily, integers + 2);
    XkAppendArrayByRefOp(code, IntegerFamily, integers);
    EXPECT_EQ(code.Size(), XkScalarByRefOpSize + XkArrayByRefOpSize);
    integers[2] = 70; // read at run time, not when compiled
    Run(code);
    EXPECT_EQ(context.integerStack.Pop(), 70);
    EXPECT_EQ(context.lastElement, static_cast<void*>(integers + 2));
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(integers));

    QString texts[] = { QStringLiteral("a"), QStringLiteral("b") };
    XkFunction::OpCodes text;
    XkAppendScalarByRefOp(text, StringFamily, texts + 1);
    Run(text);
    EXPECT_EQ(context.PopString(), QStringLiteral("b"));
    EXPECT_EQ(texts[1], QStringLiteral("b"));
}

TEST_F(XkLoadOpsTest, ByValueCopiesTheBlockIntoTheOwnedTarget)
{
    int32_t source[30];
    std::iota(source, source + 30, 0);
    LoadOpsTestOwnedValue* target = LoadOpsTestTarget(*XkIntegerType::NativeBase(), 6);
    const int32_t pairs[] = { 2, 10, 3, 1 };

    XkFunction::OpCodes code;
    XkAppendArrayByValOp(code, IntegerFamily, source, 0, 30, target, pairs, 2, at);
    EXPECT_EQ(code.Size(), 52);
    EXPECT_EQ(XkArrayByValOpSize(2), 52);
    EXPECT_EQ(target->RefCount(), 1); // the code's reference
    Run(code);
    const int32_t* elements = LoadOpsTestElements<int32_t>(target);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(elements));
    EXPECT_EQ(QVector<int32_t>(elements, elements + 6), (QVector<int32_t> { 0, 1, 2, 10, 11, 12 }));

    // The same target serves the next run.
    source[10] = 99;
    Run(code);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(elements));
    EXPECT_EQ(elements[3], 99);

    // After an entry of odd size the pairs lie unaligned in the code.
    XkFunction::OpCodes shifted;
    shifted += LiteralValOp<QString>;
    shifted += QStringLiteral("x");
    ASSERT_EQ(shifted.Size() % 4, 2);
    XkAppendArrayByValOp(shifted, IntegerFamily, source + 1, 1, 30, target, pairs, 2, at);
    Run(shifted);
    context.pointerStack.Pop();
    EXPECT_EQ(context.PopString(), QStringLiteral("x"));
    EXPECT_EQ(QVector<int32_t>(elements, elements + 6), (QVector<int32_t> { 1, 2, 3, 11, 12, 13 }));

    XkFunction::OpCodes null;
    XkAppendArrayByValOp(null, IntegerFamily, nullptr, 0, 0, target, pairs, 2, at);
    Run(null);
    context.pointerStack.Pop();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(elements[i], std::bit_cast<int32_t>(XkInteger::Empty)) << i;
}

TEST_F(XkLoadOpsTest, ByValueCopiesTextsAndMixedValuesByAssignment)
{
    const QString texts[] = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    LoadOpsTestOwnedValue* textTarget = LoadOpsTestTarget(*XkStringType::NativeBase(), 2);
    const int32_t backwards[] = { 2, -2 };
    XkFunction::OpCodes text;
    XkAppendArrayByValOp(text, StringFamily, texts + 2, 2, 3, textTarget, backwards, 1, at);
    Run(text);
    context.pointerStack.Pop();
    const QString* copied = LoadOpsTestElements<QString>(textTarget);
    EXPECT_EQ(copied[0], QStringLiteral("c"));
    EXPECT_EQ(copied[1], QStringLiteral("a"));

    const XkValue values[]
        = { XkRealType::NativeBase()->CreateValue(XkReal(1)), XkRealType::NativeBase()->CreateValue(XkReal(2)) };
    LoadOpsTestOwnedValue* mixedTarget = LoadOpsTestTarget(*XkMixedType::NativeBase(), 2);
    const int32_t forwards[] = { 2, 1 };
    XkFunction::OpCodes mixed;
    XkAppendArrayByValOp(mixed, MixedFamily, values, 0, 2, mixedTarget, forwards, 1, at);
    Run(mixed);
    context.pointerStack.Pop();
    const XkValue* held = LoadOpsTestElements<XkValue>(mixedTarget);
    EXPECT_EQ(held[0].Get(), values[0].Get());
    EXPECT_EQ(held[1].Get(), values[1].Get());
}

TEST_F(XkLoadOpsTest, LookupByValueAddsThePoppedOffsets)
{
    int32_t source[30];
    std::iota(source, source + 30, 0);
    LoadOpsTestOwnedValue* target = LoadOpsTestTarget(*XkIntegerType::NativeBase(), 3);
    const int32_t pairs[] = { 3, 1 };
    XkFunction::OpCodes code;
    XkAppendLookupArrayByValOp(code, IntegerFamily, source, 0, 30, 2, 20, target, pairs, 1, at);
    EXPECT_EQ(code.Size(), XkLookupArrayByValOpSize(1));
    const int32_t* elements = LoadOpsTestElements<int32_t>(target);

    context.integerStack.Push(4);
    context.integerStack.Push(2);
    Run(code);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(elements));
    EXPECT_EQ(QVector<int32_t>(elements, elements + 3), (QVector<int32_t> { 6, 7, 8 }));
    EXPECT_TRUE(context.integerStack.IsEmpty());

    context.integerStack.Push(4);
    context.integerStack.Push(-1);
    Run(code);
    context.pointerStack.Pop();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(elements[i], std::bit_cast<int32_t>(XkInteger::Empty)) << i;

    // Too few offsets on the stack: an underflow, nothing read.
    context.integerStack.Push(4);
    EXPECT_THROW(Run(code), XkSystemException);
}

TEST_F(XkLoadOpsTest, AppendersRefuseReadsOutsideTheStoredElements)
{
    const int32_t source[12] = {};
    LoadOpsTestOwnedValue* target = LoadOpsTestTarget(*XkIntegerType::NativeBase(), 6);
    XkPtr<LoadOpsTestOwnedValue> keep(target);
    const int32_t block[] = { 2, 10, 3, 1 }; // reaches offset 12 from its base

    struct Row
    {
        const char* name;
        std::function<void(XkFunction::OpCodes&)> append;
        bool accepted;
    };
    const Row rows[] = {
        { "block inside", [&](auto& c) { XkAppendArrayByValOp(c, IntegerFamily, source, 0, 13, target, block, 2, at); },
            true },
        { "block one past",
            [&](auto& c) { XkAppendArrayByValOp(c, IntegerFamily, source, 0, 12, target, block, 2, at); }, false },
        { "block before the start",
            [&](auto& c) {
                const int32_t down[] = { 3, -1 };
                XkAppendArrayByValOp(c, IntegerFamily, source, 1, 12, target, down, 1, at);
            },
            false },
        { "empty block anywhere",
            [&](auto& c) {
                const int32_t none[] = { 0, 1 };
                XkAppendArrayByValOp(c, IntegerFamily, source, 50, 12, target, none, 1, at);
            },
            true },
        { "no data", [&](auto& c) { XkAppendArrayByValOp(c, IntegerFamily, nullptr, 0, 0, target, block, 2, at); },
            true },
        { "lookup at its highest offset",
            [&](auto& c) {
                const int32_t row[] = { 3, 1 };
                XkAppendLookupArrayByValOp(c, IntegerFamily, source, 0, 12, 1, 10, target, row, 1, at);
            },
            false },
        { "lookup inside",
            [&](auto& c) {
                const int32_t row[] = { 3, 1 };
                XkAppendLookupArrayByValOp(c, IntegerFamily, source, 0, 12, 1, 9, target, row, 1, at);
            },
            true },
        { "scalar past the end", [&](auto& c) { XkAppendScalarByValOp(c, IntegerFamily, 12, 12, at); }, false },
        { "scalar last", [&](auto& c) { XkAppendScalarByValOp(c, IntegerFamily, 11, 12, at); }, true },
        { "scalar none", [&](auto& c) { XkAppendScalarByValOp(c, IntegerFamily, -1, 12, at); }, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::OpCodes code;
        if (row.accepted) {
            EXPECT_NO_THROW(row.append(code));
            EXPECT_GT(code.Size(), 0);
            continue;
        }
        try {
            row.append(code);
            ADD_FAILURE() << "accepted";
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Subscript out of range."));
        }
        EXPECT_EQ(code.Size(), 0);
    }
}

TEST_F(XkLoadOpsTest, CompilerFaultsAreSystemErrors)
{
    const int32_t source[12] = {};
    XkPtr<LoadOpsTestOwnedValue> small(LoadOpsTestTarget(*XkIntegerType::NativeBase(), 5));
    const int32_t block[] = { 2, 6, 3, 1 };
    XkFunction::OpCodes code;
    // A target smaller than the block.
    EXPECT_THROW(
        XkAppendArrayByValOp(code, IntegerFamily, source, 0, 12, small.Get(), block, 2, at), XkSystemException);
    // A family without members.
    try {
        XkAppendScalarByRefOp(code, 7, source);
        ADD_FAILURE() << "accepted";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("AddScalarByRefOp"))) << error.Message().toStdString();
    }
    EXPECT_EQ(code.Size(), 0);
}

TEST_F(XkLoadOpsTest, ScalarReturnsStoreConsecutively)
{
    double stored[3] = {};
    XkFunction::OpCodes code;
    code += RetScalarOp<XkReal>;
    code += RetScalarOp<XkReal>;
    code += RetScalarOp<XkReal>;
    context.realStack.Push(3);
    context.realStack.Push(2);
    context.realStack.Push(1);
    code.End();
    context.Execute(nullptr, stored, code);
    EXPECT_EQ(QVector<double>(stored, stored + 3), (QVector<double> { 1, 2, 3 }));
    EXPECT_EQ(context.destination, static_cast<void*>(stored + 3));
}

TEST_F(XkLoadOpsTest, ALogicalReturnedIntoAMixedElementLeavesSharedValuesAlone)
{
    struct Row
    {
        const char* name;
        XkValue before;
    };
    const Row rows[] = {
        { "held a real", XkRealType::NativeBase()->CreateValue(XkReal(1)) },
        { "held a logical", XkLogicalType::NativeBase()->CreateValue(XkLogical::False) },
        { "held nothing", XkValue() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkValue slot = row.before; // shared with the row
        context.integerStack.Push(std::bit_cast<int32_t>(XkLogical::True));
        XkFunction::OpCodes code;
        code += RetMixedScalarOp<XkLogical>;
        code.End();
        context.Execute(nullptr, &slot, code);
        EXPECT_EQ(context.destination, static_cast<void*>(&slot + 1));
        ASSERT_FALSE(slot.IsNull());
        EXPECT_EQ(slot->Type().Family(), LogicalFamily);
        EXPECT_EQ(slot->Logical(), XkLogical::True);
        if (!row.before.IsNull()) {
            EXPECT_NE(slot.Get(), row.before.Get());
            EXPECT_NE(row.before->Logical(), XkLogical::True);
        }
    }
}

TEST_F(XkLoadOpsTest, ScalarLoadsOfFirstElementKeyAndLiteralPushTheirKindsMissingValue)
{
    // The first element of an array, or the kind's empty element (not
    // zero) when there is no array.
    const int integers[] = { 7, 8 };
    const double reals[] = { 2.5, 3.5 };
    XkFunction::OpCodes first;
    first += &FirstElementOp<XkInteger>;
    first += &FirstElementOp<XkReal>;
    first += &FirstElementOp<XkEnumeration>;
    EXPECT_EQ(first.Size(), 3 * XkFirstElementOpSize);
    // The first operation pops the address pushed last.
    PushAddress(integers + 1);
    PushAddress(reals);
    PushAddress(integers);
    Run(first);
    EXPECT_EQ(context.integerStack.Pop(), 8);
    EXPECT_EQ(context.realStack.Pop(), 2.5);
    EXPECT_EQ(context.integerStack.Pop(), 7);
    for (int i = 0; i < 3; ++i)
        PushAddress<int>(nullptr);
    Run(first);
    EXPECT_EQ(context.integerStack.Pop(), std::bit_cast<int>(XkEnumeration::Empty));
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    EXPECT_EQ(context.integerStack.Pop(), std::bit_cast<int>(XkInteger::Empty));

    // A key slot without a key: the kind's indefinite element, the empty
    // text for texts.
    context.keys[1] = XkValue();
    XkFunction::OpCodes keys;
    keys += &KeyOp<XkReal>;
    keys += int32_t(1);
    keys += &KeyOp<QString>;
    keys += int32_t(1);
    keys += &KeyOp<XkInteger>;
    keys += int32_t(1);
    EXPECT_EQ(keys.Size(), 36);
    Run(keys);
    EXPECT_EQ(context.integerStack.Pop(), 0x7FFFFFFF);
    ASSERT_EQ(context.textStack.size(), 1);
    EXPECT_TRUE(context.textStack.back().isEmpty());
    context.textStack.clear();
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(context.realStack.Pop()));

    // A logical literal pushes its stored word unchanged, special words too.
    XkFunction::OpCodes literals;
    literals += &LiteralValOp<XkLogical>;
    literals += int32_t(1);
    literals += &LiteralValOp<XkLogical>;
    literals += std::bit_cast<int32_t>(XkLogical::Empty);
    EXPECT_EQ(literals.Size(), 24);
    Run(literals);
    EXPECT_EQ(context.integerStack.Pop(), std::bit_cast<int32_t>(XkLogical::Empty));
    EXPECT_EQ(context.integerStack.Pop(), 1);
}
