// XkModelOwner: what a model asks of the document that owns it.
#pragma once

#include "kernel/values/XkValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class XkLocaleId;
class XkModel;
class XkNamedDiagram;
class XkNamedObject;
class XkUndoManager;
enum class XkAnalysisState : qint32;

// The document implements this interface; the model never opens a window
// itself but asks its owner, so that the kernel runs without a user
// interface. Except for UndoManager every callback has a neutral answer here,
// so that an owner overrides only what it cares about.
class XkModelOwner
{
public:
    virtual ~XkModelOwner();

    // The document's undo history; fetched once by the model's constructor.
    virtual XkUndoManager& UndoManager() = 0;

    // Told once at the end of a change what the change did.
    virtual void OnNamedObjectsChanged(bool created, bool changed, bool destroyed, bool parentChanged, bool renamed,
        bool errorStatusChanged, bool textChanged);
    // An object was announced (variables, units, types, elements, components,
    // submodels, labels, diagrams and script functions).
    virtual void OnNamedObjectCreated(XkNamedObject& object);
    // Asks whether objects used by external data may be deleted: a message,
    // the names it does not hold itself (possibly empty) and the question.
    // True deletes.
    virtual bool AllowDestruction(const QString& message, const QStringList& names, const QString& question);
    // Reports a fault that should never happen (an unused unknown object
    // left behind): title, text. The document shows an information box.
    virtual void ShowInformation(const QString& title, const QString& text);
    // Warns the user of something an edit could not do (the document shows a
    // warning box).
    virtual void ShowWarning(const QString& text);

    virtual void OnImplicitDimensionChanged();
    // The model's compiled code was assembled again during the change that
    // ends now.
    virtual void OnCodeRebuilt();
    // The analysis wizards; true when the user changed the model.
    virtual bool RunSimulationWizard();
    virtual bool RunUncertaintyWizard();
    virtual bool RunSensitivityWizard();
    virtual bool RunOptimizationWizard();
    virtual bool RunCurrencyWizard();
    virtual void OnCurrencyEnable();
    virtual void OnCurrencyDisable();
    virtual void OnSubmodelEnable();
    virtual void OnSubmodelDisable();
    virtual void OnComponentEnable();
    virtual void OnComponentDisable();
    virtual void OnCurrencyStatusChange(bool pending);
    // Asks the document to run the model's pending change (the currency
    // wizard) in a transaction of its own.
    virtual void OnPendingModelChange();

    // Values outside their domains, per variable.
    virtual void OnValueDomainError(const QMap<XkNamedObject*, QList<XkValue>>& errors);
    virtual void OnRuntimeErrorChange();

    // Progress display of the passes.
    virtual void SetProgressTitle(const QString& title, bool cancellable);
    virtual void UpdateProgress(bool cancellable);

    // 0 analysis, 1 design, 2 game, 3 interactive analysis.
    virtual int UserMode() const;
    // The model is edited qualitatively: links without equations (no by
    // default).
    virtual bool QualitativeMode() const;
    // --- Saving. The home diagram (none by default), the labels a diagram
    // shows (none by default) and whether the document is encrypted (no).
    virtual XkNamedDiagram* HomeNamedDiagramPtr() const;
    virtual QList<XkNamedObject*> LabelsInDiagram(const XkNamedDiagram& diagram) const;
    virtual bool Encrypted() const;

    // --- Languages. A language joined or left the model's list.
    virtual void OnLocaleInserted(const XkLocaleId& language);
    virtual void OnLocaleRemoved(const XkLocaleId& language);
    // The user's built-in names file of a language, and the one shipped with
    // the application ("builtin_<code>.xml" in the folders "Translations").
    virtual QString FileNameOfBuiltInNames(const QString& code) const;
    virtual QString FileNameOfOriginalBuiltInNames(const QString& code) const;

    // --- The evaluator's reports. They come from the evaluator thread; the
    // document posts each as an event to its main window.
    virtual void OnStart();
    virtual void OnStop();
    virtual void OnAnalysisStateChanged(XkAnalysisState state);
    virtual void OnEvaluationStatusChange(bool finished);
    virtual void OnModelComputed();
    virtual void OnSimulationReset(int step, int steps, const XkValue& time);
    virtual void OnSimulationAdvance(int step, int steps, const XkValue& time);
    virtual void OnSimulationComplete(const XkValue& time);
    virtual void OnSimulationEnable(bool enabled);
    virtual void OnSimulationDisable();
    virtual void OnSimulationValid(bool valid);
    virtual void OnMustRunAnalysis();
    // The analysis runs: runs done and sample count, the combinations of a
    // sensitivity run, the optimiser's limit and evaluations; an
    // optimisation tells how it ended (0 to 4 a completed run, anything else
    // a failure) with its completion text.
    virtual void OnUncertaintyEnable(bool valid);
    virtual void OnUncertaintyDisable();
    virtual void OnUncertaintyValid(bool valid);
    virtual void OnUncertaintyReset(int runs, int samples);
    virtual void OnUncertaintyAdvance(int runs, int samples);
    virtual void OnUncertaintyComplete();
    virtual void OnSensitivityEnable(bool valid);
    virtual void OnSensitivityDisable();
    virtual void OnSensitivityValid(bool valid);
    virtual void OnSensitivityReset(int combinations);
    virtual void OnSensitivityAdvance(int runs, int combinations);
    virtual void OnSensitivityComplete();
    virtual void OnOptimizationEnable(bool valid);
    virtual void OnOptimizationDisable();
    virtual void OnOptimizationValid(bool valid);
    virtual void OnOptimizationReset(int limit);
    virtual void OnOptimizationAdvance(int evaluations, int limit);
    virtual void OnOptimizationComplete(int status, const QString& text);

    // --- Painting hand-shake.
    // Posts an update to the current diagram.
    virtual void PaintDiagram();
    // Arranges that model.DiagramPainted() is called once the current diagram
    // has handled what was posted before; by default at once (no diagram).
    // With a diagram: XkEvaluatorEvent::PostDiagramPainted, whose event
    // also answers when the diagram goes away before handling it.
    virtual void NotifyWhenDiagramPainted(XkModel& model);
    // Sets whether the current rich-text cursor keeps its place while tied
    // value texts change; returns the previous setting.
    virtual bool SetTextCursorKeepsPosition(bool keep);

    // --- Questions. The answer of a question box over the application
    // window; by default the given default answer.
    enum Answer
    {
        Yes,
        No,
        Cancel
    };
    virtual Answer AskQuestion(const QString& text, bool withCancel, Answer defaultAnswer);
    // The model closes: a question the evaluator thread waits on (a value
    // domain report) is answered with stop, so that the thread can end.
    virtual void AbortPendingQuestions();

    // --- Saving in older store versions.
    // The store version the document was read from (99 for a new one).
    virtual unsigned FileVersion() const;
    // Whether the equations may be written in a store version that keeps
    // them as text; a refusal fills the reason. By default they may.
    virtual bool AllowEquationsSave(QString& reason, bool ask);
};
