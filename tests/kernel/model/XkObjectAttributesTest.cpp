// Attributes of named objects and their undo commands: the lock settings,
// children lock and mutability, stamps and reviews, the role in scenarios,
// and carrying a change to the instances of a component.
#include "kernel/model/XkObjectAttributes.h"

#include "XkTypedTextTestSupport.h"

#include <gtest/gtest.h>

namespace {
// An original component and one instance, each holding a child "x"; the
// listener on the original hands every change to the instance's child.
struct AttributeInstanceFixture
{
    struct Forwarder : XkNamedObjectSink
    {
        Forwarder(XkNamedObject& original, XkNamedObject& instance)
            : XkNamedObjectSink(original)
            , instance(instance)
        { }
        void OnSourceDestroyed() override { LeaveSource(); }
        void OnComponentChildDefinitionChanged(
            const QList<const XkNamedObject*>& path, const XkNamedObjectSink::NotifyDefinitionFun& notify) override
        {
            ++heard;
            if (XkNamedObject* counterpart = instance.FindChild(path, true))
                notify.Notify(counterpart->Definition(), false);
        }
        XkNamedObject& instance;
        int heard = 0;
    };

    AttributeInstanceFixture()
    {
        component = f.x.m.Make(XkNamedObject::ComponentObject, &f.Root(), QStringLiteral("C"));
        instance = f.x.m.Make(XkNamedObject::ComponentObject, &f.Root(), QStringLiteral("I"));
        x = Child(*component);
        copy = Child(*instance);
        forwarder = std::make_unique<Forwarder>(*component, *instance);
    }
    ~AttributeInstanceFixture() { forwarder.reset(); }
    XkNamedObject* Child(XkNamedObject& parent)
    {
        f.made.push_back(std::make_unique<XkDefinedTestObject>(f.Model(), XkNamedObject::VariableObject, &parent));
        f.made.back()->SetName(f.English(), QStringLiteral("x"));
        return f.made.back().get();
    }

    XkTypedTextTestModel f;
    XkNamedObject* component = nullptr;
    XkNamedObject* instance = nullptr;
    XkNamedObject* x = nullptr;
    XkNamedObject* copy = nullptr;
    std::unique_ptr<Forwarder> forwarder;
};

struct AttributeSink : XkNamedObjectSink
{
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnLockChanged() override { ++locks; }
    void OnReviewStatusChanged() override { ++reviews; }
    void OnRoleInScenarioChanged(XkRoleInScenarioType role) override { roles.append(role); }
    int locks = 0;
    int reviews = 0;
    QList<XkRoleInScenarioType> roles;
};

constexpr quint32 c_AttributeLockBits
    = XkNamedObject::c_LockedForStructure | XkNamedObject::c_FullyLocked | XkNamedObject::c_AutomaticLock;
} // namespace

