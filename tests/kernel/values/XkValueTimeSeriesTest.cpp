// Time-series operations on values: opening and closing values, deltas,
// cumulative values and rates along a dimension, and interpolation.
#include "kernel/values/XkValueTimeSeries.h"

#include "kernel/values/XkValueArithmeticFakes.h"

#include <gtest/gtest.h>

using namespace XkValueTimeSeries;

namespace {

using namespace XkTestCodes;

// The elements of a real array as numbers, empty elements as "E".
QStringList SeriesWritten(const XkValue& value)
{
    QStringList texts;
    for (int i = 0; i < value->CompactElementCount(); ++i) {
        const XkReal x = XkElementAt<XkReal>(value, i);
        texts.append(XkReal::IsEmptyCoded(x) ? QStringLiteral("E") : QString::number(double(x)));
    }
    return texts;
}

// A real dimension type of points first, first + step, ... (count of them).
XkConstPtr<XkType> RealPoints(double first, int step, int count, const XkUnit& unit = XkUnit::DefaultUnit())
{
    return XkConstPtr<XkType>(new XkRealType(unit, XkReal(first), XkUnit(step, 0), XkInteger(count), Fixpoints));
}

} // namespace

TEST(XkValueTimeSeries, OpeningClosingAndDeltasOfAHistory)
{
    const XkValue history = XkIndexArrayOf<XkReal>({ 10, 12, 15, 15 });
    EXPECT_EQ(SeriesWritten(OpeningValue(*history, 0, 4)), (QStringList { "10", "12", "15", "15" }));
    EXPECT_EQ(SeriesWritten(ClosingValue(*history, 0, 4)), (QStringList { "12", "15", "15", "E" }));
    EXPECT_EQ(SeriesWritten(DeltaValue(*history, 0, 4)), (QStringList { "2", "3", "0", "E" }));
    EXPECT_EQ(SeriesWritten(OpeningValue(*history, 0, 2)), (QStringList { "10", "12", "E", "E" }));
    EXPECT_EQ(SeriesWritten(ClosingValue(*history, 0, 2)), (QStringList { "12", "E", "E", "E" }));
    EXPECT_EQ(SeriesWritten(DeltaValue(*history, 0, 2)), (QStringList { "2", "E", "E", "E" }));
    // A count beyond the dimension is limited to it.
    EXPECT_EQ(SeriesWritten(ClosingValue(*history, 0, 9)), (QStringList { "12", "15", "15", "E" }));
}

TEST(XkValueTimeSeries, EveryOuterBlockHasItsOwnResults)
{
    const XkConstPtr<XkType> rows = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(2));
    const XkConstPtr<XkType> time = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(3));
    const XkValue value = XkArrayOf<XkReal>(*XkRealType::NativeBase(),
        XkDimensions(QVector<XkDimension> { XkDimension(*rows), XkDimension(*time) }), { 1, 2, 4, 10, 20, 40 });
    EXPECT_EQ(SeriesWritten(DeltaValue(*value, 1, 3)), (QStringList { "1", "2", "E", "10", "20", "E" }));
    // Along the first dimension each column is a series of its own.
    EXPECT_EQ(SeriesWritten(DeltaValue(*value, 0, 2)), (QStringList { "9", "18", "36", "E", "E", "E" }));
}

