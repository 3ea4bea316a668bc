// XkModelOwner: the neutral answers of the owner callbacks.
#include "kernel/model/XkModelOwner.h"

#include "kernel/model/XkModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

XkModelOwner::~XkModelOwner() = default;

void XkModelOwner::OnNamedObjectsChanged(bool, bool, bool, bool, bool, bool, bool)
{ }

void XkModelOwner::OnNamedObjectCreated(XkNamedObject&)
{ }

bool XkModelOwner::AllowDestruction(const QString&, const QStringList&, const QString&)
{
    return true;
}

void XkModelOwner::ShowInformation(const QString& title, const QString& text)
{
    qInfo("%ls: %ls", qUtf16Printable(title), qUtf16Printable(text));
}

void XkModelOwner::ShowWarning(const QString& text)
{
    qWarning("%ls", qUtf16Printable(text));
}

void XkModelOwner::OnImplicitDimensionChanged()
{ }

bool XkModelOwner::RunSimulationWizard()
{
    return false;
}

bool XkModelOwner::RunUncertaintyWizard()
{
    return false;
}

bool XkModelOwner::RunSensitivityWizard()
{
    return false;
}

bool XkModelOwner::RunOptimizationWizard()
{
    return false;
}

bool XkModelOwner::RunCurrencyWizard()
{
    return false;
}

void XkModelOwner::OnCurrencyEnable()
{ }

void XkModelOwner::OnCurrencyDisable()
{ }

void XkModelOwner::OnCodeRebuilt()
{ }

void XkModelOwner::OnSubmodelEnable()
{ }

void XkModelOwner::OnSubmodelDisable()
{ }

void XkModelOwner::OnComponentEnable()
{ }

void XkModelOwner::OnComponentDisable()
{ }

void XkModelOwner::OnCurrencyStatusChange(bool)
{ }

void XkModelOwner::OnPendingModelChange()
{ }

void XkModelOwner::OnValueDomainError(const QMap<XkNamedObject*, QList<XkValue>>&)
{ }

void XkModelOwner::OnRuntimeErrorChange()
{ }

void XkModelOwner::SetProgressTitle(const QString&, bool)
{ }

void XkModelOwner::UpdateProgress(bool)
{ }

int XkModelOwner::UserMode() const
{
    return 1;
}

bool XkModelOwner::QualitativeMode() const
{
    return false;
}

XkNamedDiagram* XkModelOwner::HomeNamedDiagramPtr() const
{
    return nullptr;
}

QList<XkNamedObject*> XkModelOwner::LabelsInDiagram(const XkNamedDiagram&) const
{
    return {};
}

bool XkModelOwner::Encrypted() const
{
    return false;
}

void XkModelOwner::OnStart()
{ }

void XkModelOwner::OnStop()
{ }

void XkModelOwner::OnAnalysisStateChanged(XkAnalysisState)
{ }

void XkModelOwner::OnEvaluationStatusChange(bool)
{ }

void XkModelOwner::OnModelComputed()
{ }

void XkModelOwner::OnSimulationReset(int, int, const XkValue&)
{ }

void XkModelOwner::OnSimulationAdvance(int, int, const XkValue&)
{ }

void XkModelOwner::OnSimulationComplete(const XkValue&)
{ }

void XkModelOwner::OnSimulationEnable(bool)
{ }

void XkModelOwner::OnSimulationDisable()
{ }

void XkModelOwner::OnSimulationValid(bool)
{ }

void XkModelOwner::OnMustRunAnalysis()
{ }

void XkModelOwner::PaintDiagram()
{ }

void XkModelOwner::NotifyWhenDiagramPainted(XkModel& model)
{
    model.DiagramPainted();
}

bool XkModelOwner::SetTextCursorKeepsPosition(bool)
{
    return false;
}

XkModelOwner::Answer XkModelOwner::AskQuestion(const QString&, bool, Answer defaultAnswer)
{
    return defaultAnswer;
}

void XkModelOwner::AbortPendingQuestions()
{ }

void XkModelOwner::OnLocaleInserted(const XkLocaleId&)
{ }

void XkModelOwner::OnLocaleRemoved(const XkLocaleId&)
{ }

QString XkModelOwner::FileNameOfBuiltInNames(const QString& code) const
{
    return QDir::toNativeSeparators(QStringLiteral("%1/Translations/%2")
                                        .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                            QStringLiteral("builtin_%3.xml").arg(code)));
}

QString XkModelOwner::FileNameOfOriginalBuiltInNames(const QString& code) const
{
    return QDir::toNativeSeparators(
        QStringLiteral("%1/Translations/%2")
            .arg(QCoreApplication::applicationDirPath(), QStringLiteral("builtin_%3.xml").arg(code)));
}

unsigned XkModelOwner::FileVersion() const
{
    return 99;
}

bool XkModelOwner::AllowEquationsSave(QString&, bool)
{
    return true;
}

void XkModelOwner::OnUncertaintyEnable(bool)
{ }

void XkModelOwner::OnUncertaintyDisable()
{ }

void XkModelOwner::OnUncertaintyValid(bool)
{ }

void XkModelOwner::OnUncertaintyReset(int, int)
{ }

void XkModelOwner::OnUncertaintyAdvance(int, int)
{ }

void XkModelOwner::OnUncertaintyComplete()
{ }

void XkModelOwner::OnSensitivityEnable(bool)
{ }

void XkModelOwner::OnSensitivityDisable()
{ }

void XkModelOwner::OnSensitivityValid(bool)
{ }

void XkModelOwner::OnSensitivityReset(int)
{ }

void XkModelOwner::OnSensitivityAdvance(int, int)
{ }

void XkModelOwner::OnSensitivityComplete()
{ }

void XkModelOwner::OnOptimizationEnable(bool)
{ }

void XkModelOwner::OnOptimizationDisable()
{ }

void XkModelOwner::OnOptimizationValid(bool)
{ }

void XkModelOwner::OnOptimizationReset(int)
{ }

void XkModelOwner::OnOptimizationAdvance(int, int)
{ }

void XkModelOwner::OnOptimizationComplete(int, const QString&)
{ }
