#include "kernel/model/XkTimeTypes.h"

#include "XkPredefinedTestSupport.h"
#include "foundation/XkThreadHandOver.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {
XkValue TimeTypesReal(const XkType& type, double x)
{
    return XkValue(new XkScalarValue<XkReal>(type, XkReal(x)));
}

// A user variable with a value; the symbol table deletes it with the model.
XkNamedVariable& TimeTypesVariable(XkPredefinedTestModel& t, const XkValue& value, int predefinedId = -1)
{
    auto* variable = new XkNamedVariable(*t.model, t.Submodel(XkNamedSubmodel::ModelId), 0, predefinedId);
    variable->SetValue(value);
    return *variable;
}

// A currency unit with its code.
class TimeTypesCurrency : public XkTestObject, public XkCurrencyUnit
{
public:
    TimeTypesCurrency(XkModel& model, XkNamedObject* parent, const char* code)
        : XkTestObject(model, UnitObject, parent)
        , m_Code(code)
    { }
    bool IsCurrency() const override { return !m_Code.isEmpty(); }
    QByteArray CurrencyCode() const override { return m_Code; }

private:
    QByteArray m_Code;
};

// The predefined exchange-rate variable over the keys, with a second
// dimension of two periods when timed.
XkValue TimeTypesRates(const XkType& keys, bool timed)
{
    QVector<XkDimension> dimensions { XkDimension(keys) };
    if (timed)
        dimensions.append(XkDimension(
            *XkSubsetType<XkInteger>::Create(*XkIntegerType::NativeBase(), { XkInteger(1), XkInteger(2) }, Fixpoints)));
    return XkValue(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), XkDimensions(dimensions)));
}
} // namespace

TEST(XkBuiltInTimeTypes, AverageMonthAndTheTypesOfTheTable)
{
    XkPredefinedTestModel t;
    t.Complete();
    EXPECT_EQ(XkSymbolTable::AverageMonth(), 2629746.0);

    XkSymbolTable& table = t.Table();
    const XkRealType* percent = table.PercentType();
    EXPECT_EQ(table.PercentType(), percent);
    EXPECT_EQ(percent->TypeCategory(), Fixpoints);
    EXPECT_TRUE(table.HourTimeType()->Unit()->IsPoint());
    EXPECT_FALSE(table.HourTimeSpanType()->Unit()->IsPoint());
    EXPECT_TRUE(table.HourTimeSpanType()->Unit()->Compatible(XkUnit::c_SecondId, false));
    EXPECT_TRUE(table.YearTimeSpanType()->Unit()->Compatible(XkUnit::c_MonthId, false));
    EXPECT_DOUBLE_EQ(table.WeekTimeSpanType()->Unit()->Scale(), 7 * 86400.0);
    EXPECT_TRUE(table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime)->Unit()->IsPoint());
}

TEST(XkBuiltInTimeTypes, TimeConstantsCollectCompatibleUserValues)
{
    XkPredefinedTestModel t;
    t.Complete();
    XkSymbolTable& table = t.Table();
    const XkType& hours = *table.HourTimeSpanType();
    const XkType& months = *table.BuiltInTimeType(XkBuiltInTimeTypes::MonthSpan);
    TimeTypesVariable(t, TimeTypesReal(hours, 3));
    TimeTypesVariable(t, TimeTypesReal(hours, 3));
    TimeTypesVariable(t, TimeTypesReal(hours, XkReal::NativeEmpty));
    TimeTypesVariable(t, TimeTypesReal(hours, XkReal::NativePlusInfinity));
    TimeTypesVariable(t, TimeTypesReal(hours, XkReal::NativeIndefinite));
    TimeTypesVariable(t, TimeTypesReal(months, 2));
    TimeTypesVariable(t, TimeTypesReal(*XkRealType::NativeBase(), 5)); // no unit
    TimeTypesVariable(t, TimeTypesReal(hours, 7), 30); // predefined
    TimeTypesVariable(t, XkValue());

    std::multiset<double> out;
    table.GetTimeConstants(out, XkUnit::DefaultUnit());
    EXPECT_TRUE(out.empty());

    table.GetTimeConstants(out, hours.Unit());
    EXPECT_EQ(out, (std::multiset<double> { 3.0, 3.0, 2 * 2629746.0 }));

    out.clear();
    table.GetTimeConstants(out, months.Unit());
    EXPECT_EQ(out.count(2.0), 1u);
    EXPECT_EQ(out.count(3.0 / 2629746.0), 2u);
}

