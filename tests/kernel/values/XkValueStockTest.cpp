// Stock operations on values: accumulation and draining per kind, the
// difference operations, refusal of arguments that do not fit, and stage
// moves along stage dimensions.
#include "kernel/values/XkValueStock.h"

#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueStock;

namespace {

using namespace XkTestCodes;

const double c_Indefinite = XkReal::NativeIndefinite;

QVector<double> RealsOf(const XkValue& value)
{
    QVector<double> reals;
    for (int i = 0; i < value->CompactElementCount(); ++i)
        reals.append(XkElementAt<XkReal>(value, i));
    return reals;
}

// A real stage type with the given number of stages at 0, 1, 2, ... in a unit.
XkConstPtr<XkType> StageType(int stages, const XkUnit& unit, XkTypeCategory category = Stages)
{
    return XkConstPtr<XkType>(new XkRealType(unit, XkReal(0.0), XkUnit(1, 0), XkInteger(stages + 1), category));
}

// The time state that stage moves read: an integrator of a model standing at
// a time with a time step on a time axis of the given type.
struct StageClock
{
    StageClock(const XkType& timeType, double time, double timeStep)
    {
        Integrator.Context().horizon = &timeType;
        Set(time, timeStep);
    }
    void Set(double time, double timeStep)
    {
        Integrator.Context().time = time;
        Integrator.Context().timeStep = timeStep;
    }
    XkModel Model;
    XkIntegrator Integrator { Model };
};

} // namespace

TEST(XkValueStock, RealAccumulationAndDraining)
{
    struct Case
    {
        const char* name;
        double stock;
        double flow;
        bool withFactor;
        double factor;
        bool drain;
        quint64 expected;
    };
    const Case cases[] = {
        { "empty stock takes the scaled flow", c_Empty, 5, true, 0.5, false, XkReal(2.5).Bits() },
        { "an empty flow leaves the stock", 2.5, c_Empty, true, 0.5, false, XkReal(2.5).Bits() },
        { "an empty factor leaves the stock", 2.5, 5, true, c_Empty, false, XkReal(2.5).Bits() },
        { "an indefinite flow makes it indefinite", 2.5, c_Indefinite, true, 0.5, false, c_IndefiniteBits },
        { "draining a scaled flow", 4, 3, true, 2, true, XkReal(-2.0).Bits() },
        { "draining an empty flow", 4, c_Empty, false, 0, true, XkReal(4.0).Bits() },
        { "draining 3 from empty", c_Empty, 3, false, 0, true, XkReal(-3.0).Bits() },
        { "infinities cancel to indefinite", XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity, false, 0, false,
            c_IndefiniteBits },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkValue stock = XkPlainReal(c.stock);
        const XkValue flow = XkPlainReal(c.flow);
        if (c.drain)
            c.withFactor ? DrainReal(*stock, *flow, c.factor) : DrainReal(*stock, *flow);
        else
            c.withFactor ? AccumulateReal(*stock, *flow, c.factor) : AccumulateReal(*stock, *flow);
        EXPECT_EQ(XkBitsOf(stock), c.expected);
    }
}

TEST(XkValueStock, DifferencesOfLevels)
{
    struct Case
    {
        const char* name;
        double a;
        double b;
        quint64 expected;
    };
    const Case cases[] = {
        { "empty minus 4", c_Empty, 4, XkReal(-4.0).Bits() },
        { "4 minus empty", 4, c_Empty, XkReal(4.0).Bits() },
        { "both empty", c_Empty, c_Empty, c_EmptyBits },
        { "minus indefinite", 4, c_Indefinite, c_IndefiniteBits },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkValue stock = XkPlainReal(7);
        AssignDifference(*stock, *XkPlainReal(c.a), *XkPlainReal(c.b));
        EXPECT_EQ(XkBitsOf(stock), c.expected);
    }
    XkValue stock = XkPlainReal(1);
    IntegrateDifference(*stock, *XkPlainReal(5), *XkPlainReal(3), XkReal::Empty);
    EXPECT_EQ(double(stock->Real()), 1.0);
    IntegrateDifference(*stock, *XkPlainReal(5), *XkPlainReal(3), 0.5);
    EXPECT_EQ(double(stock->Real()), 2.0);
    AssignDifference(*stock, *XkPlainReal(5), *XkPlainReal(3), 3.0);
    EXPECT_EQ(double(stock->Real()), 6.0);
    AssignNumber(*stock, *XkPlainReal(c_Indefinite));
    EXPECT_EQ(XkBitsOf(stock), c_IndefiniteBits);
}

