// List definitions compiled from text: a first compile, recompiles that keep
// the element objects (renames in place, reorders, insertions), the messages
// of malformed lists, what a failure leaves behind, and the rollback of a
// compile that a user error stops.
#include "XkListCompileTestSupport.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"

#include <gtest/gtest.h>

namespace {
class XkListDefinitionCompileTest : public ::testing::Test
{
protected:
    // Sets "object list [o1, o2, ...]" as tokens (the lexer reads the two
    // words of "object list" apart); the first message recorded.
    QString SetObjectList(XkNamedType& type, const QList<XkNamedObject*>& objects)
    {
        XkTokenlist written(type, true, false);
        written.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::NoSpace(), XkKeyword::KeywordId(83));
        written.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkKeyword::LeftBracket);
        for (int i = 0; i < objects.size(); ++i) {
            if (i > 0)
                written.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::NoSpace(), XkKeyword::ListSep);
            written.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), *objects.at(i), false);
        }
        written.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::NoSpace(), XkKeyword::RightBracket);
        written.Finalize();
        type.TypeDefinition().SetTokens(XkTokens(written));
        return c.t.m.model.ErrorInfo().FirstErrorMessage(&type, {}, true);
    }

    XkListCompileTestModel c;
};

TEST_F(XkListDefinitionCompileTest, FirstCompileMakesOneElementPerNameInOrder)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    const XkListType* list = c.List(colours);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->IsElementList());
    EXPECT_EQ(c.Names(colours), QStringList({ "red", "green", "blue" }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(int(c.At(colours, i)->Ordinal()), i);
        EXPECT_EQ(c.At(colours, i)->Parent(), &colours);
        EXPECT_EQ(c.At(colours, i)->ListDefinerPtr(), &colours);
    }
    EXPECT_TRUE(colours.TypeDefinition().DefinesOwnElements());
    // From now on the text is written from the list.
    EXPECT_FALSE(colours.TypeDefinition().HasTokens());
    XkTokenlist written(colours, true, false);
    colours.TypeDefinition().GetTokensDeep(written);
    QStringList names = XkListTestTokenTexts(written);
    names.removeAll(QString());
    EXPECT_EQ(names, QStringList({ "red", "green", "blue" }));

    // Empty brackets are a list without elements.
    XkNamedType& none = c.NewType("none");
    ASSERT_EQ(c.Set(none, "[]"), "");
    ASSERT_TRUE(c.List(none));
    EXPECT_EQ(c.List(none)->Cardinality(), 0);
}

TEST_F(XkListDefinitionCompileTest, RenameInPlaceKeepsTheElementObjectAndTheList)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    const XkType* list = colours.TypePtr();
    XkNamedObject* green = c.At(colours, 1);
    c.client->heard.clear();

    ASSERT_EQ(c.Set(colours, "[red, lime, blue]"), "");
    EXPECT_EQ(colours.TypePtr(), list);
    EXPECT_EQ(c.At(colours, 1), green);
    EXPECT_EQ(c.Names(colours), QStringList({ "red", "lime", "blue" }));
    EXPECT_TRUE(c.client->heard.isEmpty());

    // An unchanged recompile changes nothing either.
    const int elements = c.CountOfKind(XkNamedObject::ElementObject);
    ASSERT_EQ(c.Set(colours, "[red, lime, blue]"), "");
    EXPECT_EQ(colours.TypePtr(), list);
    EXPECT_EQ(c.CountOfKind(XkNamedObject::ElementObject), elements);
}

