#include "XkConversionTestSupport.h"
#include "kernel/simulation/XkIntegrator.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using RParameter = XkFunction::Parameter::RParameter;

class XkFunctionConversionTest : public ::testing::Test, public XkConversionTestSetting
{
protected:
    // Converts a constant amount in dollars to euros and runs the code.
    XkFunction::Parameter DollarsToEuros(double amount)
    {
        XkFunction::Parameter node = Node(XkQuantity(amount, u.dollar));
        bool converted = false;
        EXPECT_TRUE(node->TryHarmonizeScalar(Definition(), *XkRealTypeOf(u.euro), false, false, false, converted));
        EXPECT_TRUE(converted);
        return node;
    }
    void UseRates() { XkIntegrator::InitializeExchangeRates(context, u.model); }
};

} // namespace

TEST_F(XkFunctionConversionTest, AmountsConvertThroughTheExchangeRates)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 }, { QStringLiteral("USD"), 1.25 } });
    XkFunction::Parameter node = DollarsToEuros(10.0);
    EXPECT_EQ(OperationAt(node, 16), &CurrConvertOp);
    EXPECT_EQ(node->PropertyBits & 0x40100u, 0x40100u);
    EXPECT_TRUE(node->ConstValue->Type().Unit()->Compatible(*u.euro));
    UseRates();
    RunNode(node);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), 8.0);

    // A power other than one: amounts per square dollar.
    XkFunction::Parameter square = Node(XkQuantity(10.0, u.dollar));
    square->ConvertCurrencyScalar(Definition(), "USD", "EUR", -1);
    EXPECT_EQ(OperationAt(square, 16), &CurrConvertOrderOp);
    EXPECT_EQ(OperandAt<int32_t>(square, 32), -1);
    RunNode(square);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), 12.5);
}

TEST_F(XkFunctionConversionTest, RatesPerStepAreReadAtTheCurrencysOffsetPlusTheStep)
{
    QVector<double> euro(12, 1.0);
    QVector<double> pound(12, 0.5);
    QVector<double> dollar(12);
    for (int i = 0; i < 12; ++i)
        dollar[i] = 1.0 + i;
    u.model.SetRatesOverHorizon(
        { { QStringLiteral("EUR"), euro }, { QStringLiteral("GBP"), pound }, { QStringLiteral("USD"), dollar } });
    XkFunction::Parameter node = DollarsToEuros(60.0);
    EXPECT_EQ(OperationAt(node, 16), &CurrConvertSeriesOp);
    EXPECT_EQ(OperandAt<int32_t>(node, 24), 24); // USD has index 2
    EXPECT_EQ(OperandAt<int32_t>(node, 28), 0);
    EXPECT_NE(node->PropertyBits & RParameter::ReadsLevel, 0u);
    UseRates();
    context.step = 5;
    RunNode(node);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), 10.0); // element 29 holds 6

    // A horizon of one step needs no series.
    u.model.SetRatesOverHorizon({ { QStringLiteral("EUR"), { 1.0 } }, { QStringLiteral("USD"), { 2.0 } } });
    EXPECT_EQ(OperationAt(DollarsToEuros(1.0), 16), &CurrConvertOp);
}

TEST_F(XkFunctionConversionTest, RateTablesThatCannotConvertFailCompilationAndAskForTheWizard)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 } });
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        QString message;
        int wizardRequests;
    };
    const Case cases[] = {
        { "rates not well-defined", [this] { rates.wellDefined = false; },
            QStringLiteral("Name 'exchange rate' is not welldefined."), 1 },
        { "no value", [this] { u.model.rates = XkValue(); },
            QStringLiteral("Variable 'exchange rate' must have one or two dimensions."), 1 },
        { "unknown currency", [] {}, QStringLiteral("Unknown exchange rate for currency USD."), 1 },
        { "horizon not well-defined",
            [this] {
                u.model.SetRatesOverHorizon({ { QStringLiteral("USD"), { 1.0, 1.0 } } });
                horizon.wellDefined = false;
            },
            QStringLiteral("Name horizon is not welldefined."), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rates.wellDefined = true;
        horizon.wellDefined = true;
        u.model.SetRates({ { QStringLiteral("EUR"), 1.0 } });
        u.model.wizardRequests = 0;
        c.setUp();
        XkFunction::Parameter node = Node(XkQuantity(1.0, u.dollar));
        EXPECT_EQ(
            XkConversionTestError([&] { node->ConvertCurrencyScalar(Definition(), "USD", "EUR", 1); }), c.message);
        EXPECT_EQ(u.model.wizardRequests, c.wizardRequests);
    }
}

