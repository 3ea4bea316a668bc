// Type definitions: compiling texts into types and their messages, built-in
// types named by themselves, unchanged recompiles, lists given up for the
// integer positions, and the checks on the role list and the horizon.
#include "kernel/typedefs/XkRTypeDefinition.h"

#include "foundation/XkSerializable.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/typedefs/XkTypeDefinitionCommands.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
struct RTypeDefinitionTestHeard
{
    int notifications = 0;
    const XkType* oldType = nullptr;
    int newFamily = -1;
    int newCount = -1;
    int newFirst = -1;
    bool notifyElements = false;
};

// A variable-kind object that hears every type change the model passes on.
class RTypeDefinitionTestListener : public XkTestObject
{
public:
    RTypeDefinitionTestListener(XkModel& model, XkNamedObject* parent)
        : XkTestObject(model, XkNamedObject::VariableObject, parent)
    { }
    void OnTypeChanging(XkTypeClientNotification& notification) override
    {
        if (told)
            told(notification);
    }
    std::function<void(XkTypeClientNotification&)> told;
};

class XkRTypeDefinitionTest : public ::testing::Test
{
protected:
    XkRTypeDefinitionTest()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "type", 14 }, { "subset", 52 }, { "intervals", 63 }, { "fixpoints", 64 }, { "stages", 69 },
            { "locked", 70 } };
        for (const auto& word : words) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
        listener = std::make_unique<RTypeDefinitionTestListener>(t.m.model, t.m.root);
        listener->told = [this](XkTypeClientNotification& notification) {
            ++heard.notifications;
            heard.oldType = &notification.OldType();
            heard.notifyElements = notification.NotifyElements();
            if (const XkType* type = notification.NewType()) {
                heard.newFamily = type->Family();
                heard.newCount = type->Cardinality();
                heard.newFirst = type->Cardinality() > 0 ? int((*type)[0]->Integer()) : -1;
            }
        };
    }
    ~XkRTypeDefinitionTest() override
    {
        XkRTypeDefinition::c_OnRoleListChanged = nullptr;
        XkRTypeDefinition::c_OnHorizonChanged = nullptr;
        // Tokens name other types and types hold lists whose elements hold
        // them back: definitions let go first, then the elements.
        for (const auto& type : t.types)
            type->TypeDefinition().SetType(XkConstPtr<XkType>());
        elements.clear();
    }

    XkNamedType& NewType(const QString& name, int id = XkNamedType::UserType)
    {
        t.types.push_back(std::make_unique<XkNamedType>(*t.m.root, 0, id));
        t.types.back()->SetName(t.m.english, name);
        return *t.types.back();
    }
    // A list type of the names, its elements under it.
    XkNamedType& NewList(const QString& name, const QStringList& names)
    {
        XkNamedType& owner = NewType(name);
        XkPtr<XkElementListType> list(new XkElementListType(&owner));
        for (const QString& element : names) {
            elements.push_back(std::make_unique<XkNamedElement>(owner, XkEnumeration::Empty, 0, -1));
            elements.back()->SetName(t.m.english, element);
            list->EditElements().Append(*elements.back());
            elements.back()->SetListType(*list);
        }
        owner.TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
        return owner;
    }

    // Sets the text and compiles it; the message recorded, empty when none.
    QString Compile(XkNamedType& type, const QString& text)
    {
        type.TypeDefinition().XkDefinition::SetText(text, t.m.english, ParseInput);
        type.TypeDefinition().Compile();
        return t.m.model.ErrorInfo().FirstErrorMessage(&type, {}, true);
    }
    // The same through the refresh that follows a change of the text.
    QString Refresh(XkNamedType& type, const QString& text)
    {
        type.TypeDefinition().XkDefinition::SetText(text, t.m.english, ParseInput);
        type.TypeDefinition().Refresh();
        return t.m.model.ErrorInfo().FirstErrorMessage(&type, {}, true);
    }

    XkExpressionTestModel t;
    std::unique_ptr<RTypeDefinitionTestListener> listener;
    RTypeDefinitionTestHeard heard;
    std::vector<std::unique_ptr<XkNamedElement>> elements;
};

