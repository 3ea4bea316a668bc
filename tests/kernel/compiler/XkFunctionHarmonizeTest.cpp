#include "XkConversionTestSupport.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>

namespace {

using RParameter = XkFunction::Parameter::RParameter;

class XkFunctionHarmonizeTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    bool Try(XkFunction::Parameter& node, const XkType& target, bool demote, bool mixed, bool unitless, bool& converted)
    {
        return node->TryHarmonizeScalar(Definition(), target, demote, mixed, unitless, converted);
    }
    double RunReal(const XkFunction::Parameter& node)
    {
        RunNode(node);
        return context.realStack.Pop();
    }
};

} // namespace

TEST_F(XkFunctionHarmonizeTest, PlainConstantsTakeTheExpectedUnit)
{
    struct Case
    {
        const char* what;
        double input;
        XkUnit unit;
        bool unitless;
        bool fits;
        double expected; // stored (base) value afterwards
    };
    const Case cases[] = {
        { "5 as a percentage", 5.0, u.percent, true, true, 0.05 },
        { "5 beside a percentage", 5.0, u.percent, false, true, 5.0 },
        { "3 where metres are expected", 3.0, u.metre, false, false, 3.0 },
        { "0 where metres are expected", 0.0, u.metre, false, true, 0.0 },
        { "0 where degrees Celsius are expected", 0.0, u.celsius, false, true, 273.15 },
        { "3 as kilometres", 3.0, u.kilometre, true, true, 3000.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XkFunction::Parameter node = Node(XkPlainReal(c.input));
        bool converted = false;
        EXPECT_EQ(Try(node, *XkRealTypeOf(c.unit), false, false, c.unitless, converted), c.fits);
        EXPECT_DOUBLE_EQ(double(node->ConstValue->Real()), c.expected);
        if (c.fits) {
            EXPECT_EQ(node->CompiledCode->Size(), 16); // one real literal
            EXPECT_DOUBLE_EQ(RunReal(node), c.expected);
        } else {
            EXPECT_TRUE(converted);
        }
    }
    // An empty constant is accepted as 0 is and stays empty.
    XkFunction::Parameter empty = Node(XkPlainReal(XkReal::NativeEmpty));
    bool converted = false;
    EXPECT_TRUE(Try(empty, *XkRealTypeOf(u.celsius), false, false, false, converted));
    EXPECT_TRUE(XkReal::IsEmptyCoded(empty->ConstValue->Real()));

    XkFunction::Parameter three = Node(XkPlainReal(3.0));
    EXPECT_EQ(XkConversionTestError([&] {
        three->HarmonizeAndVerifyCompatibleScalar(Definition(), *XkRealTypeOf(u.metre), false, false, false);
    }),
        QStringLiteral("Type or unit mismatch."));
}

TEST_F(XkFunctionHarmonizeTest, ComputedNumbersAreScaledAtRunTime)
{
    struct Case
    {
        const char* what;
        XkValue input;
        XkUnit unit;
        XkFunction::Operation appended; // null: nothing appended
        double expected;
    };
    const Case cases[] = {
        { "real to kilometres", XkPlainReal(2.0), u.kilometre, &RealWithScaleOp, 2000.0 },
        { "real to metres", XkPlainReal(2.0), u.metre, nullptr, 2.0 },
        { "real to Celsius", XkPlainReal(2.0), u.celsius, &RealWithScaleAndOffsetOp, 275.15 },
        { "integer to a percentage", XkPlainInteger(2), u.percent, &IntToRealOp, 2.0 },
        { "integer to kilometres", XkPlainInteger(2), u.kilometre, &IntWithScaleOp, 2000.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XkFunction::Parameter node = Node(c.input, false);
        bool converted = false;
        ASSERT_TRUE(Try(node, *XkRealTypeOf(c.unit), false, false, true, converted));
        const int literalSize = c.input->Type().Family() == RealFamily ? 16 : 12;
        if (c.appended)
            EXPECT_EQ(OperationAt(node, literalSize), c.appended);
        else
            EXPECT_EQ(node->CompiledCode->Size(), literalSize);
        EXPECT_DOUBLE_EQ(RunReal(node), c.expected);
        EXPECT_NE(node->PropertyBits & RParameter::FreshValue, 0u);
    }
    // Without the flag a computed plain number does not fit a unit.
    XkFunction::Parameter node = Node(XkPlainInteger(2), false);
    bool converted = false;
    EXPECT_FALSE(Try(node, *XkRealTypeOf(u.kilometre), false, false, false, converted));
    EXPECT_TRUE(converted);
}

// A constant folded at compile time and the same value computed at run time
// give the same integer: both round half away from zero.
TEST_F(XkFunctionHarmonizeTest, RealsBecomeIntegersByOneRoundingRule)
{
    struct Case
    {
        double input;
        qint32 expected;
    };
    const Case cases[] = {
        { 2.5, 3 },
        { -2.5, -3 },
        { 2.7, 3 },
        { 2.4, 2 },
        { -0.4, 0 },
        { XkReal::NativeEmpty, XkElementCode::Empty },
        { 1e12, XkElementCode::PlusInfinity },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        for (const bool constant : { true, false }) {
            XkFunction::Parameter harmonised = Node(XkPlainReal(c.input), constant);
            bool converted = false;
            ASSERT_TRUE(Try(harmonised, *XkIntegerType::NativeBase(), true, false, false, converted));
            XkFunction::Parameter demoted = Node(XkPlainReal(c.input), constant);
            demoted->DemoteToInteger();
            for (const XkFunction::Parameter* node : { &harmonised, &demoted }) {
                RunNode(*node);
                EXPECT_EQ(context.integerStack.Pop(), c.expected);
                if (constant) {
                    EXPECT_EQ(qint32((*node)->ConstValue->Integer()), c.expected);
                }
            }
        }
    }
    // Arrays follow the same rule, folded or computed.
    for (const bool constant : { true, false }) {
        XkFunction::Parameter array
            = Node(XkIndexArrayOf<XkReal>({ XkReal(2.5), XkReal(-2.5), XkReal(2.4) }), constant);
        bool converted = false;
        ASSERT_TRUE(
            array->TryHarmonizeArray(Definition(), *XkIntegerType::NativeBase(), true, false, false, converted));
        RunNode(array);
        const auto* integers = reinterpret_cast<const qint32*>(context.pointerStack.Pop());
        EXPECT_EQ(QVector<qint32>(integers, integers + 3), QVector<qint32>({ 3, -3, 2 }));
    }
    // Without demotion, or with a unit, a real does not fit an integer.
    XkFunction::Parameter plain = Node(XkPlainReal(2.5));
    bool converted = false;
    EXPECT_FALSE(Try(plain, *XkIntegerType::NativeBase(), false, false, false, converted));
    XkFunction::Parameter metres = Node(XkQuantity(2.5, u.metre));
    EXPECT_FALSE(Try(metres, *XkIntegerType::NativeBase(), true, false, false, converted));
}

TEST_F(XkFunctionHarmonizeTest, ErrorsBecomeTheEmptyOrIndefiniteElementOfTheExpectedKind)
{
    struct Case
    {
        XkError error;
        bool constant;
        QString expected;
    };
    const Case cases[] = {
        { XkError::Empty, true, QString() },
        { XkError::SubscriptError, true, QString() },
        { XkError::SubscriptError, false, QString() },
    };
    for (const Case& c : cases) {
        XkFunction::Parameter node(XkSourceLocation(), c.error);
        if (!c.constant)
            node->PropertyBits |= RParameter::ReadsModelData;
        EXPECT_TRUE(node->HarmonizeAndVerifyStringScalar(Definition()));
        EXPECT_EQ(node->ConstValue->String(), c.expected);
        EXPECT_EQ(
            OperationAt(node, c.constant ? 0 : 12), c.constant ? &LiteralValOp<QString> : &ErrorToSimpleOp<QString>);
        RunNode(node);
        EXPECT_EQ(context.PopString(), c.expected);
    }
    XkFunction::Parameter real(XkSourceLocation(), XkError::SubscriptError);
    EXPECT_TRUE(real->HarmonizeAndVerifyRealScalar(Definition()));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(RunReal(real)));
}

TEST_F(XkFunctionHarmonizeTest, MixedTargetsPromoteOnlyWhenAllowed)
{
    const XkType& mixed = *XkMixedType::NativeBase();
    XkFunction::Parameter kept = Node(XkPlainReal(1.5));
    bool converted = false;
    EXPECT_TRUE(Try(kept, mixed, false, false, false, converted));
    EXPECT_FALSE(converted);
    EXPECT_EQ(kept->ConstValue->Type().Family(), RealFamily);

    XkFunction::Parameter promoted = Node(XkPlainReal(1.5));
    EXPECT_TRUE(Try(promoted, mixed, false, true, false, converted));
    EXPECT_TRUE(converted);
    EXPECT_EQ(promoted->ConstValue->Type().Family(), MixedFamily);
    RunNode(promoted);
    const XkValue value = context.PopValue();
    EXPECT_EQ(value->Type().Family(), RealFamily);
    EXPECT_DOUBLE_EQ(double(value->Real()), 1.5);

    // A mixed constant holding a text where a real is expected: no fit, and
    // the node keeps its mixed value and its code.
    XkFunction::Parameter text = Node(XkPlainReal(0));
    text->ConstValue = XkMixed(XkText(QStringLiteral("a")));
    const QVector<char> code = text->CompiledCode->Bytes();
    EXPECT_FALSE(Try(text, *XkRealType::NativeBase(), false, false, false, converted));
    EXPECT_EQ(text->ConstValue->Type().Family(), MixedFamily);
    EXPECT_EQ(text->CompiledCode->Bytes(), code);
}

TEST_F(XkFunctionHarmonizeTest, DatesInSecondsBecomeDatesInMonths)
{
    const double seconds = XkTime(XkMonth(XkInteger(2010), XkEnumeration(5))).Value();
    XkFunction::Parameter node = Node(XkQuantity(seconds, u.date));
    bool converted = false;
    ASSERT_TRUE(Try(node, *XkRealTypeOf(u.monthPoint), false, false, false, converted));
    // The literal stays; the conversion runs after it.
    EXPECT_EQ(OperationAt(node, 0), &LiteralValOp<XkReal>);
    EXPECT_EQ(OperationAt(node, 16), &TimeToMonthOp);
    const double months = XkMonth(XkTime(seconds)).Value();
    EXPECT_DOUBLE_EQ(double(node->ConstValue->Real()), months);
    EXPECT_DOUBLE_EQ(RunReal(node), months);
}

TEST_F(XkFunctionHarmonizeTest, ArraysHarmoniseElementByElement)
{
    bool converted = false;
    // Integers to kilometres.
    XkFunction::Parameter integers = Node(XkIndexArrayOf<XkInteger>({ XkInteger(1), XkInteger(-3) }), false);
    ASSERT_TRUE(integers->TryHarmonizeArray(Definition(), *XkRealTypeOf(u.kilometre), false, false, false, converted));
    RunNode(integers);
    const auto* reals = reinterpret_cast<const double*>(context.pointerStack.Pop());
    EXPECT_EQ(OperationAt(integers, 24), &ConvertIntToRealArrayOp);
    EXPECT_DOUBLE_EQ(reals[0], 1000.0);
    EXPECT_DOUBLE_EQ(reals[1], -3000.0);

    // Plain reals into a unit only with the flag.
    XkFunction::Parameter plain = Node(XkIndexArrayOf<XkReal>({ XkReal(2.0) }));
    EXPECT_FALSE(plain->TryHarmonizeArray(Definition(), *XkRealTypeOf(u.kilometre), false, false, false, converted));
    ASSERT_TRUE(plain->TryHarmonizeArray(Definition(), *XkRealTypeOf(u.kilometre), false, false, true, converted));
    EXPECT_DOUBLE_EQ(XkElementAt<XkReal>(plain->ConstValue, 0), 2000.0);

    // An error array where texts are expected.
    XkFunction::Parameter errors = Node(XkIndexArrayOf<XkError>({ XkError::Empty, XkError::SubscriptError }));
    ASSERT_TRUE(errors->TryHarmonizeArray(Definition(), *XkStringType::NativeBase(), false, false, false, converted));
    EXPECT_EQ(XkElementAt<QString>(errors->ConstValue, 0), QString());
    EXPECT_EQ(XkElementAt<QString>(errors->ConstValue, 1), QString());
}

TEST_F(XkFunctionHarmonizeTest, IntegerArraysInAUnitFoldAsTheyRun)
{
    // Degrees Celsius carry an offset, kilometres a scale: an empty integer
    // stays empty in both (neither the offset nor 0), whether the array is a
    // folded constant or converted by the running code.
    const QVector<XkInteger> integers { XkInteger(2), XkElementCode::Empty, XkElementCode::Indefinite,
        XkElementCode::PlusInfinity, XkInteger(-7) };
    for (const XkUnit& unit : { u.celsius, u.kilometre }) {
        SCOPED_TRACE(unit->Scale());
        bool converted = false;
        XkFunction::Parameter folded = Node(XkIndexArrayOf<XkInteger>(integers));
        ASSERT_TRUE(folded->TryHarmonizeArray(Definition(), *XkRealTypeOf(unit), false, false, false, converted));
        XkFunction::Parameter computed = Node(XkIndexArrayOf<XkInteger>(integers), false);
        ASSERT_TRUE(computed->TryHarmonizeArray(Definition(), *XkRealTypeOf(unit), false, false, false, converted));
        EXPECT_EQ(OperationAt(computed, 24), &ConvertIntToRealArrayOp);
        RunNode(computed);
        const auto* run = reinterpret_cast<const double*>(context.pointerStack.Pop());
        for (int i = 0; i < integers.size(); ++i) {
            SCOPED_TRACE(i);
            const double constant = double(XkElementAt<XkReal>(folded->ConstValue, i));
            EXPECT_EQ(std::bit_cast<quint64>(run[i]), std::bit_cast<quint64>(constant));
        }
        EXPECT_TRUE(XkReal::IsEmptyCoded(run[1]));
        EXPECT_TRUE(XkReal::IsIndefiniteCoded(run[2]));
        EXPECT_DOUBLE_EQ(run[0], 2.0 * unit->Scale() + unit->Offset());
    }
}

TEST_F(XkFunctionHarmonizeTest, ChecksNameWhatWasExpected)
{
    struct Case
    {
        const char* what;
        XkValue value;
        std::function<void(RParameter&)> check;
        QString message; // empty: passes
    };
    const XkValue vector = XkIndexArrayOf<XkReal>({ XkReal(1.0) });
    const Case cases[] = {
        { "point where normal", XkQuantity(1, u.date), [](RParameter& n) { n.VerifyNormalUnit(); },
            QStringLiteral("Normal unit expected.") },
        { "scalar where vector", XkPlainReal(1), [](RParameter& n) { n.VerifyVectorValue(); },
            QStringLiteral("Vector expected.") },
        { "text where real", XkText(QStringLiteral("a")), [](RParameter& n) { n.VerifyRealValue(); },
            QStringLiteral("Real expected.") },
        { "integer where real", XkPlainInteger(1), [](RParameter& n) { n.VerifyRealValue(); }, QString() },
        { "plain real where date", XkPlainReal(1), [](RParameter& n) { n.VerifyPointInTime(); },
            QStringLiteral("Point in time expected.") },
        { "metres squared", XkQuantity(1, u.metre), [](RParameter& n) { n.VerifySquareUnit(); },
            QStringLiteral("Square unit expected. I.e., unit factors must be even numbers.") },
        { "metres against seconds", XkQuantity(1, u.metre), [this](RParameter& n) { n.VerifyCompatible(u.second); },
            QStringLiteral("Unit mismatch.") },
        { "real where logical", vector, [](RParameter& n) { n.VerifyLogicalArray(); },
            QStringLiteral("Logical array expected.") },
        { "vector where unitless array", XkRealArray(u.metre, { XkReal(1.0) }),
            [](RParameter& n) { n.VerifyUnityArray(); }, QStringLiteral("Unitless array expected.") },
        { "value where type", XkPlainReal(1), [](RParameter& n) { n.VerifyType(); }, QStringLiteral("Type expected.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XkFunction::Parameter node = Node(c.value);
        EXPECT_EQ(XkConversionTestError([&] { c.check(*node); }), c.message);
    }
}

TEST_F(XkFunctionHarmonizeTest, OperandsOfAProductTakeTheOtherOperandsCurrency)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 }, { QStringLiteral("USD"), 2.0 } });
    XkFunction::Parameter node = Node(XkQuantity(4.0, u.dollar / u.metre));
    node->VerifyAndHarmonizeNormalUnit(Definition(), *XkRealTypeOf(u.euro));
    EXPECT_EQ(OperationAt(node, 16), &CurrConvertOp);
    EXPECT_TRUE(node->ConstValue->Type().Unit()->Compatible(*(u.euro / u.metre)));
    context.exchangeRates = static_cast<const double*>(u.model.rates->AddressCompact());
    EXPECT_DOUBLE_EQ(RunReal(node), 2.0);

    // The same currency, or none, needs nothing; a point unit is refused.
    XkFunction::Parameter euros = Node(XkQuantity(4.0, u.euro));
    euros->VerifyAndHarmonizeNormalUnit(Definition(), *XkRealTypeOf(u.euro));
    EXPECT_EQ(euros->CompiledCode->Size(), 16);
    XkFunction::Parameter date = Node(XkQuantity(4.0, u.date));
    EXPECT_EQ(XkConversionTestError([&] { date->VerifyAndHarmonizeNormalUnit(Definition(), *XkRealTypeOf(u.euro)); }),
        QStringLiteral("Normal unit expected."));
}

TEST_F(XkFunctionHarmonizeTest, ElementsOfANamedTypeNameTheTypeWhenTheyDoNotFit)
{
    XkNamedType choices(compiled, 0, XkNamedType::UserType);
    choices.SetName(*u.model.SymbolTable().Locales().English(), QStringLiteral("choices"));
    choices.TypeDefinition().SetType(XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(3)));
    XkFunction::Parameter two = Node(XkPlainInteger(2));
    two->HarmoinizeAndVerifyElementScalar(choices, Definition());
    EXPECT_EQ(&two->ConstValue->Type(), choices.TypePtr());
    XkFunction::Parameter half = Node(XkPlainReal(2.5));
    EXPECT_EQ(XkConversionTestError([&] { half->HarmoinizeAndVerifyElementScalar(choices, Definition()); }),
        QStringLiteral("Value from choices expected."));
}
