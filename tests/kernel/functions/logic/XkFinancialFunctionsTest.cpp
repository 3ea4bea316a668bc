// The financial functions compiled in a document model: folded and computed
// results, special values of the arguments, the types of the results, the
// argument checks, and the rates that do not exist.
#include "kernel/functions/logic/XkFinancialFunctions.h"

#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/functions/logic/XkDocumentFunctionsTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"
#include "kernel/values/XkDimensions.h"

#include <cmath>
#include <cstring>

namespace {

class XkFinancialFunctionsTest : public XkDocumentFunctionsTest
{
protected:

    QString Error(const QString& text)
    {
        try {
            Compile(text);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    // The real a text gives: folded, or computed by its code.
    double Real(const char* text, bool constant)
    {
        XkFunction::Parameter node;
        try {
            node = Compile(QString::fromUtf8(text));
        } catch (const XkException& error) {
            ADD_FAILURE() << text << ": " << error.Message().toStdString();
            return 0;
        }
        EXPECT_EQ(node->IsConstant(), constant) << text;
        if (node->IsConstant())
            return double(node->Value()->Real());
        XkFunction::RuntimeContext context(*model);
        XkFunction::OpCodes code = node->Code();
        code.End();
        // Run-time warnings go to the definition being computed.
        context.Execute(&owner->Def, nullptr, code);
        return context.realStack.Pop();
    }
    // A one-dimensional real array over 1..n.
    static XkValue Flows(std::initializer_list<double> elements)
    {
        const XkConstPtr<XkType> keys(
            new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(int(elements.size()))));
        XkValue value(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*keys) })));
        std::copy(elements.begin(), elements.end(), static_cast<double*>(value->AddressCompact()));
        return value;
    }
    QString FirstMessage() { return model->ErrorInfo().FirstErrorMessage(owner.get(), {}, true); }

};

TEST_F(XkFinancialFunctionsTest, AnnuityFunctionsFoldAndRunAlike)
{
    Variable(QStringLiteral("r"), XkRealType::NativeBase()->CreateValue(XkReal(0.01)));
    Variable(QStringLiteral("ten"), XkIntegerType::NativeBase()->CreateValue(XkInteger(10)));
    const struct
    {
        const char* folded;
        const char* computed;
        double expected;
    } cases[] = {
        { "pmt(0.01, 12, 1000, 0)", "pmt(r, 12, 1000, 0)", -88.8488 },
        { "pmt(0.01, 12, 1000, 0, 1 = 1)", "pmt(r, 12, 1000, 0, 1 = 1)", -87.9691 },
        { "pmt(0, 10, 1000, 0)", "pmt(r - r, 10, 1000, 0)", -100 },
        { "pv(0.01, 12, -88.8488, 0)", "pv(r, 12, -88.8488, 0)", 1000 },
        { "fv(0.01, 12, -88.8488, 1000)", "fv(r, 12, -88.8488, 1000)", 0 },
        { "nper(0.01, -88.8488, 1000, 0)", "nper(r, -88.8488, 1000, 0)", 12 },
        { "ipmt(0.01, 1, 12, 1000, 0, 1 = 1)", "ipmt(r, 1, 12, 1000, 0, 1 = 1)", 0 },
        { "ppmt(0.01, 1, 12, 1000, 0, 1 = 1)", "ppmt(r, 1, 12, 1000, 0, 1 = 1)", -87.9691 },
        { "ipmt(0.01, 1, 12, 1000, 0)", "ipmt(r, 1, 12, 1000, 0)", -10 },
        { "cumipmt(0.01, 12, 1000, 1, 12)", "cumipmt(r, 12, 1000, 1, 12)", -66.1859 },
        { "cumprinc(0.01, 12, 1000, 1, 12)", "cumprinc(r, 12, 1000, 1, 12)", 1000 },
        { "cumprinc(0.01, 12, 1000, 3, 5)", "cumprinc(r, 12, 1000, 3, 5)", 243.72 },
        // A rate in percent is read as the plain number it stands for.
        { "cumprinc(1 %, 12, 1000, 3, 5)", "cumprinc(r, 12, 1000, 3, 5)", 243.72 },
        { "cumipmt(0.01, 12, 1000, 1, 12, 1 = 1)", "cumipmt(r, 12, 1000, 1, 12, 1 = 1)", -55.6290 },
        { "rate(10, -100, 800, 0)", "rate(ten, -100, 800, 0)", 0.042775 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folded);
        EXPECT_NEAR(Real(c.folded, true), c.expected, 1e-2);
        EXPECT_NEAR(Real(c.computed, false), Real(c.folded, true), 1e-9);
    }
    // The three parts over periods 3 to 5 sum to the cumulative principal
    // with the opposite sign.
    EXPECT_NEAR(Real("ppmt(0.01, 3, 12, 1000, 0) + ppmt(0.01, 4, 12, 1000, 0) + ppmt(0.01, 5, 12, 1000, 0)", true),
        -Real("cumprinc(0.01, 12, 1000, 3, 5)", true), 1e-9);
}