TEST(XkValueStock, ArrayStocksWorkPositionByPosition)
{
    XkValue stock = XkIndexArrayOf<XkReal>({ 1, c_Empty, 3 });
    AccumulateReal(*stock, *XkIndexArrayOf<XkReal>({ 1, 2, c_Empty }), 2.0);
    EXPECT_EQ(RealsOf(stock), (QVector<double> { 3, 4, 3 }));
    IntegrateDifference(*stock, *XkIndexArrayOf<XkReal>({ 2, 2, 2 }), *XkIndexArrayOf<XkReal>({ 1, 1, 1 }));
    EXPECT_EQ(RealsOf(stock), (QVector<double> { 4, 5, 4 }));
}

TEST(XkValueStock, IntegerLogicalTextAndErrorStocks)
{
    XkValue integer = XkPlainInteger(2147483645);
    AccumulateInt(*integer, *XkPlainInteger(1));
    EXPECT_EQ(int(integer->Integer()), 0x7FFFFFFE);
    XkValue count = XkPlainInteger(5);
    DrainInt(*count, *XkPlainInteger(7));
    EXPECT_EQ(int(count->Integer()), -2);

    XkValue flag = Logical(0);
    AccumulateLogical(*flag, *Logical(1));
    EXPECT_EQ(int(flag->Logical()), 1);
    AccumulateLogical(*flag, *Logical(0));
    EXPECT_EQ(int(flag->Logical()), 1);
    DrainLogical(*flag, *Logical(1));
    EXPECT_EQ(int(flag->Logical()), 0);

    XkValue text = XkText("a");
    AccumulateString(*text, *XkText(""));
    EXPECT_EQ(text->String(), QStringLiteral("a"));
    AccumulateString(*text, *XkText("b"));
    EXPECT_EQ(text->String(), QStringLiteral("b"));
    DrainString(*text, *XkText("x"));
    EXPECT_TRUE(text->String().isEmpty());

    XkValue error = XkValueArithmetic::Detail::NewScalar<XkError>(*XkErrorType::NativeBase(), XkError(3));
    AccumulateError(*error, *XkErrorType::EmptyValue());
    EXPECT_EQ(XkErrorCodeOf(error), 3);
    DrainError(*error, *XkErrorType::ErrorValue(1));
    EXPECT_EQ(int(error->Error()), XkElementCode::Empty);
}

TEST(XkValueStock, OperationsOfAnotherKindDoNothing)
{
    XkValue reals = XkIndexArrayOf<XkReal>({ 1, 2 });
    AccumulateInt(*reals, *XkPlainInteger(5));
    AccumulateLogical(*reals, *Logical(1));
    EXPECT_EQ(RealsOf(reals), (QVector<double> { 1, 2 }));
    XkValue integer = XkPlainInteger(4);
    AccumulateReal(*integer, *XkPlainReal(1));
    AssignNumber(*integer, *XkPlainReal(1));
    EXPECT_EQ(int(integer->Integer()), 4);
}

TEST(XkValueStock, MixedStocksAddWholeValues)
{
    XkValue stock = XkMixed(XkPlainReal(2));
    AccumulateMixed(*stock, *XkPlainReal(3));
    EXPECT_EQ(double(stock->Specific()->Real()), 5.0);
    DrainMixed(*stock, *XkPlainReal(1), XkPlainReal(2));
    EXPECT_EQ(double(stock->Specific()->Real()), 3.0);

    XkValue array = XkIndexArrayOf<XkValue>({ XkPlainReal(1), XkPlainInteger(1) });
    const XkValue flow = XkIndexArrayOf<XkValue>({ XkPlainReal(2), XkValue() });
    AccumulateMixed(*array, *flow);
    EXPECT_EQ(double(XkElementAt<XkValue>(array, 0)->Real()), 3.0);
    EXPECT_EQ(int(XkElementAt<XkValue>(array, 1)->Integer()), 1);
}

// A flow or temporary that does not match its stock is a caller's fault:
// refused before any element changes, never read past its end.
TEST(XkValueStock, ArgumentsThatDoNotFitAreRefused)
{
    XkValue stock = XkIndexArrayOf<XkReal>({ 1, 2, 3 });
    EXPECT_THROW(AccumulateReal(*stock, *XkIndexArrayOf<XkReal>({ 1, 1 })), XkSystemException);
    EXPECT_THROW(AssignDifference(*stock, *XkIndexArrayOf<XkReal>({ 1, 1, 1 }), *XkIndexArrayOf<XkReal>({ 1 })),
        XkSystemException);
    const XkValue integers = XkIndexArrayOf<XkInteger>({ 1, 1, 1 });
    EXPECT_THROW(DrainReal(*stock, *integers), XkSystemException);
    EXPECT_EQ(RealsOf(stock), (QVector<double> { 1, 2, 3 }));

    // Integer and enumeration stocks read each other's codes.
    XkValue counts = XkIndexArrayOf<XkInteger>({ 1, 2 });
    AccumulateInt(*counts, *XkIndexArrayOf<XkInteger>({ 10, 20 }));
    EXPECT_EQ(int(XkElementAt<XkInteger>(counts, 1)), 22);
}

