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
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocale.h"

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

namespace {
// A model object of any kind that logs the type changes it hears.
class NamedVariableTestTypeListener : public XkTestObject
{
public:
    NamedVariableTestTypeListener(XkModel& model, int kind, QStringList& log, const char* name, quint32 flags = 0)
        : XkTestObject(model, kind, nullptr, flags)
        , m_Log(log)
        , m_Name(QString::fromUtf8(name))
    { }
    void OnTypeChanging(XkTypeClientNotification&) override { m_Log.append(m_Name); }

private:
    QStringList& m_Log;
    QString m_Name;
};

// A change of the integer type 1 to 3 that tells clients element by element.
struct NamedVariableTestTypeChange
{
    NamedVariableTestTypeChange()
        : type(XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(3)))
        , notification(newToOld, oldToNew, *type, nullptr, XkLogical::Indefinite, true)
    { }
    XkConstPtr<XkType> type;
    const QVector<int> newToOld { 0, 1 };
    const QVector<int> oldToNew { 0, 1, -1 };
    XkTypeClientNotification notification;
};
} // namespace

TEST(XkNamedVariable, ATypeChangeReachesCleanVariablesAndTheDataOfDataVariables)
{
    struct Row
    {
        const char* name;
        quint32 flags;
        bool dirty;
        bool valueTypeChanging;
        bool handled;
        bool marked;
    };
    const Row rows[] = {
        { "data variable", XkNamedObject::c_DataVariable, false, true, true, true },
        { "data variable of another type", XkNamedObject::c_DataVariable, false, false, true, false },
        { "dirty data variable", XkNamedObject::c_DataVariable, true, true, false, false },
        { "scenario copy", XkNamedObject::c_DataVariable | XkNamedObject::c_ScenarioObject, false, true, true, false },
        { "computed variable", 0, false, true, true, false },
    };
    XkModel model;
    NamedVariableTestTypeChange change;
    const XkConstPtr<XkType> other = XkRealType::NativeBase();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkModel::c_HandledTypeChange.clear();
        XkNamedVariable variable(model, nullptr, row.flags);
        XkVariableDefinition& definition = variable.VariableDefinition();
        definition.TypePart().SetValueType(row.valueTypeChanging ? change.type : other);
        if (row.dirty)
            definition.AddDirtyMark();
        variable.OnTypeChanging(change.notification);
        EXPECT_EQ(XkModel::c_HandledTypeChange.contains(&variable), row.handled);
        EXPECT_EQ(definition.TypePart().TestFlag(XkDefinition::DefinitionChanged), row.marked);
        EXPECT_EQ(definition.TestFlag(XkDefinition::DefinitionChanged), row.marked);
        if (row.dirty)
            definition.RemoveDirtyMark();
    }
    XkModel::c_HandledTypeChange.clear();
}

TEST(XkNamedVariable, TheModelTellsLiveVariablesThenScenarioCopiesThenTypes)
{
    XkModel model;
    QStringList log;
    // The symbol table's lists run newest first.
    NamedVariableTestTypeListener type(model, XkNamedObject::TypeObject, log, "type");
    NamedVariableTestTypeListener copyHandled(
        model, XkNamedObject::VariableObject, log, "copy handled", XkNamedObject::c_ScenarioObject);
    NamedVariableTestTypeListener copy(
        model, XkNamedObject::VariableObject, log, "copy", XkNamedObject::c_ScenarioObject);
    NamedVariableTestTypeListener gone(model, XkNamedObject::VariableObject, log, "gone");
    NamedVariableTestTypeListener liveHandled(model, XkNamedObject::VariableObject, log, "live handled");
    NamedVariableTestTypeListener live(model, XkNamedObject::VariableObject, log, "live");
    NamedVariableTestTypeListener goneType(model, XkNamedObject::TypeObject, log, "gone type");
    gone.SetInDeleteSetRecursive();
    goneType.SetInDeleteSetRecursive();
    NamedVariableTestTypeChange change;

    model.OnTypeChanging(change.notification);
    EXPECT_EQ(log, QStringList({ "live", "live handled", "copy", "copy handled", "type" }));

    // While a roll updates the scenarios, a copy that already handled the
    // change is not told again; a live variable is.
    log.clear();
    XkModel::c_HandledTypeChange = { &copyHandled, &liveHandled };
    const bool updating = std::exchange(XkModel::c_UpdateScenarios, true);
    model.SymbolTable().FireOnTypeChanging(change.notification);
    XkModel::c_UpdateScenarios = updating;
    XkModel::c_HandledTypeChange.clear();
    EXPECT_EQ(log, QStringList({ "live", "live handled", "copy", "type" }));
    gone.ClearInDeleteSetRecursive();
    goneType.ClearInDeleteSetRecursive();
}

