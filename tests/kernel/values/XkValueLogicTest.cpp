// Logical operations on values: element-wise combination, reductions, the
// scalar and by-value combinations with their errors, and negation.
#include "kernel/values/XkValueArithmeticFakes.h"
#include "kernel/values/XkValueCompare.h"

#include <gtest/gtest.h>

using namespace XkValueCompare;

namespace {

using namespace XkTestCodes;

int LogicalOf(const XkValue& value)
{
    if (value.IsNull() || value->Type().Family() != LogicalFamily)
        return -1;
    return int(value->Logical());
}

QVector<int> LogicalsOf(const XkValue& value)
{
    QVector<int> codes;
    for (int i = 0; i < value->CompactElementCount(); ++i)
        codes.append(int(XkElementAt<XkLogical>(value, i)));
    return codes;
}

} // namespace

TEST(XkValueLogic, TruthTablesOfTheElementFunctions)
{
    const int codes[] = { F, T, E, I };
    // Rows: left F, T, E, I; columns: right F, T, E, I.
    const int expected[3][4][4] = {
        { { F, F, F, F }, { F, T, T, I }, { F, T, E, I }, { F, I, I, I } },
        { { F, T, F, I }, { T, T, T, T }, { F, T, E, I }, { I, T, I, I } },
        { { F, T, F, I }, { T, F, T, I }, { F, T, E, I }, { I, I, I, I } },
    };
    for (int op = 0; op < 3; ++op)
        for (int l = 0; l < 4; ++l)
            for (int r = 0; r < 4; ++r) {
                const XkLogical left(codes[l]);
                const XkLogical right(codes[r]);
                XkLogical result;
                XkValue::c_CondOpFuns[op * c_CondOpPairCount + 1](&left, &right, &result);
                EXPECT_EQ(int(result), expected[op][l][r]) << op << " " << l << " " << r;
            }
    EXPECT_EQ(XkValue::c_CondOpFuns[3 * c_CondOpPairCount], nullptr);
    EXPECT_EQ(XkValue::c_CondUnaryOpFuns[3 * c_CondUnaryKindCount], nullptr);
}

TEST(XkValueLogic, ReductionsOverLogicals)
{
    struct Case
    {
        const char* name;
        QVector<XkLogical> elements;
        AndOrFunIndex operation;
        int expected;
    };
    const Case cases[] = {
        { "and of true, empty, true", { T, E, T }, AndFun, T },
        { "or of false, empty", { F, E }, OrFun, F },
        { "and of nothing", {}, AndFun, E },
        { "xor of nothing", {}, XOrFun, I },
        { "xor of true, true, false", { T, T, F }, XOrFun, F },
        { "xor of true, false, empty", { T, F, E }, XOrFun, T },
        { "xor of empties", { E, E }, XOrFun, E },
        { "xor with indefinite", { T, I }, XOrFun, I },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogicalOf(AndOr(XkIndexArrayOf<XkLogical>(c.elements), c.operation)), c.expected);
    }
}

TEST(XkValueLogic, ReductionsOverErrorsAndMixedElements)
{
    EXPECT_EQ(LogicalOf(AndOr(XkIndexArrayOf<XkError>({ XkError::Empty, XkError::Empty }), XOrFun)), E);
    EXPECT_EQ(LogicalOf(AndOr(XkIndexArrayOf<XkError>({ XkError::Empty, XkError::RefError }), OrFun)), I);

    const XkValue single = AndOr(XkIndexArrayOf<XkValue>({ XkPlainReal(5) }), AndFun);
    ASSERT_EQ(single->Type().Family(), MixedFamily);
    EXPECT_EQ(double(single->Specific()->Real()), 5.0);
    const XkValue pair = AndOr(XkIndexArrayOf<XkValue>({ XkPlainReal(5), Logical(T) }), AndFun);
    EXPECT_EQ(XkErrorCodeOf(pair->Specific()), 2);
    const XkValue exclusive = AndOr(XkIndexArrayOf<XkValue>({ Logical(T), XkValue(), Logical(F) }), XOrFun);
    EXPECT_EQ(LogicalOf(exclusive->Specific()), T);
    const XkValue failing = AndOr(XkIndexArrayOf<XkValue>({ Logical(T), XkErrorType::ErrorValue(1) }), XOrFun);
    EXPECT_EQ(XkErrorCodeOf(failing->Specific()), 1);
}

TEST(XkValueLogic, ElementWiseCombination)
{
    const XkValue result = AndOr(XkIndexArrayOf<XkLogical>({ T, F }),
        XkIndexArrayOf<XkError>({ XkError::Empty, XkError::SubscriptError }), AndFun);
    EXPECT_EQ(LogicalsOf(result), (QVector<int> { T, F }));
    EXPECT_EQ(LogicalOf(AndOr(Logical(T), Logical(I), OrFun)), T);
    EXPECT_EQ(LogicalOf(AndOr(Logical(F), Logical(I), AndFun)), F);
    EXPECT_EQ(LogicalOf(AndOr(Logical(T), Logical(I), AndFun)), I);
    EXPECT_EQ(XkErrorCodeOf(AndOr(XkPlainReal(1), Logical(T), AndFun)), 2);
    EXPECT_EQ(XkErrorCodeOf(AndOr(XkIndexArrayOf<XkLogical>({ T, F }), XkIndexArrayOf<XkLogical>({ T }), OrFun)), 8);
    EXPECT_TRUE(AndOr(XkValue(), XkValue(), OrFun).IsNull());
    EXPECT_EQ(LogicalOf(AndOr(XkValue(), Logical(F), OrFun)), F);
}

