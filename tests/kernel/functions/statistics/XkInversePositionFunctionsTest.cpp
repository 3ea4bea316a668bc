// invfirst, invlast, invend and invpeak: positions of set elements over
// list, integer, real and interval position types, computed and folded,
// the peak's triangle and rounding, and the refusals.
#include "kernel/functions/statistics/XkInversePositionFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <bit>

namespace {

const double c_InvEmpty = XkReal::NativeEmpty;
const double c_InvIndefinite = XkReal::NativeIndefinite;

class XkInversePositionFunctionsTest : public XkArrayFunctionsTest
{
protected:
    XkInversePositionFunctionsTest()
    {
        m_Letters = List(QStringLiteral("Letter"),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
                QStringLiteral("f") });
    }

    XkNamedVariable& Reals(const QString& name, const XkConstPtr<XkType>& positions, const std::vector<double>& values)
    {
        return Vector<XkReal>(
            name, positions, *XkRealType::NativeBase(), std::vector<XkReal>(values.begin(), values.end()));
    }
    // The first n letters.
    XkConstPtr<XkType> Letters(int n) { return m_Letters->CreateSubrange(0, n); }
    // Real points first, first + step, ... (count of them).
    static XkConstPtr<XkType> Points(double first, double step, int count, XkTypeCategory category = Fixpoints)
    {
        return XkRealType::Create(XkUnit::DefaultUnit(), XkReal(first), XkUnit::DefaultUnit().DeriveNormalUnit(step),
            XkInteger(count), category);
    }
    static uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

    // The call folded from a constant vector over 1 to n.
    XkFunction::Parameter Fold(int id, const std::vector<double>& values)
    {
        XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(),
            Array<XkReal>({ Range(1, int(values.size())) }, *XkRealType::NativeBase(),
                std::vector<XkReal>(values.begin(), values.end()))) };
        XkFunction::ExpressionDimensions dims;
        return t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
    }

    XkConstPtr<XkType> m_Letters;
};

} // namespace

TEST_F(XkInversePositionFunctionsTest, FirstLastAndEndFindTheSetElements)
{
    Reals(QStringLiteral("v"), Letters(4), { 0.0, 5.0, 0.0, 3.0 });
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invfirst(v)"))), 1);
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invlast(v)"))), 3);
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invend(v)"))), 3);
    Reals(QStringLiteral("spread"), Letters(5), { 0.0, c_InvEmpty, 0.0, 5.0, 7.0 });
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invfirst(spread)"))), 3);
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invend(spread)"))), 4);
    Reals(QStringLiteral("none"), Letters(4), { 0.0, c_InvEmpty, 0.0, 0.0 });
    for (const char* call : { "invfirst(none)", "invlast(none)", "invend(none)" })
        EXPECT_EQ(int(RunScalar<XkEnumeration>(QString::fromUtf8(call))), XkElementCode::Empty) << call;

    // Indefinite counts as set; 1e-310 lies below 2^-1023 and counts as zero.
    Reals(QStringLiteral("special"), Range(1, 4), { 1e-310, c_InvIndefinite, 2e-308, 0.0 });
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invfirst(special)"))), 2);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invlast(special)"))), 3);
    // A false logical is set; an integer 0 is not.
    Vector<XkLogical>(QStringLiteral("flags"), Letters(3), *XkLogicalType::NativeBase(),
        { XkLogical::Empty, XkLogical::Empty, XkLogical::False });
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invfirst(flags)"))), 2);
    Vector<XkInteger>(QStringLiteral("counts"), Range(10, 3), *XkIntegerType::NativeBase(), { 0, 4, 0 });
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invfirst(counts)"))), 11);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invlast(counts)"))), 11);
    // Positions of a logical type are logicals.
    Vector<XkInteger>(QStringLiteral("byFlag"), XkConstPtr<XkType>(XkLogicalType::NativeBase()),
        *XkIntegerType::NativeBase(), { 0, 1 });
    EXPECT_EQ(int(RunScalar<XkLogical>(QStringLiteral("invfirst(byFlag)"))), int(XkLogical::True));
}