TEST_F(XkListDefinitionCompileTest, SwapRebuildsTheListKeepingBothObjects)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    const XkType* list = colours.TypePtr();
    XkNamedObject* red = c.At(colours, 0);
    XkNamedObject* green = c.At(colours, 1);
    XkNamedObject* blue = c.At(colours, 2);
    c.client->heard.clear();

    ASSERT_EQ(c.Set(colours, "[green, red, blue]"), "");
    EXPECT_NE(colours.TypePtr(), list);
    EXPECT_EQ(c.At(colours, 0), green);
    EXPECT_EQ(c.At(colours, 1), red);
    EXPECT_EQ(c.At(colours, 2), blue);
    EXPECT_EQ(int(green->Ordinal()), 0);
    EXPECT_EQ(int(red->Ordinal()), 1);
    EXPECT_EQ(red->ListTypePtr(), colours.TypePtr());
    EXPECT_FALSE(red->InDeleteSet());
    ASSERT_EQ(c.client->heard.size(), 1);
    const XkListCompileTestHeard& told = c.client->heard.first();
    EXPECT_EQ(told.oldType, list);
    EXPECT_EQ(told.newType, colours.TypePtr());
    EXPECT_EQ(told.newToOld, QVector<int>({ 1, 0, 2 }));
    EXPECT_EQ(told.oldToNew, QVector<int>({ 1, 0, 2 }));
}

TEST_F(XkListDefinitionCompileTest, OneNewNameMakesExactlyOneNewElement)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    QList<XkNamedObject*> before { c.At(colours, 0), c.At(colours, 1), c.At(colours, 2) };
    const int elements = c.CountOfKind(XkNamedObject::ElementObject);
    c.client->heard.clear();

    ASSERT_EQ(c.Set(colours, "[red, green, cyan, blue]"), "");
    EXPECT_EQ(c.Names(colours), QStringList({ "red", "green", "cyan", "blue" }));
    EXPECT_EQ(c.CountOfKind(XkNamedObject::ElementObject), elements + 1);
    EXPECT_EQ(c.At(colours, 0), before.at(0));
    EXPECT_EQ(c.At(colours, 1), before.at(1));
    EXPECT_EQ(c.At(colours, 3), before.at(2));
    EXPECT_FALSE(before.contains(c.At(colours, 2)));
    ASSERT_EQ(c.client->heard.size(), 1);
    EXPECT_EQ(c.client->heard.first().newToOld, QVector<int>({ 0, 1, -1, 2 }));
    EXPECT_EQ(c.client->heard.first().oldToNew, QVector<int>({ 0, 1, 3 }));
}

TEST_F(XkListDefinitionCompileTest, UndoingTheFirstCompileGivesTheElementsUp)
{
    XkNamedType& colours = c.NewType("colours");
    XkUndoManager& manager = c.t.m.model.UndoManager();
    manager.DiscardFrom(nullptr);
    {
        XkTransaction transaction(manager, new XkParentCommand(QStringLiteral("Edit")));
        XkDefinitionCommands::SetText(
            colours.TypeDefinition(), manager, QStringLiteral("[red, green]"), &c.t.m.english, ParseInput);
    }
    ASSERT_EQ(c.Names(colours), QStringList({ "red", "green" }));

    manager.UndoTo(nullptr);
    EXPECT_EQ(colours.TypePtr(), nullptr);
    EXPECT_FALSE(colours.TypeDefinition().DefinesOwnElements());
    EXPECT_EQ(c.Child(colours, "red"), nullptr);
}

TEST_F(XkListDefinitionCompileTest, RenamedAndMovedAtOnceTheNewNameIsANewElement)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    XkNamedObject* red = c.At(colours, 0);
    XkNamedObject* green = c.At(colours, 1);
    XkNamedObject* blue = c.At(colours, 2);

    ASSERT_EQ(c.Set(colours, "[blue, lime, red]"), "");
    EXPECT_EQ(c.Names(colours), QStringList({ "blue", "lime", "red" }));
    EXPECT_EQ(c.At(colours, 0), blue);
    EXPECT_EQ(c.At(colours, 2), red);
    EXPECT_NE(c.At(colours, 1), green);
    EXPECT_EQ(green->Name(), "green");
}

