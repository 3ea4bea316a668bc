#include "foundation/XkActionId.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr XkActionId Cut { 0x0FFFC000 };
constexpr XkActionId Copy { 0x0FFFC001 };
constexpr XkActionId CopyUnmerged { 0x0FFFC002 };
constexpr XkActionId Paste { 0x0FFFC003 };
constexpr XkActionId PasteSpecial { 0x0FFFC02E };
constexpr XkActionId Include { 0x0FFFC181 };
constexpr XkActionId Delete { 0x0FFFC18B };
constexpr XkActionId Freeze { 0x1FFFC10A };
constexpr XkActionId RowsAtTop { 0x2042802A };
constexpr XkActionId SnapToGrid { 0x2FFFC100 };
constexpr XkActionId RoleNone { 0x21814100 };

// Offers a fixed map of actions.
class Offering : public XkActionProvider
{
public:
    explicit Offering(XkActionMap actions)
        : m_Actions(std::move(actions))
    { }
    void Actions(XkActionMap& actions) const override { actions.insert(m_Actions.begin(), m_Actions.end()); }
    XkActionMap m_Actions;
};

class ActionNames : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XkActionProvider::RefreshActionNames(); }
};

} // namespace

TEST(XkActionId, FieldsPackIntoOneWord)
{
    static_assert(XkActionId::Make(0, XkActionId::c_TopLevelMenu, 0, 1) == Copy);
    static_assert(XkActionId::Make(XkActionId::c_SubmenuKind, XkActionId::c_TopLevelMenu, 2, 10) == Freeze);
    static_assert(XkActionId::Make(XkActionId::c_ToggleKind, Freeze.LowBits(), 0, 42) == RowsAtTop);
    EXPECT_EQ(RowsAtTop.Kind(), XkActionId::c_ToggleKind);
    EXPECT_EQ(RowsAtTop.Menu(), 0x10Au);
    EXPECT_EQ(RowsAtTop.Group(), 0u);
    EXPECT_EQ(RowsAtTop.Item(), 42u);
    EXPECT_TRUE(RowsAtTop.IsToggle());
    EXPECT_FALSE(RowsAtTop.IsSubmenu());
    EXPECT_TRUE(Freeze.IsSubmenu());
    EXPECT_EQ(XkActionId::CustomEntry(XkActionId(0x5FFFC183), 7).Value(), 0x4060C007u);
}

TEST(XkActionId, MapsKeepTheFirstOfTwoIdsWithEqualLowBits)
{
    XkActionMap actions;
    actions.emplace(SnapToGrid, XkLogical::True);
    actions.emplace(RoleNone, XkLogical::False);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.begin()->first.Value(), SnapToGrid.Value());
    // Menu order: group, then item.
    actions.emplace(Copy, XkLogical::True);
    actions.emplace(Cut, XkLogical::True);
    EXPECT_EQ(actions.begin()->first.Value(), Cut.Value());
}

TEST_F(ActionNames, TableNamesEveryActionOnce)
{
    EXPECT_EQ(XkActionProvider::c_ActionNames.size(), 305);
    EXPECT_EQ(XkActionProvider::ActionName(Copy), "Copy");
    EXPECT_EQ(XkActionProvider::ActionName(RowsAtTop), "Rows at top");
    EXPECT_EQ(XkActionProvider::ActionName(Freeze), "Freeze");
    EXPECT_EQ(XkActionProvider::ActionName(PasteSpecial), "Paste special...");
    EXPECT_EQ(XkActionProvider::ActionName(Include), "Include...");
    EXPECT_EQ(XkActionProvider::ActionName(XkActionId(0x21A04780)), "Auto");
    EXPECT_EQ(XkActionProvider::ActionName(XkActionId(0x21EFC7C8)), "Push buttons");
    EXPECT_EQ(XkActionProvider::ActionName(XkActionId(0x0FFFFF04)), "Auto-layout");
    const int withDots = static_cast<int>(std::count_if(XkActionProvider::c_ActionNames.cbegin(),
        XkActionProvider::c_ActionNames.cend(), [](const QString& name) { return name.endsWith("..."); }));
    // Ten appended, and "Include..." and "Convert to..." with dots of their own.
    EXPECT_EQ(withDots, 12);
}

TEST(XkActionProvider, IconsComeThroughTheInstalledPictureLoader)
{
    EXPECT_EQ(XkActionProvider::ActionIconName(CopyUnmerged), XkActionProvider::ActionIconName(Copy));
    EXPECT_EQ(XkActionProvider::ActionIconName(Copy), "general/bn_copy_large.png");
    EXPECT_TRUE(XkActionProvider::ActionIconName(Delete).isEmpty());
    EXPECT_FALSE(XkActionProvider::ActionIcon(Copy, nullptr).isValid());

    QStringList asked;
    XkActionProvider::c_PictureLoader = [&asked](const QString& name, QPaintDevice*) {
        asked.append(name);
        return QVariant(name);
    };
    EXPECT_EQ(XkActionProvider::ActionIcon(XkActionId(0x21E0C785), nullptr).toString(),
        "model/bn_chart_curve+marker_small.png");
    EXPECT_FALSE(XkActionProvider::ActionIcon(Delete, nullptr).isValid());
    XkActionProvider::c_PictureLoader = nullptr;
    EXPECT_EQ(asked.size(), 1);
}

TEST(XkActionProvider, NarrowingKeepsWhatEveryObjectOffersAndTurnsOnRequests)
{
    XkActionMap actions { { Cut, XkLogical::True }, { Copy, XkLogical::False } };
    Offering({ { Copy, XkLogical::True }, { Paste, XkLogical::True } }).DetermineActions(actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.begin()->first.Value(), Copy.Value());
    EXPECT_EQ(actions.begin()->second, XkLogical::True);

    XkActionMap forbidden { { Copy, XkLogical::True }, { Paste, XkLogical::Indefinite } };
    Offering({ { Copy, XkLogical::Indefinite }, { Paste, XkLogical::True } }).DetermineActions(forbidden);
    EXPECT_TRUE(forbidden.empty());
}

TEST(XkActionProvider, ActionsAnObjectDoesNotCarryOutAreFaults)
{
    Offering object({});
    EXPECT_FALSE(object.SupportsAction(Copy));
    EXPECT_EQ(object.ToggleActionValue(Copy), XkLogical::Indefinite);
    EXPECT_TRUE(object.CustomActionCheckMarks(Copy).isEmpty());
    EXPECT_TRUE(object.CustomActionName(Copy).isEmpty());
    EXPECT_FALSE(object.CustomActionIcon(Copy, nullptr).isValid());
    try {
        object.CustomActionMenu(Copy);
        FAIL() << "no fault";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains("Offering::CustomActionMenu(268419073) - Unknown action"))
            << qPrintable(error.Message());
    }
    EXPECT_THROW(object.ExecuteAction(Copy), XkSystemException);
    EXPECT_THROW(object.ExecuteCustomAction(Copy, 0), XkSystemException);
    EXPECT_THROW(object.ExecuteToggleAction(Copy, true), XkSystemException);
}
