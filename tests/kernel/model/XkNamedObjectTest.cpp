// Named objects: stamps, announcement, deletion and structure queries.
#include "kernel/model/XkNamedObject.h"

#include "XkNamedObjectTestSupport.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"

#include <gtest/gtest.h>

namespace {
using K = XkNamedObject;

class XkNamedObjectTest : public ::testing::Test
{
protected:
    XkTestNamedModel m;
};
} // namespace

TEST_F(XkNamedObjectTest, ObjectsOfUsersAreStampedPredefinedOnesNot)
{
    XkTransaction::c_CreatedTimeT = 1700000000;
    XkTestObject* variable = m.Variable(m.root, QStringLiteral("x"));
    EXPECT_EQ(variable->CreationTime(), 1700000000u);
    EXPECT_EQ(variable->ModificationTime(), variable->CreationTime());
    EXPECT_TRUE(variable->GenerateUndoOnCopy());
    EXPECT_EQ(m.globals->CreationTime(), 0u);
    EXPECT_FALSE(m.globals->GenerateUndoOnCopy());
    EXPECT_EQ(variable->ObjectListIdx(), -1);
}

TEST_F(XkNamedObjectTest, AnnouncementReportsModelContentAndMarksComponentChildren)
{
    XkTestObject* component = m.Make(K::ComponentObject, m.root, QStringLiteral("c"));
    XkTestObject* inner = m.Variable(component, QStringLiteral("x"));
    XkTestObject* deeper = m.Variable(inner, QStringLiteral("y"));
    XkTestObject* outside = m.Variable(m.root, QStringLiteral("z"));
    XkTestObject* word = m.Make(K::ReservedWordObject, nullptr, QStringLiteral("if"));
    EXPECT_TRUE(inner->TestFlag(K::c_ComponentChild));
    EXPECT_TRUE(deeper->TestFlag(K::c_ComponentChild));
    EXPECT_FALSE(outside->TestFlag(K::c_ComponentChild));
    EXPECT_TRUE(m.owner.created.contains(outside));
    EXPECT_FALSE(m.owner.created.contains(word));
    EXPECT_TRUE(m.model.ChangeFlag(XkModel::Created));
    EXPECT_THROW(m.Make(K::ProbeObject, nullptr), XkSystemException);
}

TEST_F(XkNamedObjectTest, AnnouncingAChildOfAnArchivedModelMarksAScenarioObject)
{
    XkTestObject* archive = m.Make(K::SubmodelObject, m.root, QStringLiteral("run 1"), K::c_ArchivedModelRoot);
    XkTestObject* copy = m.Variable(archive, QStringLiteral("x"));
    XkTestObject* deeper = m.Variable(copy, QStringLiteral("y"));
    EXPECT_TRUE(copy->TestFlag(K::c_ScenarioObject));
    EXPECT_TRUE(deeper->TestFlag(K::c_ScenarioObject));
    EXPECT_EQ(copy->EnclosingArchivedModelRootPtr(), archive);
    EXPECT_EQ(m.root->EnclosingArchivedModelRootPtr(), nullptr);
}

TEST_F(XkNamedObjectTest, DeleteLaterQueuesEveryDescendantAndTakesThemOutOfTheIndexes)
{
    XkTestObject* parent = m.Make(K::SubmodelObject, m.root, QStringLiteral("sector"));
    XkTestObject* child = m.Variable(parent, QStringLiteral("x"));
    XkTestObject* grandchild = m.Variable(child, QStringLiteral("y"));
    XkTestObject* sibling = m.Variable(parent, QStringLiteral("z"));
    XkTestObject* index = m.Make(K::IndexObject, parent);

    parent->DeleteLater();
    for (XkTestObject* object : { parent, child, grandchild, sibling, index }) {
        EXPECT_EQ(object->ObjectListIdx(), XkModel::LaterDestructionList);
        EXPECT_TRUE(object->InDeleteSet());
    }
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), m.root, false), nullptr);
    EXPECT_FALSE(parent->HasChildren());
    EXPECT_FALSE(m.table.NameIndex().Find(QStringLiteral("y")) != m.table.NameIndex().end());

    // A second call, while the first is pending, changes nothing.
    parent->DeleteLater();
    EXPECT_EQ(parent->ObjectListIdx(), XkModel::LaterDestructionList);
}