TEST_F(XkInversePositionFunctionsTest, EndGivesTheEndOfTheLastSetInterval)
{
    // Three intervals between the points 0, 10, 20 and 30.
    Reals(QStringLiteral("periods"), Points(0.0, 10.0, 4, Intervals), { 1.0, 1.0, 0.0 });
    EXPECT_EQ(double(RunScalar<XkReal>(QStringLiteral("invlast(periods)"))), 10.0);
    EXPECT_EQ(double(RunScalar<XkReal>(QStringLiteral("invend(periods)"))), 20.0);
    // Integer intervals from 0, 5 and 10: the second ends at 9.
    const XkConstPtr<XkType> steps
        = XkConstPtr<XkType>(new XkIntegerType(XkInteger(0), XkInteger(5), XkInteger(4)))->AsIntervals();
    Vector<XkInteger>(QStringLiteral("second"), steps, *XkIntegerType::NativeBase(), { 0, 1, 0 });
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invlast(second)"))), 5);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invend(second)"))), 9);
}

TEST_F(XkInversePositionFunctionsTest, ConstantVectorsFoldAndMissingStorageGivesEmpty)
{
    const XkFunction::Parameter first = Fold(XkModFun::InvFirstFun::c_Id, { 0.0, 0.0, 7.0 });
    ASSERT_TRUE(first->IsConstant());
    EXPECT_EQ(int(first->Value()->Integer()), 3);
    const XkFunction::Parameter peak = Fold(XkModFun::InvPeakFun::c_Id, { 1.0, 2.0, 3.0, 2.0, 1.0 });
    ASSERT_TRUE(peak->IsConstant());
    EXPECT_EQ(int(peak->Value()->Integer()), 3);
    EXPECT_EQ(int(Fold(XkModFun::InvLastFun::c_Id, { 0.0, 0.0 })->Value()->Integer()), XkElementCode::Empty);

    // The operations read the position type's cardinality of elements; a
    // null storage answers the empty position.
    const XkConstPtr<XkType> three = Range(1, 3);
    const XkValue texts = Array<QString>({ three }, *XkStringType::NativeBase(), { QString(), QString(), QStringLiteral("x") });
    for (const bool missing : { false, true }) {
        XkFunction::OpCodes code;
        code += LiteralArrOp;
        code += new XkFunction::OpCodes::OwnedValueObject(missing ? XkValue() : texts);
        code += &XkInversePosition::InvFirstOp<QString, XkInteger>;
        code += new XkFunction::OpCodes::OwnedTypeObject(*three);
        XkCompilerTestRun(context, code);
        EXPECT_EQ(context.integerStack.Pop(), missing ? XkElementCode::Empty : 3) << missing;
    }
}

TEST_F(XkInversePositionFunctionsTest, PeakIsThatOfTheTriangleWithTheSameCentre)
{
    const struct
    {
        const char* name;
        std::vector<double> weights;
        int first;
        double real; // over real points first, first + 1, ...
        int integer; // over integers from first
    } cases[] = {
        { "symmetric", { 1, 2, 3, 2, 1 }, 1, 3.0, 3 },
        { "zero before the first set element", { 0, 1, 2, 1 }, 0, 2.0, 2 },
        { "falling", { 4, 3, 2, 1 }, 0, 0.0, 0 },
        { "flat", { 1, 1, 1, 1 }, 0, 1.5, 1 },
        { "zeros around", { 0, 0, 1, 2, 1, 0 }, 0, 3.0, 3 },
        { "heavy ends", { 10, 1, 1, 1, 10 }, 0, 2.0, 2 },
        { "clamped to the first", { 10, 1, 1, 1, 1 }, 0, 0.0, 0 },
        { "one set point", { 0, 0, 0, 5 }, 0, c_InvIndefinite, XkElementCode::Indefinite },
        { "nothing set", { 0, c_InvEmpty, 0 }, 0, c_InvEmpty, XkElementCode::Empty },
    };
    int k = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const int n = int(row.weights.size());
        const QString real = QStringLiteral("r%1").arg(k);
        const QString integer = QStringLiteral("i%1").arg(k++);
        Reals(real, Points(row.first, 1.0, n), row.weights);
        Reals(integer, Range(row.first, n), row.weights);
        const double peak = RunScalar<XkReal>(QStringLiteral("invpeak(%1)").arg(real));
        if (XkReal::IsNaN(row.real))
            EXPECT_EQ(Bits(peak), Bits(row.real));
        else
            EXPECT_DOUBLE_EQ(peak, row.real);
        EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invpeak(%1)").arg(integer))), row.integer);
    }
    // Integer weights take the same path.
    Vector<XkInteger>(QStringLiteral("whole"), Range(1, 5), *XkIntegerType::NativeBase(), { 1, 2, 3, 2, 1 });
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("invpeak(whole)"))), 3);
    // A single set interval peaks in its middle.
    Reals(QStringLiteral("lone"), Points(0.0, 10.0, 4, Intervals), { 0.0, 2.0, 0.0 });
    EXPECT_DOUBLE_EQ(double(RunScalar<XkReal>(QStringLiteral("invpeak(lone)"))), 15.0);
}

