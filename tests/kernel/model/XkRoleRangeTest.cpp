// Role selections: the roles a selection object covers, setting and
// clearing a component's selection with undo, and how objects inside a
// component hear of a new selection.
#include "kernel/model/XkRoleRange.h"

#include "../typedefs/XkListTypeTestSupport.h"
#include "kernel/model/XkComponent.h"
#include "kernel/typedefs/XkNamedType.h"

#include <gtest/gtest.h>

namespace {
// An object that records what its enclosing selection told it.
class RoleRangeListener : public XkTestObject
{
public:
    RoleRangeListener(XkModel& model, XkNamedObject* parent)
        : XkTestObject(model, XkNamedObject::DiagramObject, parent)
    { }
    void UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange) override
    {
        selections.append(&selection);
        oldRanges.append(oldRange);
    }
    QList<const XkNamedObject*> selections;
    QList<XkRoleRange> oldRanges;
};

// The role list "a G1[b c] G2[c d]" (ordinals a 0, G1's b 1 and c 2, G2's
// c 3 and d 4); the groups are subranges of the roles they hold.
class RoleRangeFixture : public ::testing::Test
{
protected:
    RoleRangeFixture()
        : roles(QStringLiteral("a G1[b c] G2[c d]"))
    {
        roles.top->SetListType(*roles.list);
        Table().PredefinedType(XkNamedType::RoleListId) = roles.top;
        g1 = roles.Find(QStringLiteral("G1"));
        g2 = roles.Find(QStringLiteral("G2"));
        g1->SetListType(*new XkListSubrangeType(*roles.list, 1, 2, g1));
        g2->SetListType(*new XkListSubrangeType(*roles.list, 3, 2, g2));
        for (int ordinal = 0; ordinal < roles.list->Cardinality(); ++ordinal)
            const_cast<XkNamedObject*>(roles.list->ElementPtrAt(ordinal))->SetOrdinal(ordinal);
    }
    ~RoleRangeFixture() override
    {
        // The recorded commands watch selection objects, which the test
        // destroys without deleting them the model's way.
        Model().UndoManager().DiscardFrom(nullptr);
        while (!made.empty())
            made.pop_back();
        Table().PredefinedType(XkNamedType::RoleListId) = nullptr;
    }

    XkSymbolTable& Table() { return roles.fixture.table; }
    XkModel& Model() { return roles.fixture.model; }
    XkNamedComponent* Component(XkNamedObject* parent, const char* name)
    {
        auto* component = new XkNamedComponent(Model(), parent, 0);
        made.emplace_back(component);
        component->SetName(roles.fixture.english, QString::fromUtf8(name));
        return component;
    }
    RoleRangeListener* Listener(XkNamedObject* parent)
    {
        auto* listener = new RoleRangeListener(Model(), parent);
        made.emplace_back(listener);
        return listener;
    }
    XkNamedObject* Role(XkNamedObject* group, const char* name)
    {
        return Table().FindChild(group, XkObjectName(roles.fixture.english, QString::fromUtf8(name)), false);
    }
    int UndoCount() { return int(Model().UndoManager().UndoList().size()); }
    void UndoAll()
    {
        while (!Model().UndoManager().UndoList().isEmpty())
            Model().UndoManager().UndoTo(nullptr);
    }

    XkListTestModel roles;
    XkListTestNode* g1 = nullptr;
    XkListTestNode* g2 = nullptr;
    std::vector<std::unique_ptr<XkNamedObject>> made;
};
} // namespace

