// Rolling the forecast: the horizon answers of the variables layer, a
// variable over the horizon with a literal start rolled with and without
// clearing the data before the new start, a dimension without a type that
// stays while the others roll, a roll that fails half-way (rolled back,
// shown to the user, every begun notice ended), and scenario copies whose
// data roll once or, when they cannot, stay as they were.
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// Counts the scenarios' begin and end notices of definition changes; every
// begin asks for an end.
class RollForecastNoticeCounter : public XkModelArchiveSeam
{
public:
    bool OnBeginSetDefinition(XkNamedObject&) override
    {
        ++begun;
        return true;
    }
    void OnEndSetDefinition(XkNamedObject&, XkTypeClientNotification*) override { ++ended; }
    void SetMustUpdate(XkUndoManager&, XkNamedObject& scenario) override { marked.append(&scenario); }
    int begun = 0;
    int ended = 0;
    QList<XkNamedObject*> marked;
};

// A yearly horizon 2000 to 2010 with "start time", "stop time" and "start
// future" (2000, 2010, 2005) and the horizon answers of the variables layer;
// edits are recorded.
class XkRollForecastTest : public ::testing::Test
{
protected:
    XkRollForecastTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        horizon = new XkNamedType(*t.Globals(), 0, XkNamedType::HorizonId);
        horizon->SetName(t.English(), QStringLiteral("horizon"));
        horizon->TypeDefinition().SetType(XkIntegerType::Create(2000, 1, 11));
        for (const auto& [id, name, value] : { std::tuple { 12, "start time", 2000 },
                 std::tuple { 13, "stop time", 2010 }, std::tuple { 18, "start future", 2005 } }) {
            auto* variable = new XkNamedVariable(*t.model, root, 0, id);
            variable->SetName(t.English(), QString::fromUtf8(name));
            variable->SetValue(XkTestInteger(value));
            timeVariables.append(variable);
        }
        auto counter = std::make_unique<RollForecastNoticeCounter>();
        notices = counter.get();
        t.model->Seams().Archive = std::move(counter);
        t.model->UndoManager().Enable(true);
    }
    ~XkRollForecastTest() override
    {
        t.model->UndoManager().Enable(false);
        for (XkNamedVariable* variable : variables) {
            for (auto& dimension : variable->VariableDefinition().DimensionPart().Definitions())
                dimension->ClearTokens();
            variable->VariableDefinition().ElementPart().Clear();
            variable->VariableDefinition().ClearTokens();
        }
        horizon->TypeDefinition().SetType(XkConstPtr<XkType>());
        t.model->ErrorInfo().Clear();
        for (XkNamedVariable* variable : variables + timeVariables)
            t.model->UnregisterFromObjectLists(*variable);
    }

    // A variable with the equation and a value whose elements are all fill.
    XkNamedVariable* Variable(const QString& name, const QString& equation, double fill = 0)
    {
        auto* variable = new XkNamedVariable(*t.model, root);
        variable->SetName(t.English(), name);
        variables.append(variable);
        {
            XkModel::LocalChange change(*t.model);
            variable->VariableDefinition().SetText(equation, t.English(), ParseInput);
        }
        // The value over the compiled dimensions, as the evaluator leaves it.
        QVector<XkDimension> dimensions;
        for (const auto& dimension : variable->VariableDefinition().DimensionPart().Definitions()) {
            if (!dimension->NotifiedType())
                return variable;
            dimensions.append(XkDimension(*dimension->NotifiedType(), false));
        }
        // Compiled code writes into the storage it was compiled against: a
        // value of the right shape is filled in place, not replaced.
        const XkValue& stored = variable->VariableDefinition().Value();
        if (!stored.IsNull() && stored->Dimensions().Count() == dimensions.size()) {
            if (stored->Type().Family() == RealFamily) {
                for (int i = 0; i < stored->CompactElementCount(); ++i)
                    stored->AssignElement(unsigned(i), XkReal(fill));
            }
            return variable;
        }
        XkValue value = XkRealType::NativeBase()->CreateValue(XkDimensions(dimensions));
        for (int i = 0; i < value->CompactElementCount(); ++i)
            value->AssignElement(unsigned(i), XkReal(fill));
        variable->SetValue(value);
        return variable;
    }
    // A parameter whose value is known as if the evaluator had computed it.
    // Its compiled code writes into the variable's own storage, so the value
    // goes there rather than replacing that storage under the code.
    XkNamedVariable* Parameter(const QString& name, int value)
    {
        XkNamedVariable* variable = Variable(name, QStringLiteral("parameter %1").arg(value));
        const XkValue& stored = variable->VariableDefinition().Value();
        if (!stored.IsNull() && stored->Type().Family() == IntegerFamily)
            stored->AssignElement(0, XkInteger(value));
        else
            variable->SetValue(XkTestInteger(value));
        return variable;
    }
    QString Written(const XkNamedVariable& variable, const XkDefinition& part)
    {
        XkTokenlist list(variable, true, false);
        part.GetTokensDeep(list);
        list.Finalize();
        return XkTokens(list)->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }
    // A scenario copy's definition as its serialised form holds it.
    QString CopyText(const XkNamedVariable& variable)
    {
        XkSerializingTokenlist list(variable);
        variable.VariableDefinition().GetTokensDeep(list);
        list.Finalize();
        return XkTokens(list)->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }
    static VD::DimensionDefinition& Dim(XkNamedVariable& variable, int i)
    {
        return *variable.VariableDefinition().DimensionPart().Definitions()[size_t(i)];
    }
    XkNamedVariable& StopTime() { return *timeVariables[1]; }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedType* horizon = nullptr;
    QList<XkNamedVariable*> timeVariables;
    QList<XkNamedVariable*> variables;
    RollForecastNoticeCounter* notices = nullptr;
};
} // namespace