TEST(XkValueTimeSeries, DeltaTypesAndKinds)
{
    XkArithmeticUnits units;
    const XkValue dates = XkIndexArrayOf<XkReal>({ 0, 86400 }, *XkRealTypeOf(units.date));
    const XkValue spans = DeltaValue(*dates, 0, 2);
    EXPECT_FALSE(spans->Type().Unit()->IsPoint());
    EXPECT_EQ(double(XkElementAt<XkReal>(spans, 0)), 86400.0);

    const XkValue integers = XkIndexArrayOf<XkInteger>({ 5, XkInteger::Empty, 2 });
    const XkValue deltas = DeltaValue(*integers, 0, 3);
    EXPECT_EQ(int(XkElementAt<XkInteger>(deltas, 0)), -5);
    EXPECT_EQ(int(XkElementAt<XkInteger>(deltas, 1)), 2);
    const XkValue texts = XkIndexArrayOf<QString>({ "a", "b" });
    EXPECT_TRUE(DeltaValue(*texts, 0, 2).IsNull());
    EXPECT_EQ(ClosingValue(*texts, 0, 2)->CompactElementCount(), 2);
    EXPECT_TRUE(OpeningValue(*XkPlainReal(1), 0, 1).IsNull());
    EXPECT_TRUE(OpeningValue(*texts, 3, 1).IsNull());
}

TEST(XkValueTimeSeries, CumulativeIsALeftPointIntegral)
{
    const XkConstPtr<XkType> time = RealPoints(0, 2, 4);
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*time) });
    const XkValue flow = XkArrayOf<XkReal>(*XkRealType::NativeBase(), dimensions, { 2, 2, 2, c_Empty });
    EXPECT_EQ(SeriesWritten(Cumulative(*flow, 0, 4)), (QStringList { "0", "4", "8", "12" }));
    const XkValue gap = XkArrayOf<XkReal>(*XkRealType::NativeBase(), dimensions, { 2, c_Empty, 2, 2 });
    EXPECT_EQ(SeriesWritten(Cumulative(*gap, 0, 4)), (QStringList { "0", "4", "4", "8" }));
    const XkValue integers = XkArrayOf<XkInteger>(*XkIntegerType::NativeBase(), dimensions, { 1, 1, 1, 1 });
    EXPECT_EQ(SeriesWritten(Cumulative(*integers, 0, 3)), (QStringList { "0", "2", "4", "E" }));
}

TEST(XkValueTimeSeries, RatesFromTheDimensionType)
{
    const XkConstPtr<XkType> unitSteps = RealPoints(0, 1, 4);
    const XkValue value = XkArrayOf<XkReal>(
        *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*unitSteps) }), { 1, 3, 7, 8 });
    EXPECT_EQ(SeriesWritten(RateValue(*value, 0, 4)), (QStringList { "2", "4", "1", "E" }));

    const XkConstPtr<XkType> doubleSteps = RealPoints(0, 2, 3);
    const XkValue halved = XkArrayOf<XkReal>(
        *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*doubleSteps) }), { 0, 4, 10 });
    EXPECT_EQ(SeriesWritten(RateValue(*halved, 0, 3)), (QStringList { "2", "3", "E" }));
}

TEST(XkValueTimeSeries, RatesWithGivenWeights)
{
    const XkValue value = XkIndexArrayOf<XkReal>({ 1, 3, 3, c_Empty });
    const XkReal weights[] = { XkReal::Empty, XkReal::Empty, 2.0, 1.0 };
    const XkValue rates = RateValue(*value, 0, 4, weights);
    EXPECT_EQ(double(XkElementAt<XkReal>(rates, 0)), XkReal::NativePlusInfinity);
    EXPECT_EQ(XkElementAt<XkReal>(rates, 1).Bits(), c_IndefiniteBits);
    EXPECT_EQ(XkElementAt<XkReal>(rates, 2).Bits(), XkReal(-1.5).Bits());
    EXPECT_EQ(XkElementAt<XkReal>(rates, 3).Bits(), c_EmptyBits);

    const XkValue integers = XkIndexArrayOf<XkInteger>({ 2, 8, 9 });
    const XkInteger steps[] = { 2, 1, 1 };
    const XkValue integerRates = RateValue(*integers, 0, 3, steps);
    EXPECT_EQ(&integerRates->Type(), XkRealType::NativeBase());
    EXPECT_EQ(SeriesWritten(integerRates), (QStringList { "3", "1", "E" }));
}

