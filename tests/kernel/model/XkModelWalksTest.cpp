// The walks of the symbol table over the whole model: execution times,
// library-import marks, history ranges, archived variables, role-list
// reordering and the used marks of predefined objects.
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/units/XkUnitModelTestSupport.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr unsigned int c_ModelWalksTestNever = std::numeric_limits<unsigned int>::max();

TEST(XkModelWalks, ExecutionTimesListThePositiveOnesInOrderUntilReset)
{
    XkTestNamedModel f;
    XkTestObject* slow = f.Variable(f.root, QStringLiteral("slow"));
    XkTestObject* fast = f.Variable(f.root, QStringLiteral("fast"));
    XkTestObject* idle = f.Variable(f.root, QStringLiteral("idle"));
    slow->SetExecutionTime(900);
    fast->SetExecutionTime(20);
    idle->SetExecutionTime(0);
    f.table.SetTotalExecutionTime(1000);

    long long total = 0;
    EXPECT_EQ(f.table.GetObjectsByExecutionTime(total), QVector<XkNamedObject*>({ fast, slow }));
    EXPECT_EQ(total, 1000);

    f.table.ResetExecutionTimes();
    EXPECT_TRUE(f.table.GetObjectsByExecutionTime(total).isEmpty());
    EXPECT_EQ(total, 0);
    EXPECT_EQ(slow->ExecutionTime(), 0);
}

TEST(XkModelWalks, LibraryImportMarkLeavesObjectsOfEveryKind)
{
    XkTestNamedModel f;
    QList<XkNamedObject*> marked { f.root, f.globals };
    for (int kind : { XkNamedObject::VariableObject, XkNamedObject::UnitObject, XkNamedObject::LabelObject,
             XkNamedObject::DiagramObject, XkNamedObject::FunctionObject })
        marked.append(f.Make(kind, f.root, QString(), XkNamedObject::c_LibraryImport));
    for (XkNamedObject* object : marked)
        object->SetFlag(XkNamedObject::c_LibraryImport | XkNamedObject::c_ForeignImport, true);

    f.table.ClearLibraryImportForAllObjects();
    for (const XkNamedObject* object : marked) {
        EXPECT_FALSE(object->TestFlag(XkNamedObject::c_LibraryImport)) << object->ObjectType();
        EXPECT_TRUE(object->TestFlag(XkNamedObject::c_ForeignImport));
    }
}

TEST(XkModelWalks, HistoryRangesCoverUserObjectsAndScriptFunctions)
{
    XkTestNamedModel f;
    XkUndoManager& manager = f.owner.UndoManager();
    unsigned int r[6] = {};
    const auto ranges = [&] {
        f.model.GetObjectHistoryRanges(r[0], r[1], r[2], r[3], r[4], r[5]);
        return std::vector<unsigned int>(std::begin(r), std::end(r));
    };
    const auto stamp = [&](XkNamedObject& object, unsigned int created, unsigned int modified, unsigned int reviewed) {
        object.SetCreationTime(manager, created);
        object.SetModificationTime(manager, modified);
        object.SetReviewedTime(manager, reviewed);
    };

    // Predefined objects and objects of kinds not consulted do not count.
    stamp(*f.root, 5, 5, 5);
    stamp(*f.Make(XkNamedObject::FunctionObject, f.globals, QStringLiteral("sqrt"), 0, 40), 6, 6, 6);
    stamp(*f.Make(XkNamedObject::LabelObject, f.root, QStringLiteral("note")), 7, 7, 7);
    const std::vector<unsigned int> none { c_ModelWalksTestNever, 0, c_ModelWalksTestNever, 0, c_ModelWalksTestNever,
        0 };
    EXPECT_EQ(ranges(), none);

    stamp(*f.Variable(f.root, QStringLiteral("v")), 100, 300, 0);
    stamp(*f.Make(XkNamedObject::UnitObject, f.root, QStringLiteral("widget")), 200, 250, 50);
    EXPECT_EQ(ranges(), std::vector<unsigned int>({ 100, 200, 250, 300, 50, 50 }));

    // A script function is made by a user.
    stamp(*f.Make(XkNamedObject::FunctionObject, f.globals, QStringLiteral("mine"), 0, -2), 10, 400, 60);
    EXPECT_EQ(ranges(), std::vector<unsigned int>({ 10, 200, 250, 400, 50, 60 }));
}