TEST_F(XkRTypeDefinitionTest, TextsCompileToTypesOrRecordTheirMessages)
{
    const struct
    {
        const char* text;
        const char* error;
        int family;
        int cardinality; // -1: not countable
    } cases[] = {
        { "1 to 10", "", IntegerFamily, 10 },
        { "0 to 10 step 2", "", IntegerFamily, 6 },
        { "intervals 0 to 10 step 2", "", IntegerFamily, 5 },
        { "intervals 1 to 10", "Intervals type specification not allowed on integer type with step equal to one", 0,
            0 },
        { "1 to 10,", "End of definition expected.", 0, 0 },
        { "", "Expression expected.", 0, 0 },
        // The type's own name (a built-in's way of saying what it is).
        { "%1", "Expression expected.", 0, 0 },
        { "type(1.5)", "", RealFamily, -1 },
        { "type(1)", "", IntegerFamily, -1 },
        { "type(1.5", "Closing parenthesis ) expected.", 0, 0 },
        { "type 1.5", "Opening parenthesis ( expected.", 0, 0 },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString name = QStringLiteral("T%1").arg(++n);
        XkNamedType& type = NewType(name);
        const QString error = Compile(type, QString::fromUtf8(c.text).replace(QStringLiteral("%1"), name));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        const XkType* compiled = type.TypePtr();
        if (*c.error) {
            EXPECT_EQ(compiled, nullptr);
            continue;
        }
        ASSERT_NE(compiled, nullptr);
        EXPECT_EQ(compiled->Family(), c.family);
        if (c.cardinality >= 0)
            EXPECT_EQ(compiled->Cardinality(), c.cardinality);
        else
            EXPECT_FALSE(compiled->Countable());
    }
}

TEST_F(XkRTypeDefinitionTest, BuiltInScalarNamedByItselfIsTheSharedType)
{
    XkNamedType& integer = NewType(QStringLiteral("integer"), XkNamedType::IntegerTypeId);
    EXPECT_EQ(Compile(integer, QStringLiteral("integer")), QString());
    EXPECT_EQ(integer.TypePtr(), XkIntegerType::NativeBase());
    EXPECT_TRUE(integer.TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_EQ(Compile(integer, QStringLiteral("integer 1")), QStringLiteral("End of definition expected."));
    EXPECT_EQ(integer.TypePtr(), nullptr);
}

TEST_F(XkRTypeDefinitionTest, EqualRecompileChangesNothingAndTellsNobody)
{
    XkNamedType& type = NewType(QStringLiteral("T"));
    ASSERT_EQ(Compile(type, QStringLiteral("1 to 10")), QString());
    const XkType* first = type.TypePtr();
    type.TypeDefinition().SetFlag(XkDefinition::DefinitionChanged, false);
    ASSERT_EQ(Compile(type, QStringLiteral("1 to 10")), QString());
    EXPECT_EQ(type.TypePtr(), first);
    EXPECT_FALSE(type.TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_EQ(heard.notifications, 0);

    // A failed compile drops the type, and that is a change.
    EXPECT_EQ(Compile(type, QStringLiteral("1 to")), QStringLiteral("Factor expected."));
    EXPECT_EQ(type.TypePtr(), nullptr);
    EXPECT_TRUE(type.TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));
}

TEST_F(XkRTypeDefinitionTest, ListTurnedIntoNonListLeavesItsClientsTheIntegerPositions)
{
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    const XkType* old = list.TypePtr();
    ASSERT_EQ(Compile(list, QStringLiteral("1 to 5")), QString());
    EXPECT_EQ(heard.notifications, 1);
    EXPECT_EQ(heard.oldType, old);
    EXPECT_EQ(heard.newFamily, IntegerFamily);
    EXPECT_EQ(heard.newCount, 3);
    EXPECT_EQ(heard.newFirst, 1);
    EXPECT_TRUE(heard.notifyElements);
    EXPECT_EQ(list.TypePtr()->Cardinality(), 5);
    // The definition is clean again after the notification.
    EXPECT_EQ(list.TypeDefinition().DirtyCount(), 0);
}

TEST_F(XkRTypeDefinitionTest, ListFailingToCompileLeavesItsClientsTheIntegerPositions)
{
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(Compile(list, QStringLiteral("1 to")), QStringLiteral("Factor expected."));
    EXPECT_EQ(heard.notifications, 1);
    EXPECT_EQ(heard.newCount, 2);
    EXPECT_EQ(list.TypePtr(), nullptr);
}

TEST_F(XkRTypeDefinitionTest, TypeNamedAsAListIsASubrangeOverAllItsElements)
{
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    XkNamedType& copy = NewType(QStringLiteral("M"));
    ASSERT_EQ(Compile(copy, QStringLiteral("L")), QString());
    const XkType* type = copy.TypePtr();
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsSubrange());
    EXPECT_EQ(type->Cardinality(), 3);
    EXPECT_EQ(type->Base(), list.TypePtr());
    EXPECT_EQ(type->LeftHandSidePtr(), &copy);
}