TEST(XkBuiltInTimeTypes, TimeConstantsWaitForTheModelLock)
{
    XkPredefinedTestModel t;
    t.Complete();
    const XkType& hours = *t.Table().HourTimeSpanType();
    TimeTypesVariable(t, TimeTypesReal(hours, 3));
    std::multiset<double> out;
    std::atomic<bool> done { false };
    std::unique_ptr<QThread> reader(XkHandOver::CreateThread([&] {
        t.Table().GetTimeConstantsHelper(out, hours.Unit());
        done = true;
    }));
    t.model->Mutex().lock();
    reader->start();
    // While the evaluator's side holds the model, the walk does not run.
    EXPECT_FALSE(reader->wait(QDeadlineTimer(200)));
    EXPECT_FALSE(done);
    t.model->Mutex().unlock();
    ASSERT_TRUE(XkHandOver::Join(*reader, QDeadlineTimer(10000)));
    EXPECT_EQ(out, (std::multiset<double> { 3.0 }));
}

TEST(XkBuiltInTimeTypes, CurrenciesAreFoundByCodeInAnyCase)
{
    XkPredefinedTestModel t;
    XkModel::LocalChange change(*t.model);
    XkNamedObject* root = t.Submodel(XkNamedSubmodel::ModelId);
    auto* dollar = new TimeTypesCurrency(*t.model, root, "USD");
    new TimeTypesCurrency(*t.model, root, "EUR");
    new TimeTypesCurrency(*t.model, root, ""); // a unit that is no currency
    EXPECT_EQ(t.Table().FindCurrency(QStringLiteral("usd")), dollar);
    EXPECT_EQ(t.Table().FindCurrency(QStringLiteral("USD")), dollar);
    EXPECT_EQ(t.Table().FindCurrency(QStringLiteral("GBP")), nullptr);
    EXPECT_EQ(t.Table().FindCurrency(QString()), nullptr);
    // No definition names a currency yet.
    EXPECT_FALSE(t.Table().UsesCurrencies());
}

