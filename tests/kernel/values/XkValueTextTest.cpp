// The text forms of values: plain, without unit, for the model's top object,
// cut at a token budget, clipped to lines, and for messages.
#include "XkValueTestSupport.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <gtest/gtest.h>

namespace {
const XkNameFormat& Display()
{
    return XkNameFormat::DisplayValueFormat();
}

const XkNumberTemplate& Standard()
{
    return XkNumberTemplate::Standard();
}

// An integer array 1, 2, ... n over a plain index.
XkValue TextIntegers(const XkType& index, int n)
{
    XkValue array = XkIntegerType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(index) }));
    auto* block = static_cast<XkInteger*>(array->AddressCompact());
    for (int i = 0; i < n; ++i)
        block[i] = i + 1;
    return array;
}

XkConstPtr<XkType> TextIndex(int n)
{
    return XkConstPtr<XkType>(
        new XkRealType(XkUnit::DefaultUnit(), 1.0, XkUnit::DefaultUnit(), XkInteger(n), Fixpoints));
}
} // namespace

TEST(XkValueText, EveryFormOfANullHandleIsEmpty)
{
    XkTestModel model;
    const XkTestContext context(QStringLiteral("c"), &model);
    const XkLocaleInfo& english = XkTestEnglish();
    const XkValue null;
    EXPECT_EQ(null.Text(english, Display(), Standard(), context), QString());
    EXPECT_EQ(null.Text(english, Display(), Standard(), &context), QString());
    EXPECT_EQ(null.Text(english, Display(), Standard(), context, 100), QString());
    EXPECT_EQ(null.Text(english, Display(), Standard(), context, 3u, 25u), QString());
    EXPECT_EQ(null.TextWithoutUnit(english, Display(), Standard(), context), QString());
    EXPECT_EQ(null.TextInMessage(context), QString());
}

TEST(XkValueText, AScalarIsWrittenByItsType)
{
    const XkTestContext context;
    const XkLocaleInfo& english = XkTestEnglish();
    EXPECT_EQ(XkTestInteger(42).Text(english, Display(), Standard(), context), QStringLiteral("42"));
    EXPECT_EQ(XkTestText(QStringLiteral("Oslo")).Text(english, Display(), Standard(), context), QStringLiteral("Oslo"));
}

TEST(XkValueText, WithoutUnitShowsTheNumberInTheUnit)
{
    XkTestUnits units;
    const XkTestContext context;
    // A unit written by the name of the object that owns its definition.
    XkTestContext owner(QStringLiteral("km"));
    XkUnitDefinition definition(owner, 1);
    definition.SetUnit(XkUnit(definition, units.metre.AsNormal() * XkReal(1000.0)));
    const XkConstPtr<XkType> kilometres = XkTestRealType(definition.Unit());
    const XkValue distance = XkTestReal(2500.0, *kilometres);
    const QString withUnit = distance.Text(XkTestEnglish(), Display(), Standard(), context);
    const QString number = XkTestReal(2.5).Text(XkTestEnglish(), Display(), Standard(), context);
    EXPECT_EQ(withUnit, number + QStringLiteral(" km"));
    EXPECT_EQ(distance.TextWithoutUnit(XkTestEnglish(), Display(), Standard(), context), number);
    // Bit 19 of the name format asks for the same.
    XkNameFormat withoutUnit = Display();
    withoutUnit.SetOmitSpecialCast(true);
    EXPECT_EQ(distance.Text(XkTestEnglish(), withoutUnit, Standard(), context), number);
}

TEST(XkValueText, ATokenBudgetCutsTheTextWithAnEllipsis)
{
    const XkTestContext context;
    const XkLocaleInfo& english = XkTestEnglish();
    const XkConstPtr<XkType> index = TextIndex(30);
    const XkValue array = TextIntegers(*index, 30);
    const QString whole = array.Text(english, Display(), Standard(), context);
    EXPECT_EQ(array.Text(english, Display(), Standard(), context, 10000), whole);
    const QString cut = array.Text(english, Display(), Standard(), context, 5);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(" ..."))) << cut.toStdString();
    EXPECT_TRUE(whole.startsWith(cut.chopped(4))) << cut.toStdString();
    EXPECT_LT(cut.size(), whole.size());
}

TEST(XkValueText, AClippedTextKeepsItsLinesAndWidth)
{
    const XkTestContext context;
    const XkValue text = XkTestText(QStringLiteral("first line\nsecond line\nthird"));
    EXPECT_EQ(text.Text(XkTestEnglish(), Display(), Standard(), context, 2u, 5u), QStringLiteral("first\nsecon"));
}

TEST(XkValueText, ATextForTheModelIsWrittenForItsTopObject)
{
    XkTestLocaleModel names;
    XkLocale::Init();
    const XkLocaleInfo language(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), &names, false);
    EXPECT_EQ(XkTestInteger(7).Text(language, Display(), Standard(), nullptr), QStringLiteral("7"));
    // Without a top object the value is written for the given object.
    const XkTestContext context;
    EXPECT_EQ(XkTestInteger(8).Text(XkTestEnglish(), Display(), Standard(), &context), QStringLiteral("8"));
}

TEST(XkValueText, AMessageUsesTheLanguageOfTheObjectsModel)
{
    XkTestModel model;
    const XkTestContext context(QStringLiteral("c"), &model);
    EXPECT_EQ(XkTestInteger(12).TextInMessage(context), QStringLiteral("12"));
    const XkTestContext outside;
    EXPECT_EQ(XkTestInteger(12).TextInMessage(outside), QString());
}
