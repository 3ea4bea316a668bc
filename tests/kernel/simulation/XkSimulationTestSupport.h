// A model built through the kernel's start-up, run on its evaluator thread,
// with two stand-ins: an archive that records the values of the variables it
// watches at every step, and an owner that logs what the evaluator tells
// it. Tests and benchmarks read the recorded values after the run.
#pragma once

#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QMap>
#include <QMutexLocker>
#include <QStringList>
#include <QTextStream>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace XkSimulationTest {

// Stands for the value archive: per watched variable, the value stored at
// every step (the last implicit dimension), and the calls that wipe.
class StepRecorder : public XkModelArchiveSeam
{
public:
    void Watch(XkNamedObject& variable) { m_Watched.append(&variable); }
    void UpdateValues(int count, const int* counters) override
    {
        const int step = count > 0 ? counters[count - 1] : 0;
        m_LastStored = step;
        for (XkNamedObject* variable : m_Watched) {
            std::vector<XkValue>& steps = m_Values[variable];
            if (int(steps.size()) <= step)
                steps.resize(size_t(step) + 1);
            XkValue copy = variable->CastToVariable().CurrentValue();
            copy.MakeUnshared();
            steps[size_t(step)] = copy;
        }
    }
    void RestoreStockValues(int count, const int* counters) override
    {
        const int step = count > 0 ? counters[count - 1] : 0;
        for (XkNamedObject* variable : m_Watched) {
            XkVariableDefinition& definition = variable->CastToVariable().VariableDefinition();
            const std::vector<XkValue>& steps = m_Values[variable];
            if (!definition.Flows() || int(steps.size()) <= step || steps[size_t(step)].IsNull())
                continue;
            const XkValue& current = variable->CastToVariable().CurrentValue();
            if (!current.IsNull())
                const_cast<XkValue::RValue&>(*current).AssignAssumingSameStructure(*steps[size_t(step)]);
        }
    }
    // Every watched variable is kept per step. A variable whose values carry
    // no time marks stores the same value at every step, so the value of
    // the first step stands for its one stored value; the previous value is
    // the one stored last, before the step now computed.
    const void* CurrentIntrospectiveValue(XkNamedObject& variable, int64_t offset) override
    {
        return StoredElement(variable, 0, offset);
    }
    const void* PreviousIntrospectiveValue(XkNamedObject& variable, int64_t offset) override
    {
        return m_LastStored < 0 ? nullptr : StoredElement(variable, m_LastStored, offset);
    }
    using XkModelArchiveSeam::WipeValues;
    void WipeValues(int first, int count) override { Wipes.append(QStringLiteral("%1 %2").arg(first).arg(count)); }

    // The real of element `element` at the step; NaN when nothing was stored.
    double At(XkNamedObject& variable, int step, int element = 0) const
    {
        const auto found = m_Values.constFind(&variable);
        if (found == m_Values.constEnd() || int(found->size()) <= step || (*found)[size_t(step)].IsNull())
            return std::numeric_limits<double>::quiet_NaN();
        return double((*found)[size_t(step)]->ValueElement(unsigned(element))->Real());
    }
    int Steps(XkNamedObject& variable) const { return int(m_Values.value(&variable).size()); }

    QStringList Wipes;

private:
    const void* StoredElement(XkNamedObject& variable, int step, int64_t offset) const
    {
        const auto found = m_Values.constFind(&variable);
        if (found == m_Values.constEnd() || step < 0 || int(found->size()) <= step || (*found)[size_t(step)].IsNull())
            return nullptr;
        const XkValue::RValue& value = *(*found)[size_t(step)];
        const int64_t count = value.CompactElementCount();
        if (offset < 0 || offset >= count)
            return nullptr;
        const char* first = static_cast<const char*>(value.AddressCompact());
        const char* last = static_cast<const char*>(value.AddressCompactEnd());
        return first + offset * ((last - first) / count);
    }

    QList<XkNamedObject*> m_Watched;
    QMap<XkNamedObject*, std::vector<XkValue>> m_Values;
    int m_LastStored = -1;
};

// Records what the evaluator tells its owner, and waits for an entry with a
// bounded timeout.
class RecordingOwner : public XkModelOwner
{
public:
    RecordingOwner()
        : m_Manager(m_Window, nullptr)
    {
        m_Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return m_Manager; }
    void OnSimulationComplete(const XkValue&) override { Log(QStringLiteral("complete")); }
    void OnSimulationAdvance(int step, int, const XkValue&) override
    {
        if (StepHook)
            StepHook(step);
        else
            Log(QStringLiteral("advance %1").arg(step));
    }
    void OnAnalysisStateChanged(XkAnalysisState state) override { Log(QStringLiteral("state %1").arg(int(state))); }
    // The analysis runs' progress, handed to the hooks on the evaluator
    // thread.
    void OnUncertaintyAdvance(int runs, int samples) override
    {
        if (UncertaintyHook)
            UncertaintyHook(runs, samples);
    }
    void OnSensitivityAdvance(int runs, int combinations) override
    {
        if (SensitivityHook)
            SensitivityHook(runs, combinations);
    }
    void OnOptimizationComplete(int status, const QString& text) override
    {
        Log(QStringLiteral("optimisation %1 %2").arg(status).arg(text));
    }
    void OnModelComputed() override
    {
        if (!StepHook)
            Log(QStringLiteral("computed"));
    }

