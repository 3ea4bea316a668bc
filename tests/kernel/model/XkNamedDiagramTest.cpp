// Diagrams as named objects: the predefined diagrams, cloning, and role
// access - its undo, its remapping when the role list or a role selection
// changes, and its propagation to instances in asymmetric games.
#include "kernel/model/XkNamedDiagram.h"

#include "XkPredefinedTestSupport.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkRoleRange.h"

#include <gtest/gtest.h>

namespace {
// The game as the tests set it: its type, the roles of the current player
// and the home diagrams it was told of.
class DiagramTestGame : public XkModelGameSeam
{
public:
    int GameType() const override { return type; }
    bool Accessible(quint64 roles) const override { return (roles & player) != 0; }
    quint64 HomeDiagramRoles(const XkNamedObject& diagram) const override { return homes.value(&diagram); }
    void SetHomeDiagramForRoles(XkUndoManager&, quint64 roles, XkNamedObject& diagram) override
    {
        homes[&diagram] |= roles;
        ++homeCalls;
    }

    int type = 0;
    quint64 player = 1;
    QHash<const XkNamedObject*, quint64> homes;
    int homeCalls = 0;
};

// A role: an element with an ordinal in the role list.
class DiagramTestRole : public XkTestObject
{
public:
    DiagramTestRole(XkModel& model, XkNamedObject* parent, int ordinal)
        : XkTestObject(model, ElementObject, parent)
        , m_Ordinal(ordinal)
    { }
    bool HasOrdinal() const override { return true; }
    XkEnumeration Ordinal() const override { return m_Ordinal; }

private:
    int m_Ordinal;
};

// Hands each change of a child of the original to the instance's child at
// the same path, as a clone does.
struct DiagramForwarder : XkNamedObjectSink
{
    DiagramForwarder(XkNamedObject& original, XkNamedObject& instance)
        : XkNamedObjectSink(original)
        , instance(instance)
    { }
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnComponentChildDefinitionChanged(
        const QList<const XkNamedObject*>& path, const XkNamedObjectSink::NotifyDefinitionFun& notify) override
    {
        if (XkNamedObject* counterpart = instance.FindChild(path, true))
            notify.Notify(counterpart->Definition(), false);
    }
    XkNamedObject& instance;
};

// Roles 0 to 7 under "globals"; components and diagrams made by the tests
// go before the model.
struct DiagramFixture
{
    DiagramFixture()
    {
        auto owned = std::make_unique<DiagramTestGame>();
        game = owned.get();
        Model().Seams().Game = std::move(owned);
        for (int i = 0; i < 8; ++i) {
            objects.push_back(std::make_unique<DiagramTestRole>(Model(), m.globals, i));
            roles.append(objects.back().get());
        }
    }
    ~DiagramFixture()
    {
        forwarders.clear();
        while (!objects.empty())
            objects.pop_back();
    }

    XkModel& Model() { return m.model; }
    XkNamedDiagram* Diagram(XkNamedObject* parent, const QString& name)
    {
        objects.push_back(std::make_unique<XkNamedDiagram>(Model(), parent, 0));
        objects.back()->SetName(m.english, name);
        return static_cast<XkNamedDiagram*>(objects.back().get());
    }
    // A component selecting one role, holding a diagram "d".
    XkNamedComponent* Component(const QString& name, int role)
    {
        objects.push_back(std::make_unique<XkNamedComponent>(Model(), m.root, 0));
        auto* component = static_cast<XkNamedComponent*>(objects.back().get());
        component->SetName(m.english, name);
        component->GetComponentDefinition().RawSetRoleSelection(roles[role]);
        Diagram(component, QStringLiteral("d"));
        return component;
    }
    XkNamedDiagram& DiagramOf(XkNamedObject& component)
    {
        return m.table.FindChild(&component, m.English(QStringLiteral("d")), true)->CastToDiagram();
    }

    XkTestNamedModel m;
    DiagramTestGame* game = nullptr;
    QList<XkNamedObject*> roles;
    std::vector<std::unique_ptr<XkNamedObject>> objects;
    std::vector<std::unique_ptr<DiagramForwarder>> forwarders;
};
} // namespace

TEST(XkNamedDiagram, ANewModelHasTwoPredefinedDiagrams)
{
    XkTestModelOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, true);
    XkSymbolTable& table = model->SymbolTable();

    int count = 0;
    for (XkNamedObject* object = table.FirstOfKind(XkNamedObject::DiagramObject); object; object = object->NextOfKind())
        ++count;
    EXPECT_EQ(count, 2);
    const XkLocaleInfo& english = *table.Locales().English();
    for (int id = 0; id < 2; ++id) {
        XkNamedObject* diagram = table.PredefinedDiagram(id);
        ASSERT_NE(diagram, nullptr);
        EXPECT_EQ(diagram->NameText(english, NameForm), QStringLiteral("diagram"));
        EXPECT_EQ(diagram->Parent(), table.PredefinedSubmodel(id));
        EXPECT_FALSE(diagram->RawCanDelete());
        EXPECT_EQ(diagram->Flags() & 0x300u, 0x300u);
    }
}