TEST(XkBuiltInTimeTypes, ExchangeRateInfoReadsTheFirstTextDimension)
{
    XkPredefinedTestModel t;
    XkModel::LocalChange change(*t.model);
    const XkConstPtr<XkType> codes = XkSubsetType<QString>::Create(
        *XkStringType::NativeBase(), { QStringLiteral("EUR"), QStringLiteral("USD") }, Fixpoints);
    XkNamedVariable& rates = TimeTypesVariable(t, XkValue(), 17);
    t.Table().PredefinedVariable(17) = &rates;
    rates.SetName(t.English(), QStringLiteral("exchrate"));

    QStringList currencies { QStringLiteral("old") };
    bool timed = true;
    auto message = [&] {
        try {
            t.Table().GetExchangeRateInfo(currencies, timed);
        } catch (const XkUserException& error) {
            return error.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(), QStringLiteral("exchrate not welldefined."));

    rates.SetValue(TimeTypesRates(*codes, false));
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(currencies, (QStringList { QStringLiteral("EUR"), QStringLiteral("USD") }));
    EXPECT_FALSE(timed);

    rates.SetValue(TimeTypesRates(*codes, true));
    EXPECT_EQ(message(), QString());
    EXPECT_TRUE(timed);

    rates.SetValue(TimeTypesReal(*XkRealType::NativeBase(), 1));
    EXPECT_EQ(message(), QStringLiteral("exchrate must have one or two dimensions."));

    const XkConstPtr<XkType> numbers
        = XkSubsetType<XkInteger>::Create(*XkIntegerType::NativeBase(), { XkInteger(1), XkInteger(2) }, Fixpoints);
    rates.SetValue(TimeTypesRates(*numbers, false));
    currencies = QStringList { QStringLiteral("kept") };
    EXPECT_EQ(message(), QStringLiteral("exchrate must have an initial text dimension."));
    EXPECT_EQ(currencies, QStringList { QStringLiteral("kept") });
}

TEST(XkBuiltInTimeTypes, CalendarAndPercentTypesStandOnTheCatalogueUnitsWithTheSameSeconds)
{
    XkPredefinedTestModel t;
    t.Complete();
    // A table without the catalogue keeps the stand-ins the types used to
    // stand on: the same number of seconds (months, plain numbers) per unit.
    XkTestModelOwner owner;
    XkElementDirectory directory;
    XkModel bare(owner, directory, XkModel::NoPredefinedObjects());
    using K = XkBuiltInTimeTypes;
    const struct
    {
        K::Kind kind;
        int unitId;
        bool point;
        double offset;
        const char* written;
    } rows[] = {
        { K::MinuteTime, XkNamedUnit::MinuteId, true, 0.0, "@minute" },
        { K::HourTime, XkNamedUnit::HourId, true, 0.0, "@hr" },
        { K::DayTime, XkNamedUnit::DayId, true, 0.0, "@dy" },
        // A calendar year: the stand-in counted years from 2000 on, so that
        // the month of 2024 read as the year 24.
        { K::YearTime, XkNamedUnit::YearId, true, -24000.0, "@yr" },
        { K::MinuteSpan, XkNamedUnit::MinuteId, false, 0.0, "minute" },
        { K::HourSpan, XkNamedUnit::HourId, false, 0.0, "hr" },
        { K::DaySpan, XkNamedUnit::DayId, false, 0.0, "dy" },
        { K::WeekSpan, XkNamedUnit::WeekId, false, 0.0, "wk" },
        { K::YearSpan, XkNamedUnit::YearId, false, 0.0, "yr" },
        { K::Percent, XkNamedUnit::PercentId, false, 0.0, "%" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        const XkUnit unit = t.Table().BuiltInTimeType(row.kind)->Unit();
        const XkUnit standIn = bare.SymbolTable().BuiltInTimeType(row.kind)->Unit();
        const XkUnit named = t.Table().PredefinedUnit(row.unitId)->CastToUnit().UnitDefinition().Unit();
        EXPECT_TRUE(*unit == *(row.point ? named : named.AsNormal()));
        EXPECT_EQ(unit->IsPoint(), row.point);
        EXPECT_EQ(standIn->IsPoint(), row.point);
        EXPECT_TRUE(unit->Compatible(*standIn));
        EXPECT_DOUBLE_EQ(unit->Scale(), standIn->Scale());
        EXPECT_DOUBLE_EQ(unit->Offset(), row.offset);
        EXPECT_DOUBLE_EQ(standIn->Offset(), 0.0);
        EXPECT_EQ(unit->Text(t.English(), XkNameFormat::DisplayValueFormat(), XkNumberTemplate::Standard(), *t.Globals()),
            QString::fromUtf8(row.written));
    }
    EXPECT_EQ(t.Table().PercentType(), t.Table().PercentType());

    // A time value keeps its seconds: 36 hours read through the day span.
    const XkRealType& days = *t.Table().BuiltInTimeType(K::DaySpan);
    const XkRealType& standInDays = *bare.SymbolTable().BuiltInTimeType(K::DaySpan);
    const XkReal seconds(36 * 3600.0);
    EXPECT_EQ(days.Unit()->Text(seconds, t.English(), XkNameFormat::DisplayValueFormat(), XkNumberTemplate::Standard(),
                  *t.Globals()),
        QStringLiteral("1.50 dy"));
    EXPECT_DOUBLE_EQ(double(seconds) / days.Unit()->Scale(), double(seconds) / standInDays.Unit()->Scale());
}