TEST_F(XkRTypeDefinitionTest, RoleListHoldsAtMostSixtyThreeRoles)
{
    int told = 0;
    const XkType* toldType = nullptr;
    XkRTypeDefinition::c_OnRoleListChanged = [&](XkModel&, const XkType* type) {
        ++told;
        toldType = type;
    };
    XkNamedType& roles = NewType(QStringLiteral("role list"), XkNamedType::RoleListId);
    EXPECT_EQ(Refresh(roles, QStringLiteral("1 to 63")), QString());
    ASSERT_NE(roles.TypePtr(), nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldType, roles.TypePtr());

    EXPECT_EQ(
        Refresh(roles, QStringLiteral("1 to 64")), QStringLiteral("'role list' cannot have more than 63 elements"));
    EXPECT_EQ(roles.TypePtr(), nullptr);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(toldType, nullptr);

    EXPECT_EQ(Refresh(roles, QStringLiteral("type(1.5)")), QStringLiteral("'role list' must be countable"));
    EXPECT_EQ(roles.TypePtr(), nullptr);
}

TEST_F(XkRTypeDefinitionTest, HorizonCannotBeIntervalsAndItsListenersHearEitherWay)
{
    int told = 0;
    XkRTypeDefinition::c_OnHorizonChanged = [&](XkModel&) { ++told; };
    XkNamedType& horizon = NewType(QStringLiteral("horizon"), XkNamedType::HorizonId);
    EXPECT_EQ(Refresh(horizon, QStringLiteral("intervals 0 to 10 step 2")),
        QStringLiteral("horizon cannot be stages or intervals"));
    EXPECT_EQ(horizon.TypePtr(), nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(
        Refresh(horizon, QStringLiteral("stages [1.0, 2.0]")), QStringLiteral("horizon cannot be stages or intervals"));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(Refresh(horizon, QStringLiteral("0 to 10 step 2")), QString());
    ASSERT_NE(horizon.TypePtr(), nullptr);
    EXPECT_EQ(told, 3);
}
TEST_F(XkRTypeDefinitionTest, GroupWhoseRangeMissesItsElementsIsRewrittenToMatch)
{
    // L: a, then the group G holding c and d; G's range wrongly covers a, c.
    XkNamedType& list = NewType(QStringLiteral("L"));
    t.types.push_back(std::make_unique<XkNamedType>(list, 0, XkNamedType::UserType));
    XkNamedType& group = *t.types.back();
    group.SetName(t.m.english, QStringLiteral("G"));
    XkPtr<XkElementListType> elementList(new XkElementListType(&list));
    for (XkNamedType* parent : { &list, &group, &group }) {
        elements.push_back(std::make_unique<XkNamedElement>(*parent, XkEnumeration::Empty, 0, -1));
        elements.back()->SetName(t.m.english, QStringLiteral("e%1").arg(elements.size()));
        elementList->EditElements().Append(*elements.back());
        elements.back()->SetListType(*elementList);
    }
    list.TypeDefinition().SetType(XkConstPtr<XkType>(elementList.Get()));
    const XkNamedElement& c = *elements[1];
    const XkNamedElement& d = *elements[2];
    group.TypeDefinition().SetType(elementList->CreateSubrange(0, 2)->WithLeftHandSide(group));

    group.TypeDefinition().Refresh();
    const XkType* repaired = group.TypePtr();
    ASSERT_NE(repaired, nullptr);
    EXPECT_TRUE(repaired->IsSubrange());
    EXPECT_EQ(repaired->Cardinality(), 2);
    EXPECT_EQ((*repaired)[0]->Enumeration(), XkEnumeration(1));
    // The text now says "c to d", and the fault is on record.
    const XkTokens& tokens = group.TypeDefinition().GetTokens();
    ASSERT_EQ(tokens.Count(), 4);
    EXPECT_EQ(tokens.At(0).ObjectPtr(), &c);
    EXPECT_EQ(tokens.At(2).ObjectPtr(), &d);
    EXPECT_EQ(t.m.model.ErrorInfo().FirstErrorMessage(&group, {}, true), QStringLiteral("Fixing subtype G of list L."));

    // A group in order is left alone.
    const XkType* before = group.TypePtr();
    group.TypeDefinition().Refresh();
    EXPECT_EQ(group.TypePtr(), before);
}
TEST_F(XkRTypeDefinitionTest, DestroyedTypeKeepsItsTextAsOneSerializedToken)
{
    XkNamedType& type = NewType(QStringLiteral("T"));
    ASSERT_EQ(Compile(type, QStringLiteral("0 to 10 step 2")), QString());
    type.TypeDefinition().OnDestruction();
    EXPECT_TRUE(type.TypeDefinition().HasSerializedTokens());
    EXPECT_EQ(type.TypeDefinition().GetTokens().Count(), 1);
    EXPECT_TRUE(type.TypeDefinition().Sources().isEmpty());
}
} // namespace