TEST_F(XkInversePositionFunctionsTest, PeakOverAListRoundsItsOffsetHalfAwayFromZero)
{
    // Over ordinals 0..3 the flat profile has its offset at 1.5: element c,
    // where integer positions truncate to 1.
    Reals(QStringLiteral("flat"), Letters(5), { 1.0, 1.0, 1.0, 1.0, 0.0 });
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invpeak(flat)"))), 2);
    // Over a..f the offset is 2.5, rounded to 3.
    Reals(QStringLiteral("six"), Letters(6), { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 });
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invpeak(six)"))), 3);
    // Below the first set element: clamped to it.
    Reals(QStringLiteral("falling"), Letters(3), { 4.0, 1.0, 0.0 });
    EXPECT_EQ(int(RunScalar<XkEnumeration>(QStringLiteral("invpeak(falling)"))), 0);
}

TEST_F(XkInversePositionFunctionsTest, RefusalsNameTheArgumentOrTheDimension)
{
    Vector<QString>(
        QStringLiteral("words"), Range(1, 2), *XkStringType::NativeBase(), { QStringLiteral("x"), QString() });
    for (const char* call : { "invfirst(words)", "invlast(words)", "invend(words)", "invpeak(words)" })
        EXPECT_TRUE(t.Error(QString::fromUtf8(call)).endsWith(QStringLiteral("does not support argument type text")))
            << call << ": " << t.Error(QString::fromUtf8(call)).toStdString();
    Vector<XkLogical>(QStringLiteral("flags"), Range(1, 2), *XkLogicalType::NativeBase(), { 0, 1 });
    EXPECT_TRUE(t.Error(QStringLiteral("invpeak(flags)")).contains(QStringLiteral("does not support argument type")));
    Vector<XkInteger>(QStringLiteral("byFlag"), XkConstPtr<XkType>(XkLogicalType::NativeBase()),
        *XkIntegerType::NativeBase(), { 0, 1 });
    EXPECT_EQ(t.Error(QStringLiteral("invpeak(byFlag)")), QStringLiteral("Dimension type not supported."));
    t.Real(QStringLiteral("x"), 1.0);
    EXPECT_EQ(t.Error(QStringLiteral("invfirst(x)")), QStringLiteral("Array expected."));
    t.Variable(QStringLiteral("matrix"),
        Array<XkReal>({ Range(1, 2), Range(1, 2) }, *XkRealType::NativeBase(), { 0.0, 0.0, 0.0, 1.0 }));
    EXPECT_EQ(t.Error(QStringLiteral("invlast(matrix)")), QStringLiteral("Vector expected."));
    EXPECT_EQ(t.Error(QStringLiteral("invfirst(x, x)")), QStringLiteral("Too many parameters."));

    // Dates as weights over real positions.
    XkUnitDefinition second { XkUnit::c_SecondId };
    const XkConstPtr<XkType> dates(new XkRealType(XkUnit(second, 1.0, 0.0, true), XkReal::MinusInfinity,
        XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    Vector<XkReal>(QStringLiteral("when"), Points(0.0, 1.0, 2), *dates, { 1.0, 2.0 });
    EXPECT_EQ(t.Error(QStringLiteral("invpeak(when)")), QStringLiteral("Normal unit expected."));
    EXPECT_EQ(t.Error(QStringLiteral("invlast(when)")), QString());
}
