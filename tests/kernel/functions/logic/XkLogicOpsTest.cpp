// The typed operations of the comparisons and the logic run on their
// entries directly: the sizes they return, null arrays read as all empty,
// empty result storage, the reductions at their edges, error operands, and
// the mixed row that answers on the value stack.
#include "kernel/functions/logic/XkComparisonOps.h"
#include "kernel/functions/logic/XkConditionalOps.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensions.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int c_LogicOpsEmpty = int(0x80000001);
constexpr int c_LogicOpsIndefinite = 0x7FFFFFFF;

class XkLogicOpsTest : public ::testing::Test
{
protected:
    static XkValue Logicals(int n)
    {
        return XkLogicalType::NativeBase()->CreateValue(
            XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, n)) }));
    }
    // An entry: the operation, its inline bytes, and an owned result value
    // when one is given.
    XkFunction::OpCodes& Entry(XkFunction::Operation operation, std::vector<char> bytes, const XkValue* owned = nullptr)
    {
        code.Clear();
        code += operation;
        code.Append(bytes.data(), int32_t(bytes.size()));
        if (owned)
            code += new XkFunction::OpCodes::OwnedValueObject(*owned);
        return code;
    }
    int32_t Run(XkFunction::Operation operation)
    {
        context.code = code.Data();
        return operation(context);
    }
    std::vector<int> PopLogicals(int n)
    {
        const int* elements = reinterpret_cast<const int*>(context.pointerStack.Pop());
        return elements ? std::vector<int>(elements, elements + n) : std::vector<int>();
    }

    XkModel model;
    XkFunction::RuntimeContext context { model };
    XkFunction::OpCodes code;
};

TEST_F(XkLogicOpsTest, ArrayComparisonsReadANullArrayAsEmptyElements)
{
    const double right[] = { 0.0, 1.0, 0.0 };
    const XkValue result = Logicals(3);
    const auto operation = &CmpArrayArrayOp<XkReal, XkReal, XkLogical>;
    Entry(operation, { char(XkValue::EqualFun) }, &result);
    context.pointerStack.Push(0);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(right));
    EXPECT_EQ(Run(operation), 25);
    EXPECT_EQ(PopLogicals(3), (std::vector<int> { 1, 0, 1 }));

    // No elements: nothing compared, the storage still pushed.
    const XkValue none = Logicals(0);
    Entry(operation, { char(XkValue::LessThanFun) }, &none);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(right));
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(right));
    EXPECT_EQ(Run(operation), 25);
    EXPECT_EQ(context.pointerStack.Count(), 1);
    context.pointerStack.Pop();
}

TEST_F(XkLogicOpsTest, ScalarComparisonsOfEveryRelationByte)
{
    // 5 against 7 under each relation byte, then the error rows.
    const int answers[] = { 1, 0, 0, 1, 0, 1 };
    const auto operation = &CmpScalarScalarOp<XkInteger, XkInteger, XkLogical>;
    for (int relation = 0; relation < 6; ++relation) {
        Entry(operation, { char(relation) });
        context.integerStack.Push(5);
        context.integerStack.Push(7);
        EXPECT_EQ(Run(operation), 9);
        EXPECT_EQ(context.integerStack.Pop(), answers[relation]) << relation;
    }
    const struct
    {
        XkFunction::Operation operation;
        int left, right, relation, expected;
    } errors[] = {
        // 5 < "#N/A" is undecided; 5 < the empty error compares with 0.
        { &CmpScalarScalarOp<XkInteger, XkError, XkLogical>, 5, 6, XkValue::LessThanFun, c_LogicOpsIndefinite },
        { &CmpScalarScalarOp<XkInteger, XkError, XkLogical>, 5, c_LogicOpsEmpty, XkValue::LessThanFun, 0 },
        { &CmpScalarScalarOp<XkInteger, XkInteger, XkLogical>, 0x7FFFFFFE, 0x7FFFFFFE, XkValue::EqualFun,
            c_LogicOpsIndefinite },
    };
    for (const auto& c : errors) {
        Entry(c.operation, { char(c.relation) });
        context.integerStack.Push(c.left);
        context.integerStack.Push(c.right);
        Run(c.operation);
        EXPECT_EQ(context.integerStack.Pop(), c.expected) << c.left << " " << c.right;
    }
    // Texts: the empty error equals the empty text; another error is
    // undecided.
    const auto text = &CmpScalarScalarOp<QString, XkError, XkLogical>;
    Entry(text, { char(XkValue::EqualFun) });
    context.PushText(QString());
    context.integerStack.Push(c_LogicOpsEmpty);
    Run(text);
    EXPECT_EQ(context.integerStack.Pop(), 1);
    context.PushText(QStringLiteral("a"));
    context.integerStack.Push(6);
    Run(text);
    EXPECT_EQ(context.integerStack.Pop(), c_LogicOpsIndefinite);
    // The mixed row answers with a value on the value stack.
    const auto mixed = &CmpScalarScalarOp<XkValue, XkValue, XkValue>;
    Entry(mixed, { char(XkValue::LessThanFun) });
    context.PushValue(XkRealType::NativeBase()->CreateValue(XkReal(1.0)));
    context.PushValue(XkRealType::NativeBase()->CreateValue(XkReal(2.0)));
    EXPECT_EQ(Run(mixed), 9);
    ASSERT_EQ(context.valueStack.size(), 1);
    EXPECT_EQ(context.integerStack.Count(), 0);
    EXPECT_EQ(int(context.PopValue()->Logical()), 1);
}