TEST(XkModelWalks, RoleListReorderingReachesDiagrams)
{
    XkTestNamedModel f;
    auto* page = new XkNamedDiagram(f.model, f.root, 0);
    page->DiagramDefinition().RawSetRoleAccess(0x1);
    // Role 0 moved to position 1; position 0 holds a new role.
    f.table.OnRoleListReordered({ -1, 0 });
    EXPECT_EQ(page->DiagramDefinition().RoleAccess(), 0x2u);
    delete page;
}

// A listener that counts as a table or chart showing its source.
class ModelWalksVisualization : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { LeaveSource(); }
    unsigned int VisualizationCount() const override { return 1; }
};

// The model with its predefined objects, and variables of its own.
class XkModelWalksPredefinedTest : public XkUnitModelTest
{
protected:
    XkModelWalksPredefinedTest() { Complete(); }

    XkNamedVariable* NewVariable(const QString& name)
    {
        auto* variable = new XkNamedVariable(*model, Table().ModelSubmodel());
        variable->SetName(English(), name);
        return variable;
    }
    bool Used(const XkNamedObject* object) const
    {
        return object && object->TestFlag(XkNamedObject::c_UsedByUserDefinition);
    }
};

TEST_F(XkModelWalksPredefinedTest, FirstArchivedVariableIsTheNewestWithArchive)
{
    XkNamedVariable* older = NewVariable(QStringLiteral("older"));
    XkNamedVariable* plain = NewVariable(QStringLiteral("plain"));
    ASSERT_EQ(plain->ArchiveVariable(), nullptr);
    XkNamedObject* before = Table().FirstArchivedVariablePtr();
    EXPECT_TRUE(before != older && before != plain) << qPrintable(before->Name());
    older->AcquireArchiveVariable();
    EXPECT_EQ(Table().FirstArchivedVariablePtr(), older);
    plain->AcquireArchiveVariable();
    EXPECT_EQ(Table().FirstArchivedVariablePtr(), plain);
}

TEST_F(XkModelWalksPredefinedTest, RoleListReorderingReachesVariables)
{
    XkNamedVariable* decision = NewVariable(QStringLiteral("decision"));
    XkNamedVariable* gone = NewVariable(QStringLiteral("gone"));
    decision->VariableDefinition().SetDecisionMaker(0);
    gone->VariableDefinition().SetDecisionMaker(1);
    // The roles swap places and role 1 leaves.
    Table().OnRoleListReordered({ -1, 0 });
    EXPECT_EQ(decision->VariableDefinition().DecisionMaker(), 1);
    EXPECT_EQ(gone->VariableDefinition().DecisionMaker(), -1);
}

TEST_F(XkModelWalksPredefinedTest, UsedMarksGoToShownBaseAndScenarioReferencedObjects)
{
    XkSymbolTable& table = Table();
    for (int kind : { XkNamedObject::UnitObject, XkNamedObject::VariableObject }) {
        for (XkNamedObject* object = table.FirstOfKind(kind); object; object = object->NextOfKind())
            object->SetFlag(XkNamedObject::c_UsedByUserDefinition, false);
    }
    // A shown unit; a scenario copy holding a logical value.
    XkNamedObject* gram = nullptr;
    for (int id = 0; id < XkSymbolTable::c_PredefinedUnits && !gram; ++id) {
        XkNamedObject* unit = table.PredefinedUnit(id);
        if (unit && unit->CastToUnit().UnitId() >= 0)
            gram = unit;
    }
    ASSERT_NE(gram, nullptr);
    ModelWalksVisualization shown(*gram);
    XkNamedVariable* copy = NewVariable(QStringLiteral("copy"));
    copy->SetFlag(XkNamedObject::c_ScenarioObject, true);
    copy->SetSecondValue(XkValue(new XkScalarValue<XkLogical>(*XkLogicalType::NativeBase(), XkLogical::True)));

    table.ColorUsedPredefinedObjects();
    // The store resets the visit chain after writing.
    XkNamedObject::UnwindVisits();
    EXPECT_TRUE(Used(gram));
    EXPECT_TRUE(Used(table.PredefinedVariable(9)));
    EXPECT_TRUE(Used(table.PredefinedVariable(10)));
    // The error constants are left alone: no copy holds an error value.
    EXPECT_FALSE(Used(table.PredefinedVariable(0)));
    // Base units always count.
    XkNamedObject* metre = table.PredefinedUnit(XkNamedUnit::MetreId);
    ASSERT_NE(metre, nullptr);
    EXPECT_LT(metre->CastToUnit().UnitId(), 0);
    EXPECT_TRUE(Used(metre));
    copy->SetFlag(XkNamedObject::c_ScenarioObject, false);
}

} // namespace
