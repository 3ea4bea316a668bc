// Variables: construction and the predefined table, the answers to the
// named-object queries, reading the value from other threads, the record of
// stored values, work after a refresh, and what a read of the variable
// records on the node that reads it.
#include "kernel/variables/XkNamedVariable.h"

#include "foundation/XkUndo.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"

#include <QMutexLocker>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {
using VariableTestNode = XkFunction::Parameter::RParameter;

XkValue NamedVariableTestScalar(double x)
{
    XkValue value = XkRealType::NativeBase()->CreateValue();
    value.MakeUnshared();
    *value = XkReal(x);
    return value;
}

// Records its runs in a shared log; the first run may register a follower.
class NamedVariableTestUnit : public XkUndoUnit
{
public:
    NamedVariableTestUnit(std::vector<int>& log, int id, XkNamedVariable* registerOn = nullptr)
        : m_Log(log)
        , m_Id(id)
        , m_RegisterOn(registerOn)
    { }
    void Do(XkUndoManager&) override
    {
        m_Log.push_back(m_Id);
        if (m_RegisterOn)
            m_RegisterOn->RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedVariableTestUnit(m_Log, m_Id * 10)));
    }

private:
    std::vector<int>& m_Log;
    int m_Id;
    XkNamedVariable* m_RegisterOn;
};
// A listener that uses its source as an inflow of a level.
class NamedVariableTestFlowUser : public XkNamedObjectSink
{
public:
    NamedVariableTestFlowUser(XkNamedObject& source, XkNamedVariable& level)
        : XkNamedObjectSink(source)
        , m_Level(level)
    { }
    void OnSourceDestroyed() override { LeaveSource(); }
    bool UsesSourceAsFlow() const override { return true; }
    void GetLevels(QSet<XkNamedVariable*>& inflowTo, QSet<XkNamedVariable*>&) const override
    {
        inflowTo.insert(&m_Level);
    }
    void OnTreatAsFlowChanged() override { ++changes; }
    int changes = 0;

private:
    XkNamedVariable& m_Level;
};
} // namespace

TEST(XkNamedVariable, PredefinedIdsDecideFlagTableSlotAndPermissions)
{
    struct Row
    {
        int id;
        bool builtInValue;
        bool canSetText;
        bool mapsStepToHorizon;
    };
    const Row rows[] = {
        { -1, false, true, false },
        { 0, true, false, false },
        { 11, true, false, false },
        { 12, false, false, false },
        { 15, true, false, false },
        { 17, false, true, false },
        { 18, false, true, false },
        { 19, false, true, true },
        { 39, true, false, false },
        { 40, false, true, false },
    };
    XkModel model;
    XkSymbolTable& table = model.SymbolTable();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        {
            XkNamedVariable variable(model, nullptr, 0, row.id);
            EXPECT_EQ(variable.TestFlag(XkNamedVariable::c_BuiltInValue), row.builtInValue);
            EXPECT_EQ(variable.RawCanSetDefinitionText(), row.canSetText);
            EXPECT_EQ(variable.RawCanDelete(), row.id < 0);
            EXPECT_EQ(variable.MapTimeStepToStepHorizon(), row.mapsStepToHorizon);
            EXPECT_NE(variable.ElementId(), 0u);
            for (int id = 0; id < XkSymbolTable::c_PredefinedVariables; ++id)
                EXPECT_EQ(table.PredefinedVariable(id) == &variable, id == row.id) << "slot " << id;
        }
        // A destroyed variable leaves no slot naming it.
        if (row.id >= 0) {
            EXPECT_EQ(table.PredefinedVariable(row.id), nullptr);
        }
    }
}

// The model outlives a variable destroyed with error records: nothing of the
// model may keep naming it.
TEST(XkNamedVariable, ADestroyedVariableLeavesNoErrorRecords)
{
    XkModel model;
    const XkNamedObject* gone = nullptr;
    {
        XkNamedVariable variable(model, nullptr);
        variable.VariableDefinition().AddRuntimeWarningErrorInfo(QStringLiteral("warning"), 1);
        ASSERT_NE(model.ErrorInfo().Find(&variable), nullptr);
        gone = &variable;
    }
    EXPECT_EQ(model.ErrorInfo().Find(gone), nullptr);
    EXPECT_FALSE(model.ErrorInfo().CheckedList().contains(gone));
}

