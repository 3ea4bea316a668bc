// Test fakes for the arithmetic of values: a model that holds exchange rates,
// a simulation step and a count of currency-wizard requests; currencies owned
// by that model; and small makers of scalar and array values.
#pragma once

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelCurrencyServices.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueArithmetic_impl.h"
#include "kernel/values/XkValueElements.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVector>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

// A model whose exchange rates are set by the test. Rates are a real array
// over one dimension of currency codes, or over codes and the periods of a
// horizon.
class XkFakeCurrencyModel : public XkModel
{
public:
    bool ExchangeRateDefinitionDirty() const override { return definitionDirty; }
    bool ExchangeRateHasValue() const override { return !rates.IsNull(); }
    XkValue ExchangeRateValue() const override { return rates; }
    bool TimeVariableReady() const override { return timeReady; }
    const XkType* HorizonType() const override { return horizon.Get(); }
    int CurrentSimulationStep() const override { return step; }
    int SimulationStepCount() const override { return stepCount; }
    void TriggerCurrencyWizard() override { ++wizardRequests; }

    // One rate per currency, over a sparse dimension of texts as the
    // model's default rates are.
    void SetRates(std::initializer_list<QPair<QString, double>> table)
    {
        XkDimensions list(QVector<XkDimension> { CodeDimension() });
        for (const auto& entry : table)
            AddCode(list, entry.first);
        rates = XkRealType::NativeBase()->CreateValue(list);
        for (const auto& entry : table)
            RateAt(Key(entry.first)) = entry.second;
    }

    // One rate per currency and period of a horizon of as many periods as
    // each row has rates.
    void SetRatesOverHorizon(const QList<QPair<QString, QVector<double>>>& table)
    {
        const int periods = int(table.front().second.size());
        horizon = XkIntegerType::Create(XkInteger(0), XkInteger(1), XkInteger(periods));
        XkDimensions list(QVector<XkDimension> { CodeDimension(), XkDimension(*horizon) });
        for (const auto& entry : table)
            AddCode(list, entry.first);
        rates = XkRealType::NativeBase()->CreateValue(list);
        for (const auto& entry : table)
            for (int period = 0; period < periods; ++period)
                RateAt(Key(entry.first, (*horizon)[unsigned(period)])) = entry.second.at(period);
    }

    XkValue rates;
    bool definitionDirty = false;
    bool timeReady = true;
    XkConstPtr<XkType> horizon;
    int step = 0;
    int stepCount = 1;
    int wizardRequests = 0;

private:
    static XkDimension CodeDimension() { return XkDimension(*XkStringType::NativeBase(), nullptr, true); }
    static XkValueElements Key(const QString& code, const XkValue& period = XkValue())
    {
        XkValueElements key(period.IsNull() ? 1 : 2);
        key.Set(0, code);
        if (!period.IsNull())
            key.Set(1, period);
        return key;
    }
    static void AddCode(XkDimensions& list, const QString& code)
    {
        int offset = -1;
        list.Unshared().AddUsedSparseKeys(Key(code), offset);
    }
    XkReal& RateAt(const XkValueElements& key)
    {
        return XkValueArithmetic::Detail::Block<XkReal>(*rates)[rates->Dimensions()->OffsetKeys(key)];
    }
};

// The named unit that owns the test currencies; its model converts them.
class XkFakeUnitOwner : public XkNamedObject
{
public:
    explicit XkFakeUnitOwner(XkModel& model)
        : m_Model(model)
    { }
    QString Name() const override { return QStringLiteral("currencies"); }
    int ObjectType() const override { return UnitObject; }
    XkModel* Model() const override { return &m_Model; }

private:
    XkModel& m_Model;
};

// The units of the tests: spans and points of the basic units, and currencies
// owned by the fake model. Metres and seconds are owned by it too, so that a
// unit such as USD/m finds the model through its first factor.
class XkArithmeticUnits
{
public:
    XkArithmeticUnits()
        : owner(model)
        , metre(Basic(XkUnit::c_MetreId))
        , kilometre(catalogue.kilometre.AsNormal())
        , second(Basic(XkUnit::c_SecondId))
        , day(catalogue.day.AsNormal())
        , month(catalogue.month.AsNormal())
        , date(catalogue.second)
        , monthPoint(catalogue.month)
        , celsius(catalogue.celsius)
        , kelvin(catalogue.kelvin.AsNormal())
        , percent(catalogue.percent)
        , euro(Currency("EUR", 101))
        , dollar(Currency("USD", 102))
        , pound(Currency("GBP", 103))
    { }

    XkFakeCurrencyModel model;
    XkFakeUnitOwner owner;

private:
    std::vector<std::unique_ptr<XkUnitDefinition>> m_Definitions;

public:
    XkTestUnits catalogue;
    const XkUnit metre, kilometre, second, day, month;
    // Points: a date in seconds, a month position, a temperature reading.
    const XkUnit date, monthPoint, celsius;
    const XkUnit kelvin, percent;
    const XkUnit euro, dollar, pound;

private:
    XkUnit Basic(XkUnit::UnitId id)
    {
        m_Definitions.push_back(std::make_unique<XkUnitDefinition>(owner, id));
        m_Definitions.back()->DefineBasicUnit(id, true);
        return m_Definitions.back()->Unit().AsNormal();
    }