namespace {
// A level, a flow into it passed on by an output parameter, and objects a
// forwarding definition may or may not name.
class XkNamedVariableFlowTest : public ::testing::Test
{
protected:
    XkNamedVariableFlowTest()
        : level(model, nullptr)
        , flow(model, nullptr)
        , other(model, nullptr)
        , flowWord(model, XkNamedObject::ReservedWordObject, nullptr, 0, 35)
        , plus(model, XkNamedObject::ReservedWordObject, nullptr, 0, 1)
        , userFunction(model, XkNamedObject::FunctionObject, nullptr, 0, -1)
        , builtInFunction(model, XkNamedObject::FunctionObject, nullptr, 0, 5)
        , user(flow, level)
    {
        flow.SetComponentParameter(OutputComponentParameter, 0);
        flow.DetermineTreatAsFlow();
    }
    ~XkNamedVariableFlowTest() override
    {
        for (auto& variable : forwarders)
            variable->VariableDefinition().ElementPart().Clear();
    }

    // A variable whose one element definition is the objects' names.
    XkNamedVariable& Forwarder(const std::vector<XkNamedObject*>& names)
    {
        forwarders.push_back(std::make_unique<XkNamedVariable>(model, nullptr));
        XkNamedVariable& variable = *forwarders.back();
        XkVariableDefinition::ElementDefinition& element = variable.VariableDefinition().ElementPart().Insert(0);
        XkTokens tokens(element);
        for (XkNamedObject* object : names)
            tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), *object, false));
        tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
        element.SetTokens(tokens);
        return variable;
    }

    XkModel model;
    XkNamedVariable level;
    XkNamedVariable flow;
    XkNamedVariable other;
    XkTestObject flowWord;
    XkTestObject plus;
    XkTestObject userFunction;
    XkTestObject builtInFunction;
    NamedVariableTestFlowUser user;
    std::vector<std::unique_ptr<XkNamedVariable>> forwarders;
};
} // namespace