TEST_F(XkLogicOpsTest, ReductionsAtTheirEdges)
{
    const int trueTrueFalse[] = { 1, 1, 0 };
    const int trueFalseEmpty[] = { 1, 0, c_LogicOpsEmpty };
    const int empties[] = { c_LogicOpsEmpty, c_LogicOpsEmpty };
    const int errors[] = { c_LogicOpsEmpty, 1 };
    const struct
    {
        XkFunction::Operation operation;
        int function;
        const int* elements;
        uint32_t count;
        int expected;
    } cases[] = {
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::XOrFun, trueTrueFalse, 3, 0 },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::XOrFun, trueFalseEmpty, 3, 1 },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::XOrFun, empties, 2, c_LogicOpsEmpty },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::XOrFun, trueTrueFalse, 0, c_LogicOpsIndefinite },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::AndFun, trueTrueFalse, 0, c_LogicOpsEmpty },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::OrFun, trueTrueFalse, 0, c_LogicOpsEmpty },
        // A null array: that many empty elements.
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::AndFun, nullptr, 3, c_LogicOpsEmpty },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::XOrFun, nullptr, 3, c_LogicOpsEmpty },
        { &AndOrArrayOp<XkLogical, XkLogical>, XkValue::XOrFun, nullptr, 0, c_LogicOpsIndefinite },
        { &AndOrArrayOp<XkError, XkLogical>, XkValue::XOrFun, errors, 2, c_LogicOpsIndefinite },
        { &AndOrArrayOp<XkError, XkLogical>, XkValue::AndFun, errors, 1, c_LogicOpsEmpty },
    };
    for (const auto& c : cases) {
        std::vector<char> bytes { char(c.function), 0, 0, 0, 0 };
        std::memcpy(bytes.data() + 1, &c.count, 4);
        Entry(c.operation, bytes);
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(c.elements));
        EXPECT_EQ(Run(c.operation), 13);
        EXPECT_EQ(context.integerStack.Pop(), c.expected) << c.function << " " << c.count;
    }
}