    XkUnit Currency(const char* code, XkUnit::UnitId id)
    {
        m_Definitions.push_back(std::make_unique<XkUnitDefinition>(owner, id));
        XkUnitDefinition& definition = *m_Definitions.back();
        definition.SetCurrencyId(QString::fromLatin1(code));
        definition.SetUnit(XkUnit(definition, XkReal(1.0), XkReal(0.0), false));
        return definition.Unit();
    }
};

// ---- Makers and readers of values ------------------------------------------------------

// The unbounded real type of a unit.
inline XkConstPtr<XkType> XkRealTypeOf(const XkUnit& unit)
{
    return XkConstPtr<XkType>(
        new XkRealType(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
}

// A number written in a unit, stored as its base value.
inline XkValue XkQuantity(double written, const XkUnit& unit)
{
    const double stored = XkReal::IsNaN(written) ? written : written * unit->Scale() + unit->Offset();
    return XkValueArithmetic::Detail::NewScalar<XkReal>(*XkRealTypeOf(unit), XkReal(stored));
}

inline XkValue XkPlainReal(double x)
{
    return XkValueArithmetic::Detail::NewScalar<XkReal>(*XkRealType::NativeBase(), XkReal(x));
}

inline XkValue XkPlainInteger(int n)
{
    return XkValueArithmetic::Detail::NewScalar<XkInteger>(*XkIntegerType::NativeBase(), XkInteger(n));
}

inline XkValue XkText(const QString& text)
{
    return XkValueArithmetic::Detail::NewScalar<QString>(*XkStringType::NativeBase(), text);
}

inline XkValue XkMixed(const XkValue& inner)
{
    return XkMixedType::NativeBase()->CreateValue(inner);
}

// A dimension list of one dense dimension with n keys.
inline XkDimensions XkIndexDimensions(int keys)
{
    const XkConstPtr<XkType> index = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(keys));
    return XkDimensions(QVector<XkDimension> { XkDimension(*index) });
}

// An array of elements of kind T over a dimension list, of the given type.
template <class T> XkValue XkArrayOf(const XkType& type, const XkDimensions& dimensions, const QVector<T>& elements)
{
    XkValue array = type.CreateValue(dimensions);
    T* block = XkValueArithmetic::Detail::Block<T>(*array);
    for (int i = 0; i < elements.size(); ++i)
        block[i] = elements.at(i);
    return array;
}

// The native base type of an element kind.
template <class T> const XkType& XkNativeTypeOf()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return *XkRealType::NativeBase();
    else if constexpr (std::is_same_v<T, XkInteger>)
        return *XkIntegerType::NativeBase();
    else if constexpr (std::is_same_v<T, XkLogical>)
        return *XkLogicalType::NativeBase();
    else if constexpr (std::is_same_v<T, XkError>)
        return *XkErrorType::NativeBase();
    else if constexpr (std::is_same_v<T, QString>)
        return *XkStringType::NativeBase();
    else {
        static_assert(std::is_same_v<T, XkValue>, "an element kind with a native base type");
        return *XkMixedType::NativeBase();
    }
}

// An array of the elements of kind T over one dense dimension of as many
// keys, of the given type or else the kind's native base type.
template <class T> XkValue XkIndexArrayOf(const QVector<T>& elements, const XkType& type = XkNativeTypeOf<T>())
{
    return XkArrayOf<T>(type, XkIndexDimensions(int(elements.size())), elements);
}

inline XkValue XkRealArray(const XkUnit& unit, const QVector<XkReal>& elements)
{
    return XkIndexArrayOf<XkReal>(elements, *XkRealTypeOf(unit));
}

template <class T> T XkElementAt(const XkValue& value, int index)
{
    return XkValueArithmetic::Detail::Block<T>(*value)[index];
}

inline quint64 XkBitsOf(const XkValue& value)
{
    return XkReal(value->Real()).Bits();
}

// The error code of a value of the error family; -1 for any other value.
inline int XkErrorCodeOf(const XkValue& value)
{
    if (value.IsNull() || value->Type().Family() != ErrorFamily)
        return -1;
    return int(value->Error());
}

// The codes and bit patterns that value tests write their tables in, shared
// so that the tests of one program agree on them.
namespace XkTestCodes {
constexpr int F = 0;
constexpr int T = 1;
constexpr int E = XkElementCode::Empty;
constexpr int I = XkElementCode::Indefinite;
constexpr quint64 c_EmptyBits = 0x7FF8000000000000ull;
constexpr quint64 c_IndefiniteBits = 0xFFF8000000000000ull;
const double c_Empty = XkReal::NativeEmpty;

inline XkValue Logical(int code)
{
    return XkLogicalType::NativeBase()->CreateValue(XkLogical(code));
}
} // namespace XkTestCodes