TEST_F(XkListDefinitionCompileTest, ObjectListTakesSubmodelsAndRefusesDoubles)
{
    std::vector<std::unique_ptr<XkNamedSubmodel>> submodels;
    for (const char* name : { "north", "south" }) {
        submodels.push_back(std::make_unique<XkNamedSubmodel>(c.t.m.model, c.t.m.root, 0, -1));
        submodels.back()->SetName(c.t.m.english, QString::fromLatin1(name));
    }
    XkNamedType& regions = c.NewType("regions");
    XkNamedObject* north = submodels.at(0).get();
    XkNamedObject* south = submodels.at(1).get();
    ASSERT_EQ(SetObjectList(regions, { north, south }), "");
    ASSERT_TRUE(c.List(regions));
    EXPECT_TRUE(c.List(regions)->IsObjectList());
    EXPECT_EQ(c.At(regions, 1), submodels.at(1).get());
    EXPECT_EQ(submodels.at(0)->ListMembershipCount(), 1);

    XkNamedType& twice = c.NewType("twice");
    EXPECT_EQ(SetObjectList(twice, { north, south, north }), "Object north is listed multiple times");
    EXPECT_EQ(twice.TypePtr(), nullptr);
    // The first list still holds each submodel once.
    EXPECT_EQ(submodels.at(0)->ListMembershipCount(), 1);
    EXPECT_EQ(SetObjectList(twice, { north, &regions }), "Submodel or component expected.");

    c.t.m.model.ErrorInfo().Clear();
    for (XkNamedType* type : { &regions, &twice })
        type->TypeDefinition().DetachElements();
}

TEST_F(XkListDefinitionCompileTest, MalformedListsRecordTheirMessageAndLeaveNoType)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "[a, G = [], b]", "List element expected." },
        { "[a, G [], b]", "List element expected." },
        { "[a b]", "List separator , expected." },
        { "[a, b] c", "End of definition expected." },
        { "[a, 3]", "List element expected." },
        { "[a, G = b]", "Expected [." },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        XkNamedType& type = c.NewType("t");
        EXPECT_EQ(c.Set(type, QString::fromUtf8(each.text)), QString::fromUtf8(each.error));
        EXPECT_EQ(type.TypePtr(), nullptr);
        // Nothing the compile made survives it.
        EXPECT_EQ(c.Child(type, "a"), nullptr);
        EXPECT_EQ(c.Child(type, "G"), nullptr);
    }
}

TEST_F(XkListDefinitionCompileTest, FailedRecompileLeavesClientsTheIntegerPositions)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    const XkType* list = colours.TypePtr();
    c.client->heard.clear();

    EXPECT_EQ(c.Set(colours, "[red, green blue]"), "List separator , expected.");
    EXPECT_EQ(colours.TypePtr(), nullptr);
    EXPECT_FALSE(colours.TypeDefinition().DefinesOwnElements());
    ASSERT_EQ(c.client->heard.size(), 1);
    EXPECT_EQ(c.client->heard.first().oldType, list);
    EXPECT_EQ(c.client->heard.first().newFamily, IntegerFamily);
    EXPECT_EQ(c.client->heard.first().newCount, 3);
}

// A user error met during the compile (here a client refusing the change)
// takes back what the compile did before it goes on to the caller.
TEST_F(XkListDefinitionCompileTest, UserErrorRollsTheCompileBackBeforeItGoesOn)
{
    XkNamedType& colours = c.NewType("colours");
    ASSERT_EQ(c.Set(colours, "[red, green, blue]"), "");
    const XkType* list = colours.TypePtr();
    XkNamedObject* green = c.At(colours, 1);
    XkNamedObject* blue = c.At(colours, 2);
    const int recorded = c.t.m.model.UndoManager().UndoList().size();
    c.client->refuse = true;

    EXPECT_THROW(c.Set(colours, "[red, cyan, green, blue]"), XkUserException);
    c.client->refuse = false;
    // The element made for "cyan" is retired again, and the history holds
    // nothing of the failed compile.
    EXPECT_EQ(c.Child(colours, "cyan"), nullptr);
    EXPECT_EQ(c.t.m.model.UndoManager().UndoList().size(), recorded);
    EXPECT_EQ(XkRTypeDefinition::c_ListBeingCompiled, nullptr);
    // The elements are back in the list they had, at their places.
    EXPECT_EQ(colours.TypePtr(), list);
    EXPECT_EQ(c.At(colours, 1), green);
    EXPECT_EQ(c.At(colours, 2), blue);
    EXPECT_EQ(int(blue->Ordinal()), 2);
    EXPECT_EQ(blue->ListTypePtr(), list);
}
} // namespace
