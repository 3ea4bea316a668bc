// The compile steps of the arithmetic operators: grouping, the kinds and
// units each accepts, protected division with its tolerance, powers and
// remainders at their special values, the code a call leaves, and that a
// folded constant has the bits the operation computes at run time.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/functions/math/XkArithmeticFunctions.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

XkFunction::Operation ArithmeticCompileTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation = nullptr;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

class XkArithmeticCompileTest : public ::testing::Test
{
protected:
    XkArithmeticCompileTest()
    {
        t.Real(QStringLiteral("a"), 12.0);
        t.Real(QStringLiteral("x"), 3.0);
        t.Integer(QStringLiteral("n"), 7);
        t.Real(QStringLiteral("e"), XkReal::NativeEmpty);
        t.Variable(QStringLiteral("mass"), RealsIn(m_Gram, 1.0, false)->CreateValueFromReal(2.0));
        t.Variable(QStringLiteral("date"), RealsIn(m_Second, 1.0, true)->CreateValueFromReal(100.0));
        t.Variable(QStringLiteral("len"), RealsIn(m_Metre, 1.0, false)->CreateValueFromReal(2.0));
        // 0.0005 in base units: within the thousandfold tolerance of a
        // kilometre, beyond the plain one.
        t.Variable(QStringLiteral("km"), RealsIn(m_Metre, 1000.0, false)->CreateValueFromReal(5e-4));
        t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("t")));
        t.Variable(QStringLiteral("p"), XkLogicalType::NativeBase()->CreateValue(XkLogical::True));
        const XkValue vector = XkCompilerTestRealArray(3);
        for (int i = 0; i < 3; ++i)
            XkCompilerTestReals(vector)[i] = 10.0 * (i + 1);
        t.Variable(QStringLiteral("v"), vector);
    }

    static XkConstPtr<XkType> RealsIn(XkUnitDefinition& base, double scale, bool point)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(base, scale, 0.0, point), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }

    // wholeArrays: the context allows operations over whole arrays.
    XkFunction::Parameter Compile(const QString& text, bool wholeArrays = false)
    {
        XkFunction::ExpressionDimensions dims;
        dims.VectorOperationAllowed = wholeArrays;
        dims.MayAddDimensions = wholeArrays;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }
    // The bits of a real result: the folded constant, or what the code
    // computes.
    uint64_t RealBits(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_EQ(node->TypeEx()->Family(), RealFamily) << text.toStdString();
        if (node->IsConstant())
            return std::bit_cast<uint64_t>(double(node->Value()->Real()));
        double result = -1.0;
        node->AddReturn();
        context.Execute(nullptr, &result, node->Code());
        return std::bit_cast<uint64_t>(result);
    }
    double Real(const QString& text) { return std::bit_cast<double>(RealBits(text)); }
    int Integer(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        EXPECT_EQ(node->TypeEx()->Family(), IntegerFamily) << text.toStdString();
        if (node->IsConstant())
            return int(node->Value()->Integer());
        int result = -1;
        node->AddReturn();
        context.Execute(nullptr, &result, node->Code());
        return result;
    }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkUnitDefinition m_Gram { XkUnit::c_GramId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
};

TEST_F(XkArithmeticCompileTest, OperatorsGroupAndDivideAsTheirPrecedenceSays)
{
    EXPECT_EQ(Integer(QStringLiteral("2 ^ 3 ^ 2")), 512);
    // The juxtaposition binds tighter than "/".
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("a / 2 x")), 2.0);
    EXPECT_EQ(Integer(QStringLiteral("7 div 0")), 0x7FFFFFFE);
    EXPECT_EQ(Integer(QStringLiteral("n div 0")), 0x7FFFFFFE);
    EXPECT_EQ(Integer(QStringLiteral("-7 div 2")), -3);
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("0.3 div 0.1")), 3.0);
    // Every compile step records itself.
    Compile(QStringLiteral("x + 1"));
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(XkBuiltInFunction::AddId));
}