TEST_F(RoleRangeFixture, ARangeIsTheFirstRoleAndTheCountOfItsSelection)
{
    XkListTestNode* empty = roles.Node(XkNamedObject::TypeObject, roles.top, QStringLiteral("E"), 1);
    empty->SetListType(*new XkListSubrangeType(*roles.list, 2, 0, empty));
    XkListTestNode* untyped = roles.Node(XkNamedObject::TypeObject, roles.top, QStringLiteral("U"), 1);
    const struct
    {
        const char* name;
        const XkNamedObject* selection;
        int first;
        int count;
    } cases[] = {
        { "one role", Role(g2, "d"), 4, 1 },
        { "a subrange of roles", g2, 3, 2 },
        { "the whole list", roles.top, 0, 5 },
        { "no selection", nullptr, 0, 0 },
        { "a type without roles", empty, 0, 0 },
        { "a type without a type", untyped, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XkRoleRange range(c.selection);
        EXPECT_EQ(range.First(), c.first);
        EXPECT_EQ(range.Count(), c.count);
    }
}

TEST_F(RoleRangeFixture, SettingASelectionTellsTheDescendantsAndUndoes)
{
    XkNamedComponent* k = Component(roles.fixture.root, "K");
    RoleRangeListener* direct = Listener(k);
    XkNamedObject* group = roles.fixture.Make(XkNamedObject::SubmodelObject, k, QStringLiteral("group"));
    RoleRangeListener* deeper = Listener(group);
    EXPECT_EQ(k->EnclosingRoleSelection(), roles.top);
    EXPECT_EQ(direct->EnclosingRoleSelection(), roles.top);

    k->SetRoleSelection(*g1);
    EXPECT_EQ(k->RoleSelectionPtr(), g1);
    EXPECT_EQ(direct->EnclosingRoleSelection(), g1);
    EXPECT_TRUE(Model().ChangeFlag(XkModel::RolesChanged));
    ASSERT_EQ(direct->selections, QList<const XkNamedObject*> { g1 });
    EXPECT_TRUE(direct->oldRanges.front().IsEmpty());
    EXPECT_EQ(deeper->selections, QList<const XkNamedObject*> { g1 });

    // The same selection again: no command, nobody told.
    const int recorded = UndoCount();
    k->SetRoleSelection(g1);
    EXPECT_EQ(UndoCount(), recorded);
    EXPECT_EQ(direct->selections.size(), 1);

    k->SetRoleSelection(*Role(g2, "d"));
    ASSERT_EQ(direct->oldRanges.size(), 2);
    EXPECT_EQ(direct->oldRanges.back(), XkRoleRange(g1));

    UndoAll();
    EXPECT_EQ(k->RoleSelectionPtr(), nullptr);
}

TEST_F(RoleRangeFixture, ClearingFallsBackToTheEnclosingSelection)
{
    XkNamedComponent* outer = Component(roles.fixture.root, "Outer");
    XkNamedComponent* k = Component(outer, "K");
    RoleRangeListener* listener = Listener(k);

    const int recorded = UndoCount();
    k->ClearRoleSelection();
    EXPECT_EQ(UndoCount(), recorded) << "nothing to clear";

    // Back to the whole role list: nobody needs to map anything.
    k->SetRoleSelection(*g1);
    k->ClearRoleSelection();
    EXPECT_EQ(k->RoleSelectionPtr(), nullptr);
    EXPECT_EQ(listener->selections.size(), 1);

    // Back to the outer component's selection: mapped from the old roles.
    outer->SetRoleSelection(*g2);
    k->SetRoleSelection(*Role(g2, "c"));
    listener->selections.clear();
    listener->oldRanges.clear();
    k->ClearRoleSelection();
    EXPECT_EQ(listener->selections, QList<const XkNamedObject*> { g2 });
    EXPECT_EQ(listener->oldRanges, QList<XkRoleRange> { XkRoleRange(Role(g2, "c")) });
}

TEST_F(RoleRangeFixture, ANestedSelectionMovesToTheRoleOfTheSameNameInTheNewOuterSelection)
{
    XkNamedComponent* outer = Component(roles.fixture.root, "Outer");
    XkNamedComponent* nested = Component(outer, "Nested");
    RoleRangeListener* listener = Listener(nested);
    outer->SetRoleSelection(*g1);
    nested->SetRoleSelection(*Role(g1, "c"));
    listener->selections.clear();
    listener->oldRanges.clear();

    outer->SetRoleSelection(*g2);
    EXPECT_EQ(nested->RoleSelectionPtr(), Role(g2, "c"));
    EXPECT_EQ(listener->selections, QList<const XkNamedObject*> { Role(g2, "c") });
    EXPECT_EQ(listener->oldRanges, QList<XkRoleRange> { XkRoleRange(g1) });

    // A role the new selection lacks: the nested selection stays, its
    // objects hear of the outer one.
    nested->SetRoleSelection(*Role(g2, "d"));
    listener->selections.clear();
    outer->SetRoleSelection(*g1);
    EXPECT_EQ(nested->RoleSelectionPtr(), Role(g2, "d"));
    EXPECT_EQ(listener->selections, QList<const XkNamedObject*> { g1 });
}

TEST_F(RoleRangeFixture, SelectingByNameLooksBelowTheEnclosingSelection)
{
    XkNamedComponent* outer = Component(roles.fixture.root, "Outer");
    XkNamedComponent* instance = Component(outer, "Instance");
    outer->SetRoleSelection(*g2);

    instance->SetRoleSelection(Role(g1, "c")->Names());
    EXPECT_EQ(instance->RoleSelectionPtr(), Role(g2, "c"));
    instance->SetRoleSelection(Role(g1, "b")->Names());
    EXPECT_EQ(instance->RoleSelectionPtr(), nullptr) << "G2 has no role b";
}

TEST_F(RoleRangeFixture, DestroyingTheSelectionObjectClearsTheSelection)
{
    XkNamedComponent* outer = Component(roles.fixture.root, "Outer");
    XkNamedComponent* k = Component(outer, "K");
    RoleRangeListener* listener = Listener(k);
    outer->SetRoleSelection(*g2);
    auto temporary = std::make_unique<XkListTestNode>(Model(), XkNamedObject::TypeObject, roles.top, 1);
    temporary->SetListType(*new XkListSubrangeType(*roles.list, 3, 1, temporary.get()));
    k->SetRoleSelection(*temporary);
    listener->selections.clear();

    // What the delete command does before it destroys the object.
    temporary->PreDelete(true);
    temporary.reset();
    EXPECT_EQ(k->RoleSelectionPtr(), nullptr);
    EXPECT_EQ(listener->selections, QList<const XkNamedObject*> { g2 });
    // The undo history keeps no pointer to the object that went: undoing
    // the clearing finds no selection to restore.
    Model().UndoManager().UndoTo(nullptr);
    EXPECT_EQ(k->RoleSelectionPtr(), nullptr);
}

TEST_F(RoleRangeFixture, AComponentThatIsARoleSelectsItself)
{
    XkNamedComponent* role = Component(roles.fixture.root, "Player");
    role->SetListType(*roles.list);
    role->Attach();
    role->SetOrdinal(2);
    EXPECT_EQ(XkRoleRange(role), XkRoleRange(Role(g1, "c")));

    role->SetRoleSelection(*g2);
    EXPECT_EQ(role->RoleSelectionPtr(), role);
    role->Detach();
}
