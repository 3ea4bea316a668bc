// Token lists: white space presets, appenders, the length limit and the
// rendering of a formatting list.
#include "kernel/language/XkTokenlist.h"

#include "foundation/XkException.h"
#include "kernel/language/XkArchivedModelTestSupport.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <gtest/gtest.h>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

class Context : public XkNamedObject
{
public:
    QString Name() const override { return QStringLiteral("Revenue"); }
    int ObjectType() const override { return TypeObject; }
};
} // namespace

TEST(XkTokenWhiteSpace, PresetsPackSpacesLinesAndTabs)
{
    EXPECT_EQ(Space::NoSpace().Word(), 0u);
    EXPECT_EQ(Space::OneSpace().Word(), 1u);
    EXPECT_EQ(Space::OneLine().Word(), 0x100u);
    EXPECT_EQ(Space::OneTab().Word(), 0x10000u);
    EXPECT_EQ(Space(0x10101).Text(), QStringLiteral("\n\t "));
}

TEST(XkTokenlist, AppendersWriteTheirWordsAndNumbers)
{
    const Context context;
    XkTokenlist tokens(context, true, false);
    tokens.AddLeftBrace(Space::NoSpace());
    tokens.Add(Space::OneSpace(), XkReal(1.5));
    tokens.AddListSep(Space::NoSpace());
    tokens.Add(Space::OneSpace(), XkInteger(7));
    tokens.AddRightBrace(Space::OneSpace());
    tokens.AddAs(Space::OneSpace());
    tokens.Add(Space::OneSpace(), context, false);
    tokens.Add(Space::OneSpace(), QStringLiteral("a b"));
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("{ 1.5, 7 } as Revenue \"a b\""));
    EXPECT_EQ(tokens.Last().TokenKind(), XkToken::Text);
    EXPECT_EQ(tokens.At(6).ObjectPtr(), &context);
}

TEST(XkTokenlist, LengthLimitRaisesTruncationUntilCleared)
{
    const Context context;
    XkTokenlist tokens(context, false, false);
    tokens.SetLimit(6);
    tokens.AddEmpty(Space::NoSpace());
    EXPECT_THROW(tokens.AddTo(Space::OneSpace()), XkTruncateException);
    EXPECT_EQ(tokens.Count(), 1);
    tokens.ClearLimit();
    tokens.AddTo(Space::OneSpace());
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("empty to"));
}

TEST(XkFormattingTokenlist, KeepsWordsApartAndFollowsTheNameFormat)
{
    const Context context;
    XkLocale::Init();
    const XkLocaleInfo english(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), nullptr, false);
    XkFormattingTokenlist input(context, english, XkNameFormat::InputDefinitionFormat());
    EXPECT_TRUE(input.IsParseable());
    input.AddIndefinite(Space::NoSpace());
    input.AddTo(Space::NoSpace());
    input.AddLeftPar(Space::NoSpace());
    input.AddReal(Space::NoSpace());
    input.AddRightPar(Space::NoSpace());
    EXPECT_EQ(input.AsText(&context, nullptr), QStringLiteral("indefinite to(real)"));
    XkFormattingTokenlist display(context, english, XkNameFormat::DisplayValueFormat());
    EXPECT_FALSE(display.IsParseable());
}

namespace {
class Lists : public ::testing::Test
{
protected:
    Lists()
    {
        metre = t.m.Make(XkNamedObject::UnitObject, t.m.globals, QStringLiteral("m"));
        second = t.m.Make(XkNamedObject::UnitObject, t.m.globals, QStringLiteral("s"));
    }
    static XkToken Name(XkNamedObject* object, const Space& space = Space::NoSpace())
    {
        return XkToken(space, *object, false);
    }

    XkDefinitionTestModel t;
    XkNamedObject* metre = nullptr;
    XkNamedObject* second = nullptr;
};
} // namespace

TEST_F(Lists, IfInFunctionFormKeepsTheLevelAndABlockIndents)
{
    XkTokenlist function(*t.m.root, true, false);
    function.Add(Name(t.ifFunction));
    function.AddLeftPar(Space::NoSpace());
    EXPECT_EQ(function.Level(), 0);

    XkTokenlist block(*t.m.root, true, false);
    block.Add(Name(t.ifFunction));
    block.Add(Name(metre, Space::OneSpace()));
    EXPECT_EQ(block.Level(), 1);
    // A new line takes the level as its tabs, clamped to 0..255.
    block.Add(Name(second, Space(0x0100)));
    EXPECT_EQ(block.Last().Space().Tabs(), 1);
}

TEST_F(Lists, EndTokensWaitAsPendingUntilFinalize)
{
    XkTokenlist list(*t.m.root, true, false);
    list.Finalize();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0).Type(), XkToken::EndToken);

    XkTokenlist pending(*t.m.root, true, false);
    pending.Add(Name(metre));
    pending.Add(XkToken::CreateEnd(Space::OneSpace()));
    pending.Add(XkToken::CreateEnd(Space(0x0100)));
    EXPECT_EQ(pending.Count(), 1);
    pending.Finalize();
    pending.Finalize();
    ASSERT_EQ(pending.Count(), 2);
    EXPECT_EQ(pending.Last().Space().LineBreaks(), 1);
}