TEST(XkNamedVariable, AnswersTheNamedObjectQueries)
{
    XkModel model;
    XkNamedVariable variable(model, nullptr);
    EXPECT_EQ(variable.ObjectType(), XkNamedObject::VariableObject);
    EXPECT_EQ(&variable.CastToVariable(), &variable);
    EXPECT_EQ(&variable.NamedSelf(), &variable);
    EXPECT_TRUE(variable.Explicit());
    EXPECT_TRUE(variable.CanBecomeParent());
    EXPECT_TRUE(variable.HasDefinitionText());
    EXPECT_TRUE(variable.PotentialDefinitionSource());
    QString reason = QStringLiteral("untouched");
    EXPECT_TRUE(variable.DerivedCanSetParent(reason));
    EXPECT_EQ(reason, QStringLiteral("untouched"));
    EXPECT_EQ(variable.TypeName(), QStringLiteral("variable"));
    EXPECT_EQ(XkNamedVariable::TypeNameVariable(), QStringLiteral("variable"));
    EXPECT_EQ(variable.EquationTypeName(), QStringLiteral("var"));
    EXPECT_EQ(variable.NameTemplate(), QStringLiteral("variable %1"));
    EXPECT_EQ(variable.Tag(), QStringLiteral("variable"));
    EXPECT_EQ(variable.Consolidate(), 0);
    variable.RawSetConsolidate(2);
    EXPECT_EQ(variable.Consolidate(), 2);
}

TEST(XkNamedVariable, TheCurrentStepValueIsTheCurrentOneWhilePresent)
{
    XkModel model;
    XkNamedVariable variable(model, nullptr);
    EXPECT_FALSE(variable.WelldefinedStructure());
    EXPECT_TRUE(variable.ValueEx().IsNull());
    const XkValue first = NamedVariableTestScalar(1);
    const XkValue second = NamedVariableTestScalar(2);
    variable.SetValue(first);
    EXPECT_TRUE(variable.WelldefinedStructure());
    EXPECT_EQ(variable.CurrentValue().Get(), first.Get());
    EXPECT_EQ(variable.VariableDefinition().Value().Get(), first.Get());
    variable.SetSecondValue(second);
    EXPECT_EQ(variable.CurrentValue().Get(), second.Get());
    EXPECT_EQ(variable.ValueEx().Get(), second.Get());
    EXPECT_EQ(variable.FirstValue().Get(), first.Get());
    EXPECT_EQ(variable.Dimensions().Count(), 0);
}

