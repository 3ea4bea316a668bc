// Roman numerals and two's-complement texts in both directions, gcd, lcm
// and multinomial; every case folded and computed alike.
#include "kernel/functions/math/XkNumberSystemFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/types/XkMixedType.h"

#include <cstring>

namespace {

class XkNumberSystemFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    // The text of a call, from the constant argument and from a variable
    // holding it; both must agree.
    std::string Text(const char* call, const char* argument)
    {
        const QString name = QStringLiteral("text%1").arg(m_Count++);
        t.Variable(name, Compile(QString::fromUtf8(argument))->Value());
        XkFunction::Parameter folded = Compile(QString::fromUtf8(call).arg(QString::fromUtf8(argument)));
        EXPECT_TRUE(folded->IsConstant()) << call;
        const QString constant = folded->Value()->String();
        XkFunction::Parameter computed = Compile(QString::fromUtf8(call).arg(name));
        EXPECT_FALSE(computed->IsConstant()) << call;
        computed->AddReturn();
        QString result = QStringLiteral("unset");
        context.Execute(nullptr, &result, computed->Code());
        EXPECT_EQ(result.toStdString(), constant.toStdString()) << call << " " << argument;
        return constant.toStdString();
    }
};

TEST_F(XkNumberSystemFunctionsTest, WritesRomanAndTwosComplementTexts)
{
    const struct
    {
        const char* call;
        const char* x;
        const char* text;
    } cases[] = {
        { "roman(%1)", "1999", "MCMXCIX" },
        { "roman(%1)", "4", "IV" },
        { "roman(%1)", "3999", "MMMCMXCIX" },
        { "roman(%1)", "4000", "?" },
        { "roman(%1)", "0", "?" },
        { "roman(%1, 4)", "1999", "MCMXCIX" },
        { "bin(%1)", "5", "0101" },
        { "bin(%1, 6)", "5", "000101" },
        { "bin(%1)", "-3", "101" },
        { "bin(%1, 1)", "1", "01" },
        { "bin(%1)", "0", "" },
        { "bin(%1, 1)", "0", "0" },
        { "bin(%1)", "-1", "" },
        { "hex(%1)", "255", "0FF" },
        { "hex(%1, 4)", "-1", "FFFF" },
        { "hex(%1, 12)", "5", "?" },
        { "hex(%1, 11)", "5", "00000000005" },
        { "bin(%1, 33)", "5", "?" },
        { "bin(%1, -1)", "5", "?" },
        { "bin(5, %1)", "6", "000101" },
        { "octal(%1)", "8", "10" },
        { "octal(%1)", "-8", "70" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.call, c.x), c.text) << c.call << " " << c.x;
    using XkScalarRules::ToDigits;
    EXPECT_EQ(ToDigits(XkInteger::Empty, 3, 1, 32), QString());
    EXPECT_EQ(ToDigits(XkInteger::PlusInfinity, 3, 1, 32), QStringLiteral("?"));
    EXPECT_EQ(ToDigits(5, XkInteger::Empty, 1, 32), QStringLiteral("0101"));
    EXPECT_EQ(ToDigits(5, XkInteger::Indefinite, 1, 32), QStringLiteral("?"));
    EXPECT_EQ(XkInteger(XkElementCode::PlusInfinity).Roman(), QStringLiteral("?"));
}

