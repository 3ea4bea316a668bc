// One editing operation of a variable's data as one change of the variable:
// the change monitors, their enclosing commands and the parent of a data
// swap across variables.
#include "kernel/variables/XkChangeMonitor.h"

#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkVariableCommands.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts what the listeners of a variable hear.
class ChangeMonitorTestListener : public XkNamedObjectSink
{
public:
    using XkNamedObjectSink::XkNamedObjectSink;
    void OnSourceDestroyed() override { }
    void OnDefinitionChanged() override { ++definitionChanged; }
    void OnDefinitionTextChanged(bool) override { ++textChanged; }
    int definitionChanged = 0;
    int textChanged = 0;
};

// A dependant of a variable that counts its recomputations with new values.
class ChangeMonitorTestReader : public XkDefinition
{
public:
    using XkDefinition::XkDefinition;
    void Refresh() override
    {
        if (TestFlag(SourceValueChanged))
            ++recomputed;
    }
    int recomputed = 0;
};

// Data variables x, y and z holding the reals 1 ... 4 each, and scenarios
// that log their notices.
class XkChangeMonitorTest : public ::testing::Test
{
protected:
    XkChangeMonitorTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        XkVariableTestRealType(*root, t.English());
        auto seam = std::make_unique<XkVariableTestScenarios>();
        scenarios = seam.get();
        t.model->Seams().Archive = std::move(seam);
        for (const char* name : { "x", "y", "z" }) {
            auto* variable = new XkNamedVariable(*t.model, root);
            variable->SetName(t.English(), QString::fromLatin1(name));
            XkVariableTestDistribute(*variable, QStringLiteral("0"), t.English());
            SetValues(*variable, { 1, 2, 3, 4 });
            variable->SetFlag(XkNamedObject::c_DataVariable, true);
            variables.push_back(variable);
        }
        x = variables.front();
    }
    ~XkChangeMonitorTest() override
    {
        for (XkNamedVariable* variable : variables) {
            variable->SetFlag(XkNamedObject::c_DataVariable, false);
            XkVariableTestDistribute(*variable, QStringLiteral("0"), t.English());
        }
        t.model->ErrorInfo().Clear();
        t.model->DeleteUnusedUnknownObjects();
    }

    XkUndoManager& Manager() { return t.model->UndoManager(); }

    static void SetValues(XkNamedVariable& variable, std::initializer_list<double> numbers)
    {
        XkDimensions dims(
            QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, int(numbers.size())), false) });
        XkValue value = XkRealType::NativeBase()->CreateValue(dims);
        unsigned int i = 0;
        for (double number : numbers)
            value->AssignElement(i++, XkReal(number));
        variable.SetValue(value);
    }

    static QString Values(const XkNamedVariable& variable)
    {
        QStringList texts;
        const XkValue& value = variable.FirstValue();
        for (int i = 0; i < value->CompactElementCount(); ++i)
            texts.append(QString::number(double(value->ValueElement(unsigned(i))->Real())));
        return texts.join(QLatin1Char(' '));
    }

    static XkValueElement Real(double number)
    {
        const XkReal real(number);
        return XkRealType::NativeBase()->CreateValueElement(&real);
    }

    qsizetype History() { return Manager().UndoList().size(); }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkVariableTestScenarios* scenarios = nullptr;
    std::vector<XkNamedVariable*> variables;
    XkNamedVariable* x = nullptr;
};

} // namespace

TEST_F(XkChangeMonitorTest, MonitorThatNeverAcquiresItsCommandRecordsNothingAndSettlesTheParts)
{
    const qsizetype before = History();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Look")));
        XkNamedVariable::ChangeMonitor monitor(*x);
        EXPECT_TRUE(x->VariableDefinition().ElementPart().IsDirty()) << "dirty while the monitor lives";
        EXPECT_EQ(monitor.Command(), nullptr);
    }
    EXPECT_EQ(History(), before);
    EXPECT_FALSE(x->VariableDefinition().ElementPart().IsDirty());
    EXPECT_FALSE(x->VariableDefinition().IsDirty());
    EXPECT_TRUE(scenarios->log.isEmpty()) << "no command, no definition change told";
    EXPECT_EQ(XkDefinition::c_ChangeMonitorActive, 0);
}

TEST_F(XkChangeMonitorTest, MonitoredEditIsOneUndoableChangeThatReplaysWithoutNotices)
{
    ChangeMonitorTestListener listener(*x);
    const qsizetype before = History();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Paste")));
        XkNamedVariable::ChangeMonitor monitor(*x);
        XkNamedVariable::ChangeMonitor::EncloseChangeCommand& command = monitor.AcquireCommand();
        EXPECT_EQ(&monitor.AcquireCommand(), &command) << "acquired once";
        EXPECT_EQ(XkDefinition::c_ChangeMonitorActive, 1);
        const int dirty = x->VariableDefinition().ElementPart().DirtyCount();
        command.ElementChange();
        command.ElementChange();
        EXPECT_EQ(x->VariableDefinition().ElementPart().DirtyCount(), dirty + 1) << "the second call does nothing";
        transaction.Execute(XkNamedVariable::SetDataElementCommand(*x, 1, Real(20), false));
        transaction.Execute(XkNamedVariable::SetDataElementCommand(*x, 3, Real(40), false));
    }
    EXPECT_EQ(Values(*x), QStringLiteral("1 20 3 40"));
    EXPECT_EQ(History(), before + 1) << "one entry for the whole edit";
    EXPECT_EQ(scenarios->log, QStringList({ QStringLiteral("begin x"), QStringLiteral("end x") }));
    EXPECT_EQ(listener.definitionChanged, 1);
    EXPECT_EQ(XkDefinition::c_ChangeMonitorActive, 0);
    EXPECT_FALSE(x->VariableDefinition().ElementPart().IsDirty());

    Undo();
    EXPECT_EQ(Values(*x), QStringLiteral("1 2 3 4"));
    Redo();
    EXPECT_EQ(Values(*x), QStringLiteral("1 20 3 40"));
    EXPECT_EQ(scenarios->log.size(), 2) << "replays begin no definition change";
    EXPECT_EQ(listener.definitionChanged, 3);
    EXPECT_EQ(XkDefinition::c_ChangeMonitorActive, 0);
    EXPECT_FALSE(x->VariableDefinition().ElementPart().IsDirty());
}