TEST_F(XkArithmeticCompileTest, DivisionsGiveTheirSpecialValuesFoldedAndComputedAlike)
{
    // Each text is also computed with the dividend in a variable: a folded
    // constant has the bits of the run-time result.
    t.Real(QStringLiteral("seven"), 7.0);
    t.Real(QStringLiteral("zero"), 0.0);
    t.Real(QStringLiteral("one"), 1.0);
    const struct
    {
        const char* folded;
        const char* computed;
        uint64_t bits;
    } cases[] = {
        { "1 / 0", "one / 0", std::bit_cast<uint64_t>(XkReal::NativePlusInfinity) },
        { "0 / 0", "zero / 0", 0xFFF8000000000000ull },
        { "7 divz0 1e-7", "seven divz0 1e-7", std::bit_cast<uint64_t>(0.0) },
        { "7 divz0 2e-6", "seven divz0 2e-6", std::bit_cast<uint64_t>(7 / 2e-6) },
        { "7 divz1 0", "seven divz1 0", std::bit_cast<uint64_t>(1.0) },
        { "divz(7, 0, 42)", "divz(seven, 0, 42)", std::bit_cast<uint64_t>(42.0) },
        { "divz(7, 1e-7, 42)", "divz(seven, 1e-7, 42)", std::bit_cast<uint64_t>(42.0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folded);
        EXPECT_TRUE(Compile(QString::fromUtf8(c.folded))->IsConstant());
        EXPECT_EQ(RealBits(QString::fromUtf8(c.folded)), c.bits);
        EXPECT_EQ(RealBits(QString::fromUtf8(c.computed)), c.bits);
    }
    EXPECT_TRUE(XkReal::IsEmptyCoded(Real(QStringLiteral("e / 5"))));
    EXPECT_EQ(Real(QStringLiteral("5 / e")), XkReal::NativePlusInfinity);
    EXPECT_EQ(Real(QStringLiteral("7 divz0 e")), 0.0);
    // A divisor in kilometres: "divz0" and "divz1" scale the tolerance by
    // the unit (1e-3), "divz" does not.
    EXPECT_EQ(Real(QStringLiteral("7 divz0 km")), 0.0);
    EXPECT_EQ(Real(QStringLiteral("len divz1 km")), 1.0);
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("divz(len, km, 42)")), 2.0 / 5e-4);
    // "divz1" of a length over a plain number cannot give a plain number.
    EXPECT_EQ(t.Error(QStringLiteral("len divz1 x")).toStdString(), "Type or unit mismatch.");
    EXPECT_EQ(t.Error(QStringLiteral("date / 2")).toStdString(), "Normal unit expected.");
    EXPECT_EQ(t.Error(QStringLiteral("s / 2")).toStdString(), "Cannot divide text.");
    EXPECT_EQ(t.Error(QStringLiteral("6 div len")).toStdString(), "Type or unit mismatch.");
}

TEST_F(XkArithmeticCompileTest, RemaindersTakeTheSignOfTheDivisor)
{
    const struct
    {
        const char* text;
        int expected;
    } integers[] = {
        { "7 mod 3", 1 },
        { "(-7) mod 3", 2 },
        { "7 mod (-3)", -2 },
        { "(-7) mod (-3)", -1 },
        { "7 rem 3", 1 },
        { "(-7) rem 3", 2 },
        { "7 rem (-3)", -2 },
        { "(-7) rem (-3)", -1 },
        { "7 mod 0", 0x7FFFFFFE },
        { "(-7) mod 0", int(0x80000002) },
        { "0 mod 0", 0x7FFFFFFF },
        { "n mod 3", 1 },
        { "-n rem 3", 2 },
    };
    for (const auto& c : integers)
        EXPECT_EQ(Integer(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(Real(QStringLiteral("7.0 mod 0"))));
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("(-7.5) mod 2")), 0.5);
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("-7.5 * x / 3 mod 2")), 0.5);
    EXPECT_EQ(t.Error(QStringLiteral("date mod 2")).toStdString(), "Normal unit expected.");
    EXPECT_EQ(t.Error(QStringLiteral("p mod 2")).toStdString(), "Real or integer expected.");
}