TEST_F(XkLogicOpsTest, ErrorsTakePartInLogicAsEmptyOrIndefinite)
{
    const struct
    {
        XkFunction::Operation operation;
        int left, right, expected;
    } cases[] = {
        { &AndOrScalarScalarOp<XkError, XkLogical, XkLogical>, 1, 1, c_LogicOpsIndefinite }, // "#DIV/0!" and true
        { &AndOrScalarScalarOp<XkError, XkLogical, XkLogical>, c_LogicOpsEmpty, 1, 1 },
        { &AndOrScalarScalarOp<XkLogical, XkLogical, XkLogical>, 0, c_LogicOpsIndefinite, 0 },
    };
    for (const auto& c : cases) {
        Entry(c.operation, { char(XkValue::AndFun) });
        context.integerStack.Push(c.left);
        context.integerStack.Push(c.right);
        EXPECT_EQ(Run(c.operation), 9);
        EXPECT_EQ(context.integerStack.Pop(), c.expected) << c.left;
    }
    const auto negate = &NotScalarOp<XkError, XkLogical>;
    Entry(negate, {});
    for (const int error : { 6, c_LogicOpsEmpty }) {
        context.integerStack.Push(error);
        EXPECT_EQ(Run(negate), 8);
        EXPECT_EQ(context.integerStack.Pop(), error == 6 ? c_LogicOpsIndefinite : c_LogicOpsEmpty);
    }
    // A null array is and-combined as empties: false stays false.
    const XkValue result = Logicals(2);
    const auto operation = &AndOrArrayScalarOp<XkLogical, XkLogical, XkLogical>;
    Entry(operation, { char(XkValue::AndFun) }, &result);
    context.pointerStack.Push(0);
    context.integerStack.Push(0);
    EXPECT_EQ(Run(operation), 25);
    EXPECT_EQ(PopLogicals(2), (std::vector<int> { 0, 0 }));
}

TEST_F(XkLogicOpsTest, SelectionOperationsReturnTheirJumps)
{
    // A scalar condition: true goes to the true distance, an empty one
    // leaves the default and skips to the end.
    const auto select = &IfScalarScalarOp<XkInteger>;
    std::vector<char> distances(16);
    const int32_t values[] = { 100, 0, -1, 200 };
    std::memcpy(distances.data(), values, 16);
    Entry(select, distances);
    context.integerStack.Push(1);
    EXPECT_EQ(Run(select), 124);
    EXPECT_EQ(context.integerStack.Count(), 0);
    context.integerStack.Push(c_LogicOpsEmpty);
    EXPECT_EQ(Run(select), 224);
    EXPECT_EQ(context.integerStack.Pop(), c_LogicOpsEmpty);
    context.integerStack.Push(0x12345);
    EXPECT_EQ(Run(select), 224);
    EXPECT_EQ(context.integerStack.Pop(), c_LogicOpsIndefinite);

    // An array condition that is null: every element the empty default.
    const XkValue result = XkIntegerType::NativeBase()->CreateValue(
        XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 2)) }));
    const auto arrayed = &IfArrayScalarOp<XkInteger>;
    Entry(arrayed, { 3 }, &result);
    context.integerStack.Push(8);
    context.integerStack.Push(9);
    context.pointerStack.Push(0);
    EXPECT_EQ(Run(arrayed), 25);
    EXPECT_EQ(PopLogicals(2), (std::vector<int> { c_LogicOpsEmpty, c_LogicOpsEmpty }));
    EXPECT_EQ(context.integerStack.Count(), 0);

    // Arrify fills the storage it names; the jump skips its distance.
    int storage[3] = {};
    std::vector<char> arrify(12);
    const int* address = storage;
    const int32_t count = 3;
    std::memcpy(arrify.data(), &address, 8);
    std::memcpy(arrify.data() + 8, &count, 4);
    const auto fill = &ArrifyOp<XkInteger>;
    Entry(fill, arrify);
    context.integerStack.Push(4);
    EXPECT_EQ(Run(fill), 20);
    EXPECT_EQ(PopLogicals(3), (std::vector<int> { 4, 4, 4 }));
    Entry(&JmpOp, { 40, 0, 0, 0 });
    EXPECT_EQ(Run(&JmpOp), 52);

    // The era: before the first future step the jump to the historical
    // argument.
    Entry(&SelectEraScalarOp<XkReal>, { 30, 0, 0, 0 });
    context.Reset(nullptr, 2, 0.0, 1.0);
    EXPECT_EQ(Run(&SelectEraScalarOp<XkReal>), 42);
    context.Advance(2, 2.0, 1.0);
    EXPECT_EQ(Run(&SelectEraScalarOp<XkReal>), 12);
}

} // namespace
