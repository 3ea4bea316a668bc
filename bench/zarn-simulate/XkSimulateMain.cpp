// zarn-simulate: reads an equations text, compiles the model and simulates
// it over its horizon, writing the values of chosen variables after every
// step as CSV on standard output and the times of reading, compiling and
// simulating on standard error. A measuring tool, not a product feature.
//
//   zarn-simulate [--method euler|rk2|rk3|rk4] [--var NAME]... FILE
//
// A text that starts with a header line is read as a full equations text,
// any other as flat equations. Exit codes: 0 done, 1 the file does not read
// or compile (every message on standard error), 2 bad arguments.
#include "foundation/XkException.h"
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkEquationLoader.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int c_ExitReadError = 1;
constexpr int c_ExitUsage = 2;

void SimulateError(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// The values of the watched variables after every computed step of the
// latest run, recorded on the evaluator thread.
class SimulateOwner : public XkModelOwner
{
public:
    SimulateOwner()
        : m_Manager(m_Window, nullptr)
    {
        m_Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return m_Manager; }

    void Watch(XkModel& model, XkNamedObject* time, const QVector<XkNamedObject*>& variables)
    {
        m_Model = &model;
        m_Time = time;
        m_Variables = variables;
    }
    // Each step's row replaces what an earlier run left there: runs that
    // earlier changes queued compute the same values.
    void OnModelComputed() override
    {
        const int step = m_Model ? std::max(0, m_Model->CurrentSimulationStep()) : 0;
        std::vector<double> row;
        row.reserve(std::size_t(m_Variables.size()) + 1);
        row.push_back(ValueOf(m_Time));
        for (XkNamedObject* variable : std::as_const(m_Variables))
            row.push_back(ValueOf(variable));
        std::lock_guard lock(m_Mutex);
        if (m_Rows.size() <= std::size_t(step))
            m_Rows.resize(std::size_t(step) + 1);
        m_Rows[std::size_t(step)] = std::move(row);
    }
    void OnSimulationComplete(const XkValue&) override
    {
        std::lock_guard lock(m_Mutex);
        m_Complete = true;
        m_Changed.notify_all();
    }
    void OnSimulationAdvance(int, int, const XkValue&) override { }

    // Waits for a completed run, at most the given time.
    bool WaitForCompletion(std::chrono::seconds limit)
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [this] { return m_Complete; });
    }
    std::vector<std::vector<double>> Rows()
    {
        std::lock_guard lock(m_Mutex);
        return m_Rows;
    }

private:
    static double ValueOf(XkNamedObject* object)
    {
        const auto* variable = dynamic_cast<const XkNamedVariable*>(object);
        if (!variable || variable->CurrentValue().IsNull() || variable->CurrentValue()->CompactElementCount() < 1)
            return XkReal::NativeEmpty;
        return double(variable->CurrentValue()->ValueElement(0)->Real());
    }

    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
    XkModel* m_Model = nullptr;
    XkNamedObject* m_Time = nullptr;
    QVector<XkNamedObject*> m_Variables;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::vector<double>> m_Rows;
    bool m_Complete = false;
};

QString SimulateNumber(double value)
{
    if (XkReal::IsEmptyCoded(value))
        return QString();
    if (XkReal::IsNaN(value))
        return QStringLiteral("?");
    return QString::number(value, 'g', 17);
}

// Whether the text starts with a header line (its first word a header key).
bool SimulateIsFullText(const QString& text)
{
    static const QRegularExpression header(QStringLiteral("^\\s*(vendor|product|version|language|korvella)\\b"));
    return header.match(text).hasMatch();
}

struct SimulateArguments
{
    int method = -1;
    QStringList variables;
    QString file;
};

bool SimulateParse(const QStringList& arguments, SimulateArguments& out)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--method") && i + 1 < arguments.size()) {
            const QString method = arguments[++i];
            const QStringList methods
                = { QStringLiteral("euler"), QStringLiteral("rk2"), QStringLiteral("rk3"), QStringLiteral("rk4") };
            const qsizetype index = methods.indexOf(method);
            if (index < 0)
                return false;
            out.method = int(index) - 1;
        } else if (argument == QLatin1String("--var") && i + 1 < arguments.size()) {
            out.variables.append(arguments[++i]);
        } else if (argument.startsWith(QLatin1String("--")) || !out.file.isEmpty()) {
            return false;
        } else {
            out.file = argument;
        }
    }
    return !out.file.isEmpty();
}