TEST_F(XkFunctionConversionTest, AnEmptyFromRateGivesEmptyAmountsAndAWarningNamingTheCurrency)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 }, { QStringLiteral("USD"), XkReal::NativeEmpty } });
    XkFunction::Parameter node = DollarsToEuros(10.0);
    UseRates();
    XkFunction::OpCodes code = *node->CompiledCode;
    code.End();
    context.Execute(&Definition(), nullptr, code);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    const XkNamedObjectErrorInfo* records = u.model.ErrorInfo().Find(&compiled);
    ASSERT_NE(records, nullptr);
    QStringList messages;
    for (const auto& [definition, record] : *records)
        messages.append(record.Message());
    EXPECT_EQ(messages, QStringList { QStringLiteral("Exchange rate for currency USD is empty.") });

    // Arrays alike; without a table every rate is indefinite.
    XkFunction::Parameter array = Node(XkRealArray(u.dollar, { XkReal(1.0), XkReal(2.0) }));
    bool converted = false;
    ASSERT_TRUE(array->TryHarmonizeArray(Definition(), *XkRealTypeOf(u.euro), false, false, false, converted));
    RunNode(array);
    const auto* result = reinterpret_cast<const double*>(context.pointerStack.Pop());
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[0]) && XkReal::IsEmptyCoded(result[1]));
    context.exchangeRates = nullptr;
    RunNode(array);
    result = reinterpret_cast<const double*>(context.pointerStack.Pop());
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(result[0]));
}

TEST_F(XkFunctionConversionTest, MonthSpansBecomeSecondsWithTheLengthOfTheCurrentMonth)
{
    XkFunction::Parameter node = Node(XkQuantity(2.0, u.month), false);
    node->HarmonizeAndVerifyCompabileTimeSpan(*XkRealTypeOf(u.date));
    EXPECT_EQ(OperationAt(node, 16), &TimeConvertOrderOp);
    EXPECT_EQ(OperandAt<int32_t>(node, 24), 1);
    EXPECT_EQ(node->PropertyBits & 0x40700u, 0x40700u);

    // Before the first step the month has no length yet.
    RunNode(node);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));
    context.secondsPerMonth = 30 * 86400.0;
    RunNode(node);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), 2.0 * 30 * 86400.0);

    // A second span where a month date is expected goes the other way.
    XkFunction::Parameter perSecond = Node(XkQuantity(86400.0, u.second), false);
    perSecond->HarmonizeAndVerifyCompabileTimeSpan(*XkRealTypeOf(u.monthPoint));
    EXPECT_EQ(OperandAt<int32_t>(perSecond, 24), -1);

    // Other spans must fit the expected unit made normal.
    XkFunction::Parameter metres = Node(XkQuantity(2.0, u.metre), false);
    EXPECT_EQ(XkConversionTestError([&] { metres->HarmonizeAndVerifyCompabileTimeSpan(*XkRealTypeOf(u.date)); }),
        QStringLiteral("Unit mismatch."));
}