TEST_F(XkArithmeticCompileTest, PowersFollowTheKindsOfTheirOperands)
{
    EXPECT_EQ(Integer(QStringLiteral("2 ^ 10")), 1024);
    EXPECT_EQ(Integer(QStringLiteral("2 ^ -1")), 0);
    EXPECT_EQ(Integer(QStringLiteral("(-2) ^ 31")), int(0x80000002));
    EXPECT_EQ(Integer(QStringLiteral("2 ^ 31")), 0x7FFFFFFE);
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("2 ^ 0.5")), std::sqrt(2.0));
    // An empty real base counts as 0 under a real exponent and stays empty
    // under an integer one.
    EXPECT_EQ(Real(QStringLiteral("e ^ 2.0")), 0.0);
    EXPECT_EQ(Real(QStringLiteral("e ^ 0.0")), 1.0);
    EXPECT_EQ(Real(QStringLiteral("e ^ -1.0")), XkReal::NativePlusInfinity);
    EXPECT_TRUE(XkReal::IsEmptyCoded(Real(QStringLiteral("e ^ 2"))));
    EXPECT_EQ(Real(QStringLiteral("x ^ e")), 1.0);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(Real(QStringLiteral("(-8.0) ^ 0.5"))));
    // An empty integer exponent counts as 0 by the integer kind's rule, not
    // as the number its code would be.
    t.Integer(QStringLiteral("none"), int(XkInteger::Empty));
    EXPECT_EQ(Real(QStringLiteral("x ^ none")), 1.0);
    EXPECT_EQ(Integer(QStringLiteral("n ^ none")), 1);
    // A quantity with a unit takes constant exponents only.
    EXPECT_EQ(t.Error(QStringLiteral("len ^ 0.5")).toStdString(),
        "Value unit raised to this power yields invalid measurement unit.");
    EXPECT_EQ(t.Error(QStringLiteral("len ^ x")).toStdString(), "Cannot raise value with unit to variable power.");
    XkFunction::Parameter square = Compile(QStringLiteral("len ^ 2"));
    EXPECT_EQ(square->TypeEx()->Unit()->GetFactors().size(), 1);
    EXPECT_EQ(square->TypeEx()->Unit()->GetFactors().front().m_Power, 2);
    EXPECT_EQ(t.Error(QStringLiteral("x ^ e ^ 2")).toStdString(), "");
    EXPECT_EQ(t.Error(QStringLiteral("x ^ p")).toStdString(), "Real or integer expected.");
}

TEST_F(XkArithmeticCompileTest, KindsAndUnitsThatMeetOrRefuse)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "mass + 0", "" },
        { "mass + 1", "Type or unit mismatch." },
        { "mass + date", "Normal unit expected." },
        { "mass - date", "Type or unit mismatch." },
        { "date - 0.0", "" },
        { "date + 0.0", "Type or unit mismatch." },
        { "date - date", "" },
        { "date + mass", "Type or unit mismatch." },
        { "s - x", "Cannot subtract from text." },
        { "p + x", "Cannot add to logical." },
        { "s + x", "Text expected." },
        { "x + s", "Real or integer expected." },
        { "s * 2", "Cannot multiply text." },
        { "p * 2", "Cannot multiply logical." },
        { "-date", "Normal unit expected." },
        { "-s", "Real or integer expected." },
        { "+s", "Real or integer expected." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
    XkFunction::Parameter sum = Compile(QStringLiteral("s + \"u\""));
    EXPECT_EQ(sum->TypeEx()->Family(), StringFamily);
}

TEST_F(XkArithmeticCompileTest, ACallLeavesOneOperationAfterItsOperands)
{
    // Two constants fold: no operation.
    XkFunction::Parameter folded = Compile(QStringLiteral("2 + 3"));
    EXPECT_TRUE(folded->IsConstant());
    EXPECT_EQ(int(folded->Value()->Integer()), 5);
    // A constant and a variable: the load of x (16 bytes), the literal (16),
    // then one 8-byte entry.
    XkFunction::Parameter sum = Compile(QStringLiteral("x + 2.5"));
    EXPECT_FALSE(sum->IsConstant());
    ASSERT_EQ(sum->Code().Size(), 16 + 16 + XkArithmeticEntry::c_Plain);
    EXPECT_EQ(ArithmeticCompileTestOperationAt(sum->Code(), 0), &ScalarByRefOp<XkReal>);
    EXPECT_EQ(ArithmeticCompileTestOperationAt(sum->Code(), 32), (AddScalarScalarOp<XkReal, XkReal, XkReal>));
    // A whole array and a scalar: the array-scalar member and its owned
    // result value. The integer literal became a real one while compiling:
    // the real-real member runs, with 2.0 pushed before it.
    XkFunction::Parameter array = Compile(QStringLiteral("v * 2"), true);
    ASSERT_GT(array->Code().Size(), XkArithmeticEntry::c_PlainArray + 16);
    const int32_t at = array->Code().Size() - XkArithmeticEntry::c_PlainArray;
    EXPECT_EQ(ArithmeticCompileTestOperationAt(array->Code(), at), (MulArrayScalarOp<XkReal, XkReal, XkReal>));
    EXPECT_EQ(ArithmeticCompileTestOperationAt(array->Code(), at - 16), &LiteralValOp<XkReal>);
    double literal = 0;
    std::memcpy(&literal, array->Code().Data() + at - 8, 8);
    EXPECT_EQ(literal, 2.0);
    EXPECT_EQ(array->Value()->DimensionCount(), 1);
}