namespace {
// The maps of the type changes the model's clients were told of.
struct RTypeDefinitionTestMaps
{
    int told = 0;
    QVector<int> newToOld;
    QVector<int> oldToNew;
};

TEST_F(XkRTypeDefinitionTest, SubsetRecompileTellsClientsOnlyOfAChange)
{
    RTypeDefinitionTestMaps maps;
    listener->told = [&](XkTypeClientNotification& notification) {
        ++maps.told;
        maps.newToOld = notification.NewToOld();
        maps.oldToNew = notification.OldToNew();
    };
    XkNamedType& type = NewType(QStringLiteral("S"));
    ASSERT_EQ(Compile(type, QStringLiteral("subset [1, 2, 4]")), QString());
    const XkType* first = type.TypePtr();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsSubset());
    EXPECT_EQ(first->Cardinality(), 3);
    EXPECT_EQ(first->LeftHandSidePtr(), &type);
    EXPECT_EQ(maps.told, 0);

    type.TypeDefinition().SetFlag(XkDefinition::DefinitionChanged, false);
    ASSERT_EQ(Compile(type, QStringLiteral("subset [1, 2, 4]")), QString());
    EXPECT_EQ(type.TypePtr(), first);
    EXPECT_FALSE(type.TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_EQ(maps.told, 0);

    // 2 went: the clients learn where 1 and 4 are now.
    ASSERT_EQ(Compile(type, QStringLiteral("subset [1, 4]")), QString());
    EXPECT_EQ(type.TypePtr()->Cardinality(), 2);
    EXPECT_TRUE(type.TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));
    EXPECT_EQ(maps.told, 1);
    EXPECT_EQ(maps.newToOld, QVector<int>({ 0, 2 }));
    EXPECT_EQ(maps.oldToNew, QVector<int>({ 0, -1, 1 }));