TEST_F(XkFunctionConversionTest, ScaleOperationsKeepEmptyAndIndefiniteValues)
{
    struct Case
    {
        const char* what;
        XkFunction::Operation operation;
        bool integer;
        double input;
        qint32 integerInput;
        double expected;
    };
    const double empty = XkReal::NativeEmpty;
    const Case cases[] = {
        { "scale", &RealWithScaleOp, false, 2.0, 0, 2000.0 },
        { "scale of empty", &RealWithScaleOp, false, empty, 0, empty },
        { "offset of empty", &RealWithScaleAndOffsetOp, false, empty, 0, 273.15 },
        { "scale and offset", &RealWithScaleAndOffsetOp, false, 1.0, 0, 1273.15 },
        { "integer +infinity", &IntWithScaleOp, true, 0, XkElementCode::PlusInfinity, XkReal::NativePlusInfinity },
        { "integer 0x80000000", &IntWithScaleOp, true, 0, XkElementCode::Invalid, XkReal::NativeIndefinite },
        { "integer empty with offset", &IntWithScaleAndOffsetOp, true, 0, XkElementCode::Empty, 273.15 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XkFunction::OpCodes code;
        if (c.integer) {
            code += &LiteralValOp<XkInteger>;
            code += int32_t(c.integerInput);
        } else {
            code += &LiteralValOp<XkReal>;
            code += c.input;
        }
        code += c.operation;
        code += 1000.0;
        if (c.operation == &RealWithScaleAndOffsetOp || c.operation == &IntWithScaleAndOffsetOp)
            code += 273.15;
        XkCompilerTestRun(context, code);
        EXPECT_EQ(XkReal(context.realStack.Pop()).Bits(), XkReal(c.expected).Bits());
    }
}

TEST_F(XkFunctionConversionTest, DateArraysMoveBetweenSecondsAndMonths)
{
    const double seconds = XkTime(XkMonth(XkInteger(2001), XkEnumeration(2))).Value();
    const double months = XkMonth(XkTime(seconds)).Value();
    XkFunction::Parameter constant = Node(XkRealArray(u.date, { XkReal(seconds), XkReal::Empty }));
    bool converted = false;
    ASSERT_TRUE(constant->TryHarmonizeArray(Definition(), *XkRealTypeOf(u.monthPoint), false, false, false, converted));
    EXPECT_EQ(OperationAt(constant, 0), &LiteralArrOp);
    EXPECT_DOUBLE_EQ(XkElementAt<XkReal>(constant->ConstValue, 0), months);

    XkFunction::Parameter computed = Node(XkRealArray(u.monthPoint, { XkReal(months), XkReal::Empty }), false);
    ASSERT_TRUE(computed->TryHarmonizeArray(Definition(), *XkRealTypeOf(u.date), false, false, false, converted));
    EXPECT_EQ(OperationAt(computed, 24), &MonthToSecondArrayOp);
    RunNode(computed);
    const auto* result = reinterpret_cast<const double*>(context.pointerStack.Pop());
    EXPECT_DOUBLE_EQ(result[0], seconds);
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[1]));
}

TEST_F(XkFunctionConversionTest, MixedElementsConvertToFixedKindsAtRunTime)
{
    const double seconds = XkTime(XkMonth(XkInteger(2001), XkEnumeration(2))).Value();
    const XkValue monthDate = XkQuantity(XkMonth(XkTime(seconds)).Value(), u.monthPoint);
    EXPECT_DOUBLE_EQ(
        double(ConvertRealTime<XkReal, XkReal>(monthDate->Real(), monthDate->Type(), *XkRealTypeOf(u.date))), seconds);
    const XkValue metres = XkQuantity(3.0, u.metre);
    EXPECT_EQ(qint32(ConvertRealTime<XkReal, XkInteger>(metres->Real(), metres->Type(), *XkIntegerType::NativeBase())),
        XkElementCode::Indefinite);
    EXPECT_EQ(
        (ConvertRealTime<XkInteger, QString>(XkInteger(4), *XkIntegerType::NativeBase(), *XkStringType::NativeBase())),
        QString());
}

