// XkSymbolTable: the built-in time span types.
#include "kernel/model/XkSymbolTable.h"

#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"

namespace {
// The id of the day definition; the basic units take the negative ids.
constexpr XkUnit::UnitId c_DayId = 1;

XkConstPtr<XkType> SpanType(const XkUnit& unit)
{
    return XkRealType::Create(
        unit, XkReal::MinusInfinity, XkUnit(XkPtr<XkUnit::RUnit>()), XkInteger::PlusInfinity, Fixpoints);
}
} // namespace

XkSymbolTable::XkSymbolTable()
    : m_Second(XkUnit::c_SecondId)
    , m_Month(XkUnit::c_MonthId)
    , m_Day(c_DayId)
{
    m_Second.DefineBasicUnit(XkUnit::c_SecondId, false);
    m_Month.DefineBasicUnit(XkUnit::c_MonthId, false);
    // A day is written as itself and measured as 86400 seconds.
    m_Day.SetUnit(XkUnit(m_Day, XkUnit(m_Second, XkTime::c_DaySpan, 0.0, false)));
}

XkSymbolTable::~XkSymbolTable() = default;

const XkType& XkSymbolTable::DayTimeSpanType() const
{
    std::call_once(m_DayOnce, [this] { m_DayType = SpanType(m_Day.Unit()); });
    return *m_DayType;
}

const XkType& XkSymbolTable::MonthTimeSpanType() const
{
    std::call_once(m_MonthOnce, [this] { m_MonthType = SpanType(m_Month.Unit()); });
    return *m_MonthType;
}