    EXPECT_EQ(Compile(type, QStringLiteral("subset [1, 4] 5")), QStringLiteral("End of definition expected."));
    EXPECT_EQ(type.TypePtr(), nullptr);
    // A category before the brackets makes them a subset too.
    ASSERT_EQ(Compile(type, QStringLiteral("fixpoints [\"a\", \"b\"]")), QString());
    EXPECT_EQ(type.TypePtr()->Family(), StringFamily);
}

TEST_F(XkRTypeDefinitionTest, SubsetOfAListFollowsItsReordering)
{
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    XkNamedType& subset = NewType(QStringLiteral("S"));
    ASSERT_EQ(Compile(subset, QStringLiteral("subset [a, c]")), QString());
    ASSERT_TRUE(subset.TypePtr() && subset.TypePtr()->IsSubset());
    // The list named before the brackets is kept.
    XkNamedType& named = NewType(QStringLiteral("N"));
    ASSERT_EQ(Compile(named, QStringLiteral("subset L [b, c]")), QString());
    t.m.model.UnregisterFromObjectLists(named);
    // A range of the list is no client of the reordering.
    XkNamedType& range = NewType(QStringLiteral("R"));
    ASSERT_EQ(Compile(range, QStringLiteral("a to b")), QString());

    // a, b, c become c, a, b.
    XkPtr<XkElementListType> reordered(new XkElementListType(&list));
    for (int i : { 2, 0, 1 })
        reordered->EditElements().Append(*elements[i]);
    const QVector<int> newToOld { 2, 0, 1 };
    const QVector<int> oldToNew { 1, 2, 0 };
    XkTypeClientNotification notification(
        newToOld, oldToNew, *list.TypePtr(), reordered.Get(), XkLogical::Indefinite, true);
    XkUndoManager& manager = t.m.owner.UndoManager();
    manager.DiscardFrom(nullptr);
    // Still queued for compilation, the subset is left alone.
    XkRTypeDefinition::NotifyTypeDefinitions(t.m.model, notification);
    EXPECT_EQ(subset.TypeDefinition().GetTokens().At(2).ObjectPtr(), elements[0].get());
    t.m.model.UnregisterFromObjectLists(subset);
    XkRTypeDefinition::NotifyTypeDefinitions(t.m.model, notification);

    const XkTokens& tokens = subset.TypeDefinition().GetTokens();
    ASSERT_EQ(tokens.Count(), 7);
    EXPECT_EQ(tokens.At(2).ObjectPtr(), elements[2].get());
    EXPECT_EQ(tokens.At(4).ObjectPtr(), elements[0].get());
    const XkTokens& namedTokens = named.TypeDefinition().GetTokens();
    ASSERT_EQ(namedTokens.Count(), 8);
    EXPECT_EQ(namedTokens.At(1).ObjectPtr(), &list);
    EXPECT_EQ(namedTokens.At(3).ObjectPtr(), elements[2].get());
    EXPECT_EQ(namedTokens.At(5).ObjectPtr(), elements[1].get());
    EXPECT_EQ(range.TypeDefinition().GetTokens().At(0).ObjectPtr(), elements[0].get());
    // The rewrites can be undone.
    EXPECT_EQ(manager.UndoList().size(), 2);
}

