// A simulation model with helpers to write its equations text and to read
// one into it, each read in one change of the model.
#pragma once

#include "kernel/model/XkEquationLoader.h"
#include "kernel/simulation/XkEquationStorer.h"
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/simulation/XkStoreEquationsOptions.h"

#include <QTextStream>

namespace XkEquationsTextTest {

struct EquationsModel : XkSimulationTest::SimulationModel
{
    // Reads a full equations text into the whole model (no target) or
    // below the target; the error message of a failed read, else empty.
    QString Read(const QString& text, XkNamedObject* target = nullptr, QVector<XkNamedObject*>* created = nullptr)
    {
        QString source = text;
        QTextStream stream(&source);
        try {
            XkModel::LocalChange change(*Model);
            const QVector<XkNamedObject*> made = XkLoadEquations(Model->SymbolTable(), stream, target);
            if (created)
                *created = made;
            change.End();
        } catch (const XkException& error) {
            return error.Message();
        }
        return QString();
    }
    // The plain text (or HTML) of the chosen objects, or of the whole model
    // when none are given.
    QString Write(XkStoreEquationsOptions options, const QVector<const XkNamedObject*>& objects = {})
    {
        QString text;
        QTextStream stream(&text);
        eqs::EquationStorer storer(Model->SymbolTable(), stream, options);
        if (objects.isEmpty())
            storer.Store();
        else
            storer.Store(objects);
        stream.flush();
        return text;
    }
    // Any object of the name (components and types included).
    XkNamedObject* FindAny(const QString& name)
    {
        for (XkNamedObject* object : Model->SymbolTable().ChildIndex().All())
            if (object->Name() == name)
                return object;
        return nullptr;
    }
    // Computes a model without stocks once on the evaluator thread.
    bool Compute()
    {
        const int mark = Owner.LogSize();
        Model->Evaluator().SetAutoEvaluate(true);
        Model->StartEvaluator();
        Model->Start();
        if (!Owner.WaitFor(QStringLiteral("computed"), mark))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Model->Evaluator().Idle()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    static XkStoreEquationsOptions PlainOptions()
    {
        XkStoreEquationsOptions options;
        options.format = 0;
        options.embedCss = false;
        options.linkLocalCss = false;
        options.linkRemoteCss = false;
        return options;
    }
};

} // namespace XkEquationsTextTest
