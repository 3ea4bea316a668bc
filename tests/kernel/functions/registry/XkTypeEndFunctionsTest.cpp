// first and last over elements and types, and the obsolete distribution
// names.
#include "kernel/functions/registry/XkObsoleteFunctions.h"
#include "kernel/functions/registry/XkTypeEndFunctions.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/types/XkMixedType.h"

#include <bit>
#include <gtest/gtest.h>

namespace {

class XkTypeEndFunctionsTest : public ::testing::Test
{
protected:
    template <class F> const F& Function(int id) { return *dynamic_cast<F*>(t.Operator(id)); }
    const XkModFun::FirstLastFun& First() { return Function<XkModFun::FirstLastFun>(0); }
    const XkModFun::FirstLastFun& Last() { return Function<XkModFun::FirstLastFun>(1); }
    static uint64_t Bits(const XkReal& x) { return std::bit_cast<uint64_t>(double(x)); }

    XkExpressionTestModel t;
};

} // namespace

TEST_F(XkTypeEndFunctionsTest, FirstAndLastTakeTheOuterNonEmptyElement)
{
    const XkReal reals[] = { XkReal::Empty, 3.0, 4.0 };
    EXPECT_EQ(double(First().Compute(reals, 3)), 3.0);
    EXPECT_EQ(double(Last().Compute(reals, 2)), 3.0);
    const XkReal trailing[] = { 3.0, 4.0, XkReal::Empty };
    EXPECT_EQ(double(Last().Compute(trailing, 3)), 4.0);
    const XkReal none[] = { XkReal::Empty, XkReal::Empty };
    EXPECT_EQ(Bits(First().Compute(none, 2)), XkReal::c_EmptyBits);
    // The indefinite value is a value, not an empty one.
    const XkReal indefinite[] = { XkReal::Indefinite, 1.0 };
    EXPECT_EQ(Bits(First().Compute(indefinite, 2)), XkReal::c_IndefiniteBits);

    const XkInteger integers[] = { XkInteger::Empty, 0, 7, XkInteger::Empty };
    EXPECT_EQ(int(First().Compute(integers, 4)), 0);
    EXPECT_EQ(int(Last().Compute(integers, 4)), 7);
    const XkLogical logicals[] = { XkLogical::Empty, XkLogical::False };
    EXPECT_EQ(int(First().Compute(logicals, 2)), int(XkLogical::False));
    const XkEnumeration elements[] = { XkEnumeration(), XkEnumeration() };
    EXPECT_EQ(int(Last().Compute(elements, 2)), XkElementCode::Empty);
    const QString texts[] = { QString(), QStringLiteral("a"), QString() };
    EXPECT_EQ(Last().Compute(texts, 3), QStringLiteral("a"));
    const XkValue mixed[] = { XkValue(), XkMixedType::NativeBase()->CreateValue(), XkIntegerType::NativeBase()->CreateValue(XkInteger(2)) };
    EXPECT_EQ(int(First().Compute(mixed, 3)->Integer()), 2);
    EXPECT_TRUE(First().Compute(mixed, 2).IsNull());
}

TEST_F(XkTypeEndFunctionsTest, FirstAndLastOfATypeNeedItsLimit)
{
    QString message;
    EXPECT_TRUE(First().MinMaxType(*XkRealType::NativeBase(), message).IsNull());
    EXPECT_EQ(message, QStringLiteral("Type has no first value."));
    EXPECT_TRUE(Last().MinMaxType(*XkRealType::NativeBase(), message).IsNull());
    EXPECT_EQ(message, QStringLiteral("Type has no last value."));

    t.Type(QStringLiteral("unbounded"), XkRealType::NativeBase());
    EXPECT_EQ(t.Error(QStringLiteral("first(unbounded)")), QStringLiteral("Type has no first value."));
    const XkConstPtr<XkType> digits(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(9)));
    t.Type(QStringLiteral("digits"), digits);
    XkFunction::ExpressionDimensions dims;
    const XkToken* cursor = t.Tokens(QStringLiteral("last(digits)"));
    const XkFunction::Parameter last = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
    EXPECT_EQ(int(last->Value()->Integer()), 9);
}

TEST_F(XkTypeEndFunctionsTest, ObsoleteNamesFailNamingTheirReplacements)
{
    // Definitions write the replacements by their short names.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "chidist(1, 2)", "Obsolete function. Use cumchisq instead." },
        { "normdist(1, 0, 1)", "Obsolete function. Use normal or cumnormal instead." },
        { "snorminv(0.5)", "Obsolete function. Use invnormal instead." },
        // Its replacement is no function of the model: nothing is named.
        { "hypgeomdist(1, 2, 3, 4)", "Obsolete function." },
        { "critbinom()", "Too few parameters." },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(t.Error(QString::fromUtf8(row.call)), QString::fromUtf8(row.message));
    }
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many.append(QStringLiteral("1"));
    EXPECT_EQ(t.Error(QStringLiteral("chidist(%1)").arg(many.join(QStringLiteral(", ")))),
        QStringLiteral("Too many parameters."));
    const auto& normdist = Function<XkModFun::ObsoleteFunBase>(238);
    EXPECT_EQ(normdist.InsteadCount(), 2u);
    EXPECT_EQ(normdist.Instead(0), 305);
    EXPECT_EQ(normdist.Instead(5), 306);
    EXPECT_EQ(normdist.HelpID(), 10324);
    EXPECT_EQ(Function<XkModFun::ObsoleteFunBase>(235).HelpID(), -1);
}
