// XkAnalysisOptions: the evaluator settings a scenario records and
// restores - the sensitivity/optimisation mode and limits, the uncertainty
// mode and limits, the random seed and the integration method.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkModel.h"

#include <QtGlobal>

class XkAnalysisOptions
{
public:
    // Equal when every setting is; the initial seeds count only while the
    // seed is fixed.
    bool operator==(const XkAnalysisOptions& other) const;
    bool operator!=(const XkAnalysisOptions& other) const { return !(*this == other); }

    qint32 SensitivityOptimizationMode = 0;
    // The run and sample limits keep the model's full 32-bit range: the
    // settings accept up to 100,000 runs.
    qint32 MaxRuns = 0;
    qint32 MaxResults = 0;
    qint32 UncertaintyMode = 0;
    qint32 UncertaintyMaxRuns = 0;
    qint32 MaxSamplesPerVariable = 0;
    bool FixInitialSeed = false;
    qint32 InitialSeed = 0;
    // 0 RK-2, 1 RK-3, 2 RK-4, -1 Euler.
    qint8 IntegratorIndex = -1;
};

// Applies a record as one undoable step; its inverse holds the options it
// replaced.
class XkModel::SetAnalysisOptionsCommand : public XkUndoUnit
{
public:
    SetAnalysisOptionsCommand(XkModel& model, const XkAnalysisOptions& options);
    void Do(XkUndoManager& manager) override;

private:
    XkModel& m_Model;
    XkAnalysisOptions m_Options;
};