TEST(XkObjectAttributes, LockSettingsSetTheirFlagsAndUndo)
{
    const struct
    {
        XkLockSetting setting;
        quint32 flags;
        XkLockSetting reported;
        XkLockSetting withAuto;
    } cases[] = {
        { 1, XkNamedObject::c_LockedForStructure, 1, 1 },
        { 3, XkNamedObject::c_LockedForStructure | XkNamedObject::c_FullyLocked, 3, 3 },
        { 4, XkNamedObject::c_AutomaticLock, 0, 4 },
        { 2, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        XkTypedTextTestModel f;
        XkNamedObject& object = *f.x.m.Variable(&f.Root(), QStringLiteral("v"));
        object.LockDefinitionWithAuto(c.setting);
        EXPECT_EQ(object.Flags() & c_AttributeLockBits, c.flags) << c.setting;
        EXPECT_EQ(object.LockedDefinition(), c.reported) << c.setting;
        EXPECT_EQ(object.LockedDefinitionWithAuto(), c.withAuto) << c.setting;
        f.Model().UndoManager().UndoTo(nullptr);
        EXPECT_EQ(object.Flags() & c_AttributeLockBits, 0u) << c.setting;
    }
}

TEST(XkObjectAttributes, AnUnchangedLockDoesNothing)
{
    XkTypedTextTestModel f;
    XkNamedObject& object = *f.x.m.Variable(&f.Root(), QStringLiteral("v"));
    AttributeSink sink(object);
    object.LockDefinition(0, true);
    EXPECT_EQ(sink.locks, 1);
    EXPECT_EQ(object.LockedDefinitionEx(), XkLogical::Indefinite);
    object.LockDefinitionWithAuto(4);
    object.LockDefinition(XkLogical::Indefinite);
    EXPECT_EQ(sink.locks, 1);
    object.LockDefinition(XkLogical::True);
    EXPECT_EQ(object.LockedDefinition(), 3);
    EXPECT_EQ(sink.locks, 2);
    // The raw forms tell nobody; the settings-only form keeps the automatic
    // flag.
    object.RawLockDefinition(XkLogical::Indefinite);
    object.RawLockDefinition(XkLockSetting(1));
    EXPECT_EQ(
        object.Flags() & c_AttributeLockBits, XkNamedObject::c_AutomaticLock | XkNamedObject::c_LockedForStructure);
    EXPECT_EQ(sink.locks, 2);
}

TEST(XkObjectAttributes, ChildrenLockAndMutabilityToggleWithUndo)
{
    XkTypedTextTestModel f;
    XkNamedObject& object = *f.x.m.Variable(&f.Root(), QStringLiteral("v"));
    object.LockChildren(true);
    object.SetMutable(true);
    EXPECT_TRUE(object.TestFlag(XkNamedObject::c_ChildrenLocked));
    EXPECT_TRUE(object.TestFlag(XkNamedObject::c_Mutable));
    f.Model().UndoManager().UndoTo(nullptr);
    EXPECT_FALSE(object.TestFlag(XkNamedObject::c_Mutable));
    f.Model().UndoManager().UndoTo(nullptr);
    EXPECT_FALSE(object.TestFlag(XkNamedObject::c_ChildrenLocked));
    f.Model().UndoManager().RedoTo(nullptr);
    EXPECT_TRUE(object.TestFlag(XkNamedObject::c_ChildrenLocked));
}

TEST(XkObjectAttributes, StampsReviewsAndTheirExpiry)
{
    XkTypedTextTestModel f;
    XkNamedObject& object = *f.x.m.Variable(&f.Root(), QStringLiteral("v"));
    XkUndoManager& manager = f.Model().UndoManager();
    AttributeSink sink(object);
    object.SetModificationTime(manager, 200);
    object.SetReviewStatus(manager, Approved);
    object.SetReviewedTime(manager, 100);
    EXPECT_EQ(sink.reviews, 1);
    EXPECT_TRUE(object.ReviewIsExpired());
    object.SetReviewedTime(manager, 300);
    EXPECT_FALSE(object.ReviewIsExpired());
    manager.UndoTo(nullptr);
    EXPECT_EQ(object.ReviewTime(), 100u);
    EXPECT_TRUE(object.ReviewIsExpired());
    // Inputs of scenarios and objects never reviewed do not expire.
    object.SetRoleInScenario(manager, InputRoleInScenario);
    EXPECT_FALSE(object.ReviewIsExpired());
    EXPECT_EQ(sink.roles, QList<XkRoleInScenarioType>({ InputRoleInScenario }));
    object.SetRoleInScenario(manager, NoRoleInScenario);
    object.SetReviewStatus(manager, NotReviewed);
    EXPECT_FALSE(object.ReviewIsExpired());

    f.Model().Users().Acquire(QStringLiteral("Ada"));
    object.SetCreator(manager, 1);
    EXPECT_EQ(object.CreatorName(), QStringLiteral("Ada"));
    EXPECT_EQ(object.ReviewerName(), QString());
}

TEST(XkObjectAttributes, HistoryRangesIgnoreNeverAndNoTime)
{
    XkTypedTextTestModel f;
    XkNamedObject& object = *f.x.m.Variable(&f.Root(), QStringLiteral("v"));
    XkUndoManager& manager = f.Model().UndoManager();
    object.SetCreationTime(manager, 0);
    object.SetModificationTime(manager, 0xFFFFFFFFu);
    object.SetReviewedTime(manager, 50);
    unsigned int ranges[6] = { 1000, 10, 1000, 10, 1000, 10 };
    object.GrowObjectHistoryRanges(ranges[0], ranges[1], ranges[2], ranges[3], ranges[4], ranges[5]);
    EXPECT_EQ(ranges[0], 1000u);
    EXPECT_EQ(ranges[1], 10u);
    EXPECT_EQ(ranges[2], 1000u);
    EXPECT_EQ(ranges[3], 10u);
    EXPECT_EQ(ranges[4], 50u);
    EXPECT_EQ(ranges[5], 50u);
}

TEST(XkObjectAttributes, ChangesOfAComponentsChildReachItsInstances)
{
    AttributeInstanceFixture i;
    ASSERT_TRUE(i.x->TestFlag(XkNamedObject::c_ComponentChild));
    // The instance takes the same setting, not a stronger one.
    i.x->LockDefinitionWithAuto(1);
    EXPECT_EQ(i.copy->LockedDefinitionWithAuto(), 1);
    i.x->LockChildren(true);
    EXPECT_TRUE(i.copy->TestFlag(XkNamedObject::c_ChildrenLocked));
    // Reviews reach followers, not mutable instances.
    XkUndoManager& manager = i.f.Model().UndoManager();
    i.x->SetReviewStatus(manager, Approved);
    EXPECT_EQ(i.copy->ReviewStatus(), Approved);
    i.copy->SetFlag(XkNamedObject::c_Mutable, true);
    i.x->SetReviewStatus(manager, NotApproved);
    EXPECT_EQ(i.copy->ReviewStatus(), Approved);
    // Undoing replays the recorded commands instead of carrying anew.
    const int heard = i.forwarder->heard;
    manager.UndoTo(nullptr);
    EXPECT_EQ(i.forwarder->heard, heard);
}

TEST(XkObjectAttributes, ClearingMutabilityGivesInstancesTheOriginalsTextAgain)
{
    AttributeInstanceFixture i;
    const XkLocaleInfo& english = i.f.English();
    i.x->Definition().SetText(QStringLiteral("1 + 2"), english, ParseInput);
    i.x->SetMutable(true);
    EXPECT_TRUE(i.copy->TestFlag(XkNamedObject::c_Mutable));
    i.copy->Definition().SetText(QStringLiteral("5"), english, ParseInput);
    i.x->SetMutable(false);
    EXPECT_EQ(XkDefinitionCommands::InputText(i.copy->Definition(), english), QStringLiteral("1 + 2"));
}