TEST_F(Lists, LongLiteralVectorsBecomeThePlaceholder)
{
    const XkReal values[6] = { 1, 2, 3, 4, 5, 6 };
    for (const unsigned int count : { 5u, 6u }) {
        SCOPED_TRACE(count);
        const Context context;
        XkTokenlist list(context, true, true);
        list.SetUseElementPlaceholder(XkLogical::Indefinite);
        list.Add(XkToken(Space::NoSpace(), new XkToken::RToken(values, count)));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.At(0).Type() == XkToken::LiteralVectorToken, count == 5);
        if (count == 6) {
            EXPECT_EQ(list.PlainText(), QStringLiteral(" \u2026"));
        }
    }
}

TEST(XkTokenlist, LogicalLiteralsAndTheirCasts)
{
    const Context context;
    const struct
    {
        XkLogical value;
        const char* text;
    } cases[] = { { XkLogical::True, "true" }, { XkLogical::False, "false" },
        { XkLogical::Indefinite, "indefinite(logical)" }, { XkLogical::Empty, "empty(logical)" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkTokenlist list(context, true, false);
        list.Add(Space::NoSpace(), c.value);
        EXPECT_EQ(list.PlainText(), QString::fromUtf8(c.text));
    }
}

TEST_F(Lists, TruncatingBudgetAdmitsOneTokenLessThanItsSize)
{
    XkTruncatingTokenlist one(*t.m.root, t.m.english, XkNameFormat::DisplayValueFormat(), 1);
    EXPECT_THROW(one.Add(Name(metre)), XkTruncateException);
    EXPECT_EQ(one.Count(), 0);
    one.Add(XkToken::CreateEnd(Space::NoSpace()));

    XkTruncatingTokenlist three(*t.m.root, t.m.english, XkNameFormat::DisplayValueFormat(), 3);
    three.Add(Name(metre));
    three.Add(Name(second));
    EXPECT_THROW(three.Add(Name(metre)), XkTruncateException);
    three.ClearLimit();
    three.Add(Name(metre));
    EXPECT_EQ(three.Count(), 3);
}

TEST_F(Lists, PluralUnitFollowsAPluralNumberAcrossAProduct)
{
    XkFormattingTokenlist list(*t.m.root, t.m.english, XkNameFormat::DisplayValueFormat());
    list.Add(XkToken(Space::NoSpace(), u"3", XkInteger(3)));
    list.Add(Name(metre, Space::OneSpace()));
    list.Add(Name(t.times, Space::OneSpace()));
    list.Add(Name(second, Space::OneSpace()));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.At(1).Space().Attributes() & Space::c_Plural);
    EXPECT_FALSE(list.At(3).Space().Attributes() & Space::c_Plural);
}

TEST_F(Lists, InputFormatKeepsNumbersAndNamesApart)
{
    XkFormattingTokenlist input(*t.m.root, t.m.english, XkNameFormat::InputDefinitionFormat());
    input.Add(XkToken(Space::NoSpace(), u"3", XkInteger(3)));
    input.Add(XkToken(Space::NoSpace(), u"4", XkInteger(4)));
    input.Add(Name(metre));
    input.Add(Name(second));
    EXPECT_EQ(input.At(1).Space().Spaces(), 1);
    EXPECT_EQ(input.At(2).Space().Spaces(), 0);
    EXPECT_EQ(input.At(3).Space().Spaces(), 1);

    XkFormattingTokenlist display(*t.m.root, t.m.english, XkNameFormat::DisplayValueFormat());
    display.Add(XkToken(Space::NoSpace(), u"3", XkInteger(3)));
    display.Add(XkToken(Space::NoSpace(), u"4", XkInteger(4)));
    EXPECT_EQ(display.At(1).Space().Spaces(), 0);
}

TEST_F(Lists, ClippingKeepsItsLinesAndMarksTheCut)
{
    XkClippingTokenlist list(*t.m.root, t.m.english, XkNameFormat::DisplayValueFormat(), 40, 1);
    list.Add(Name(metre));
    EXPECT_THROW(list.Add(Name(second, Space(0x0100))), XkTruncateException);
    EXPECT_EQ(list.AsText(t.m.root, nullptr), QStringLiteral("m\u2026"));
}

TEST_F(Lists, AListForAScenarioNamesTheScenariosCopies)
{
    XkTestScenario scenario;
    scenario.original = metre;
    scenario.copy = t.m.Make(XkNamedObject::UnitObject, t.m.globals, QStringLiteral("m2"));
    XkTokenlist list(*t.m.root, true, false);
    list.SetArchivedModel(&scenario);
    const XkToken token = Name(metre);
    list.Add(token);
    list.Add(Name(second, Space::OneSpace()));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0).ObjectPtr(), scenario.copy);
    // Objects without a copy stay; the token given keeps its object.
    EXPECT_EQ(list.At(1).ObjectPtr(), second);
    EXPECT_EQ(token.ObjectPtr(), metre);

    XkTokenlist live(*t.m.root, true, false);
    live.Add(Name(metre));
    EXPECT_EQ(live.At(0).ObjectPtr(), metre);
}
