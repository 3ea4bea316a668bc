// Token lists: white space presets, appenders, the length limit and the
// rendering of a formatting list.
#include "kernel/language/XkTokenlist.h"

#include "foundation/XkException.h"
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
