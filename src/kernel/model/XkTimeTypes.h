// XkBuiltInTimeTypes: the real types of calendar time, of time spans in
// various units and of percentages that the symbol table offers without any
// user definition, and the average month that converts between seconds and
// months.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <QStringList>
#include <mutex>

class XkNamedObject;
class XkRealType;
class XkSymbolTable;

// The names of a model's unit objects as the currency queries read them: a
// named unit that is a currency implements this.
class XkCurrencyUnit
{
public:
    // Three upper-case letters.
    virtual QByteArray CurrencyCode() const = 0;

protected:
    ~XkCurrencyUnit() = default;
};

class XkBuiltInTimeTypes
{
public:
    // The kinds, in the order of the lazily made types after the four made
    // with the model.
    enum Kind
    {
        SecondTime,
        MonthTime,
        SecondSpan,
        MonthSpan,
        MinuteTime,
        HourTime,
        DayTime,
        YearTime,
        MinuteSpan,
        HourSpan,
        DaySpan,
        WeekSpan,
        YearSpan,
        Percent,
        KindCount
    };

    // One day times 365.2425 over 12: 2629746 seconds.
    static double AverageMonth();

    // second and month are the basic time units of the table; the others
    // are the table's catalogue units.
    XkBuiltInTimeTypes(const XkSymbolTable& table, XkUnitDefinition& second, XkUnitDefinition& month);
    XkBuiltInTimeTypes(const XkBuiltInTimeTypes&) = delete;
    XkBuiltInTimeTypes& operator=(const XkBuiltInTimeTypes&) = delete;

    // The type of the kind, made on first use and kept; the same object on
    // every call once the catalogue's unit of the kind is compiled.
    const XkRealType* Type(Kind kind) const;

private:
    // The catalogue's compiled unit of the kind; null for the seconds and
    // months kinds, and while the table has no such unit or it is not
    // compiled yet.
    const XkUnitDefinition* CatalogueUnit(Kind kind) const;
    XkUnit UnitOf(Kind kind, const XkUnitDefinition& named) const;
    XkUnit UnitOf(Kind kind) const;

    const XkSymbolTable& m_Table;
    XkUnitDefinition& m_Second;
    XkUnitDefinition& m_Month;
    // Stand-ins of the catalogue's minute, hour, day, week, year and percent,
    // measured in seconds, months and plain numbers, for a table without the
    // catalogue (a model of no document) and for a type asked for before
    // the catalogue's unit is compiled.
    XkUnitDefinition m_Minute;
    XkUnitDefinition m_Hour;
    XkUnitDefinition m_Day;
    XkUnitDefinition m_Week;
    XkUnitDefinition m_Year;
    XkUnitDefinition m_Percent;
    mutable std::mutex m_Mutex;
    mutable XkConstPtr<XkType> m_Types[KindCount];
    mutable XkConstPtr<XkType> m_StandInTypes[KindCount];
};
