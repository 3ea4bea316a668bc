#include "kernel/model/XkTimeTypes.h"

#include "XkPredefinedTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"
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
    std::unique_ptr<QThread> reader(QThread::create([&] {
        t.Table().GetTimeConstantsHelper(out, hours.Unit());
        done = true;
    }));
    t.model->Mutex().lock();
    reader->start();
    // While the evaluator's side holds the model, the walk does not run.
    EXPECT_FALSE(reader->wait(QDeadlineTimer(200)));
    EXPECT_FALSE(done);
    t.model->Mutex().unlock();
    ASSERT_TRUE(reader->wait(QDeadlineTimer(10000)));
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
