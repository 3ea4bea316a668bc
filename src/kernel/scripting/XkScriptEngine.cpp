// XkScriptEngine: evaluation and calls with the thrown value kept apart from
// the result.
#include "kernel/scripting/XkScriptEngine.h"

#include <QThread>

namespace {

// A name no script is expected to use: the isolated evaluation's parameter
// is visible to the script it evaluates.
const char* const c_ScriptEngineIsolatedText = "(function (__zarnScript__) { return eval(__zarnScript__); })";

} // namespace

XkScriptEngine::XkScriptEngine()
{
    m_Marker = newObject();
}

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

const QJSValue& XkScriptEngine::Trampoline(int count)
{
    while (m_Trampolines.size() <= count) {
        const int n = int(m_Trampolines.size());
        QStringList parameters;
        for (int k = 0; k < n; ++k)
            parameters << QStringLiteral("a%1").arg(k);
        const QString list = parameters.join(QLatin1Char(','));
        const QString text = QStringLiteral("(function (m) { return function (f%1%2) { try { return f.call(f%1%2); } "
                                            "catch (e) { m.e = e; return m; } }; })")
                                 .arg(n ? QStringLiteral(",") : QString(), list);
        m_Trampolines.append(evaluate(text).call({ m_Marker }));
    }
    return m_Trampolines[count];
}

QJSValue XkScriptEngine::Call(
    const QJSValue& function, const QJSValue* arguments, int count, XkScriptException& exception)
{
    const QJSValue& trampoline = Trampoline(count);
    QJSValueList list;
    list.reserve(count + 1);
    list.append(function);
    for (int k = 0; k < count; ++k)
        list.append(arguments[k]);
    QJSValue result = trampoline.call(list);
    if (isInterrupted()) {
        exception = ExceptionOf(result);
        return QJSValue();
    }
    if (result.strictlyEquals(m_Marker)) {
        exception = ExceptionOf(m_Marker.property(QStringLiteral("e")));
        m_Marker.deleteProperty(QStringLiteral("e"));
        return QJSValue();
    }
    return result;
}

QJSValue XkScriptEngine::Call(const QJSValue& function, const QJSValueList& arguments, XkScriptException& exception)
{
    return Call(function, arguments.constData(), int(arguments.size()), exception);
}

QJSValue XkScriptEngine::EvaluateIsolated(const QString& script, XkScriptException& exception)
{
    if (m_Isolated.isUndefined())
        m_Isolated = evaluate(QString::fromLatin1(c_ScriptEngineIsolatedText));
    return Call(m_Isolated, { QJSValue(script) }, exception);
}