TEST(XkValueLogic, MixedOperandPromotesTheOther)
{
    const XkValue result = AndOr(XkMixed(Logical(T)), XkIndexArrayOf<XkLogical>({ T, F }), AndFun);
    ASSERT_EQ(result->Type().Family(), MixedFamily);
    ASSERT_EQ(result->CompactElementCount(), 2);
    EXPECT_EQ(LogicalOf(XkElementAt<XkValue>(result, 0)), T);
    EXPECT_EQ(LogicalOf(XkElementAt<XkValue>(result, 1)), F);
}

TEST(XkValueLogic, ByValueCombinationPassesErrorsOn)
{
    const XkValue divZero = XkErrorType::DivZeroValue();
    EXPECT_EQ(XkErrorCodeOf(ScalarAnd(divZero, Logical(T))), 1);
    EXPECT_EQ(LogicalOf(AndValue(divZero, Logical(T))), I);
    EXPECT_EQ(XkErrorCodeOf(ScalarOr(Logical(T), XkPlainReal(1))), 2);
    EXPECT_EQ(LogicalOf(ScalarOr(XkErrorType::EmptyValue(), Logical(F))), F);
    EXPECT_EQ(LogicalOf(AndValue(XkValue(), Logical(F))), F);
    EXPECT_EQ(XkErrorCodeOf(XOrValue(Logical(T), XkText("x"))), 2);
    EXPECT_EQ(LogicalOf(OrValue(XkMixed(XkValue()), Logical(T))), T);
}

TEST(XkValueLogic, ConversionToOneLogical)
{
    XkValue error;
    EXPECT_EQ(int(Logical(XkValue(), error)), E);
    EXPECT_TRUE(error.IsNull());
    EXPECT_EQ(int(Logical(XkMixed(Logical(F)), error)), F);
    const XkValue na = XkErrorType::ErrorValue(6);
    EXPECT_EQ(int(Logical(na, error)), I);
    EXPECT_EQ(error.Get(), na.Get());
    EXPECT_EQ(int(Logical(XkPlainInteger(1), error)), I);
    EXPECT_EQ(XkErrorCodeOf(error), 2);
}

TEST(XkValueLogic, Negation)
{
    EXPECT_EQ(LogicalsOf(Not(XkIndexArrayOf<XkError>({ XkError::Empty, XkError::RefError }))), (QVector<int> { E, I }));
    EXPECT_EQ(LogicalsOf(Not(XkIndexArrayOf<XkLogical>({ T, F, E, I }))), (QVector<int> { F, T, E, I }));
    EXPECT_EQ(XkErrorCodeOf(Not(XkPlainInteger(1))), 2);
    EXPECT_TRUE(Not(XkValue()).IsNull());
    EXPECT_EQ(LogicalOf(ScalarNot(XkErrorType::ErrorValue(3))), I);
    EXPECT_EQ(LogicalOf(ScalarNot(Logical(T))), F);
    const XkValue mixed = ScalarNot(XkMixed(Logical(F)));
    ASSERT_EQ(mixed->Type().Family(), MixedFamily);
    EXPECT_EQ(LogicalOf(mixed->Specific()), T);
    const XkValue mixedArray = Not(XkIndexArrayOf<XkValue>({ Logical(T), XkValue() }));
    EXPECT_EQ(LogicalOf(XkElementAt<XkValue>(mixedArray, 0)), F);
    EXPECT_TRUE(XkElementAt<XkValue>(mixedArray, 1).IsNull());
}

TEST(XkValueLogic, ReachedThroughTheValueInterface)
{
    EXPECT_EQ(LogicalOf(XkValue::AndOr(XkIndexArrayOf<XkLogical>({ T, T, F }), XkValue::XOrFun)), F);
    EXPECT_EQ(LogicalOf(XkValue::AndOr(Logical(T), Logical(F), XkValue::OrFun)), T);
    EXPECT_EQ(XkErrorCodeOf(XkValue::ScalarAnd(XkErrorType::DivZeroValue(), Logical(T))), 1);
    EXPECT_EQ(LogicalOf(XkValue::AndValue(XkErrorType::DivZeroValue(), Logical(T))), I);
    EXPECT_EQ(LogicalOf(XkValue::XOrValue(Logical(T), Logical(T))), F);
    XkError code = XkError::Empty;
    EXPECT_EQ(int(Logical(T)->And(*XkPlainReal(1), &code)), I);
    EXPECT_EQ(int(code), 2);
    XkValue error;
    EXPECT_EQ(int(XkErrorType::ErrorValue(6).Logical(error)), I);
    EXPECT_EQ(XkErrorCodeOf(error), 6);
    EXPECT_EQ(LogicalsOf(!*XkIndexArrayOf<XkLogical>({ T, E })), (QVector<int> { F, E }));
    EXPECT_EQ(LogicalOf(Logical(F).ScalarNot()), T);
    EXPECT_EQ(LogicalOf(XkValue::Not(Logical(T))), F);
}