    void Log(const QString& entry)
    {
        std::lock_guard lock(m_Mutex);
        m_Log.append(entry);
        m_Changed.notify_all();
    }
    // Waits until the entry is logged after the first `from` entries.
    bool WaitFor(const QString& entry, int from = 0, int milliseconds = 20000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock lock(m_Mutex);
        while (m_Log.indexOf(entry, from) < 0) {
            if (m_Changed.wait_until(lock, deadline) == std::cv_status::timeout)
                return m_Log.indexOf(entry, from) >= 0;
        }
        return true;
    }
    int LogSize()
    {
        std::lock_guard lock(m_Mutex);
        return int(m_Log.size());
    }
    QStringList LogCopy()
    {
        std::lock_guard lock(m_Mutex);
        return m_Log;
    }

    // When set, each step is handed to it (on the evaluator thread) instead
    // of being logged: logging allocates, and a benchmark counts the
    // allocations of its steps here.
    std::function<void(int step)> StepHook;
    std::function<void(int runs, int samples)> UncertaintyHook;
    std::function<void(int runs, int combinations)> SensitivityHook;

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    QStringList m_Log;
};

// A new model as the application makes one, with the recorder as its
// archive unless asked otherwise. Nothing runs until Start.
struct SimulationModel
{
    // withRecorder false: the model keeps the value archive the start-up
    // gave it.
    explicit SimulationModel(bool withRecorder = true)
        : Model(std::make_unique<XkModel>(Owner, Directory, true))
    {
        Model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
        if (!withRecorder)
            return;
        auto recorder = std::make_unique<StepRecorder>();
        Recorder = recorder.get();
        Model->Seams().Archive = std::move(recorder);
    }
    ~SimulationModel()
    {
        Model->BeginChange();
        Model->PrepareToDie();
        Model->EndChange(true);
    }

    XkNamedObject& Root() { return *Model->SymbolTable().PredefinedSubmodel(XkNamedSubmodel::ModelId); }
    const XkLocaleInfo& English() { return *Model->SymbolTable().Locales().English(); }
    // Loads a flat equations text into the model in one change.
    QVector<XkNamedObject*> Load(const QString& text)
    {
        QString source = text;
        QTextStream stream(&source);
        XkModel::LocalChange change(*Model);
        return Model->SymbolTable().LoadFlatEquations(stream, Root());
    }
    // The horizon's definition text, in one change.
    void SetHorizon(const QString& text)
    {
        XkNamedObject* horizon = Model->SymbolTable().PredefinedType(XkNamedType::HorizonId);
        XkModel::LocalChange change(*Model);
        horizon->DefinitionPtr()->SetText(text, English(), ParseInput);
    }
    // A predefined variable's definition text, in one change.
    void SetPredefined(int id, const QString& text)
    {
        XkNamedObject* variable = Model->SymbolTable().PredefinedVariable(id);
        XkModel::LocalChange change(*Model);
        variable->DefinitionPtr()->SetText(text, English(), ParseInput);
    }
    XkNamedObject* Find(const QString& name)
    {
        for (XkNamedObject* object = Model->SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
             object = object->NextOfKind())
            if (object->Name() == name)
                return object;
        return nullptr;
    }
    // Every error record of the objects, as "name: message" lines.
    QStringList Errors(const QVector<XkNamedObject*>& objects)
    {
        QStringList lines;
        for (XkNamedObject* object : objects)
            if (XkNamedObjectErrorInfo* records = Model->ErrorInfo().Find(object))
                for (const auto& [definition, record] : *records)
                    lines.append(object->Name() + QStringLiteral(": ") + record.Message());
        return lines;
    }
    // Euler (-1) or a Runge-Kutta method (0 to 2); the code is built again.
    void SetMethod(int index)
    {
        XkModel::LocalChange change(*Model);
        Model->SetIntegratorIndex(index);
    }
    // Runs the simulation to its end on the evaluator thread.
    bool Run()
    {
        const int mark = Owner.LogSize();
        Model->Evaluator().SetAutoEvaluate(true);
        Model->StartEvaluator();
        Model->Start();
        if (!Owner.WaitFor(QStringLiteral("complete"), mark))
            return false;
        // Every change while the model was built asked for a run too: the
        // runs they queued end before the test reads the one it started.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Model->Evaluator().Idle()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    RecordingOwner Owner;
    XkElementDirectory Directory;
    std::unique_ptr<XkModel> Model;
    StepRecorder* Recorder = nullptr;
};

} // namespace XkSimulationTest