// ---- Stage moves ----------------------------------------------------------------------

TEST(XkValueStages, OneMovePassesTheStepFractionOn)
{
    const XkConstPtr<XkType> stages = StageType(4, XkUnit::DefaultUnit());
    ASSERT_EQ(stages->Cardinality(), 4);
    StageClock clock(*XkRealType::NativeBase(), 0.0, 0.5);
    XkIntegrator& integrator = clock.Integrator;
    XkValue stock = XkArrayOf<XkReal>(
        *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*stages) }), { 10, 10, 10, 10 });
    NextStage(*stock, integrator, XkReal(1.0), 0);
    EXPECT_EQ(RealsOf(stock), (QVector<double> { 5, 10, 10, 15 }));

    XkValue locked = XkArrayOf<XkReal>(
        *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*stages) }), { 10, 10, 10, 10 });
    NextStage(*locked, integrator, XkReal(1.0), 1u);
    EXPECT_EQ(RealsOf(locked), (QVector<double> { 10, 10, 10, 10 }));
}

TEST(XkValueStages, MovesEveryOuterBlockAndSkipsOtherDimensions)
{
    const XkConstPtr<XkType> stages = StageType(2, XkUnit::DefaultUnit());
    const XkConstPtr<XkType> plain = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(2));
    const XkConstPtr<XkType> single = StageType(1, XkUnit::DefaultUnit());
    StageClock clock(*XkRealType::NativeBase(), 0.0, 1.0);
    XkIntegrator& integrator = clock.Integrator;
    // Rows over the plain dimension, columns over the stages, then a stage
    // dimension of one position that never moves.
    XkValue stock = XkArrayOf<XkReal>(*XkRealType::NativeBase(),
        XkDimensions(QVector<XkDimension> { XkDimension(*plain), XkDimension(*stages), XkDimension(*single) }),
        { 4, 0, 6, 1 });
    NextStage(*stock, integrator, XkReal(0.5), 0);
    EXPECT_EQ(RealsOf(stock), (QVector<double> { 2, 2, 3, 4 }));
}

TEST(XkValueStages, CalendarMonthsAdvanceWholeStages)
{
    XkArithmeticUnits units;
    const XkConstPtr<XkType> stages = StageType(2, units.month);
    const XkConstPtr<XkType> timeType = XkRealTypeOf(units.date);
    const double january = XkTime(QDate(2001, 1, 1)).Value();
    const double february = XkTime(QDate(2001, 2, 1)).Value();
    const double march = XkTime(QDate(2001, 3, 1)).Value();
    StageClock clock(*timeType, january, february - january);
    XkIntegrator& integrator = clock.Integrator;
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*stages) });
    XkValue stock = XkArrayOf<XkReal>(*XkRealType::NativeBase(), dimensions, { 10, 0 });
    NextStage(*stock, integrator, XkReal(1.0), 0);
    EXPECT_EQ(RealsOf(stock), (QVector<double> { 0, 10 }));

    clock.Set(february, march - february);
    XkValue again = XkArrayOf<XkReal>(*XkRealType::NativeBase(), dimensions, { 10, 0 });
    NextStage(*again, integrator, XkReal(1.0), 0);
    EXPECT_EQ(RealsOf(again), (QVector<double> { 0, 10 }));
}

TEST(XkValueStock, ReachedThroughTheValueInterface)
{
    XkValue stock = XkPlainReal(XkReal::NativeEmpty);
    stock->AccumulateReal(*XkPlainReal(5), XkReal(0.5));
    EXPECT_EQ(double(stock->Real()), 2.5);
    XkValue integer = XkPlainInteger(2147483645);
    integer->AccumulateInt(*XkPlainInteger(1));
    EXPECT_EQ(int(integer->Integer()), 0x7FFFFFFE);
    XkValue reals = XkIndexArrayOf<XkReal>({ 1, 2, 3 });
    EXPECT_THROW(reals->DrainReal(*XkIndexArrayOf<XkReal>({ 1 })), XkSystemException);
    EXPECT_EQ(RealsOf(reals), (QVector<double> { 1, 2, 3 }));

    const XkConstPtr<XkType> stages = StageType(4, XkUnit::DefaultUnit());
    StageClock clock(*XkRealType::NativeBase(), 0.0, 0.5);
    XkIntegrator& integrator = clock.Integrator;
    XkValue staged = XkArrayOf<XkReal>(
        *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*stages) }), { 10, 10, 10, 10 });
    staged->NextStage(integrator, XkReal(1.0), 0);
    EXPECT_EQ(RealsOf(staged), (QVector<double> { 5, 10, 10, 15 }));
}
