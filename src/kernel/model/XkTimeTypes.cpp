// XkBuiltInTimeTypes and the symbol table's queries of time constants and
// currencies.
#include "kernel/model/XkTimeTypes.h"

#include "foundation/XkException.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkTime.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <cmath>

namespace {
// Ids of the stand-in unit definitions; the day keeps the id 1 of the
// table's day span type.
constexpr XkUnit::UnitId c_TimeTypesMinuteId = 2;
constexpr XkUnit::UnitId c_TimeTypesHourId = 3;
constexpr XkUnit::UnitId c_TimeTypesDayId = 1;
constexpr XkUnit::UnitId c_TimeTypesWeekId = 4;
constexpr XkUnit::UnitId c_TimeTypesYearId = 5;
constexpr XkUnit::UnitId c_TimeTypesPercentId = 6;

// The predefined exchange-rate variable's id.
constexpr int c_TimeTypesExchangeRateId = 17;
// Variables with any of these property bits hold no time constants.
constexpr quint32 c_TimeTypesExcludedProperties = 0x19EFF;

QString TimeTypesTr(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

// A unit measured in another: scale base units make one of it.
XkUnit TimeTypesDerived(XkUnitDefinition& definition, XkUnitDefinition& base, double scale, bool point)
{
    return XkUnit(definition, XkUnit(base, XkReal(scale), XkReal(0.0), point));
}
} // namespace

double XkBuiltInTimeTypes::AverageMonth()
{
    static const double month = XkTime::c_DaySpan * 365.2425 / 12.0;
    return month;
}

XkBuiltInTimeTypes::XkBuiltInTimeTypes(const XkSymbolTable& table, XkUnitDefinition& second, XkUnitDefinition& month)
    : m_Table(table)
    , m_Second(second)
    , m_Month(month)
    , m_Minute(c_TimeTypesMinuteId)
    , m_Hour(c_TimeTypesHourId)
    , m_Day(c_TimeTypesDayId)
    , m_Week(c_TimeTypesWeekId)
    , m_Year(c_TimeTypesYearId)
    , m_Percent(c_TimeTypesPercentId)
{
    // Calendar units are points in time; their spans are made normal.
    m_Minute.SetUnit(TimeTypesDerived(m_Minute, m_Second, 60.0, true));
    m_Hour.SetUnit(TimeTypesDerived(m_Hour, m_Second, 3600.0, true));
    m_Day.SetUnit(TimeTypesDerived(m_Day, m_Second, XkTime::c_DaySpan, true));
    m_Week.SetUnit(TimeTypesDerived(m_Week, m_Second, 7 * XkTime::c_DaySpan, true));
    m_Year.SetUnit(TimeTypesDerived(m_Year, m_Month, 12.0, true));
    m_Percent.SetUnit(XkUnit(m_Percent, XkUnit::DefaultUnit() * XkReal(0.01)));
}

const XkUnitDefinition* XkBuiltInTimeTypes::CatalogueUnit(Kind kind) const
{
    int id = -1;
    switch (kind) {
    case MinuteTime:
    case MinuteSpan:
        id = XkNamedUnit::MinuteId;
        break;
    case HourTime:
    case HourSpan:
        id = XkNamedUnit::HourId;
        break;
    case DayTime:
    case DaySpan:
        id = XkNamedUnit::DayId;
        break;
    case WeekSpan:
        id = XkNamedUnit::WeekId;
        break;
    case YearTime:
    case YearSpan:
        id = XkNamedUnit::YearId;
        break;
    case Percent:
        id = XkNamedUnit::PercentId;
        break;
    case SecondTime:
    case MonthTime:
    case SecondSpan:
    case MonthSpan:
    case KindCount:
        return nullptr;
    }
    const XkNamedObject* unit = m_Table.PredefinedUnit(id);
    const auto* definition = unit ? dynamic_cast<const XkUnitDefinition*>(unit->DefinitionPtr()) : nullptr;
    return definition && definition->UnitPtr() ? definition : nullptr;
}

XkUnit XkBuiltInTimeTypes::UnitOf(Kind kind, const XkUnitDefinition& named) const
{
    // Points in time take the unit as the named unit holds it; spans and
    // percentages the unit made normal.
    const bool point = kind == MinuteTime || kind == HourTime || kind == DayTime || kind == YearTime;
    return point ? named.Unit() : named.Unit().AsNormal();
}

XkUnit XkBuiltInTimeTypes::UnitOf(Kind kind) const
{
    switch (kind) {
    case SecondTime:
        return XkUnit(m_Second, XkReal(1.0), XkReal(0.0), true);
    case MonthTime:
        return XkUnit(m_Month, XkReal(1.0), XkReal(0.0), true);
    case SecondSpan:
        return XkUnit(m_Second, XkReal(1.0), XkReal(0.0), false);
    case MonthSpan:
        return XkUnit(m_Month, XkReal(1.0), XkReal(0.0), false);
    case MinuteTime:
        return m_Minute.Unit();
    case HourTime:
        return m_Hour.Unit();
    case DayTime:
        return m_Day.Unit();
    case YearTime:
        return m_Year.Unit();
    case MinuteSpan:
        return m_Minute.Unit().AsNormal();
    case HourSpan:
        return m_Hour.Unit().AsNormal();
    case DaySpan:
        return m_Day.Unit().AsNormal();
    case WeekSpan:
        return m_Week.Unit().AsNormal();
    case YearSpan:
        return m_Year.Unit().AsNormal();
    case Percent:
        return m_Percent.Unit().AsNormal();
    case KindCount:
        break;
    }
    XK_INVALID_CASE(QStringLiteral("XkBuiltInTimeTypes::UnitOf"));
}

const XkRealType* XkBuiltInTimeTypes::Type(Kind kind) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const XkUnitDefinition* named = CatalogueUnit(kind);
    const bool standIn = !named && kind > MonthSpan;
    XkConstPtr<XkType>& type = standIn ? m_StandInTypes[kind] : m_Types[kind];
    if (!type) {
        type = XkConstPtr<XkType>(new XkRealType(named ? UnitOf(kind, *named) : UnitOf(kind), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    return static_cast<const XkRealType*>(type.Get());
}

// -- The symbol table's types -----------------------------------------------------------------

double XkSymbolTable::AverageMonth()
{
    return XkBuiltInTimeTypes::AverageMonth();
}

XkBuiltInTimeTypes& XkSymbolTable::TimeTypes() const
{
    // The units take the definitions they are measured in by reference;
    // making a unit leaves a definition as it is.
    std::call_once(m_TimeTypesOnce, [this] {
        m_TimeTypes = std::make_unique<XkBuiltInTimeTypes>(
            *this, const_cast<XkUnitDefinition&>(m_Second), const_cast<XkUnitDefinition&>(m_Month));
    });
    return *m_TimeTypes;
}

void XkSymbolTable::InitTimeTypes()
{
    XkBuiltInTimeTypes& types = TimeTypes();
    for (auto kind : { XkBuiltInTimeTypes::SecondTime, XkBuiltInTimeTypes::MonthTime, XkBuiltInTimeTypes::SecondSpan,
             XkBuiltInTimeTypes::MonthSpan })
        types.Type(kind);
}

const XkRealType* XkSymbolTable::BuiltInTimeType(int kind) const
{
    return TimeTypes().Type(XkBuiltInTimeTypes::Kind(kind));
}

const XkRealType* XkSymbolTable::MinuteTimeType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::MinuteTime);
}
const XkRealType* XkSymbolTable::HourTimeType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::HourTime);
}
const XkRealType* XkSymbolTable::DayTimeType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::DayTime);
}
const XkRealType* XkSymbolTable::YearTimeType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::YearTime);
}
const XkRealType* XkSymbolTable::MinuteTimeSpanType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::MinuteSpan);
}
const XkRealType* XkSymbolTable::HourTimeSpanType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::HourSpan);
}
const XkRealType* XkSymbolTable::WeekTimeSpanType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::WeekSpan);
}
const XkRealType* XkSymbolTable::YearTimeSpanType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::YearSpan);
}
const XkRealType* XkSymbolTable::PercentType() const
{
    return BuiltInTimeType(XkBuiltInTimeTypes::Percent);
}

