// XkSymbolTable: the model's table of names, as far as the types use it -
// the built-in real types of time spans in days and in months.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/units/XkUnitDefinition.h"

#include <mutex>

class XkType;

class XkSymbolTable
{
public:
    XkSymbolTable();
    XkSymbolTable(const XkSymbolTable&) = delete;
    XkSymbolTable& operator=(const XkSymbolTable&) = delete;
    ~XkSymbolTable();

    // The real type of time spans measured in days, created on first use;
    // its unit serves as the step base unit of day steps.
    const XkType& DayTimeSpanType() const;
    // The real type of time spans measured in months; month differences are
    // values of it, and its unit is the step base unit of month steps.
    const XkType& MonthTimeSpanType() const;

private:
    XkUnitDefinition m_Second;
    XkUnitDefinition m_Month;
    XkUnitDefinition m_Day;
    mutable std::once_flag m_DayOnce;
    mutable std::once_flag m_MonthOnce;
    mutable XkConstPtr<XkType> m_DayType;
    mutable XkConstPtr<XkType> m_MonthType;
};