TEST_F(XkFinancialFunctionsTest, SpecialArgumentsGiveEmptyOrIndefinite)
{
    Variable(QStringLiteral("n"), XkIntegerType::NativeBase()->CreateValue(XkInteger(12)));
    const struct
    {
        const char* text;
        bool empty;
    } cases[] = {
        { "fv(0.01, 0, -10, 0)", false },
        { "fv(0.01, empty(n), -10, 0)", true },
        { "pmt(0.01, 0, 1000, 0)", false },
        { "pv(0.01, -3, 10, 0)", false },
        { "cumipmt(0.01, 12, 1000, 0, 12)", false },
        { "cumipmt(0.01, 12, 1000, 5, 4)", false },
        { "cumipmt(0.01, 12, 1000, 1, 13)", false },
        { "cumipmt(0.01, 12, 1000, empty(n), 12)", true },
        { "pmt(indefinite(0.1), 12, 1000, 0)", false },
        { "pmt(empty(0.1), 12, 1000, 0)", true },
        { "ipmt(0.01, 13, 12, 1000, 0)", false },
        { "rate(10, -100, 800, 0, 1 = 1, indefinite(0.1))", false },
        { "rate(10, -100, 800, 0, 1 = 1, empty(0.1))", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double x = Real(c.text, true);
        EXPECT_EQ(XkReal::IsEmptyCoded(x), c.empty);
        EXPECT_EQ(XkReal::IsIndefiniteCoded(x), !c.empty);
    }
    // Infinitely many periods: a perpetuity.
    EXPECT_NEAR(Real("pmt(0.01, infinity(), 1000, 0)", true), -10, 1e-9);
}

TEST_F(XkFinancialFunctionsTest, RatesThatDoNotExistAreIndefiniteWithAWarning)
{
    // Payments that only add to the loan: no rate settles.
    Variable(QStringLiteral("income"), XkRealType::NativeBase()->CreateValue(XkReal(100)));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(Real("rate(10, income, 800, 0)", false)));
    EXPECT_FALSE(FirstMessage().isEmpty());

    Variable(QStringLiteral("gains"), Flows({ 10, 20 }));
    model->ErrorInfo().Clear();
    owner->Def.SetFlag(XkDefinition::HasErrorInfo, false);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(Real("irr(gains)", false)));
    EXPECT_FALSE(FirstMessage().isEmpty());
}

TEST_F(XkFinancialFunctionsTest, CashFlowsOverPeriods)
{
    Variable(QStringLiteral("flows"), Flows({ -100, 60, 60 }));
    Variable(QStringLiteral("gap"), Flows({ -100, XkReal::NativeEmpty, 60 }));
    Variable(QStringLiteral("holed"), Flows({ -100, XkReal::NativeEmpty, 60 }));
    EXPECT_NEAR(Real("npv(0.1, flows)", false), -100 + 60 / 1.1 + 60 / 1.21, 1e-9);
    // An empty value is skipped; the later ones keep their positions.
    EXPECT_NEAR(Real("npv(0.1, gap)", false), -100 + 60 / 1.21, 1e-9);
    EXPECT_NEAR(Real("irr(flows)", false), 0.1306624, 1e-7);
    EXPECT_TRUE(XkReal::IsEmptyCoded(Real("irr(holed)", false)));
    EXPECT_TRUE(XkReal::IsEmptyCoded(Real("npv(empty(0.1), flows)", false)));

    const XkFunction::Parameter rate = Compile(QStringLiteral("irr(flows, 0.2)"));
    EXPECT_EQ(&rate->TypeEx()->Unit()->GetFactors(), &Table().PercentType()->Unit()->GetFactors());
}

TEST_F(XkFinancialFunctionsTest, CashFlowsOverTimeAreDiscountedByTheYear)
{
    // Three points in time, days apart, as the keys of the flows.
    const XkRealType& seconds = *Table().BuiltInTimeType(XkBuiltInTimeTypes::SecondTime);
    const XkUnit spanUnit = Table().BuiltInTimeType(XkBuiltInTimeTypes::SecondSpan)->Unit();
    const auto timed = [&](int days) {
        const XkUnit step = spanUnit * XkReal(days * XkTime::c_DaySpan);
        const XkConstPtr<XkType> keys(
            new XkRealType(seconds.Unit(), XkReal(0.0), XkReal(2.0 * days * XkTime::c_DaySpan), step, Fixpoints));
        XkValue value(new XkArrayValue<XkReal>(
            *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*keys) })));
        double* elements = static_cast<double*>(value->AddressCompact());
        elements[0] = -100;
        elements[1] = 60;
        elements[2] = 60;
        return value;
    };
    Variable(QStringLiteral("yearly"), timed(365));
    Variable(QStringLiteral("fifths"), timed(73));
    Variable(QStringLiteral("flows"), Flows({ -100, 60, 60 }));
    EXPECT_NEAR(Real("npv(0.1, yearly)", false), Real("npv(0.1, flows)", false), 1e-9);
    EXPECT_NEAR(Real("npv(0.1, fifths)", false), -100 + 60 / std::pow(1.1, 0.2) + 60 / std::pow(1.1, 0.4), 1e-9);
    const XkFunction::Parameter node = Compile(QStringLiteral("npv(0.1, yearly)"));
    const XkFunction::OpCodes& code = node->Code();
    bool found = false;
    for (int at = 0; at + 8 <= code.Size(); ++at) {
        XkFunction::Operation operation = nullptr;
        std::memcpy(&operation, code.Data() + at, 8);
        found = found || operation == &NPVDimOp;
    }
    EXPECT_TRUE(found);
}

TEST_F(XkFinancialFunctionsTest, ArgumentsAreChecked)
{
    Variable(QStringLiteral("flows"), Flows({ -100, 60, 60 }));
    EXPECT_EQ(Error(QStringLiteral("pmt(0.01, 1.5, 1000, 0)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(Error(QStringLiteral("pmt(0.01, 12, 1000, 0, 3)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(Error(QStringLiteral("npv(0.1, 5)")), QStringLiteral("Array expected."));
    EXPECT_EQ(Error(QStringLiteral("pmt(0.01, 12)")), QStringLiteral("Too few parameters."));
    EXPECT_EQ(Error(QStringLiteral("rate(10, -100, 800, 0, 1 = 1, 0.1, 3)")), QStringLiteral("Too many parameters."));
}

} // namespace
