// XkModelSeams: the neutral answers of the seams.
#include "kernel/model/XkModelSeams.h"

#include "kernel/values/XkValue.h"

XkModelArchiveSeam::~XkModelArchiveSeam() = default;
void XkModelArchiveSeam::TriggerFeeder(bool, bool)
{ }
void XkModelArchiveSeam::TerminateFeeder()
{ }
void XkModelArchiveSeam::WaitFeeder()
{ }
void XkModelArchiveSeam::MaintainConsistency()
{ }
void XkModelArchiveSeam::NotifyTypeStructureChange()
{ }
void XkModelArchiveSeam::UpdateArchiveVariables()
{ }
void XkModelArchiveSeam::RemovePersistantValuesUsingDyingTerms()
{ }
void XkModelArchiveSeam::ClearArchivedDefinition(XkNamedObject&)
{ }
void XkModelArchiveSeam::ParseOriginalDefinitions(XkDeserializeContext&)
{ }
void XkModelArchiveSeam::DistributeOriginalDefinitions()
{ }
void XkModelArchiveSeam::LookForMissingOriginals()
{ }
void XkModelArchiveSeam::ConditionalFireOnDifferentInScenarioChanged(bool)
{ }
void XkModelArchiveSeam::DestroyScenarios()
{ }
void XkModelArchiveSeam::UpdateValues(int, const int*)
{ }
void XkModelArchiveSeam::WipeValues()
{ }

void XkModelArchiveSeam::WipeValues(int, int)
{ }

void XkModelArchiveSeam::RestoreStockValues(int, const int*)
{ }
void XkModelArchiveSeam::WipeTimeSeriesTail(int, int)
{ }
void XkModelArchiveSeam::UpdateArchiveVariable(XkNamedObject&, int, const int*)
{ }
const void* XkModelArchiveSeam::CurrentIntrospectiveValue(XkNamedObject&, int64_t)
{
    return nullptr;
}
const void* XkModelArchiveSeam::PreviousIntrospectiveValue(XkNamedObject&, int64_t)
{
    return nullptr;
}
QList<XkNamedObject*> XkModelArchiveSeam::Scenarios() const
{
    return {};
}
XkNamedObject* XkModelArchiveSeam::FindCopy(XkNamedObject&, XkNamedObject&) const
{
    return nullptr;
}
void XkModelArchiveSeam::SetMustUpdate(XkUndoManager&, XkNamedObject&)
{ }
bool XkModelArchiveSeam::OnBeginSetDefinition(XkNamedObject&)
{
    return false;
}

void XkModelArchiveSeam::OnEndSetDefinition(XkNamedObject&, XkTypeClientNotification*)
{ }

XkNamedObject* XkModelArchiveSeam::ActiveScenario() const
{
    return nullptr;
}

const XkArchivedModel* XkModelArchiveSeam::ArchivedModel(const XkNamedObject&) const
{
    return nullptr;
}

XkModelGameSeam::~XkModelGameSeam() = default;
bool XkModelGameSeam::Started() const
{
    return false;
}
bool XkModelGameSeam::Strategic() const
{
    return false;
}
bool XkModelGameSeam::IsPlayback() const
{
    return false;
}
int XkModelGameSeam::MinAcceptedPeriodIdx() const
{
    return 0;
}
int XkModelGameSeam::PeriodLimit() const
{
    return 0;
}
unsigned XkModelGameSeam::PeriodSteps() const
{
    return 1;
}
unsigned XkModelGameSeam::Tempo() const
{
    return 0;
}
void XkModelGameSeam::Initialize()
{ }
void XkModelGameSeam::InitCounters()
{ }
void XkModelGameSeam::Reset(bool)
{ }
void XkModelGameSeam::Accept()
{ }
void XkModelGameSeam::Forward()
{ }
void XkModelGameSeam::Reverse()
{ }
void XkModelGameSeam::CopyValueToDecision(XkNamedObject&)
{ }
void XkModelGameSeam::AssignGameVariablesToModel()
{ }
void XkModelGameSeam::OnSimulationForward(int)
{ }
void XkModelGameSeam::OnSimulationBackward(int)
{ }
void XkModelGameSeam::OnSimulationReset()
{ }
void XkModelGameSeam::OnSimulationComplete()
{ }

void XkModelGameSeam::OnTypeChanging(XkTypeClientNotification&)
{ }
int XkModelGameSeam::GameType() const
{
    return 0;
}

bool XkModelGameSeam::IsClient() const
{
    return false;
}

qint64 XkModelGameSeam::Seed() const
{
    return 0;
}
// Without a running game every diagram is open to everybody.
bool XkModelGameSeam::Accessible(quint64) const
{
    return true;
}
quint64 XkModelGameSeam::HomeDiagramRoles(const XkNamedObject&) const
{
    return 0;
}
void XkModelGameSeam::SetHomeDiagramForRoles(XkUndoManager&, quint64, XkNamedObject&)
{ }

