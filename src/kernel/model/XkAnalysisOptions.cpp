// XkAnalysisOptions: comparison, and reading and applying on the model.
#include "kernel/model/XkAnalysisOptions.h"

#include "foundation/XkTransaction.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/simulation/XkIntegrator.h"

bool XkAnalysisOptions::operator==(const XkAnalysisOptions& other) const
{
    return SensitivityOptimizationMode == other.SensitivityOptimizationMode && MaxRuns == other.MaxRuns
        && MaxResults == other.MaxResults && UncertaintyMode == other.UncertaintyMode
        && UncertaintyMaxRuns == other.UncertaintyMaxRuns && MaxSamplesPerVariable == other.MaxSamplesPerVariable
        && FixInitialSeed == other.FixInitialSeed && IntegratorIndex == other.IntegratorIndex
        && (!FixInitialSeed || InitialSeed == other.InitialSeed);
}

XkModel::SetAnalysisOptionsCommand::SetAnalysisOptionsCommand(XkModel& model, const XkAnalysisOptions& options)
    : m_Model(model)
    , m_Options(options)
{ }

void XkModel::SetAnalysisOptionsCommand::Do(XkUndoManager& manager)
{
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new SetAnalysisOptionsCommand(m_Model, m_Model.CurrentAnalysisOptions())));
    m_Model.RawSetAnalysisOptions(m_Options);
}

void XkModel::GetAnalysisOptions(XkAnalysisOptions& options) const
{
    const XkEvaluator& evaluator = *m_Evaluator;
    const XkEvaluator::Uncertainty& uncertainty = evaluator.GetUncertainty();
    options.SensitivityOptimizationMode = evaluator.SensOpt().Mode();
    options.MaxRuns = evaluator.SensOpt().MaxRuns();
    options.MaxResults = evaluator.GetOptimization().MaxResults();
    options.UncertaintyMode = uncertainty.Mode();
    options.UncertaintyMaxRuns = uncertainty.MaxRunCount();
    options.MaxSamplesPerVariable = uncertainty.MaxSamplesPerVariable();
    options.FixInitialSeed = uncertainty.FixedSeed();
    options.InitialSeed = uncertainty.InitialSeed();
    options.IntegratorIndex = qint8(evaluator.Integrator().IntegratorIndex());
}

XkAnalysisOptions XkModel::CurrentAnalysisOptions() const
{
    XkAnalysisOptions options;
    GetAnalysisOptions(options);
    return options;
}

void XkModel::SetAnalysisOptions(const XkAnalysisOptions& options)
{
    if (CurrentAnalysisOptions() == options)
        return;
    SetAnalysisOptionsCommand command(*this, options);
    if (XkTransaction* transaction = m_UndoManager->CurrentTransaction())
        transaction->Execute(command);
    else
        command.Do(*m_UndoManager);
}

void XkModel::RawSetAnalysisOptions(const XkAnalysisOptions& options)
{
    XkEvaluator& evaluator = *m_Evaluator;
    XkEvaluator::Uncertainty& uncertainty = evaluator.GetUncertainty();
    evaluator.SensOpt().RawSetMode(XkSensitivityOptimizationMode(options.SensitivityOptimizationMode));
    // A stored limit outside its range reads as the default.
    const int limit = XkEvaluator::SensitivityOptimization::StoredLimit(options.MaxRuns);
    if (evaluator.SensOpt().MaxRuns() != limit) {
        evaluator.SensOpt().SetMaxRuns(limit);
        SetChangeFlag(EvaluationStructureChanged);
    }
    if (evaluator.GetOptimization().MaxResults() != options.MaxResults) {
        evaluator.GetOptimization().SetMaxResults(options.MaxResults);
        SetChangeFlag(EvaluationStructureChanged);
    }
    uncertainty.RawSetMode(XkUncertaintyMode(options.UncertaintyMode));
    uncertainty.SetMaxRunCount(options.UncertaintyMaxRuns);
    uncertainty.SetMaxSamplesPerVariable(options.MaxSamplesPerVariable);
    if (uncertainty.FixedSeed() != options.FixInitialSeed) {
        uncertainty.SetFixedSeed(options.FixInitialSeed);
        SetChangeFlag(RestartEvaluation);
    }
    if (uncertainty.InitialSeed() != options.InitialSeed) {
        uncertainty.SetInitialSeed(options.InitialSeed);
        SetChangeFlag(RestartEvaluation);
    }
    SetIntegratorIndex(options.IntegratorIndex);
}