TEST(XkValueTimeSeries, InterpolationOfReals)
{
    struct Case
    {
        const char* name;
        double position;
        int option;
        quint64 expected;
    };
    const Case cases[] = {
        { "linear between neighbours", 0.5, 1, XkReal(15.0).Bits() },
        { "nearest goes up at a half", 0.5, 0, XkReal(20.0).Bits() },
        { "extrapolated below", -1, 1, XkReal(0.0).Bits() },
        { "extrapolated above", 3, 0, XkReal(40.0).Bits() },
        { "the last element", 2, 1, XkReal(30.0).Bits() },
        { "a position that is no number", XkReal::NativeIndefinite, 1, c_EmptyBits },
        { "an empty position", c_Empty, 0, c_EmptyBits },
    };
    const XkValue vector = XkIndexArrayOf<XkReal>({ 10, 20, 30 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XkBitsOf(Interpolate(*vector, c.position, 0, 1, c.option)), c.expected);
    }
    EXPECT_EQ(double(Interpolate(*XkIndexArrayOf<XkReal>({ 10, c_Empty }), 0.25, 0, 1, 1)->Real()), 7.5);
    EXPECT_EQ(double(Interpolate(*XkPlainReal(4), 7, 0, 1, 1)->Real()), 4.0);
    // Every second element, from the second one.
    EXPECT_EQ(double(Interpolate(*XkIndexArrayOf<XkReal>({ 1, 10, 2, 20 }), 0.5, 1, 2, 1)->Real()), 15.0);
}

TEST(XkValueTimeSeries, InterpolationOfOtherKinds)
{
    const XkValue integers = XkIndexArrayOf<XkInteger>({ 10, 21 });
    EXPECT_EQ(int(Interpolate(*integers, 0.5, 0, 1, 1)->Integer()), 15);
    EXPECT_EQ(int(Interpolate(*integers, 1, 0, 1, 1)->Integer()), 21);

    const XkValue logicals = XkIndexArrayOf<XkLogical>({ 1, 0 });
    EXPECT_EQ(int(Interpolate(*logicals, 1.6, 0, 1, 1)->Logical()), XkElementCode::Empty);
    EXPECT_EQ(int(Interpolate(*logicals, -0.6, 0, 1, 1)->Logical()), 1);

    const XkValue mixed = XkIndexArrayOf<XkValue>({ XkPlainReal(10), XkPlainReal(20) });
    const XkValue between = Interpolate(*mixed, 0.25, 0, 1, 1);
    ASSERT_EQ(between->Type().Family(), MixedFamily);
    EXPECT_EQ(double(between->Specific()->Real()), 12.5);
}

TEST(XkValueTimeSeries, ReachedThroughTheValueInterface)
{
    const XkValue history = XkIndexArrayOf<XkReal>({ 10, 12, 15, 15 });
    EXPECT_EQ(SeriesWritten(history->ClosingValue(0, 4)), (QStringList { "12", "15", "15", "E" }));
    EXPECT_EQ(SeriesWritten(history->DeltaValue(0, 4)), (QStringList { "2", "3", "0", "E" }));
    EXPECT_EQ(SeriesWritten(history->OpeningValue(0, 2)), (QStringList { "10", "12", "E", "E" }));
    const XkValue vector = XkIndexArrayOf<XkReal>({ 10, 20, 30 });
    EXPECT_EQ(double(vector->Interpolate(0.5, 0, 1, LookupInterpolate)->Real()), 15.0);
    EXPECT_EQ(double(vector->Interpolate(0.5, 0, 1, LookupExact)->Real()), 20.0);
    const XkConstPtr<XkType> unitSteps = RealPoints(0, 1, 3);
    const XkValue value = XkArrayOf<XkReal>(
        *XkRealType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*unitSteps) }), { 1, 3, 7 });
    EXPECT_EQ(SeriesWritten(value->RValue::RateValue(0, 3)), (QStringList { "2", "4", "E" }));
    EXPECT_TRUE(XkPlainReal(1)->DeltaValue(0, 1).IsNull());
}
