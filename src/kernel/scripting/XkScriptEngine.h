// XkScriptEngine: the model's JavaScript engine, and the calls into an
// engine that report what a script throws.
#pragma once

#include "kernel/model/XkModelSeams.h"

#include <QJSEngine>
#include <QJSManagedValue>
#include <QJSValue>
#include <QString>

// What a script threw: its line (0 when the thrown value carries none) and
// its text.
struct XkScriptException
{
    bool thrown = false;
    int line = 0;
    QString text;
};

// A plain engine: no Qt or QML extensions, no file or network access. One
// per model, kept for the model's life (compiled calls hold their evaluator
// functions in it). Every use holds the model's mutex, so the compiling
// thread and the evaluator thread never enter it at once; only the
// interruption comes from another thread without the mutex.
class XkScriptEngine : public QJSEngine, public XkModelScriptEngine
{
public:
    XkScriptEngine();
    ~XkScriptEngine() override;

    // -- XkModelScriptEngine: a running script ends with a script error until
    // Resume.
    void Interrupt(const QString& message) override;
    void Resume() override;
    void DeleteLater() override;

    // Evaluates a text; a thrown value or a syntax error is reported through
    // exception.
    QJSValue Evaluate(const QString& program, XkScriptException& exception);
    // Calls function with itself as this-object. A thrown value of any sort
    // (also a number, which QJSValue::call would return as if it were the
    // result) and an interruption are reported through exception; the
    // result is then undefined. The managed form leaves a thrown value
    // pending in the engine, where it is caught; the run-time path keeps
    // the managed function and its argument list, so a call allocates
    // nothing of its own.
    QJSValue Call(const QJSValue& function, const QJSValueList& arguments, XkScriptException& exception);
    QJSValue Call(const QJSManagedValue& function, const QJSValue& self, const QJSValueList& arguments,
        XkScriptException& exception);

    // The completion value of a whole script, evaluated in a function scope
    // of its own so that its declarations stay out of the global object:
    // the compiler function of a script function.
    QJSValue EvaluateIsolated(const QString& script, XkScriptException& exception);

    // The line and text of a thrown value.
    static XkScriptException ExceptionOf(const QJSValue& thrown);

    // Raises a script error "label :text" in the engine that runs the
    // calling member; returns undefined for the member to return.
    static QJSValue ThrowError(QJSEngine& engine, QJSValue::ErrorType kind, const char* label, const QString& text);

private:
    QJSValue m_Isolated;
};
