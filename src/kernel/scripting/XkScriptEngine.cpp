// XkScriptEngine: evaluation and calls with the thrown value kept apart from
// the result.
#include "kernel/scripting/XkScriptEngine.h"

#include <QThread>

namespace {

// A name no script is expected to use: the isolated evaluation's parameter
// is visible to the script it evaluates.
const char* const c_ScriptEngineIsolatedText = "(function (__zarnScript__) { return eval(__zarnScript__); })";

} // namespace

XkScriptEngine::XkScriptEngine() = default;

XkScriptEngine::~XkScriptEngine() = default;

void XkScriptEngine::Interrupt(const QString&)
{
    // The engine's interruption carries no text of its own: the running
    // call ends with the engine's "Interrupted" error.
    setInterrupted(true);
}

void XkScriptEngine::Resume()
{
    setInterrupted(false);
}

void XkScriptEngine::DeleteLater()
{
    if (thread() == QThread::currentThread())
        delete this;
    else
        deleteLater();
}

XkScriptException XkScriptEngine::ExceptionOf(const QJSValue& thrown)
{
    XkScriptException exception;
    exception.thrown = true;
    exception.text = thrown.toString();
    if (thrown.isObject()) {
        const QJSValue line = thrown.property(QStringLiteral("lineNumber"));
        if (line.isNumber())
            exception.line = line.toInt();
    }
    return exception;
}

QJSValue XkScriptEngine::ThrowError(
    QJSEngine& engine, QJSValue::ErrorType kind, const char* label, const QString& text)
{
    engine.throwError(kind, QString::fromLatin1(label) + QStringLiteral(" :") + text);
    return QJSValue();
}

QJSValue XkScriptEngine::Evaluate(const QString& program, XkScriptException& exception)
{
    QStringList trace;
    QJSValue result = evaluate(program, QString(), 1, &trace);
    if (!trace.isEmpty() || isInterrupted()) {
        exception = ExceptionOf(result);
        if (exception.line == 0 && !trace.isEmpty()) {
            // "function:line:column:file" of the innermost frame.
            const QStringList frame = trace.first().split(QLatin1Char(':'));
            if (frame.size() > 1)
                exception.line = frame[1].toInt();
        }
        return QJSValue();
    }
    return result;
}

QJSValue XkScriptEngine::Call(const QJSManagedValue& function, const QJSValue& self, const QJSValueList& arguments,
    XkScriptException& exception)
{
    QJSValue result = function.callWithInstance(self, arguments);
    if (hasError()) {
        exception = ExceptionOf(catchError());
        return QJSValue();
    }
    if (isInterrupted()) {
        exception = ExceptionOf(result);
        if (!result.isError())
            exception.text = QStringLiteral("Error: Interrupted");
        return QJSValue();
    }
    return result;
}

QJSValue XkScriptEngine::Call(const QJSValue& function, const QJSValueList& arguments, XkScriptException& exception)
{
    return Call(QJSManagedValue(function, this), function, arguments, exception);
}

QJSValue XkScriptEngine::EvaluateIsolated(const QString& script, XkScriptException& exception)
{
    if (m_Isolated.isUndefined())
        m_Isolated = evaluate(QString::fromLatin1(c_ScriptEngineIsolatedText));
    return Call(m_Isolated, { QJSValue(script) }, exception);
}
