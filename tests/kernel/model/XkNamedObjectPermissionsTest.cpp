// The permission checks of named objects and their reason texts.
#include "XkNamedObjectTestSupport.h"
#include "kernel/model/XkNamedObjectServices.h"

#include <gtest/gtest.h>

namespace {
using K = XkNamedObject;

// A model with one consolidation: the total sums the summands.
class TotalsServices : public XkNamedObjectServices
{
public:
    bool IsTotal(const XkNamedObject& object) const override { return &object == total; }
    QList<XkNamedObject*> Summands(const XkNamedObject& object) const override
    {
        return &object == total ? summands : QList<XkNamedObject*>();
    }
    XkNamedObject* TotalOfSummand(const XkNamedObject& object) const override
    {
        return summands.contains(const_cast<XkNamedObject*>(&object)) ? total : nullptr;
    }

    XkNamedObject* total = nullptr;
    QList<XkNamedObject*> summands;
};
} // namespace

TEST(XkPermissions, LockedObjectsCanBeModifiedOnlyInDesignMode)
{
    XkTestNamedModel m;
    XkTestObject* locked
        = m.Make(K::VariableObject, m.root, QStringLiteral("Locked"), K::c_LockedForStructure | K::c_FullyLocked);
    QString reason;
    EXPECT_FALSE(locked->CanModify(&reason, true, AnalysisMode));
    EXPECT_EQ(reason, QStringLiteral("Object is locked."));
    EXPECT_TRUE(locked->CanModify(&reason, true, DesignMode));
    EXPECT_FALSE(locked->CanModify(nullptr, false, GameMode));

    XkTestObject* structure = m.Make(K::VariableObject, m.root, QStringLiteral("S"), K::c_LockedForStructure);
    EXPECT_TRUE(structure->CanModify(nullptr, true, AnalysisMode));
    EXPECT_FALSE(structure->CanModify(nullptr, false, AnalysisMode));
}

TEST(XkPermissions, ScenarioObjectsAreModifiedOnlyAsDiagramsAndLabels)
{
    XkTestNamedModel m;
    XkTestObject* variable = m.Make(K::VariableObject, m.root, QStringLiteral("V"));
    XkTestObject* diagram = m.Make(K::DiagramObject, m.root, QStringLiteral("D"));
    variable->SetFlag(K::c_ScenarioObject, true);
    diagram->SetFlag(K::c_ScenarioObject, true);
    QString reason;
    EXPECT_FALSE(variable->CanModify(&reason, false, DesignMode));
    EXPECT_EQ(reason, QStringLiteral("Object is part of scenario"));
    EXPECT_TRUE(diagram->CanModify(&reason, false, DesignMode));
    // Moving to the current parent is always allowed.
    EXPECT_TRUE(variable->CanSetParent(m.root, reason));
    EXPECT_FALSE(variable->CanSetParent(m.globals, reason));
    EXPECT_EQ(reason, QStringLiteral("Scenario objects cannot change parent."));
}

TEST(XkPermissions, DeletingAPredefinedObjectNamesIt)
{
    XkTestNamedModel m;
    m.owner.mode = DesignMode;
    XkTestObject* time = m.Make(K::VariableObject, m.globals, QStringLiteral("Time"), 0, 3);
    time->canDelete = false;
    XkTestObject* user = m.Make(K::VariableObject, m.root, QStringLiteral("Mine"));
    user->canDelete = false;
    QString reason;
    EXPECT_FALSE(time->CanDelete(reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot delete Time as it is predefined."));
    EXPECT_FALSE(user->CanDelete(reason));
    EXPECT_EQ(reason, QStringLiteral("Mine cannot be deleted."));
    user->canDelete = true;
    EXPECT_TRUE(user->CanDelete(reason));
}

TEST(XkPermissions, LockedChildrenRefuseNewChildrenOutsideDesignMode)
{
    XkTestNamedModel m;
    XkTestObject* parent = m.Make(K::SubmodelObject, m.root, QStringLiteral("P"), K::c_ChildrenLocked);
    const QString locked = QStringLiteral("Children are locked. Enter design mode to create new objects.");
    struct Row
    {
        int mode;
        bool anyKindAllowed;
        QString anyKindReason;
        bool variableAllowed;
        QString variableReason;
    };
    const Row rows[] = {
        { AnalysisMode, false, locked, false, locked },
        { GameMode, false, locked, false, QStringLiteral("Cannot modify model while gaming.") },
        { InteractiveAnalysisMode, false, locked, false, locked },
        { DesignMode, true, QString(), true, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        m.owner.mode = row.mode;
        QString reason;
        EXPECT_EQ(parent->CanCreateChild(reason), row.anyKindAllowed);
        EXPECT_EQ(reason, row.anyKindReason);
        reason.clear();
        EXPECT_EQ(parent->CanCreateChild(K::VariableObject, reason), row.variableAllowed);
        EXPECT_EQ(reason, row.variableReason);
    }
}

TEST(XkPermissions, MovesAreRefusedIntoDescendantsAndSelf)
{
    XkTestNamedModel m;
    m.owner.mode = DesignMode;
    XkTestObject* outer = m.Make(K::SubmodelObject, m.root, QStringLiteral("Outer"));
    XkTestObject* inner = m.Make(K::SubmodelObject, outer, QStringLiteral("Inner"));
    QString reason;
    EXPECT_FALSE(outer->CanSetParent(inner, reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot become child of descendant."));
    EXPECT_FALSE(outer->CanSetParent(outer, reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot become parent of itself."));
    EXPECT_TRUE(inner->CanSetParent(m.root, reason));
}

TEST(XkPermissions, ATotalMovesOnlyWithTheParentsOfItsSummands)
{
    XkTestNamedModel m;
    m.owner.mode = DesignMode;
    XkTestObject* north = m.Make(K::SubmodelObject, m.root, QStringLiteral("North"));
    XkTestObject* target = m.Make(K::SubmodelObject, m.root, QStringLiteral("Target"));
    XkTestObject* sales = m.Variable(north, QStringLiteral("Sales"));
    XkTestObject* total = m.Variable(m.root, QStringLiteral("Total sales"));
    TotalsServices services;
    services.total = total;
    services.summands = { sales };
    m.table.SetServices(&services);

    QSet<XkNamedObject*> alone { total };
    QString reason;
    EXPECT_FALSE(m.table.CanSetParent(alone, target, reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot move total of consolidation"));

    QSet<XkNamedObject*> withSummands { north };
    EXPECT_TRUE(m.table.CanSetParent(withSummands, target, reason));
    EXPECT_TRUE(withSummands.contains(total));
    m.table.SetServices(nullptr);
}