TEST_F(XkFunctionConversionTest, FlowRatesConvertTheirCurrencyThenTheirTimeBase)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 }, { QStringLiteral("USD"), 2.0 } });
    u.model.horizon = XkRealTypeOf(u.date);
    XkFunction::Parameter node = Node(XkQuantity(60.0, u.dollar / u.month), false);
    node->HarmonizeRate(Definition(), *XkRealTypeOf(u.euro / u.second));
    EXPECT_EQ(OperationAt(node, 16), &CurrConvertOp);
    EXPECT_EQ(OperationAt(node, 32), &TimeConvertOrderOp);
    EXPECT_EQ(OperandAt<int32_t>(node, 40), -1);
    EXPECT_TRUE(node->ConstValue->Type().Unit()->Compatible(*(u.euro / u.second)));
    UseRates();
    context.secondsPerMonth = 10.0;
    RunNode(node);
    EXPECT_DOUBLE_EQ(context.realStack.Pop(), 3.0);

    // Months and seconds need a horizon of dates.
    u.model.horizon = XkIntegerType::Create(XkInteger(0), XkInteger(1), XkInteger(4));
    XkFunction::Parameter other = Node(XkQuantity(60.0, u.euro / u.month), false);
    EXPECT_EQ(XkConversionTestError([&] { other->HarmonizeRate(Definition(), *XkRealTypeOf(u.euro / u.second)); }),
        QStringLiteral("Cannot convert between months and seconds unless horizon is date based."));
    // The error covers the whole definition.
    XkTokens tokens(Definition());
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), u"60", XkInteger(60)));
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib::OneSpace(), u"2", XkInteger(2)));
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
    Definition().SetTokens(tokens);
    try {
        other->HarmonizeRate(Definition(), *XkRealTypeOf(u.euro / u.second));
        ADD_FAILURE() << "no error";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Location().From().Rep(), tokens.List().constFirst().Rep());
        EXPECT_EQ(error.Location().To().Rep(), tokens.List().constLast().Rep());
    }
}

// The real model asks its owner for the currency wizard.
TEST(XkFunctionConversionWizardTest, AnUndefinedRateTableAsksTheModelsOwnerForTheWizard)
{
    XkTestNamedModel m;
    XkConversionTestObject rates(m.model, QStringLiteral("exchange rate"), XkNamedObject::VariableObject);
    rates.wellDefined = false;
    m.table.PredefinedVariable(17) = &rates;
    XkDefinedTestObject compiled(m.model, XkNamedObject::VariableObject, m.root);
    XkFunction::Parameter node(XkSourceLocation(), XkReal(1.0));
    EXPECT_EQ(XkConversionTestError([&] { node->ConvertCurrencyScalar(compiled.Def, "USD", "EUR", 1); }),
        QStringLiteral("Name 'exchange rate' is not welldefined."));
    EXPECT_TRUE(m.model.CurrencyWizardRequested());
    m.table.PredefinedVariable(17) = nullptr;
}

TEST_F(XkFunctionConversionTest, TheRunReadsTheRatesOfAWellDefinedRateVariableAndTheCurrentMonthsLength)
{
    u.model.SetRates({ { QStringLiteral("EUR"), 1.0 } });
    XkIntegrator::InitializeExchangeRates(context, u.model);
    EXPECT_EQ(context.exchangeRates, u.model.rates->AddressCompact());
    rates.wellDefined = false;
    XkIntegrator::InitializeExchangeRates(context, u.model);
    EXPECT_EQ(context.exchangeRates, nullptr);

    struct Case
    {
        int year;
        int month;
        double days;
    };
    for (const Case& c : { Case { 2001, 2, 28 }, Case { 2004, 2, 29 }, Case { 2004, 12, 31 } }) {
        const XkMonth month(XkInteger(c.year), XkEnumeration(c.month - 1)); // months count from 0
        XkIntegrator::SetSecondsPerMonth_XkMonth(context, month.Value());
        EXPECT_DOUBLE_EQ(context.secondsPerMonth, c.days * 86400.0);
        XkIntegrator::SetSecondsPerMonth_XkTime(context, XkTime(month).Value() + 3600.0);
        EXPECT_DOUBLE_EQ(context.secondsPerMonth, c.days * 86400.0);
    }
    XkIntegrator::SetSecondsPerMonth_XkTime(context, XkReal::NativeEmpty);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.secondsPerMonth));
}
