// Moving objects between parents: the child index, the placement flags, the
// listeners, undo, and a move inside a component carried to its instances.
#include "kernel/model/XkSetParentCommand.h"

#include "XkTypedTextTestSupport.h"

#include <gtest/gtest.h>

namespace {
struct MoveSink : XkNamedObjectSink
{
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    void OnParentChanged(XkNamedObject* oldParent) override { oldParents.append(oldParent); }
    void OnMovedIntoComponent() override { ++movedIn; }
    QList<XkNamedObject*> oldParents;
    int movedIn = 0;
};

// Hands a change of the original's children to the instance, found along
// the path by names and kinds.
struct MoveForwarder : XkNamedObjectSink
{
    MoveForwarder(XkNamedObject& original, XkNamedObject& instance)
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

XkNamedObject* MoveDefined(XkTypedTextTestModel& f, int kind, XkNamedObject& parent, const QString& name)
{
    f.made.push_back(std::make_unique<XkDefinedTestObject>(f.Model(), kind, &parent));
    f.made.back()->SetName(f.English(), name);
    return f.made.back().get();
}

bool MoveIsChildOf(XkTypedTextTestModel& f, const XkNamedObject& object, XkNamedObject* parent)
{
    for (auto it = f.x.m.table.ChildIndex().Begin(parent); !it.AtEnd(); ++it) {
        if (*it == &object)
            return true;
    }
    return false;
}
} // namespace

TEST(XkSetParentCommand, MovesWithUndoAndToTheSameParentRecordsNothing)
{
    XkTypedTextTestModel f;
    XkNamedObject* a = f.x.m.Make(XkNamedObject::SubmodelObject, &f.Root(), QStringLiteral("a"));
    XkNamedObject* b = f.x.m.Make(XkNamedObject::SubmodelObject, &f.Root(), QStringLiteral("b"));
    XkNamedObject* v = f.x.m.Variable(a, QStringLiteral("v"));
    MoveSink sink(*v);
    XkUndoManager& manager = f.Model().UndoManager();
    const QString before = manager.GetLastUndoDescription();
    v->SetParent(a);
    EXPECT_TRUE(sink.oldParents.isEmpty());
    EXPECT_EQ(manager.GetLastUndoDescription(), before);

    v->SetParent(b);
    EXPECT_EQ(v->Parent(), b);
    EXPECT_TRUE(MoveIsChildOf(f, *v, b));
    EXPECT_FALSE(MoveIsChildOf(f, *v, a));
    EXPECT_EQ(sink.oldParents, QList<XkNamedObject*>({ a }));
    manager.UndoTo(nullptr);
    EXPECT_EQ(v->Parent(), a);
    EXPECT_TRUE(MoveIsChildOf(f, *v, a));
    manager.RedoTo(nullptr);
    EXPECT_EQ(v->Parent(), b);
}

TEST(XkSetParentCommand, PlacementFlagsFollowTheNewParent)
{
    XkTypedTextTestModel f;
    XkNamedObject* group = f.x.m.Make(XkNamedObject::SubmodelObject, &f.Root(), QStringLiteral("group"));
    XkNamedObject* component = f.x.m.Make(XkNamedObject::ComponentObject, &f.Root(), QStringLiteral("C"));
    XkNamedObject* kit
        = f.x.m.Make(XkNamedObject::ComponentObject, &f.Root(), QStringLiteral("Kit"), XkNamedObject::c_Template);
    XkNamedObject* box = f.x.m.Make(XkNamedObject::SubmodelObject, group, QStringLiteral("box"));
    XkNamedObject* inner = MoveDefined(f, XkNamedObject::VariableObject, *box, QStringLiteral("inner"));
    MoveSink sink(*box);

    box->SetParent(component);
    EXPECT_EQ(sink.movedIn, 1);
    EXPECT_TRUE(box->TestFlag(XkNamedObject::c_ComponentChild));
    EXPECT_TRUE(inner->TestFlag(XkNamedObject::c_ComponentChild));

    // Leaving every component clears the component parameter kind.
    box->SetComponentParameter(InputComponentParameter, 1);
    box->SetParent(group);
    EXPECT_FALSE(box->TestFlag(XkNamedObject::c_ComponentChild));
    EXPECT_FALSE(inner->TestFlag(XkNamedObject::c_ComponentChild));
    EXPECT_EQ(box->ComponentParType(), NoComponentParameter);

    // Into a template: the whole subtree lies inside a template now.
    box->SetParent(kit);
    EXPECT_TRUE(box->TestFlag(XkNamedObject::c_TemplateChild));
    EXPECT_TRUE(inner->TestFlag(XkNamedObject::c_TemplateChild));
    EXPECT_TRUE(inner->TestFlag(XkNamedObject::c_ComponentChild));
    EXPECT_EQ(inner->Definition().DirtyCount(), 0);
}

TEST(XkSetParentCommand, AMoveInsideAComponentMovesTheInstancesCounterparts)
{
    XkTypedTextTestModel f;
    XkNamedObject* original = f.x.m.Make(XkNamedObject::ComponentObject, &f.Root(), QStringLiteral("C"));
    XkNamedObject* instance = f.x.m.Make(XkNamedObject::ComponentObject, &f.Root(), QStringLiteral("I"));
    auto build = [&](XkNamedObject& root) {
        XkNamedObject* p = MoveDefined(f, XkNamedObject::SubmodelObject, root, QStringLiteral("p"));
        MoveDefined(f, XkNamedObject::SubmodelObject, root, QStringLiteral("q"));
        return MoveDefined(f, XkNamedObject::VariableObject, *p, QStringLiteral("x"));
    };
    XkNamedObject* x = build(*original);
    XkNamedObject* copy = build(*instance);
    MoveForwarder forwarder(*original, *instance);

    XkNamedObject* q = original->FindChild(XkObjectNameAndForm(f.x.m.English(QStringLiteral("q")), NameForm), true);
    ASSERT_NE(q, nullptr);
    x->SetParent(q);
    EXPECT_EQ(x->Parent(), q);
    ASSERT_NE(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Parent()->Name(), QStringLiteral("q"));
    EXPECT_EQ(copy->Parent()->Parent(), instance);
}