// -- Time constants -----------------------------------------------------------------------------

void XkSymbolTable::GetTimeConstantsHelper(std::multiset<double>& out, const XkUnit& unit) const
{
    if (unit.IsNull())
        return;
    // The evaluator writes the values read here; the walk holds the model.
    std::unique_lock<XkModelMutex> lock;
    if (m_pModel)
        lock = std::unique_lock<XkModelMutex>(m_pModel->Mutex());
    for (XkNamedObject* object = m_ObjectLists[XkNamedObject::VariableObject]; object; object = object->NextOfKind()) {
        if (object->PredefinedId() >= 0)
            continue;
        const auto* variable = dynamic_cast<const XkNamedVariable*>(object);
        if (!variable || (variable->PropertyBits() & c_TimeTypesExcludedProperties) != 0)
            continue;
        const XkValue value = variable->CurrentValue();
        if (value.IsNull() || value->Type().Family() != RealFamily)
            continue;
        const XkUnit valueUnit = value->Type().Unit();
        if (valueUnit.IsNull() || !valueUnit->Compatible(*unit))
            continue;
        const XkValueElementVector elements(value);
        for (unsigned int i = 0; i < elements.Count(); ++i) {
            const double number = *static_cast<const XkReal*>((*elements)[i]);
            if (std::isfinite(number))
                out.insert(number);
        }
    }
}

