// Type definitions: compiling texts into types and their messages, built-in
// types named by themselves, unchanged recompiles, lists given up for the
// integer positions, and the checks on the role list and the horizon.
#include "kernel/typedefs/XkRTypeDefinition.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkTypeClientNotification.h"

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
        XkRTypeDefinition::c_FireOnTypeChanging = [this](XkModel&, XkTypeClientNotification& notification) {
            ++heard.notifications;
            heard.oldType = &notification.OldType();
            heard.notifyElements = notification.NotifyElements();
            if (const XkType* type = notification.NewType()) {
                heard.newFamily = type->Family();
                heard.newCount = type->Cardinality();
                heard.newFirst = type->Cardinality() > 0 ? int((*type)[0]->Integer()) : -1;
            }
        };
        XkRTypeDefinition::c_OnTypeChanging = [this](XkModel&, XkTypeClientNotification&) { ++heard.notifications; };
    }
    ~XkRTypeDefinitionTest() override
    {
        XkRTypeDefinition::c_FireOnTypeChanging = nullptr;
        XkRTypeDefinition::c_OnTypeChanging = nullptr;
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
    EXPECT_EQ(Refresh(horizon, QStringLiteral("0 to 10 step 2")), QString());
    ASSERT_NE(horizon.TypePtr(), nullptr);
    EXPECT_EQ(told, 2);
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