TEST_F(XkNamedVariableFlowTest, ADefinitionThatOnlyNamesAFlowPassesItOn)
{
    struct Row
    {
        const char* name;
        std::vector<XkNamedObject*> names;
        bool forwards;
    };
    const Row rows[] = {
        { "the flow", { &flow }, true },
        { "flow word and user function", { &flowWord, &userFunction, &flow }, true },
        { "sum of two variables", { &flow, &plus, &other }, false },
        { "two variables", { &flow, &other }, false },
        { "built-in function", { &builtInFunction, &flow }, false },
        { "empty", {}, false },
        { "a variable that is no flow", { &other }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedVariable& forwarder = Forwarder(row.names);
        QSet<XkNamedVariable*> levels { &other };
        EXPECT_EQ(forwarder.GetIdenticalDefiningFlowPtr(true, levels), row.forwards ? &flow : nullptr);
        EXPECT_EQ(levels, row.forwards ? QSet<XkNamedVariable*> { &level } : QSet<XkNamedVariable*> {});
        EXPECT_EQ(forwarder.VariableDefinition().IsDefinedEqualTo(flow), row.forwards);
    }

    // More than one element definition, a dimension, or differing "linear"
    // marks: no longer the same flow.
    QSet<XkNamedVariable*> levels;
    XkNamedVariable& linear = Forwarder({ &flow });
    linear.VariableDefinition().SetFlag(XkDefinition::LinearProlog, true);
    EXPECT_EQ(linear.GetIdenticalDefiningFlowPtr(true, levels), nullptr);
    EXPECT_FALSE(linear.VariableDefinition().IsDefinedEqualTo(flow));
    XkNamedVariable& dimensioned = Forwarder({ &flow });
    dimensioned.VariableDefinition().DimensionPart().Insert(0);
    EXPECT_EQ(dimensioned.GetIdenticalDefiningFlowPtr(true, levels), nullptr);
    XkNamedVariable& twoElements = Forwarder({ &flow });
    twoElements.VariableDefinition().ElementPart().Insert(1);
    EXPECT_FALSE(twoElements.VariableDefinition().IsDefinedEqualTo(flow));
}

TEST_F(XkNamedVariableFlowTest, TheFlowsDefinedAsAVariableAreThoseThatContinueIt)
{
    // An input parameter defined as the flow continues it on the outflow
    // side into its own levels.
    XkNamedVariable& continuation = Forwarder({ &flow });
    continuation.SetComponentParameter(InputComponentParameter, 1);
    XkNamedVariable downstream(model, nullptr);
    NamedVariableTestFlowUser continuationUser(continuation, downstream);
    continuation.DetermineTreatAsFlow();
    // Defined as the flow but no parameter, and a sum that reads it.
    Forwarder({ &flow });
    Forwarder({ &flow, &plus, &other });

    QList<QSet<XkNamedVariable*>> sets { {} };
    const QList<XkNamedVariable*> flows = flow.GetIdenticalDefinedFlows(true, sets);
    EXPECT_EQ(flows, QList<XkNamedVariable*>({ &continuation }));
    EXPECT_EQ(sets, QList<QSet<XkNamedVariable*>>({ { &downstream } }));
    // Forget the terms before the level below goes.
    continuation.VariableDefinition().ElementPart().Clear();
}

TEST(XkNamedVariable, AClonedVariableTakesItsMarksAndHasItsEquationParsedInPlace)
{
    XkModel model;
    XkTestObject instance(model, XkNamedObject::ComponentObject, nullptr);
    const XkLocaleInfo& english = *model.SymbolTable().Locales().English();
    XkNamedVariable source(model, nullptr,
        XkNamedObject::c_LockedForStructure | XkNamedObject::c_Mutable | XkNamedObject::c_DataVariable
            | XkNamedObject::c_ComponentChild);
    source.SetName(english, QStringLiteral("sales"));
    source.SetComponentParameter(InputComponentParameter, 3);
    source.SetOptional(true);
    source.SetRoleInScenario(InputRoleInScenario);
    source.RawSetConsolidate(1);
    source.VariableDefinition().SetDecisionMaker(2);
    source.VariableDefinition().SetUnparsedText(QStringLiteral("12 * price"), english);

    std::unique_ptr<XkNamedObject> made(source.Clone(instance));
    ASSERT_NE(made, nullptr);
    XkNamedVariable& clone = made->CastToVariable();
    EXPECT_EQ(clone.Parent(), &instance);
    EXPECT_EQ(clone.PredefinedId(), -1);
    // Locks and the mutable mark go over; the data mark does not (the
    // parsed text decides), and the parent decides the component marks.
    EXPECT_EQ(clone.Flags()
            & (XkNamedObject::c_LockedForStructure | XkNamedObject::c_Mutable | XkNamedObject::c_DataVariable
                | XkNamedObject::c_ScenarioObject),
        XkNamedObject::c_LockedForStructure | XkNamedObject::c_Mutable);
    EXPECT_EQ(clone.Names(), source.Names());
    EXPECT_EQ(clone.ComponentParType(), InputComponentParameter);
    EXPECT_EQ(clone.ParameterNumber(), 3);
    EXPECT_TRUE(clone.Optional());
    EXPECT_EQ(clone.RoleInScenario(), InputRoleInScenario);
    EXPECT_EQ(clone.Consolidate(), 1);
    EXPECT_EQ(clone.VariableDefinition().DecisionMaker(), 2);
    EXPECT_EQ(clone.ObjectListIdx(), ParsingList);
    const XkTokens& tokens = clone.VariableDefinition().GetTokens();
    ASSERT_EQ(tokens.Count(), 1);
    EXPECT_EQ(tokens.At(0).Type(), XkToken::UnparsedToken);
    EXPECT_EQ(tokens.At(0).TokenText(), QStringLiteral("12 * price"));
}

TEST(XkNamedVariable, AScenarioCopyKeepsItsOwnValueOnlyForAVariableWithARole)
{
    XkModel model;
    XkTestObject scenario(model, XkNamedObject::SubmodelObject, nullptr);
    XkNamedVariable source(
        model, nullptr, XkNamedObject::c_DataVariable | XkNamedObject::c_Mutable | XkNamedObject::c_ComponentChild);
    source.VariableDefinition().SetValueObject(NamedVariableTestScalar(5));
    source.VariableDefinition().SetPropertyBits(0xFFFFF);

    std::unique_ptr<XkNamedObject> plain(source.CloneForArchive(scenario));
    XkNamedVariable& plainCopy = plain->CastToVariable();
    EXPECT_EQ(plainCopy.Flags()
            & (XkNamedObject::c_Mutable | XkNamedObject::c_DataVariable | XkNamedObject::c_ScenarioObject),
        XkNamedObject::c_Mutable | XkNamedObject::c_ScenarioObject);
    EXPECT_TRUE(plainCopy.FirstValue().IsNull()) << "no role in scenarios: no value";
    EXPECT_EQ(plainCopy.ArchiveVariable(), nullptr);
    EXPECT_EQ(source.ArchiveVariable(), nullptr);

    source.SetRoleInScenario(InputRoleInScenario);
    std::unique_ptr<XkNamedObject> made(source.CloneForArchive(scenario));
    XkNamedVariable& copy = made->CastToVariable();
    EXPECT_EQ(copy.RoleInScenario(), InputRoleInScenario);
    EXPECT_EQ(copy.CreationTime(), source.CreationTime());
    EXPECT_EQ(copy.ModificationTime(), source.ModificationTime());
    ASSERT_FALSE(copy.FirstValue().IsNull());
    EXPECT_NE(copy.FirstValue().Get(), source.FirstValue().Get()) << "the copy's elements are its own";
    EXPECT_EQ(copy.FirstValue()->Real(), XkReal(5));
    // Bits of run dimensions the scenario does not keep go: the step bits
    // without simulated steps, the sample bits without an uncertainty
    // analysis.
    EXPECT_EQ(copy.PropertyBits(), model.SimulationStepCount() > 0 ? 0x17FFu : 0x11FFu);
    EXPECT_NE(source.ArchiveVariable(), nullptr);
    EXPECT_NE(copy.ArchiveVariable(), nullptr);
}