TEST_F(XkChangeMonitorTest, DataValueMonitorRecomputesDependantsAndEndsOnlyWhatItBegan)
{
    ChangeMonitorTestListener listener(*x);
    ChangeMonitorTestReader reader(*x);
    reader.AddSource(x->VariableDefinition());
    scenarios->answer = false;
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Type")));
        XkNamedVariable::DataValueChangeMonitor monitor(*x);
        transaction.Execute(XkNamedVariable::SetDataElementCommand(*x, 0, Real(10), false));
    }
    EXPECT_EQ(Values(*x), QStringLiteral("10 2 3 4"));
    EXPECT_EQ(reader.recomputed, 1);
    EXPECT_EQ(listener.textChanged, 1);
    EXPECT_EQ(scenarios->log, QStringList({ QStringLiteral("begin x") })) << "no scenario asked for the end";

    Undo();
    EXPECT_EQ(Values(*x), QStringLiteral("1 2 3 4"));
    EXPECT_EQ(reader.recomputed, 2) << "undo recomputes the dependants too";
    EXPECT_EQ(scenarios->log.size(), 1);
    reader.RemoveSource(x->VariableDefinition());
}

TEST_F(XkChangeMonitorTest, SwapAcrossThreeVariablesIsOneChangeAndItsReplayEndsNothing)
{
    std::vector<ChangeMonitorTestListener*> listeners;
    for (XkNamedVariable* variable : variables)
        listeners.push_back(new ChangeMonitorTestListener(*variable));
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Swap")));
        XkPtr<XkNamedVariable::SwapDataParentCommand> swap(new XkNamedVariable::SwapDataParentCommand);
        Manager().Open(*swap);
        swap->DoBeforeChildren(Manager());
        for (XkNamedVariable* variable : variables) {
            swap->Register(*variable);
            EXPECT_TRUE(variable->VariableDefinition().IsDirty()) << "marked changing";
            transaction.Execute(XkSwapValuesCommand(*variable, 0, 1, 3, 0, 1));
        }
        EXPECT_EQ(swap->BeganFlags(), std::vector<bool>({ true, true, true }));
        swap->DoAfterChildren(Manager());
        Manager().Close(*swap, true);
    }
    for (XkNamedVariable* variable : variables) {
        EXPECT_EQ(Values(*variable), QStringLiteral("2 3 1 4"));
        EXPECT_FALSE(variable->VariableDefinition().IsDirty());
        EXPECT_FALSE(variable->VariableDefinition().ElementPart().IsDirty());
    }
    EXPECT_EQ(scenarios->log,
        QStringList({ QStringLiteral("begin x"), QStringLiteral("begin y"), QStringLiteral("begin z"),
            QStringLiteral("end z"), QStringLiteral("end y"), QStringLiteral("end x") }))
        << "ended last to first";

    Undo();
    for (XkNamedVariable* variable : variables) {
        EXPECT_EQ(Values(*variable), QStringLiteral("1 2 3 4"));
        EXPECT_FALSE(variable->VariableDefinition().IsDirty());
        EXPECT_FALSE(variable->VariableDefinition().ElementPart().IsDirty());
    }
    EXPECT_EQ(scenarios->log.size(), 6) << "the replay ends no definition change";
    for (ChangeMonitorTestListener* listener : listeners) {
        EXPECT_EQ(listener->textChanged, 2);
        delete listener;
    }
}

TEST_F(XkChangeMonitorTest, AnEndedDragEditClearsTheUndoAddedMarksAndNothingElse)
{
    XkNamedVariable& variable = *variables[1];
    XkVariableTestDistribute(variable, QStringLiteral("{1, 2, 3}"), t.English());
    auto& elements = variable.VariableDefinition().ElementPart().Definitions();
    ASSERT_EQ(elements.size(), 3u);
    using Element = XkVariableDefinition::ElementDefinition;
    elements[0]->SetFlag(Element::c_UndoAdded, true);
    elements[2]->SetFlag(Element::c_UndoAdded | Element::c_NoNewInstructions, true);
    variable.BeginDragEdit();
    variable.EndDragEdit();
    for (const auto& element : elements)
        EXPECT_FALSE(element->TestFlag(Element::c_UndoAdded));
    EXPECT_TRUE(elements[2]->TestFlag(Element::c_NoNewInstructions));
}