// The handle ValueEx gives keeps the value alive after the variable lets
// go of it, and readers on other threads never see a value being freed.
TEST(XkNamedVariable, ValueExHandsOutACountedHandle)
{
    XkModel model;
    XkNamedVariable variable(model, nullptr);
    variable.SetValue(NamedVariableTestScalar(1));
    const XkValue held = variable.ValueEx();
    const XkValue::RValue* rep = held.Get();
    variable.SetValue(NamedVariableTestScalar(2));
    EXPECT_EQ(held.Get(), rep);
    EXPECT_EQ(held->RefCount(), 1);

    constexpr int rounds = 2000;
    std::atomic<bool> stop { false };
    std::atomic<int> nullReads { 0 };
    std::thread reader([&] {
        while (!stop.load()) {
            const XkValue value = variable.ValueEx();
            if (value.IsNull() || value->Count() != 1)
                nullReads.fetch_add(1);
        }
    });
    for (int i = 0; i < rounds; ++i) {
        QMutexLocker lock(&model.Mutex());
        variable.SetValue(NamedVariableTestScalar(i));
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(nullReads.load(), 0);
}

TEST(XkNamedVariable, ArchiveRecordRules)
{
    using Facts = XkNamedVariable::ArchiveFacts;
    const auto dynamic = [](int elements, qint64 product) {
        Facts facts;
        facts.hasValue = true;
        facts.elementCount = elements;
        facts.runCountProduct = product;
        facts.propertyBits = 0x1;
        return facts;
    };
    struct Row
    {
        const char* name;
        Facts facts;
        bool createdByDefault;
        bool worthFreeing;
    };
    Facts noValue = dynamic(500, 1);
    noValue.hasValue = false;
    Facts staticValue = dynamic(500, 1);
    staticValue.propertyBits = 0x100; // outside the dynamic bits
    Facts history = dynamic(500, 1);
    history.explicitHistory = true;
    Facts inScenarios = dynamic(500, 1);
    inScenarios.roleInScenarios = true;
    Facts predefined = dynamic(500, 1);
    predefined.userVariable = false;
    Facts stock = dynamic(500, 1);
    stock.stockOrFlows = true;
    Facts everything = dynamic(500, 1);
    everything.archiveEverything = true;
    const Row rows[] = {
        { "101 dynamic elements, product 100", dynamic(101, 100), false, true },
        { "100 dynamic elements, product 200", dynamic(100, 200), true, false },
        { "100 dynamic elements, product 50", dynamic(100, 50), true, true },
        { "101 dynamic elements, product 200", dynamic(101, 200), true, true },
        { "no value", noValue, false, false },
        { "a value that never changes", staticValue, true, false },
        { "explicit history", history, true, false },
        { "a role in scenarios", inScenarios, true, true },
        { "a predefined variable", predefined, true, true },
        { "a stock", stock, true, true },
        { "archiving everything", everything, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(XkNamedVariable::CreatesArchiveByDefault(row.facts), row.createdByDefault);
        EXPECT_EQ(XkNamedVariable::WorthFreeingArchive(row.facts), row.worthFreeing);
    }
}

TEST(XkNamedVariable, TheRecordFollowsTheRulesOnTheVariable)
{
    XkModel model;
    XkNamedVariable variable(model, nullptr);
    variable.DefaultCreateArchiveVariable(variable.CurrentArchiveFacts(1, false));
    EXPECT_EQ(variable.ArchiveVariable(), nullptr) << "no value, no record";

    variable.SetValue(NamedVariableTestScalar(1));
    variable.VariableDefinition().SetPropertyBits(0x1);
    variable.DefaultCreateArchiveVariable(variable.CurrentArchiveFacts(200, false));
    ASSERT_NE(variable.ArchiveVariable(), nullptr);
    EXPECT_EQ(variable.ArchiveVariable()->Variable(), &variable);

    // One element over a product of one is not worth keeping, but a reader
    // holding the record keeps it.
    const XkNamedVariable::ArchiveFacts facts = variable.CurrentArchiveFacts(0, false);
    {
        const XkPtr<XkArchiveVariable> heldByTable(variable.ArchiveVariable());
        EXPECT_FALSE(variable.TryFreeArchiveVariable(facts));
        EXPECT_EQ(variable.ArchiveVariable(), heldByTable.Get());
    }
    EXPECT_FALSE(variable.TryFreeArchiveVariable(variable.CurrentArchiveFacts(200, false)));
    EXPECT_TRUE(variable.TryFreeArchiveVariable(facts));
    EXPECT_EQ(variable.ArchiveVariable(), nullptr);
}

TEST(XkNamedVariable, TheNextArchivedVariableFollowsInTheModelsList)
{
    XkModel model;
    std::vector<std::unique_ptr<XkNamedVariable>> variables;
    for (int i = 0; i < 4; ++i)
        variables.push_back(std::make_unique<XkNamedVariable>(model, nullptr));
    // The list's order is the symbol table's: walk it from its head.
    std::vector<XkNamedVariable*> order;
    for (XkNamedObject* object = model.SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
         object = object->NextOfKind())
        order.push_back(&object->CastToVariable());
    ASSERT_EQ(order.size(), 4u);
    order[2]->AcquireArchiveVariable();
    EXPECT_EQ(order[0]->NextArchivedPtr(), order[2]);
    EXPECT_EQ(order[1]->NextArchivedPtr(), order[2]);
    EXPECT_EQ(order[2]->NextArchivedPtr(), nullptr);
    EXPECT_EQ(order[3]->NextArchivedPtr(), nullptr);
}

TEST(XkNamedVariable, WorkAfterARefreshRunsOnceInOrder)
{
    XkModel model;
    XkNamedVariable variable(model, nullptr);
    std::vector<int> log;
    variable.RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedVariableTestUnit(log, 1, &variable)));
    variable.RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedVariableTestUnit(log, 2)));
    variable.DoWhenRefreshed();
    EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
    // What a unit registered while running waits for the next refresh.
    EXPECT_EQ(variable.DoWhenRefreshedCount(), 1);
    variable.DoWhenRefreshed();
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 10 }));
    EXPECT_EQ(variable.DoWhenRefreshedCount(), 0);
}