TEST(XkNamedDiagram, RoleAccessChangesAreUndoableStepsAndClonesCopyThem)
{
    DiagramFixture t;
    XkNamedDiagram* diagram = t.Diagram(t.m.root, QStringLiteral("page"));
    EXPECT_TRUE(diagram->RawCanDelete());
    XkUndoManager& manager = t.Model().UndoManager();
    diagram->DiagramDefinition().SetRoleAccess(0b101);
    EXPECT_TRUE(t.Model().ChangeFlag(XkModel::RolesChanged));
    const qsizetype steps = manager.UndoList().size();
    diagram->DiagramDefinition().SetRoleAccess(0b101);
    EXPECT_EQ(manager.UndoList().size(), steps);

    diagram->DiagramDefinition().SetRoleAccess(0b110);
    manager.UndoTo(nullptr);
    EXPECT_EQ(diagram->RoleAccess(), 0b101u);
    manager.RedoTo(nullptr);
    EXPECT_EQ(diagram->RoleAccess(), 0b110u);
    // The player holds role 0 only.
    EXPECT_FALSE(diagram->Viewable());
    t.game->player = 0b10;
    EXPECT_TRUE(diagram->Viewable());

    // A clone takes the names, the lock bits and the access as they are.
    diagram->SetFlag(XkNamedObject::c_LockedForStructure | XkNamedObject::c_ChildrenLocked, true);
    t.objects.emplace_back(diagram->Clone(*t.m.globals));
    auto* clone = static_cast<XkNamedDiagram*>(t.objects.back().get());
    EXPECT_EQ(clone->NameText(t.m.english, NameForm), QStringLiteral("page"));
    EXPECT_EQ(clone->RoleAccess(), 0b110u);
    EXPECT_EQ(clone->Flags() & 0x3c0u, XkNamedObject::c_LockedForStructure | XkNamedObject::c_ChildrenLocked);
    EXPECT_EQ(clone->PredefinedId(), -1);
}

TEST(XkNamedDiagram, ReorderingTheRoleListRemapsTheAccess)
{
    QVector<int> reversed(64);
    for (int i = 0; i < 64; ++i)
        reversed[i] = 63 - i;
    const struct
    {
        XkRoleSet access;
        QVector<int> oldIndexOf;
        XkRoleSet expected;
    } cases[] = {
        { 0b1, { 1, 0 }, 0b10 }, // roles 0 and 1 swap
        { 0b11, { 0, -1, 1 }, 0b101 }, // a new role is not admitted
        { 0b11, { -1, 0, 1 }, 0b110 },
        { 0, { 1, 0 }, 0 }, // no access stays none
        { XkRoleSet(1) << 63, reversed, 0b1 }, // all 64 positions count
        { ~XkRoleSet(0), reversed, ~XkRoleSet(0) },
    };
    for (const auto& c : cases) {
        DiagramFixture t;
        XkNamedDiagram* diagram = t.Diagram(t.m.root, QStringLiteral("page"));
        diagram->DiagramDefinition().RawSetRoleAccess(c.access);
        diagram->DiagramDefinition().OnRoleListReordered(c.oldIndexOf);
        EXPECT_EQ(diagram->RoleAccess(), c.expected) << c.access;
        EXPECT_EQ(t.game->homeCalls, 0);
    }
}

TEST(XkNamedDiagram, AChangeReachesInstancesOnlyInAnAsymmetricGame)
{
    for (int type : { 0, 1, 2 }) {
        DiagramFixture t;
        t.game->type = type;
        XkNamedComponent* original = t.Component(QStringLiteral("C"), 0);
        XkNamedComponent* instance = t.Component(QStringLiteral("I"), 3);
        XkNamedComponent* same = t.Component(QStringLiteral("S"), 0);
        t.forwarders.push_back(std::make_unique<DiagramForwarder>(*original, *instance));
        t.forwarders.push_back(std::make_unique<DiagramForwarder>(*original, *same));
        XkNamedDiagram& source = t.DiagramOf(*original);
        ASSERT_TRUE(source.TestFlag(XkNamedObject::c_ComponentChild));
        t.DiagramOf(*same).DiagramDefinition().RawSetRoleAccess(0b10);

        source.DiagramDefinition().SetRoleAccess(0b1);
        EXPECT_EQ(source.RoleAccess(), 0b1u);
        // Role 0 of the original stands for role 3 of the instance; an
        // instance of the same role keeps its set.
        EXPECT_EQ(t.DiagramOf(*instance).RoleAccess(), type == 2 ? 0b1000u : 0u) << type;
        EXPECT_EQ(t.DiagramOf(*same).RoleAccess(), 0b10u) << type;
    }
}

TEST(XkNamedDiagram, ANewRoleSelectionMovesASingleRole)
{
    const struct
    {
        XkRoleSet access;
        int from;
        int to;
        XkRoleSet expected;
    } cases[] = {
        { 0b100, 2, 5, 0b100000 }, // the role's bit moves
        { 0b100001, 2, 5, 0b1 }, // the old role lacked access: the new one has none
        { 0b100, 2, 2, 0b100 },
        { 0, 2, 5, 0 },
    };
    for (const auto& c : cases) {
        DiagramFixture t;
        XkNamedComponent* component = t.Component(QStringLiteral("C"), c.from);
        XkNamedDiagram& diagram = t.DiagramOf(*component);
        diagram.DiagramDefinition().RawSetRoleAccess(c.access);
        diagram.UpdateRoles(*t.roles[c.to], XkRoleRange(t.roles[c.from]));
        EXPECT_EQ(diagram.RoleAccess(), c.expected) << c.access << " " << c.from << " " << c.to;
    }
}