TEST_F(XkArithmeticCompileTest, IntegerLiteralsMeetRealsAsRealLiterals)
{
    // Each is computed with the real operand in a variable: the integer
    // literal enters as the real it stands for, converted once while
    // compiling, and the result has the bits of the integer-real rule.
    using namespace XkValueArithmetic;
    using Expected = XkReal (*)(XkReal);
    const struct
    {
        const char* text;
        Expected expected;
    } cases[] = {
        { "r * 2", [](XkReal r) { return MulRule<XkReal, XkInteger, XkReal>::Apply(r, XkInteger(2)); } },
        { "2 * r", [](XkReal r) { return MulRule<XkInteger, XkReal, XkReal>::Apply(XkInteger(2), r); } },
        { "r * 0", [](XkReal r) { return MulRule<XkReal, XkInteger, XkReal>::Apply(r, XkInteger(0)); } },
        { "r + 7", [](XkReal r) { return AddRule<XkReal, XkInteger, XkReal>::Apply(r, XkInteger(7)); } },
        { "7 - r", [](XkReal r) { return SubRule<XkInteger, XkReal, XkReal>::Apply(XkInteger(7), r); } },
        { "r - 0", [](XkReal r) { return SubRule<XkReal, XkInteger, XkReal>::Apply(r, XkInteger(0)); } },
        { "r / 4", [](XkReal r) { return DivideRule<XkReal, XkInteger>::Plain(r, XkInteger(4)); } },
        { "4 / r", [](XkReal r) { return DivideRule<XkInteger, XkReal>::Plain(XkInteger(4), r); } },
    };
    const double operands[] = { 3.0, -0.0, XkReal::NativeEmpty, XkReal::NativeIndefinite, XkReal::NativePlusInfinity,
        XkReal::NativeMinusInfinity, 1e308 };
    double* element = static_cast<double*>(t.Real(QStringLiteral("r"), 0.0).FirstValue()->AddressCompact());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::Parameter node = Compile(QString::fromUtf8(c.text));
        ASSERT_FALSE(node->IsConstant());
        // No integer is pushed to be converted at run time.
        const XkFunction::OpCodes& code = node->Code();
        for (int32_t at = 0; at + 8 <= code.Size();) {
            EXPECT_NE(ArithmeticCompileTestOperationAt(code, at), &LiteralValOp<XkInteger>);
            const int32_t size = XkFunction::OpCodes::EntrySize(code.Data() + at);
            ASSERT_GT(size, 0);
            at += size;
        }
        node->AddReturn();
        for (const double x : operands) {
            *element = x;
            double computed = -1;
            context.Execute(nullptr, &computed, node->Code());
            EXPECT_EQ(std::bit_cast<uint64_t>(computed), std::bit_cast<uint64_t>(double(c.expected(XkReal(x))))) << x;
        }
    }
}

TEST_F(XkArithmeticCompileTest, ArrayResultsGoStraightToTheTargetWithTheSameBits)
{
    // The last array operation of a definition writes the target itself;
    // fused and unfused, the same bits land there.
    const double left[] = { 2.5, -0.0, XkReal::NativeEmpty, XkReal::NativeIndefinite, XkReal::NativePlusInfinity, 1e308 };
    const double right[] = { 4.0, 0.0, 1.0, XkReal::NativeEmpty, XkReal::NativeMinusInfinity, 1e308 };
    constexpr int n = 6;
    const XkValue a = XkCompilerTestRealArray(n);
    const XkValue b = XkCompilerTestRealArray(n);
    std::copy(left, left + n, XkCompilerTestReals(a));
    std::copy(right, right + n, XkCompilerTestReals(b));
    t.Variable(QStringLiteral("va"), a);
    t.Variable(QStringLiteral("vb"), b);
    for (const char* text : { "va*2 + vb", "va - vb", "vb / va", "2.5 / va", "va * vb - 1.5", "va * 2.5" }) {
        SCOPED_TRACE(text);
        XkFunction::Parameter node = Compile(QString::fromUtf8(text), true);
        ASSERT_EQ(node->Value()->DimensionCount(), 1);
        node->AddReturn();
        const XkFunction::OpCodes unfused = node->Code().Unfused();
        EXPECT_NE(unfused, node->Code()) << "nothing fused";
        double fused[n];
        double plain[n];
        context.Execute(nullptr, fused, node->Code());
        context.Execute(nullptr, plain, unfused);
        EXPECT_EQ(std::memcmp(fused, plain, sizeof fused), 0);
        EXPECT_EQ(context.pointerStack.Count(), 0);
        // A target that overlaps an operand takes the unfused road.
        context.Execute(nullptr, XkCompilerTestReals(a), node->Code());
        EXPECT_EQ(std::memcmp(XkCompilerTestReals(a), plain, sizeof plain), 0);
        std::copy(left, left + n, XkCompilerTestReals(a));
    }
}