TEST_F(XkRollForecastTest, TheHorizonAnswersContinueBeyondItsLastElement)
{
    XkModelHorizonSeam& seam = *t.model->Seams().Horizon;
    ASSERT_TRUE(seam.NumericalSubrange());
    EXPECT_EQ(seam.Cardinality(), 11);
    EXPECT_EQ(int(seam.Element(2)->Integer()), 2002);
    EXPECT_EQ(int(seam.Element(12)->Integer()), 2012);
    EXPECT_EQ(seam.Ordinal(XkTestInteger(2005)), 5);
    EXPECT_EQ(int(seam.StartFuture()->Integer()), 2005);
    EXPECT_EQ(seam.DefinitionText(XkTestInteger(2002)), QStringLiteral("2002"));
    EXPECT_TRUE(seam.StepIsOne());
    int first = -1;
    int current = -1;
    int last = -1;
    ASSERT_TRUE(t.model->CanRollForecast(first, current, last));
    EXPECT_EQ((QList<int> { first, current, last }), (QList<int> { 0, 5, 10 }));
}

TEST_F(XkRollForecastTest, ALiteralStartFollowsTheNewStartOnlyWhenEarlierDataAreCleared)
{
    struct Row
    {
        bool clearBefore;
        const char* entry;
        int elements;
        const char* first;
    };
    const Row rows[] = {
        // 2000 and 2001 are dropped; 2011 and 2012 are new.
        { true, "i = 2002 to 'stop time' step 1", 11, "3" },
        // 2000 and 2001 stay; 2011 and 2012 are new.
        { false, "i = 2000 to 'stop time' step 1", 13, "1" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clearBefore);
        XkNamedVariable* x = Variable(QStringLiteral("x%1").arg(int(row.clearBefore)),
            QStringLiteral("{i = 2000 to 'stop time' step 1 | 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}"));
        ASSERT_NE(Dim(*x, 0).NotifiedType().Get(), nullptr);
        ASSERT_EQ(x->VariableDefinition().ElementPart().Count(), 11);
        const qsizetype entries = t.model->UndoManager().UndoList().size();
        {
            // The model's own change would compile the entry against the
            // old stop time; the outer change lets the test look first and
            // move the stop time as the evaluator would.
            XkModel::LocalChange change(*t.model);
            t.model->RollForecast(2, 7, 12, row.clearBefore, false, false);
            EXPECT_TRUE(t.owner.warnings.isEmpty()) << qPrintable(t.owner.warnings.join(QLatin1Char('/')));
            EXPECT_EQ(Written(*x, Dim(*x, 0)), QString::fromUtf8(row.entry));
            ASSERT_EQ(x->VariableDefinition().ElementPart().Count(), row.elements);
            EXPECT_EQ(Written(*x, x->VariableDefinition().ElementPart().At(0)), QString::fromUtf8(row.first));
            StopTime().SetValue(XkTestInteger(2012));
        }
        EXPECT_EQ(t.model->UndoManager().UndoList().size(), entries + 1);
        EXPECT_EQ(notices->ended, notices->begun);
        StopTime().SetValue(XkTestInteger(2010));
        horizon->TypeDefinition().SetType(XkIntegerType::Create(2000, 1, 11));
    }
}

TEST_F(XkRollForecastTest, ARollThatCannotAnalyseADimensionIsRolledBackAndShown)
{
    // The second dimension ends at an optimisation parameter, whose
    // definition the analysis does not expand: the first dimension has
    // rolled when the second fails.
    Parameter(QStringLiteral("limit"), 2010);
    XkNamedVariable* x = Variable(QStringLiteral("x"),
        QStringLiteral(
            "{i = 2000 to 'stop time' step 1, k == 2000 to limit step 1 | 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}"));
    ASSERT_EQ(x->VariableDefinition().DimensionPart().Count(), 2);
    ASSERT_NE(Dim(*x, 1).NotifiedType().Get(), nullptr);
    const QString before = Written(*x, x->VariableDefinition());
    const qsizetype entries = t.model->UndoManager().UndoList().size();

    t.model->RollForecast(2, 7, 12, true, false, false);
    EXPECT_EQ(t.owner.warnings, QStringList { QStringLiteral("Uncepected token") });
    EXPECT_EQ(t.model->UndoManager().UndoList().size(), entries);
    EXPECT_EQ(Written(*x, x->VariableDefinition()), before);
    EXPECT_EQ(x->VariableDefinition().ElementPart().Count(), 11);
    EXPECT_GT(notices->begun, 0);
    EXPECT_EQ(notices->ended, notices->begun);
    EXPECT_FALSE(XkModel::c_RollingForecast);
    EXPECT_FALSE(XkVariableDefinition::s_RollingForecastGrowByCopying);
}