XkModelVariablesSeam::~XkModelVariablesSeam() = default;
void XkModelVariablesSeam::DetermineTreatAsFlow()
{ }
void XkModelVariablesSeam::CompileSecondPhases()
{ }
QList<XkNamedObject*> XkModelVariablesSeam::Variables() const
{
    return {};
}
void XkModelVariablesSeam::CollectValueBoundVariables(QList<XkNamedObject*>&, QList<XkNamedObject*>&) const
{ }
quint8 XkModelVariablesSeam::ErrorIgnoreMask(const XkNamedObject&) const
{
    return 0;
}
void XkModelVariablesSeam::SetErrorIgnoreMask(XkNamedObject&, quint8)
{ }
QList<XkValue> XkModelVariablesSeam::ValuesOutsideDomain(XkNamedObject&) const
{
    return {};
}
bool XkModelVariablesSeam::ExchangeRateDefinitionDirty() const
{
    return false;
}
bool XkModelVariablesSeam::ExchangeRateHasValue() const
{
    return false;
}
XkValue XkModelVariablesSeam::ExchangeRateValue() const
{
    return {};
}
bool XkModelVariablesSeam::TimeVariableReady() const
{
    return false;
}
void XkModelVariablesSeam::ClearInteractiveInput(bool)
{ }
void XkModelVariablesSeam::RecordInteractiveInput(XkNamedObject&)
{ }
bool XkModelVariablesSeam::BeginDragEdit(XkNamedObject&, bool)
{
    return false;
}
void XkModelVariablesSeam::EndDragEdit(XkNamedObject&, bool)
{ }
void XkModelVariablesSeam::CopyCompleteValuesToArchive(const int*, int)
{ }
void XkModelVariablesSeam::CopyStaticValuesFromArchive(bool)
{ }

XkModelHorizonSeam::~XkModelHorizonSeam() = default;
bool XkModelHorizonSeam::NumericalSubrange() const
{
    return false;
}
int XkModelHorizonSeam::Cardinality() const
{
    return 0;
}
int XkModelHorizonSeam::Family() const
{
    return 0;
}
XkValue XkModelHorizonSeam::Element(int) const
{
    return {};
}
int XkModelHorizonSeam::Ordinal(const XkValue&) const
{
    return -1;
}
XkValue XkModelHorizonSeam::StartFuture() const
{
    return {};
}
QString XkModelHorizonSeam::DefinitionText(const XkValue&) const
{
    return {};
}
bool XkModelHorizonSeam::StepIsOne() const
{
    return true;
}
QString XkModelHorizonSeam::StepText() const
{
    return {};
}
QString XkModelHorizonSeam::UnitText() const
{
    return {};
}
XkModelHorizonSeam::TimeBase XkModelHorizonSeam::Base() const
{
    return NoTimeBase;
}
XkReal XkModelHorizonSeam::FirstReal() const
{
    return XkReal::Empty;
}
XkReal XkModelHorizonSeam::LastReal() const
{
    return XkReal::Empty;
}
void XkModelHorizonSeam::SetStartFutureText(const QString&)
{ }
void XkModelHorizonSeam::SetHorizonText(const QString&, bool)
{ }
void XkModelHorizonSeam::RollVariables(const XkValue&, const XkValue&, const XkValue&, bool, bool, bool)
{ }
void XkModelHorizonSeam::RollScenarios()
{ }

XkModelAccessorsSeam::~XkModelAccessorsSeam() = default;
bool XkModelAccessorsSeam::HasChangedAccessors() const
{
    return false;
}
void XkModelAccessorsSeam::NotifyChangedAccessors()
{ }
void XkModelAccessorsSeam::PerformDelayedUpdates()
{ }
void XkModelAccessorsSeam::ClearChangedAccessors()
{ }
void XkModelAccessorsSeam::LookForMissingDefaultVariables()
{ }
void XkModelAccessorsSeam::RegisterChangedAccessor(XkAccessor&)
{ }
void XkModelAccessorsSeam::UnregisterChangedAccessor(XkAccessor&)
{ }

XkModelScriptEngine::~XkModelScriptEngine() = default;

std::array<std::function<void(XkModel&)>, XkPredefinedRegistry::StepCount> XkPredefinedRegistry::c_Steps;

std::function<void(XkModel&)> XkModelSeams::c_Install;
std::function<XkModelScriptEngine*(XkModel&)> XkModelSeams::c_CreateScriptEngine;
std::function<void(XkNamedObject&, XkSerializable&)> XkModelSeams::c_SetRoleSelection;

XkModelSeams::XkModelSeams()
    : Archive(std::make_unique<XkModelArchiveSeam>())
    , Game(std::make_unique<XkModelGameSeam>())
    , Horizon(std::make_unique<XkModelHorizonSeam>())
    , Variables(std::make_unique<XkModelVariablesSeam>())
    , Accessors(std::make_unique<XkModelAccessorsSeam>())
{ }

XkModelSeams::~XkModelSeams() = default;
std::function<bool(const XkNamedObject&)> XkModelSeams::c_UsedByExternalData;
