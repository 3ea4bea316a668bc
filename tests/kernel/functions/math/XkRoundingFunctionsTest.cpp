// The rounding functions with their scales, offsets and calendar form, and
// the conversions to integer, real and mixed. Each case is computed as a
// folded constant and from a variable, and both must give the same bits.
#include "kernel/functions/math/XkRoundingFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/units/XkTime.h"

#include <QDate>
#include <cmath>

namespace {

class XkRoundingFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkRoundingFunctionsTest()
    {
        t.Real(QStringLiteral("none"), XkReal::NativeEmpty);
        t.Variable(QStringLiteral("quarter"), Months()->CreateValueFromReal(3.0));
        t.Variable(QStringLiteral("year"), Months()->CreateValueFromReal(12.0));
        t.Variable(QStringLiteral("feb21"), Date()->CreateValueFromReal(Seconds(2021, 2, 15)));
        t.Variable(QStringLiteral("feb99"), Date()->CreateValueFromReal(Seconds(1999, 2, 15)));
    }

    XkConstPtr<XkType> Months()
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(m_Month, 1.0, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    XkConstPtr<XkType> Date()
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(m_Second, 1.0, 0.0, true), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    static double Seconds(int year, int month, int day) { return XkTime(QDate(year, month, day)).Value(); }
    // The type functions, called with the compiled argument text as the
    // type's name would call them.
    XkFunction::Parameter Convert(int id, const char* argument)
    {
        XkFunction::Parameters arguments { Compile(QString::fromUtf8(argument)) };
        XkFunction::ExpressionDimensions dims;
        arguments.LoadVariables(dims, t.Definition(), XkFunction::LoadElement);
        return t.Operator(id)->Compile(dims, t.Definition(), arguments[0]->Location, arguments, 0);
    }
    QString ConvertError(int id, const char* argument)
    {
        try {
            Convert(id, argument);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    // The bits of a computed calendar call.
    uint64_t Computed(const char* text) { return Bits(Compile(QString::fromUtf8(text)), false); }

    XkUnitDefinition m_Month { XkUnit::c_MonthId };
};

TEST_F(XkRoundingFunctionsTest, RoundsWithAndWithoutScaleAndOffset)
{
    const struct
    {
        const char* call;
        const char* x;
        double result;
    } cases[] = {
        { "floor(%1)", "2.7", 2 },
        { "floor(%1)", "-2.7", -3 },
        { "ceiling(%1)", "2.1", 3 },
        { "round(%1)", "2.5", 3 },
        { "round(%1)", "-2.5", -3 },
        { "round_down(%1)", "-2.7", -2 },
        { "truncate(%1)", "-2.7", -2 },
        { "round_up(%1)", "-2.1", -3 },
        { "fraction(%1)", "-2.75", -0.75 },
        // The scaled forms forgive the quotient 1e-6, the plain ones nothing.
        { "floor(%1)", "0.9999995", 0 },
        { "floor(%1, 1)", "0.9999995", 1 },
        { "ceiling(%1, 1)", "1.0000005", 1 },
        { "floor(%1, 2)", "7", 6 },
        { "ceiling(%1, 2)", "7", 8 },
        { "round(%1, 2)", "7", 8 },
        { "round(%1, 2)", "5", 6 },
        { "fraction(%1, 2)", "7", 1 },
        { "round_down(%1, 2)", "7", 6 },
        { "round_up(%1, 2)", "7", 8 },
        { "round_down(%1, -2)", "7", 8 },
        { "round_up(%1, -2)", "7", 6 },
        { "floor(%1, 0)", "7", 7 },
        { "fraction(%1, 0)", "7", 0 },
        { "floor(7, %1)", "2", 6 },
        // Multiples counted from the offset; an empty offset counts as 0.
        { "floor(%1, 4, 1)", "7", 5 },
        { "ceiling(%1, 4, 1)", "7", 9 },
        { "fraction(%1, 4, 1)", "7", 2 },
        { "round(7, 4, %1)", "1", 9 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(R(c.call, c.x), B(c.result)) << c.call << " " << c.x;
    EXPECT_EQ(R("floor(%1, 0.1)", "0.3"), B(3 * 0.1));
    EXPECT_EQ(Computed("floor(7, 4, none)"), B(4.0));
    EXPECT_EQ(Computed("floor(none, 4, 1)"), B(-3.0)); // an empty value with an offset counts as 0
    EXPECT_EQ(Computed("fraction(none)"), c_ScalarEmpty);
    EXPECT_EQ(B(XkScalarRules::Rounded(XkScalarRules::Rounding::Frac, XkReal::NativePlusInfinity)), B(0.0));
}

TEST_F(XkRoundingFunctionsTest, CalendarFormRoundsToMonthSpans)
{
    EXPECT_EQ(Computed("floor(feb21, quarter)"), B(Seconds(2021, 1, 1)));
    EXPECT_EQ(Computed("ceiling(feb21, quarter)"), B(Seconds(2021, 4, 1)));
    EXPECT_EQ(Computed("floor(feb21, year)"), B(Seconds(2021, 1, 1)));
    EXPECT_EQ(Computed("round_down(feb99, quarter)"), B(Seconds(1999, 1, 1)));
    EXPECT_EQ(Computed("truncate(feb99, quarter)"), B(Seconds(1999, 1, 1)));
    EXPECT_EQ(Computed("round_up(feb99, quarter)"), B(Seconds(1999, 4, 1)));
    // The fraction of a calendar time is a number of months, typed so.
    XkFunction::Parameter months = Compile(QStringLiteral("fraction(feb21, quarter, feb99)"));
    EXPECT_TRUE(months->TypeEx()->Unit()->Compatible(XkUnit::c_MonthId, false));
    EXPECT_NEAR(std::bit_cast<double>(Bits(months, false)), 0.0, 1e-9);
    EXPECT_EQ(t.Error(QStringLiteral("floor(feb21, quarter, feb99)")).toStdString(), "Too many parameters.");
    EXPECT_EQ(t.Error(QStringLiteral("fraction(feb21, quarter)")).toStdString(), "Too few parameters.");
}

TEST_F(XkRoundingFunctionsTest, ConversionsToIntegerRealAndMixed)
{
    t.Real(QStringLiteral("x"), 2.5);
    const struct
    {
        const char* argument;
        int result;
    } integers[] = {
        { "2.5", 3 },
        { "-2.5", -3 },
        { "3.0e9", XkElementCode::PlusInfinity },
        { "x", 3 },
        { "-x", -3 },
        { "none", XkElementCode::Empty },
        { "7", 7 },
    };
    for (const auto& c : integers) {
        XkFunction::Parameter node = Convert(43, c.argument);
        EXPECT_EQ(node->TypeEx()->Family(), IntegerFamily);
        EXPECT_EQ(int(Bits(node, node->IsConstant())), c.result) << c.argument;
    }
    XkFunction::Parameter plain = Convert(44, "len");
    EXPECT_FALSE(plain->TypeEx()->Unit()->Compatible(*XkUnit(m_Metre, 1.0, 0.0, false)));
    EXPECT_EQ(Bits(plain, false), B(-5.0));
    EXPECT_EQ(Bits(Convert(44, "4"), true), B(4.0));
    XkFunction::Parameter mixed = Convert(398, "len");
    EXPECT_EQ(mixed->TypeEx()->Family(), MixedFamily);
    EXPECT_FALSE(mixed->CanDemoteFromMixedScalar());
    EXPECT_EQ(ConvertError(43, "len").toStdString(), "Type or unit mismatch.");
    EXPECT_EQ(ConvertError(43, "s").toStdString(), "Real or integer expected.");
    EXPECT_EQ(ConvertError(44, "s").toStdString(), "Real or integer expected.");
}

TEST_F(XkRoundingFunctionsTest, KindsAndUnitsThatRefuse)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "floor(s)", "Real or integer expected." },
        { "floor(2, s)", "Real or integer expected." },
        { "floor(len, 2)", "Type or unit mismatch." },
        { "floor(7, 2, len)", "Type or unit mismatch." },
        { "fraction(len, date)", "Normal unit expected." },
        { "floor(len, len)", "" },
        { "fraction(date, 1)", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

TEST_F(XkRoundingFunctionsTest, ResultsRunFromTheCallToTheirArgument)
{
    // "fraction(len, 2)" spans "fraction(len"; "floor" the whole call.
    const XkNamedObject* len = t.variables.front().get();
    EXPECT_EQ(Compile(QStringLiteral("fraction(len, 2)"))->Location.To().ObjectPtr(), len);
    const XkNamedObject* none = t.variables[3].get();
    XkFunction::Parameters arguments { Compile(QStringLiteral("none")) };
    XkFunction::ExpressionDimensions dims;
    arguments.LoadVariables(dims, t.Definition(), XkFunction::LoadElement);
    const XkSourceLocation call(t.tokens.front(), t.tokens.back());
    EXPECT_EQ(t.Operator(43)->Compile(dims, t.Definition(), call, arguments, 0)->Location.To().ObjectPtr(), none);
    EXPECT_NE(Compile(QStringLiteral("floor(len, len)"))->Location.To().ObjectPtr(), len);
    EXPECT_EQ(Compile(QStringLiteral("sign(len)"))->Location.To().ObjectPtr(), len);
    EXPECT_EQ(Compile(QStringLiteral("abs(len)"))->Location.To().ObjectPtr(), len);
    EXPECT_EQ(Compile(QStringLiteral("sin(len / len)"))->Location.To().ObjectPtr(), len);
}

} // namespace