TEST_F(XkArithmeticCompileTest, FusedRunsKeepTheBitsOfTheEntriesTheyRun)
{
    // The closed code of real scalar arithmetic fuses its common runs; run
    // fused and unfused over operands with every special value, the results
    // are the same bits.
    const char* const names[] = { "u1", "u2", "u3", "u4", "u5" };
    double* elements[5];
    for (int i = 0; i < 5; ++i)
        elements[i] = static_cast<double*>(t.Real(QString::fromUtf8(names[i]), 1.0).FirstValue()->AddressCompact());
    const double values[] = { 2.5, -0.0, 0.0, 1e-300, XkReal::NativeEmpty, XkReal::NativeIndefinite,
        XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity };
    for (const char* text : { "u1*u2 + u3/u4 - u5", "u1 - u2*u3", "(u1 + u2)*(u3 - u4)", "u1 / 2.5 + u2", "2.5 * u1",
             "u1*u2", "u1 + u2 + u3 + u4 + u5", "u1 / u2", "1.5 - u1 / u2" }) {
        SCOPED_TRACE(text);
        ASSERT_EQ(t.Error(QString::fromUtf8(text)).toStdString(), "");
        XkFunction::Parameter node = Compile(QString::fromUtf8(text));
        node->AddReturn();
        const XkFunction::OpCodes unfused = node->Code().Unfused();
        ASSERT_EQ(unfused.Size(), node->Code().Size());
        EXPECT_NE(unfused, node->Code()) << "nothing fused";
        for (const double first : values) {
            for (const double second : values) {
                for (int i = 0; i < 5; ++i)
                    *elements[i] = (i % 2 == 0) ? first : second;
                *elements[4] = 0.75;
                double fused = -1;
                double plain = -2;
                context.Execute(nullptr, &fused, node->Code());
                context.Execute(nullptr, &plain, unfused);
                EXPECT_EQ(std::bit_cast<uint64_t>(fused), std::bit_cast<uint64_t>(plain)) << first << " " << second;
            }
        }
        EXPECT_EQ(context.realStack.Count(), 0);
    }
}
} // namespace

namespace {
TEST_F(XkArithmeticCompileTest, WholeArraysAndMixedOperands)
{
    // Whole arrays: the divided array, and "divz" whose alternative is an
    // array runs element by element.
    for (const char* text : { "v / 2", "divz(v, 2, v)", "v - v", "2 - v" }) {
        SCOPED_TRACE(text);
        XkFunction::Parameter node = Compile(QString::fromUtf8(text), true);
        EXPECT_FALSE(node->IsConstant());
    }
    XkFunction::Parameter quotient = Compile(QStringLiteral("v / 2"), true);
    ASSERT_FALSE(quotient->ConstValue.IsNull());
    EXPECT_EQ(quotient->ConstValue->DimensionCount(), 1);
    XkFunction::OpCodes code = quotient->Code();
    XkCompilerTestRun(context, code);
    const auto* halves = reinterpret_cast<const double*>(context.pointerStack.Pop());
    ASSERT_NE(halves, nullptr);
    EXPECT_EQ(halves[2], 15.0);
    // Mixed operands holding numbers are demoted and computed as numbers.
    t.Variable(QStringLiteral("mx"), XkMixedType::NativeBase()->CreateValue(XkRealType::NativeBase()->CreateValue(XkReal(2.5))));
    EXPECT_EQ(t.Error(QStringLiteral("mx + 1")).toStdString(), "");
    EXPECT_EQ(t.Error(QStringLiteral("mx / 2")).toStdString(), "");
    EXPECT_EQ(t.Error(QStringLiteral("mx div 2")).toStdString(), "");
}
} // namespace