TEST_F(XkNamedObjectTest, DeleteLaterOfAScenarioObjectUsesItsOwnList)
{
    XkTestObject* archive = m.Make(K::SubmodelObject, m.root, QStringLiteral("run 1"), K::c_ArchivedModelRoot);
    XkTestObject* copy = m.Variable(archive, QStringLiteral("x"));
    copy->DeleteLater();
    EXPECT_EQ(copy->ObjectListIdx(), XkModel::LaterScenarioDestructionList);
}

TEST_F(XkNamedObjectTest, CollectForDeletionMarksTheSubtreeAndCanBeUndone)
{
    XkTestObject* parent = m.Make(K::SubmodelObject, m.root, QStringLiteral("sector"));
    XkTestObject* child = m.Variable(parent, QStringLiteral("x"));
    XkTestObject* index = m.Make(K::IndexObject, m.root);

    index->CollectForDeletion();
    EXPECT_FALSE(index->InDeleteSet());
    EXPECT_EQ(index->ObjectListIdx(), -1);

    parent->CollectForDeletion();
    EXPECT_EQ(parent->ObjectListIdx(), XkModel::CollectiveDestructionList);
    EXPECT_TRUE(child->InDeleteSet());
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), parent, false), nullptr);

    parent->ClearInDeleteSetRecursive();
    EXPECT_FALSE(parent->InDeleteSet());
    EXPECT_FALSE(child->InDeleteSet());
    EXPECT_EQ(m.table.Find(m.English(QStringLiteral("x")), parent, false), child);

    QSet<XkNamedObject*> collected;
    parent->CollectObjectAndDescendants(collected);
    EXPECT_EQ(collected, (QSet<XkNamedObject*> { parent, child }));
}

TEST_F(XkNamedObjectTest, DeleteLaterDoesNothingWhileUndoing)
{
    class UndoingUnit : public XkUndoUnit
    {
    public:
        explicit UndoingUnit(XkNamedObject& object)
            : m_Object(object)
        { }
        void Do(XkUndoManager&) override { m_Object.DeleteLater(); }

    private:
        XkNamedObject& m_Object;
    };
    XkTestObject* variable = m.Variable(m.root, QStringLiteral("x"));
    XkUndoManager& manager = m.model.UndoManager();
    manager.Add(XkPtr<XkUndoUnit>(new UndoingUnit(*variable)));
    manager.UndoTo(nullptr);
    EXPECT_EQ(variable->ObjectListIdx(), -1);
    EXPECT_FALSE(variable->InDeleteSet());
}

TEST_F(XkNamedObjectTest, StructureQueries)
{
    XkTestObject* sector = m.Make(K::SubmodelObject, m.globals, QStringLiteral("sector"));
    XkTestObject* x = m.Variable(sector, QStringLiteral("x"));
    EXPECT_EQ(m.root->Level(), 0);
    EXPECT_EQ(x->Level(), 3);
    EXPECT_TRUE(m.root->IsAncestorOf(*x));
    EXPECT_FALSE(x->IsAncestorOf(*x));
    EXPECT_TRUE(m.globals->GlobalDecendant());
    EXPECT_TRUE(x->GlobalDecendant());
    EXPECT_FALSE(m.root->GlobalDecendant());
    EXPECT_TRUE(sector->HasChildren());
    EXPECT_FALSE(x->HasChildren());
    EXPECT_EQ(x->ComponentPath(*m.globals).size(), 2);
    EXPECT_EQ(x->ComponentPath(*m.globals).first(), sector->Names());

    EXPECT_EQ(m.root->FindChild(QList<const XkNamedObject*>(), true), m.root);
    EXPECT_EQ(m.root->FindChild(QList<const XkNamedObject*> { m.globals, sector, x }, true), x);
    XkTestObject unitNamedX(m.model, K::UnitObject, nullptr);
    unitNamedX.SetName(m.english, QStringLiteral("x"));
    EXPECT_EQ(sector->FindChild(QList<const XkNamedObject*> { &unitNamedX }, true), nullptr);
    EXPECT_EQ(sector->FindChild(QList<const XkNamedObject*> { &unitNamedX }, false), x);
    EXPECT_THROW(x->CastToUnit(), XkSystemException);
}

TEST_F(XkNamedObjectTest, NotificationRoundsReachAnObjectOnce)
{
    XkTestObject* x = m.Variable(m.root, QStringLiteral("x"));
    ++XkNamedObject::c_CloneNotificationSeq;
    EXPECT_FALSE(x->TestAndSetNotified());
    EXPECT_TRUE(x->TestAndSetNotified());
    ++XkNamedObject::c_CloneNotificationSeq;
    EXPECT_FALSE(x->TestAndSetNotified());
}
