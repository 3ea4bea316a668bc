#include "XkConversionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using RParameter = XkFunction::Parameter::RParameter;

class XkFunctionMixedTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    static XkValue Mixed(const QVector<XkValue>& elements) { return XkIndexArrayOf<XkValue>(elements); }
    static XkValue Error(XkError error) { return XkErrorType::NativeBase()->CreateValue(error); }
};

} // namespace

TEST_F(XkFunctionMixedTest, ConstantMixedArraysDemoteWhenTheirElementsShareAKind)
{
    struct Case
    {
        const char* what;
        QVector<XkValue> elements;
        int family; // -1: stays mixed
    };
    const Case cases[] = {
        { "integer and real", { XkPlainInteger(1), XkPlainReal(2.5) }, RealFamily },
        { "integers", { XkPlainInteger(1), XkPlainInteger(2) }, IntegerFamily },
        { "zero beside metres", { XkPlainInteger(0), XkQuantity(3, u.metre) }, RealFamily },
        { "a plain number beside metres", { XkPlainInteger(2), XkQuantity(3, u.metre) }, -1 },
        { "metres beside seconds", { XkQuantity(1, u.metre), XkQuantity(3, u.second) }, -1 },
        { "text after a number", { XkText(QStringLiteral("a")), XkPlainInteger(1) }, -1 },
        { "texts and an error",
            { XkText(QStringLiteral("a")), Error(XkError::SubscriptError), XkText(QStringLiteral("b")) },
            StringFamily },
        { "an error before integers", { Error(XkError::Empty), XkPlainInteger(4) }, IntegerFamily },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XkFunction::Parameter node = Node(Mixed(c.elements));
        EXPECT_EQ(node->CanDemoteFromMixedArray(), c.family >= 0);
        EXPECT_EQ(node->DemoteFromMixedArray(), c.family >= 0);
        EXPECT_EQ(int(node->ConstValue->Type().Family()), c.family >= 0 ? c.family : int(MixedFamily));
        EXPECT_EQ(OperationAt(node, 0), &LiteralArrOp);
    }

    XkFunction::Parameter reals = Node(Mixed({ XkPlainInteger(1), XkPlainReal(2.5) }));
    reals->DemoteFromMixedArray();
    EXPECT_DOUBLE_EQ(XkElementAt<XkReal>(reals->ConstValue, 0), 1.0);
    EXPECT_DOUBLE_EQ(XkElementAt<XkReal>(reals->ConstValue, 1), 2.5);

    XkFunction::Parameter metres = Node(Mixed({ XkPlainInteger(0), XkQuantity(3, u.metre) }));
    metres->DemoteFromMixedArray();
    EXPECT_TRUE(metres->ConstValue->Type().Unit()->Compatible(*u.metre));

    XkFunction::Parameter texts
        = Node(Mixed({ XkText(QStringLiteral("a")), Error(XkError::SubscriptError), Error(XkError::Empty) }));
    texts->DemoteFromMixedArray();
    EXPECT_EQ(XkElementAt<QString>(texts->ConstValue, 1), QStringLiteral("?"));
    EXPECT_EQ(XkElementAt<QString>(texts->ConstValue, 2), QString());
}

TEST_F(XkFunctionMixedTest, FloatingTypesAndKeptMixedValuesAreNotDemotedByTheChecks)
{
    for (const bool floating : { true, false }) {
        XkFunction::Parameter node = Node(Mixed({ XkPlainInteger(1), XkPlainInteger(2) }));
        if (floating)
            node->PropertyBits |= RParameter::FloatingType;
        else
            node->KeepMixed = 1;
        EXPECT_FALSE(node->CanDemoteFromMixedArray());
        // The vector check demotes regardless; the array check respects the bit.
        XkFunction::Parameter array = node->Clone();
        array->VerifyArrayValue(true);
        EXPECT_EQ(array->ConstValue->Type().Family(), floating ? MixedFamily : IntegerFamily);
        node->VerifyVectorValue();
        EXPECT_EQ(node->ConstValue->Type().Family(), IntegerFamily);
    }
}