TEST_F(XkRTypeDefinitionTest, ElementsGivenUpAreRecordedForUndo)
{
    XkUndoManager& manager = t.m.owner.UndoManager();
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b") });
    list.TypeDefinition().SetDefinesElements(true);
    manager.DiscardFrom(nullptr);

    // The definition's mark follows the history; only false acts.
    XkTypeDefinesListCommand(list, false).Do(manager);
    EXPECT_FALSE(list.TypeDefinition().DefinesOwnElements());
    ASSERT_EQ(manager.UndoList().size(), 1);
    const auto* inverse = dynamic_cast<const XkTypeDefinesListCommand*>(manager.UndoList().first().Get());
    ASSERT_NE(inverse, nullptr);
    EXPECT_TRUE(inverse->DefinesList());
    manager.DiscardFrom(nullptr);

    // A list without text whose deletion may be undone keeps its text in
    // the history; undoing puts the text back in place of the type.
    list.TypeDefinition().SetDefinesElements(true);
    XkSerializable::c_NondiscardingDelete = true;
    list.TypeDefinition().Refresh();
    XkSerializable::c_NondiscardingDelete = false;
    ASSERT_EQ(manager.UndoList().size(), 1);
    const auto* detach = dynamic_cast<const XkDetachElementsCommand*>(manager.UndoList().first().Get());
    ASSERT_NE(detach, nullptr);
    EXPECT_FALSE(detach->SerializedText().isEmpty());
    ASSERT_NE(list.TypePtr(), nullptr);

    manager.UndoTo(nullptr);
    EXPECT_EQ(list.TypePtr(), nullptr);
    EXPECT_FALSE(list.TypeDefinition().DefinesOwnElements());
    EXPECT_TRUE(list.TypeDefinition().HasSerializedTokens());
    EXPECT_TRUE(list.TypeDefinition().TestFlag(XkDefinition::DefinitionChanged));
    // The element objects stay for the list the text rebuilds.
    EXPECT_EQ(elements[0]->ObjectListIdx(), -1);
    ASSERT_EQ(manager.RedoList().size(), 1);
    EXPECT_NE(dynamic_cast<const XkTypeDefinesListCommand*>(manager.RedoList().first().Get()), nullptr);
}

TEST_F(XkRTypeDefinitionTest, ListCompiledIntoANonListRecordsThatItDefinedItsElements)
{
    XkUndoManager& manager = t.m.owner.UndoManager();
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b") });
    list.TypeDefinition().SetDefinesElements(true);
    manager.DiscardFrom(nullptr);
    ASSERT_EQ(Compile(list, QStringLiteral("1 to 5")), QString());
    EXPECT_FALSE(list.TypeDefinition().DefinesOwnElements());
    ASSERT_FALSE(manager.UndoList().isEmpty());
    const auto* command = dynamic_cast<const XkTypeDefinesListCommand*>(manager.UndoList().last().Get());
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->DefinesList());
    // The elements go at the end of the change.
    EXPECT_EQ(elements[0]->ObjectListIdx(), int(LaterDestructionList));
}
} // namespace

namespace {
TEST_F(XkRTypeDefinitionTest, ElementDefinitionsFollowTheirListsDirtyAndClean)
{
    XkNamedType& list = NewList(QStringLiteral("L"), { QStringLiteral("a"), QStringLiteral("b") });
    XkDefinition* element = elements[1]->DefinitionPtr();
    ASSERT_NE(element, nullptr);
    list.TypeDefinition().BecomeDirty();
    // A list that does not own its elements leaves them alone.
    EXPECT_EQ(element->DirtyCount(), 0);
    list.TypeDefinition().BecomeClean(XkDefinition::TokensChanged);

    list.TypeDefinition().SetDefinesElements(true);
    list.TypeDefinition().BecomeDirty();
    EXPECT_EQ(element->DirtyCount(), 1);
    list.TypeDefinition().BecomeClean(XkDefinition::TokensChanged);
    EXPECT_EQ(element->DirtyCount(), 0);
}

TEST_F(XkRTypeDefinitionTest, SubscriptTextSelectsTheElementsBetweenTwoPositions)
{
    XkNamedType& type = NewType(QStringLiteral("T"));
    ASSERT_EQ(Compile(type, QStringLiteral("1 to 10")), QString());
    const auto text = [&](int first, int last) {
        XkFormattingTokenlist list(type, t.m.english, XkNameFormat::InputDefinitionFormat());
        type.TypeDefinition().SelectSubscriptText(list, first, last);
        return list.AsText(&type, type.Parent());
    };
    EXPECT_EQ(text(2, 4), QStringLiteral("3 to 5"));
    EXPECT_EQ(text(4, 10), QString());
    EXPECT_EQ(text(-1, 2), QString());
}
} // namespace