void XkSymbolTable::GetTimeConstants(std::multiset<double>& out, const XkUnit& unit) const
{
    if (unit.IsNull() || unit->GetFactors().empty())
        return;
    GetTimeConstantsHelper(out, unit);
    std::multiset<double> other;
    if (unit->Compatible(XkUnit::c_MonthId, false) || unit->Compatible(XkUnit::c_MonthId, true)) {
        GetTimeConstantsHelper(other, BuiltInTimeType(XkBuiltInTimeTypes::SecondSpan)->Unit());
        for (double seconds : other)
            out.insert(seconds / AverageMonth());
    } else if (unit->Compatible(XkUnit::c_SecondId, false) || unit->Compatible(XkUnit::c_SecondId, true)) {
        GetTimeConstantsHelper(other, BuiltInTimeType(XkBuiltInTimeTypes::MonthSpan)->Unit());
        for (double months : other)
            out.insert(months * AverageMonth());
    }
}

// -- Currencies --------------------------------------------------------------------------------

bool XkSymbolTable::UsesCurrencies() const
{
    // Counts the listeners that are terms of definitions.
    class TermCounter : public XkNamedObjectSink::SinkVisitor
    {
    public:
        bool operator()(XkNamedObjectSink& sink) override
        {
            if (dynamic_cast<XkTokens::RTokens::Term*>(&sink))
                ++terms;
            return false;
        }
        int terms = 0;
    };
    for (XkNamedObject* object = m_ObjectLists[XkNamedObject::UnitObject]; object; object = object->NextOfKind()) {
        if (!object->IsCurrency())
            continue;
        TermCounter counter;
        object->GetSinks().VisitSinksAndSelf(counter);
        if (counter.terms > 0)
            return true;
    }
    return false;
}

XkNamedObject* XkSymbolTable::FindCurrency(const QString& code) const
{
    const QByteArray wanted = code.toLatin1();
    for (XkNamedObject* object = m_ObjectLists[XkNamedObject::UnitObject]; object; object = object->NextOfKind()) {
        if (!object->IsCurrency())
            continue;
        const auto* currency = dynamic_cast<const XkCurrencyUnit*>(object);
        if (currency && qstricmp(currency->CurrencyCode().constData(), wanted.constData()) == 0)
            return object;
    }
    return nullptr;
}

void XkSymbolTable::GetExchangeRateInfo(QStringList& currencies, bool& timeDependent) const
{
    const XkNamedObject* object = PredefinedVariable(c_TimeTypesExchangeRateId);
    const auto* rates = dynamic_cast<const XkNamedVariable*>(object);
    QString name = QStringLiteral("exchange rate");
    if (object && m_Locales->Current())
        name = Name(*object, *m_Locales->Current(), XkNameFormat::InputDefinitionFormat(), nullptr, object);
    if (!rates || !rates->WelldefinedStructure())
        throw XkUserException(TimeTypesTr("%1 not welldefined.").arg(name));
    const XkValue value = rates->CurrentValue();
    if (value.IsNull())
        throw XkUserException(TimeTypesTr("%1 has no value.").arg(name));
    const int dimensions = value->DimensionCount();
    if (dimensions != 1 && dimensions != 2)
        throw XkUserException(TimeTypesTr("%1 must have one or two dimensions.").arg(name));
    timeDependent = dimensions == 2;
    const XkType& keys = value->Dimension(0)->UsedKeysAsType();
    if (keys.Family() != StringFamily)
        throw XkUserException(TimeTypesTr("%1 must have an initial text dimension.").arg(name));
    currencies.clear();
    for (int i = 0; i < keys.Cardinality(); ++i) {
        QString text;
        keys.CreateElement(i).GetValue(text);
        currencies.append(text);
    }
}
