// The error and Bessel functions: folded and computed calls alike, the
// fixed results at the edges, the orders' kinds and the messages.
#include "kernel/functions/math/XkBesselFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"

#include <cfloat>
#include <cstring>

namespace {

class XkBesselFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkBesselFunctionsTest()
    {
        t.Integer(QStringLiteral("noOrder"), XkElementCode::Empty);
        t.Integer(QStringLiteral("badOrder"), XkElementCode::Indefinite);
    }

    // The function of the id with constant arguments, folded.
    uint64_t Folded(int id, XkFunction::Parameters arguments)
    {
        XkFunction::ExpressionDimensions dims;
        return Bits(t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0), true);
    }
    static XkFunction::Operation LastEntry(XkFunction::Parameter node)
    {
        const XkFunction::OpCodes& code = node->Code();
        XkFunction::Operation op = nullptr;
        std::memcpy(&op, code.Data() + code.Size() - 8, sizeof op);
        return op;
    }
};

TEST_F(XkBesselFunctionsTest, ValuesFoldedAndComputedAlike)
{
    EXPECT_EQ(R("erf(0, %1)", "1"), B(0.8427007929497149));
    EXPECT_EQ(R("erf(%1, 1)", "0"), B(0.8427007929497149));
    EXPECT_LT(std::bit_cast<double>(R("erf(%1, 0)", "1")), 0.0);
    EXPECT_EQ(R("erf(%1)", "0"), B(0.0));
    EXPECT_EQ(R("erfc(%1)", "0"), B(1.0));
    EXPECT_EQ(R("erfc %1", "0"), B(1.0));
    EXPECT_NEAR(std::bit_cast<double>(R("bessel_j(%1, 0)", "1")), 0.7651976865579666, 1e-15);
    EXPECT_NEAR(std::bit_cast<double>(R("bessel_y(%1, 1)", "1")), -0.7812128213002887, 1e-15);
    EXPECT_NEAR(std::bit_cast<double>(R("bessel_i(%1, 1)", "1")), 0.5651591039924851, 1e-15);
    EXPECT_NEAR(std::bit_cast<double>(R("bessel_k(%1, 1)", "1")), 0.6019072301972346, 1e-15);
    // An integer order and the same order as a real give the same value.
    EXPECT_EQ(R("bessel_j(2.5, %1)", "2"), R("bessel_j(2.5, %1)", "2.0"));
    EXPECT_EQ(R("bessel_y(2.5, %1)", "2"), R("bessel_y(2.5, %1)", "2.0"));
    // The fixed results of the library's edges.
    EXPECT_EQ(R("bessel_k(%1, 1)", "0"), B(DBL_MAX));
    EXPECT_EQ(R("bessel_k(%1, 1)", "-1"), B(DBL_MAX));
    EXPECT_EQ(R("bessel_k(1, %1)", "32"), B(DBL_MAX));
    EXPECT_EQ(R("bessel_i(%1, 0.5)", "-1"), B(0.0));
}

TEST_F(XkBesselFunctionsTest, EmptyOrIndefiniteIntegerOrderKeepsItsMeaning)
{
    using Parameter = XkFunction::Parameter;
    const XkSourceLocation at;
    for (int id : { 257, 258, 259 }) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Folded(id, { Parameter(at, XkReal(1.0)), Parameter(at, XkInteger::Empty) }), c_ScalarEmpty);
        EXPECT_EQ(
            Folded(id, { Parameter(at, XkReal(1.0)), Parameter(at, XkInteger::Indefinite) }), c_ScalarIndefinite);
        // An indefinite x wins over an empty order.
        EXPECT_EQ(Folded(id, { Parameter(at, XkReal(XkReal::NativeIndefinite)), Parameter(at, XkInteger::Empty) }),
            c_ScalarIndefinite);
    }
    for (const char* call : { "bessel_j(1, noOrder)", "bessel_y(1, noOrder)", "bessel_k(1, noOrder)" })
        EXPECT_EQ(Bits(Compile(QString::fromUtf8(call)), false), c_ScalarEmpty) << call;
    for (const char* call : { "bessel_j(1, badOrder)", "bessel_y(1, badOrder)", "bessel_k(1, badOrder)" })
        EXPECT_EQ(Bits(Compile(QString::fromUtf8(call)), false), c_ScalarIndefinite) << call;
}

TEST_F(XkBesselFunctionsTest, OrderKindChoosesTheOperation)
{
    t.Real(QStringLiteral("x"), 1.0);
    EXPECT_EQ(LastEntry(Compile(QStringLiteral("bessel_j(x, 2)"))), &BesselJOp<XkInteger>);
    EXPECT_EQ(LastEntry(Compile(QStringLiteral("bessel_j(x, 2.0)"))), &BesselJOp<XkReal>);
    EXPECT_EQ(LastEntry(Compile(QStringLiteral("bessel_y(x, 2)"))), &BesselYOp<XkInteger>);
    EXPECT_EQ(LastEntry(Compile(QStringLiteral("bessel_k(x, 2)"))), &BesselKOp);
    EXPECT_EQ(LastEntry(Compile(QStringLiteral("erf(0, x)"))), &ErrorFunctionArg2Op);
    EXPECT_EQ(LastEntry(Compile(QStringLiteral("erfc(x)"))), &ComplementaryErrorFunctionOp);
}

TEST_F(XkBesselFunctionsTest, Messages)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "erf(s)", "Real or integer expected." },
        { "erf(1, s)", "Real or integer expected." },
        { "erf(len)", "Type or unit mismatch." },
        { "bessel_j(1, s)", "Real or integer expected." },
        { "bessel_j(1, len)", "Type or unit mismatch." },
        { "bessel_j(len, 1)", "Type or unit mismatch." },
        { "bessel_i(1, len)", "Type or unit mismatch." },
        { "bessel_k(1, s)", "Type or unit mismatch." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)), QString::fromUtf8(c.message)) << c.text;
}

} // namespace
