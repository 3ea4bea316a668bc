// The elementary functions: folding with the run-time rule, units, the
// special values at the edges of their domains and the entries they emit.
#include "kernel/functions/math/XkElementaryFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

class XkElementaryFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkElementaryFunctionsTest()
    {
        t.Real(QStringLiteral("none"), XkReal::NativeEmpty);
        t.Variable(QStringLiteral("area"), XkConstPtr<XkType>(new XkRealType(XkUnit(m_Metre, 1.0, 0.0, false) ^ 2,
                                                 XkReal::MinusInfinity, XkUnit::ContinuousUnit(),
                                                 XkInteger::PlusInfinity, Fixpoints))
                                                 ->CreateValueFromReal(9.0));
    }

    // The operation pointer of the entry that starts `back` bytes before
    // the end of the node's code.
    static XkFunction::Operation EntryAt(XkFunction::Parameter node, int back)
    {
        const XkFunction::OpCodes& code = node->Code();
        XkFunction::Operation op = nullptr;
        std::memcpy(&op, code.Data() + code.Size() - back, sizeof op);
        return op;
    }
};

TEST_F(XkElementaryFunctionsTest, ValuesFoldedAndComputedAlike)
{
    constexpr double pi = std::numbers::pi;
    const struct
    {
        const char* call;
        const char* x;
        double result;
    } cases[] = {
        { "exp(%1)", "1", 2.718281828459045 },
        { "ln(%1)", "1", 0 },
        { "log10(%1)", "1000", 3 },
        { "log(%1)", "100", 2 },
        { "log(%1)", "1000", 3 }, // the run-time rule, not ln 1000 / ln 10
        { "log(%1, 2)", "8", 3 },
        { "log(8, %1)", "2", 3 },
        { "log(%1, 1)", "2", HUGE_VAL },
        { "sqrt(%1)", "16", 4 },
        { "sqrtpi(%1)", "4", 2 * pi },
        { "atan(%1, 1)", "1", pi / 4 },
        { "atan(1, %1)", "-1", 3 * pi / 4 },
        { "atan(%1)", "1", pi / 4 },
        { "atanh(%1)", "1", HUGE_VAL },
        { "atanh(%1)", "-1", -HUGE_VAL },
        { "sin %1", "0", 0 },
        { "exp %1", "0", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(R(c.call, c.x), B(c.result)) << c.call << " " << c.x;
    // Where the logarithmic formula cancels, the library's value.
    EXPECT_NEAR(std::bit_cast<double>(R("asinh(%1)", "-1e9")), -21.416413017506358, 1e-12);
    using XkScalarRules::Elementary;
    EXPECT_EQ(B(XkScalarRules::Elementary1(Elementary::ASinH, XkReal::NativeEmpty)), B(0.0));
    EXPECT_EQ(B(XkScalarRules::Elementary1(Elementary::ATanH, XkReal::NativeEmpty)), B(0.0));
    EXPECT_EQ(B(XkScalarRules::Elementary1(Elementary::ACosH, XkReal::NativeEmpty)), c_ScalarIndefinite);
    EXPECT_EQ(Bits(Compile(QStringLiteral("asinh(none)")), false), B(0.0));
    EXPECT_EQ(Bits(Compile(QStringLiteral("exp(none)")), false), c_ScalarEmpty);
}

TEST_F(XkElementaryFunctionsTest, OutOfDomainIsIndefinite)
{
    for (const char* call : { "ln(%1)", "log10(%1)", "sqrt(%1)", "log(%1)", "acosh(%1)" })
        EXPECT_EQ(R(call, "-4"), c_ScalarIndefinite) << call;
    for (const char* call : { "asin(%1)", "acos(%1)", "atanh(%1)" })
        EXPECT_EQ(R(call, "2"), c_ScalarIndefinite) << call;
}

TEST_F(XkElementaryFunctionsTest, AngleConversionsKeepEmpty)
{
    using XkScalarRules::Elementary;
    using XkScalarRules::Elementary1;
    EXPECT_DOUBLE_EQ(Elementary1(Elementary::Degrees, std::numbers::pi), 180.0);
    EXPECT_DOUBLE_EQ(Elementary1(Elementary::Grad, std::numbers::pi), 200.0);
    EXPECT_DOUBLE_EQ(Elementary1(Elementary::Radians, 180.0), std::numbers::pi);
    EXPECT_EQ(B(Elementary1(Elementary::Degrees, XkReal::NativeEmpty)), c_ScalarEmpty);
    EXPECT_EQ(B(Elementary1(Elementary::Degrees, XkReal::NativeIndefinite)), c_ScalarIndefinite);
}

TEST_F(XkElementaryFunctionsTest, EntriesEmitted)
{
    XkFunction::Parameter folded = Compile(QStringLiteral("exp(1)"));
    EXPECT_TRUE(folded->IsConstant());
    EXPECT_EQ(double(folded->Value()->Real()), 2.718281828459045);
    t.Real(QStringLiteral("x"), 8.0);
    EXPECT_EQ(EntryAt(Compile(QStringLiteral("exp(x)")), 8), &ExpOp);
    // A constant base travels as ln b inside a 16-byte entry.
    XkFunction::Parameter log = Compile(QStringLiteral("log(x, 2)"));
    EXPECT_EQ(EntryAt(log, 16), &LogConstBaseOp);
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(log->Code().Data() + log->Code().Size() - 16), 16);
    double lnBase = 0;
    std::memcpy(&lnBase, log->Code().Data() + log->Code().Size() - 8, 8);
    EXPECT_EQ(lnBase, std::log(2.0));
    EXPECT_EQ(Bits(log, false), B(3.0));
    XkFunction::OpCodes entry;
    entry += LogConstBaseOp;
    entry += std::log(2.0);
    context.realStack.Push(8.0);
    context.code = entry.Data();
    EXPECT_EQ(LogConstBaseOp(context), 16);
    EXPECT_EQ(context.realStack.Pop(), 3.0);
}

TEST_F(XkElementaryFunctionsTest, UnitsOfTheArguments)
{
    XkFunction::Parameter root = Compile(QStringLiteral("sqrt(area)"));
    EXPECT_TRUE(root->TypeEx()->Unit()->Compatible(*XkUnit(m_Metre, 1.0, 0.0, false)));
    EXPECT_EQ(Bits(root, false), B(3.0));
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "sqrt(len)", "Square unit expected. I.e., unit factors must be even numbers." },
        { "sqrt(s)", "Real expected." },
        { "ln(len)", "Type or unit mismatch." },
        { "log(8, len)", "Type or unit mismatch." },
        { "atan(len, date)", "Type or unit mismatch." },
        { "atan(date, 1)", "Normal unit expected." },
        { "atan(s)", "Real or integer expected." },
        { "sin(s)", "Type or unit mismatch." },
        { "atan(len, len)", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

} // namespace