TEST_F(XkNumberSystemFunctionsTest, ReadsRomanAndTwosComplementTexts)
{
    const struct
    {
        const char* call;
        const char* text;
        int value;
    } cases[] = {
        { "roman(%1)", "\"mcmxcix\"", 1999 },
        { "roman(%1)", "\"IIII\"", 4 },
        { "roman(%1)", "\"\"", XkElementCode::Indefinite },
        { "roman(%1)", "\"ABC\"", XkElementCode::Indefinite },
        { "bin(%1)", "\"\"", XkElementCode::Empty },
        { "bin(%1)", "\"2\"", XkElementCode::Indefinite },
        { "bin(%1)", "\"0111\"", 7 },
        { "bin(%1)", "\"111\"", -1 },
        { "bin(%1)", "\"0101\"", 5 },
        { "bin(%1)", "\"101\"", -3 },
        { "bin(%1)", "\"011111111111111111111111111111111\"", XkElementCode::Indefinite },
        { "bin(%1)", "\"111111111111111111111111111111111\"", -1 },
        { "bin(%1)", "\"01111111111111111111111111111111\"", XkElementCode::PlusInfinity },
        { "octal(%1)", "\"7\"", -1 },
        { "hex(%1)", "\"0FF\"", 255 },
        { "hex(%1)", "\"ff\"", -1 },
        { "hex(%1)", "\"0G\"", XkElementCode::Indefinite },
    };
    for (const auto& c : cases)
        EXPECT_EQ(I(c.call, c.text), c.value) << c.call << " " << c.text;
}

TEST_F(XkNumberSystemFunctionsTest, GcdLcmAndMultinomial)
{
    EXPECT_EQ(I("gcd(%1, 18, 8)", "12"), 2);
    EXPECT_EQ(I("gcd(%1, 6)", "-4"), XkElementCode::Indefinite);
    EXPECT_EQ(I("gcd(%1)", "5"), 5);
    EXPECT_EQ(I("gcd(%1, 0)", "7"), 7);
    EXPECT_EQ(I("lcm(%1, 6)", "4"), 12);
    EXPECT_EQ(I("lcm(2, 3, %1)", "4"), 12);
    EXPECT_EQ(I("lcm(%1, 3)", "0"), XkElementCode::Indefinite);
    // Beyond the finite range the multiple saturates rather than wraps.
    EXPECT_EQ(I("lcm(%1, 2147483645)", "2147483644"), XkElementCode::PlusInfinity);
    EXPECT_EQ(int(XkScalarRules::Gcd(XkInteger::Empty, XkInteger::Indefinite)), XkElementCode::Empty);
    EXPECT_EQ(int(XkScalarRules::Lcm(4, XkInteger::PlusInfinity)), XkElementCode::Indefinite);
    EXPECT_EQ(R("multinomial(%1, 3)", "2"), B(10.0));
    EXPECT_EQ(R("multinomial(%1, 30)", "150"), c_ScalarPlusInf);
    EXPECT_EQ(R("multinomial(%1)", "7"), B(1.0));

    // The count byte follows the operation: a 9-byte entry.
    t.Integer(QStringLiteral("n"), 12);
    XkFunction::Parameter gcd = Compile(QStringLiteral("gcd(n, 18, 8)"));
    const XkFunction::OpCodes& code = gcd->Code();
    XkFunction::Operation op = nullptr;
    std::memcpy(&op, code.Data() + code.Size() - 9, sizeof op);
    EXPECT_EQ(op, &GcdOp);
    EXPECT_EQ(code.Data()[code.Size() - 1], 3);
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(code.Data() + code.Size() - 9), 9);
    context.code = code.Data() + code.Size() - 9;
    for (int n : { 12, 18, 8 })
        context.integerStack.Push(n);
    EXPECT_EQ(GcdOp(context), 9);
    EXPECT_EQ(context.integerStack.Pop(), 2);
    EXPECT_TRUE(context.integerStack.IsEmpty());
}

TEST_F(XkNumberSystemFunctionsTest, KindsThatRefuse)
{
    t.Variable(QStringLiteral("any"), XkMixedType::NativeBase()->CreateValue(XkIntegerType::NativeBase()->CreateValue(3)));
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "bin(2.5)", "Integer expected." },
        { "hex(s, 2)", "Integer expected." },
        { "gcd(4, 2.0)", "Integer expected." },
        { "lcm(4, s)", "Integer expected." },
        { "multinomial(len)", "Integer expected." },
        { "gcd(4, any)", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

} // namespace