TEST_F(XkRollForecastTest, AScenarioCopysDataRollOnceAndAFailureKeepsThem)
{
    Parameter(QStringLiteral("limit"), 2010);
    auto* scenario = new XkNamedSubmodel(*t.model, root, XkNamedObject::c_ArchivedModelRoot, -1);
    scenario->SetName(t.English(), QStringLiteral("Scenario 1"));
    const auto copy = [&](const QString& name, const QString& equation) {
        auto* variable = new XkNamedVariable(*t.model, scenario);
        variable->SetName(t.English(), name);
        variable->SetFlag(XkNamedObject::c_ScenarioObject, true);
        variable->SetRoleInScenario(InputRoleInScenario);
        variables.append(variable);
        XkVariableTestDistribute(*variable, equation, t.English());
        const QVector<XkDimension> dimensions { XkDimension(*XkIntegerType::Create(2000, 1, 11)) };
        variable->SetValue(XkIntegerType::NativeBase()->CreateValue(XkDimensions(dimensions)));
        variable->AcquireArchiveVariable();
        return variable;
    };
    // "+ 0": a copy's plain numbers would be read straight into its value.
    XkNamedVariable* rolled = copy(QStringLiteral("a"),
        QStringLiteral("{i = 2000 to 'stop time' step 1 | 1, 2, 3 + 0, 4, 5, 6, 7, 8, 9, 10, 11}"));
    XkNamedVariable* kept = copy(
        QStringLiteral("b"), QStringLiteral("{i = 2000 to limit step 1 | 1 + 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}"));
    const QString keptBefore = CopyText(*kept);
    t.model->SetRollScenarios(true);
    {
        XkTransaction transaction(t.model->UndoManager(), new XkParentCommand(QStringLiteral("Roll")));
        XkModel::LocalChange change(*t.model);
        // The rolled copy is reached twice (as the scenario notice and the
        // model's walk both reach copies): it rolls once.
        for (XkNamedVariable* variable : { rolled, kept, rolled })
            variable->RollForecast(XkTestInteger(2002), XkTestInteger(2007), XkTestInteger(2012), true, false, true);
        XkModel::c_HandledTypeChange.clear();
    }
    // Rolled once: 2000 and 2001 dropped, 2011 and 2012 copies of 2010.
    EXPECT_EQ(CopyText(*rolled),
        QStringLiteral("{i = 2002 to 'stop time' step 1 | 3 + 0, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11}"));
    EXPECT_EQ(CopyText(*kept), keptBefore);
    // Every copy's scenario is marked, whether its data rolled or not.
    EXPECT_EQ(notices->marked, (QList<XkNamedObject*> { scenario, scenario }));
    EXPECT_TRUE(t.owner.warnings.isEmpty());

    t.model->UndoManager().UndoTo(nullptr);
    EXPECT_EQ(
        CopyText(*rolled), QStringLiteral("{i = 2000 to 'stop time' step 1 | 1, 2, 3 + 0, 4, 5, 6, 7, 8, 9, 10, 11}"));
}

TEST_F(XkRollForecastTest, ADimensionWithoutATypeStaysAndTheOthersRollWithEveryNoticeEnded)
{
    XkNamedVariable* x = Variable(QStringLiteral("x"),
        QStringLiteral("{k = Nowhere, i = 2000 to 'stop time' step 1 | 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}"));
    ASSERT_EQ(Dim(*x, 0).NotifiedType().Get(), nullptr);
    // The value the variable had before its second entry went wrong.
    const QVector<XkDimension> dimensions { XkDimension(*Dim(*x, 1).NotifiedType()) };
    x->SetValue(XkRealType::NativeBase()->CreateValue(XkDimensions(dimensions)));
    {
        XkModel::LocalChange change(*t.model);
        t.model->RollForecast(2, 7, 12, true, false, false);
        EXPECT_TRUE(t.owner.warnings.isEmpty()) << qPrintable(t.owner.warnings.join(QLatin1Char('/')));
        EXPECT_EQ(Written(*x, Dim(*x, 0)), QStringLiteral("k = Nowhere"));
        EXPECT_EQ(Written(*x, Dim(*x, 1)), QStringLiteral("i = 2002 to 'stop time' step 1"));
        StopTime().SetValue(XkTestInteger(2012));
    }
    EXPECT_GT(notices->begun, 0);
    EXPECT_EQ(notices->ended, notices->begun);
}