TEST_F(XkFunctionMixedTest, ComputedMixedValuesAreTakenApartAtRunTime)
{
    // A computed mixed array to integers: the owned result is filled.
    XkFunction::Parameter array = Node(Mixed({ XkPlainInteger(1), Error(XkError::Empty) }), false);
    array->DemoteFromMixedArray(*XkIntegerType::NativeBase());
    EXPECT_EQ(OperationAt(array, 24), &FromMixedArrayOp<XkInteger>);
    RunNode(array);
    const auto* integers = reinterpret_cast<const qint32*>(context.pointerStack.Pop());
    EXPECT_EQ(integers[0], 1);
    EXPECT_EQ(integers[1], XkElementCode::Empty);

    // A mixed array with an element the target cannot hold.
    XkFunction::Parameter text = Node(Mixed({ XkText(QStringLiteral("a")) }), false);
    EXPECT_EQ(XkConversionTestError([&] { text->DemoteFromMixedArray(*XkRealType::NativeBase()); }),
        QStringLiteral("Type or unit mismatch."));

    // A floating mixed scalar is converted by its run-time kind.
    XkFunction::Parameter floating = Node(XkPlainReal(0), false);
    floating->ConstValue = XkMixed(XkValue());
    floating->PropertyBits |= RParameter::FloatingType;
    floating->Code().Clear();
    floating->Code() += &EmptyMixedOp;
    bool converted = false;
    ASSERT_TRUE(floating->TryDemoteFromMixedScalar(Definition(), *XkRealTypeOf(u.date), false, false, converted));
    EXPECT_EQ(OperationAt(floating, 8), &FromMixedToFixedOp<XkReal>);
    RunNode(floating);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));

    // A month date becomes a date in seconds, 3 metres no integer.
    const double seconds = XkTime(XkMonth(XkInteger(2003), XkEnumeration(7))).Value();
    context.PushValue(XkQuantity(XkMonth(XkTime(seconds)).Value(), u.monthPoint));
    context.PushValue(XkQuantity(3, u.metre));
    XkFunction::OpCodes code;
    code += &FromMixedToFixedOp<XkInteger>;
    code += new XkFunction::OpCodes::OwnedTypeObject(*XkIntegerType::NativeBase());
    code += &FromMixedToFixedOp<XkReal>;
    code += new XkFunction::OpCodes::OwnedTypeObject(*XkRealTypeOf(u.date));
    XkCompilerTestRun(context, code);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), seconds);
    EXPECT_EQ(context.integerStack.Pop(), XkElementCode::Indefinite);
}

TEST_F(XkFunctionMixedTest, ScalarsMoveBetweenTheNumericKinds)
{
    // Errors promote to the empty or indefinite real literal.
    for (const XkError error : { XkError::Empty, XkError::SubscriptError }) {
        XkFunction::Parameter node(XkSourceLocation(), error);
        node->PromoteToRealScalar();
        EXPECT_EQ(node->CompiledCode->Size(), 16);
        RunNode(node);
        const double real = context.realStack.Pop();
        EXPECT_EQ(XkReal::IsEmptyCoded(real), error == XkError::Empty);
        EXPECT_TRUE(XkReal::IsNaN(real));
    }
    // A promoted mixed scalar stays as it is but is marked fresh.
    XkFunction::Parameter mixed = Node(XkPlainReal(0));
    mixed->ConstValue = XkMixed(XkPlainReal(1));
    mixed->PropertyBits = 0;
    mixed->PromoteToMixedScalar();
    EXPECT_EQ(mixed->ConstValue->Type().Family(), MixedFamily);
    EXPECT_EQ(mixed->CompiledCode->Size(), 16);
    EXPECT_NE(mixed->PropertyBits & RParameter::FreshValue, 0u);

    // A real with a unit is no integer.
    XkFunction::Parameter metres = Node(XkQuantity(2, u.metre));
    EXPECT_EQ(XkConversionTestError([&] { metres->DemoteToInteger(); }), QStringLiteral("Type or unit mismatch."));

    // A computed mixed scalar holding a number is demoted by the scalar check.
    XkFunction::Parameter held = Node(XkPlainReal(0), false);
    held->ConstValue = XkMixed(XkPlainInteger(4));
    held->Code().Clear();
    held->Code() += &LiteralValOp<XkInteger>;
    held->Code() += int32_t(4);
    held->Code() += &ToMixedOp<XkInteger>;
    held->Code() += new XkFunction::OpCodes::OwnedTypeObject(*XkIntegerType::NativeBase());
    held->VerifyScalarValue(true);
    EXPECT_EQ(held->ConstValue->Type().Family(), IntegerFamily);
    RunNode(held);
    EXPECT_EQ(context.integerStack.Pop(), 4);
}