// Every error record of the model's objects, with its line and position
// where it has one.
QStringList SimulateCompileErrors(XkModel& model)
{
    QStringList lines;
    XkSymbolTable& table = model.SymbolTable();
    for (XkNamedObject* object : table.ChildIndex().All()) {
        const XkNamedObjectErrorInfo* records = model.ErrorInfo().Find(object);
        if (!records)
            continue;
        for (const auto& [definition, record] : *records)
            if (record.IsError())
                lines.append(object->Name() + QStringLiteral(": ") + record.Message());
    }
    return lines;
}

int SimulateRun(const SimulateArguments& arguments)
{
    QFile file(arguments.file);
    if (!file.open(QIODevice::ReadOnly)) {
        SimulateError(QStringLiteral("Cannot open %1").arg(arguments.file));
        return c_ExitReadError;
    }
    QString text = QString::fromUtf8(file.readAll());

    SimulateOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, true);
    model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    const auto shutDown = [&model] {
        model->BeginChange();
        model->PrepareToDie();
        model->EndChange(true);
    };
    XkSymbolTable& table = model->SymbolTable();

    QElapsedTimer clock;
    clock.start();
    QVector<XkNamedObject*> created;
    qint64 readTime = 0;
    try {
        XkModel::LocalChange change(*model);
        QTextStream stream(&text);
        if (SimulateIsFullText(text))
            created = XkLoadEquations(table, stream, nullptr);
        else
            created = table.LoadFlatEquations(stream, *table.ModelSubmodel());
        readTime = clock.nsecsElapsed();
        change.End();
    } catch (const XkException& error) {
        SimulateError(error.Message());
        shutDown();
        return c_ExitReadError;
    }
    {
        XkModel::LocalChange change(*model);
        model->SetIntegratorIndex(arguments.method);
    }
    const qint64 compileTime = clock.nsecsElapsed() - readTime;
    const QStringList errors = SimulateCompileErrors(*model);
    if (!errors.isEmpty()) {
        for (const QString& error : errors)
            SimulateError(error);
        shutDown();
        return c_ExitReadError;
    }

    QVector<XkNamedObject*> watched;
    QStringList names;
    if (arguments.variables.isEmpty()) {
        for (XkNamedObject* object : std::as_const(created))
            if (object->ObjectType() == XkNamedObject::VariableObject) {
                watched.append(object);
                names.append(object->Name());
            }
    } else {
        for (const QString& name : arguments.variables) {
            XkNamedObject* found = nullptr;
            for (XkNamedObject* object = table.FirstOfKind(XkNamedObject::VariableObject); object && !found;
                 object = object->NextOfKind())
                if (object->Name() == name)
                    found = object;
            if (!found) {
                SimulateError(QStringLiteral("Unknown variable %1").arg(name));
                shutDown();
                return c_ExitUsage;
            }
            watched.append(found);
            names.append(name);
        }
    }
    owner.Watch(*model, table.PredefinedVariable(XkBuiltInVariables::TimeId), watched);

    const qint64 simulateStart = clock.nsecsElapsed();
    model->Evaluator().SetAutoEvaluate(true);
    model->StartEvaluator();
    model->Start();
    const bool completed = owner.WaitForCompletion(std::chrono::seconds(600));
    // Runs that earlier changes queued end before the rows are read.
    while (completed && !model->Evaluator().Idle())
        std::this_thread::yield();
    const qint64 simulateTime = clock.nsecsElapsed() - simulateStart;
    if (!completed) {
        SimulateError(QStringLiteral("The simulation did not complete"));
        shutDown();
        return c_ExitReadError;
    }

    QTextStream out(stdout);
    out << "time";
    for (const QString& name : std::as_const(names))
        out << ',' << name;
    out << '\n';
    for (const std::vector<double>& row : owner.Rows()) {
        if (row.empty())
            continue;
        for (std::size_t i = 0; i < row.size(); ++i)
            out << (i ? "," : "") << SimulateNumber(row[i]);
        out << '\n';
    }
    out.flush();
    SimulateError(QStringLiteral("read %1 ms, compile %2 ms, simulate %3 ms")
                      .arg(double(readTime) / 1e6, 0, 'f', 3)
                      .arg(double(compileTime) / 1e6, 0, 'f', 3)
                      .arg(double(simulateTime) / 1e6, 0, 'f', 3));
    shutDown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    SimulateArguments arguments;
    if (!SimulateParse(application.arguments(), arguments)) {
        SimulateError(QStringLiteral("usage: zarn-simulate [--method euler|rk2|rk3|rk4] [--var NAME]... FILE"));
        return c_ExitUsage;
    }
    try {
        return SimulateRun(arguments);
    } catch (const XkException& error) {
        SimulateError(error.Message());
    } catch (const std::exception& error) {
        SimulateError(QString::fromLocal8Bit(error.what()));
    }
    return c_ExitReadError;
}