TEST(XkNamedVariable, AFlowPassedOnByAParameterContinuesIntoItsLevels)
{
    XkModel model;
    XkNamedVariable level(model, nullptr);
    XkNamedVariable flow(model, nullptr);
    flow.SetComponentParameter(OutputComponentParameter, 0);
    QSet<XkNamedVariable*> levels;
    flow.DetermineTreatAsFlow();
    EXPECT_FALSE(flow.TestFlag(XkNamedObject::c_TreatAsFlow));
    EXPECT_FALSE(XkNamedVariable::IsPotentialContinuationFlow(flow, false, true, levels));
    {
        NamedVariableTestFlowUser user(flow, level);
        flow.DetermineTreatAsFlow();
        flow.DetermineTreatAsFlow();
        EXPECT_TRUE(flow.TestFlag(XkNamedObject::c_TreatAsFlow));
        EXPECT_EQ(user.changes, 1) << "listeners hear only of a change";
        EXPECT_TRUE(XkNamedVariable::IsPotentialContinuationFlow(flow, false, true, levels));
        EXPECT_EQ(levels, (QSet<XkNamedVariable*> { &level }));
        levels.clear();
        EXPECT_FALSE(XkNamedVariable::IsPotentialContinuationFlow(flow, false, false, levels))
            << "it flows out of no level";
        EXPECT_FALSE(XkNamedVariable::IsPotentialContinuationFlow(flow, true, true, levels))
            << "an output parameter does not continue on the outflow side";
    }
    flow.DetermineTreatAsFlow();
    EXPECT_FALSE(flow.TestFlag(XkNamedObject::c_TreatAsFlow));
    // The definition's "flow" keyword alone makes it a flow.
    flow.VariableDefinition().SetFlag(XkDefinition::FlowProlog, true);
    flow.DetermineTreatAsFlow();
    EXPECT_TRUE(flow.TestFlag(XkNamedObject::c_TreatAsFlow));
}

TEST(XkNamedVariable, AReadRecordsWhatTheValueDependsOn)
{
    using Node = VariableTestNode;
    struct Row
    {
        const char* name;
        int predefinedId;
        bool flows;
        bool continuous;
        uint32_t own;
        uint32_t expected;
    };
    const Row rows[] = {
        { "an ordinary variable", -1, false, false, 0, Node::ReadsModelData },
        { "pi", 11, false, false, 0, 0 },
        { "time", 15, false, false, 0, Node::ReadsModelData },
        { "a stock", -1, true, false, 0, Node::ReadsModelData | Node::ReadsLevel },
        { "a continuous stock", -1, true, true, 0,
            Node::ReadsModelData | Node::ReadsLevel | Node::ReadsContinuousLevel },
        { "own bits but FreshValue", 9, false, false, Node::Stochastic | Node::FreshValue, Node::Stochastic },
    };
    XkModel model;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedVariable variable(model, nullptr, 0, row.predefinedId);
        variable.SetFlows(row.flows, row.continuous);
        variable.VariableDefinition().SetPropertyBits(row.own);
        Node node { XkSourceLocation() };
        node.PropertyBits = 0;
        variable.VariableDefinition().RegisterValueSources(node);
        EXPECT_EQ(node.PropertyBits, row.expected);
    }
}
