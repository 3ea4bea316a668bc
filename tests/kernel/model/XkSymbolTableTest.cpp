// The symbol table's built-in time span types and the model's settings.
#include "kernel/model/XkSymbolTable.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"

#include <gtest/gtest.h>

TEST(XkSymbolTable, TimeSpanTypesAreUnboundedRealsInDaysAndMonths)
{
    XkModel model;
    const XkSymbolTable& table = model.SymbolTable();
    const XkType& days = table.DayTimeSpanType();
    EXPECT_EQ(&days, &table.DayTimeSpanType());
    EXPECT_EQ(days.Family(), RealFamily);
    EXPECT_FALSE(days.Countable());
    EXPECT_EQ(days.Unit()->Scale(), 86400.0);
    EXPECT_TRUE(days.Unit()->Compatible(XkUnit::c_SecondId, false));
    EXPECT_TRUE(table.MonthTimeSpanType().Unit()->Compatible(XkUnit::c_MonthId, false));
}

TEST(XkModelSettings, IntervalNamingDefaultsToFromTo)
{
    XkModel model;
    EXPECT_EQ(model.IntervalNamingStepOne(), FromToNaming);
    EXPECT_EQ(model.IntervalNamingOtherSteps(), FromToNaming);
    EXPECT_TRUE(XkNameFormat::InputDefinitionFormat().IsInputFormat());
    EXPECT_FALSE(XkNameFormat::DisplayValueFormat().IsInputFormat());
    EXPECT_EQ(XkNameFormat::InputValueFormat().Word(), 0x40222u);
}
