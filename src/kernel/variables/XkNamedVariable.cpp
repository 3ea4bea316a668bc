// A variable of the model: construction, the answers to the named-object
// queries, the thread-safe read of its value and the life of its record of
// stored values.
#include "kernel/variables/XkNamedVariable.h"

#include "foundation/XkUndo.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <algorithm>
#include <utility>

XkNamedVariable::XkNamedVariable(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, IsBuiltInValueId(predefinedId) ? (flags | c_BuiltInValue) : flags, predefinedId, 0)
    , m_Parent(parent)
    , m_Definition(*this)
{
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    if (predefinedId >= 0 && predefinedId < XkSymbolTable::c_PredefinedVariables)
        model.SymbolTable().PredefinedVariable(predefinedId) = this;
    WhenCreated();
}

XkNamedVariable::~XkNamedVariable()
{
    // Compiled code may keep the record alive: it must not reach back.
    if (m_ArchiveVariable)
        m_ArchiveVariable->ForgetVariable();
    m_ArchiveVariable = nullptr;
    // Code that read this variable's storage has to be built again.
    if (!m_Definition.Value().IsNull() || !m_Definition.CurrentStepValue().IsNull())
        m_Definition.SetInstructionChange();
    if (XkModel* model = Model(); model && !model->IsClosing()) {
        // The model's table must not keep naming a variable that is gone.
        const int id = PredefinedId();
        if (id >= 0 && id < XkSymbolTable::c_PredefinedVariables) {
            XkNamedObject*& slot = model->SymbolTable().PredefinedVariable(id);
            if (slot == this)
                slot = nullptr;
        }
        // Nor its error records: the parts that go after this body then find
        // none to drop, so none of them registers the dying variable as
        // checked again.
        model->ErrorInfo().Remove(this, true);
    }
    WhenDestroyed();
}

bool XkNamedVariable::IsBuiltInValueId(int predefinedId)
{
    return (predefinedId >= 0 && predefinedId <= 11) || predefinedId == 14 || predefinedId == 15 || predefinedId == 16
        || predefinedId == 38 || predefinedId == 39;
}

QString XkNamedVariable::Tag() const
{
    return QStringLiteral("variable");
}

QString XkNamedVariable::TypeNameVariable()
{
    return QCoreApplication::translate("XkNamedVariable::TypeNameVariable", "variable");
}

QString XkNamedVariable::EquationTypeName() const
{
    return QStringLiteral("var");
}

QString XkNamedVariable::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedVariable name template", "variable %1");
}

QString XkNamedVariable::Text(const XkLocaleInfo& language, const XkNameFormat& format,
    const XkNumberTemplate& numberTemplate, bool forEditing) const
{
    return m_Definition.Text(language, format, numberTemplate, forEditing);
}

bool XkNamedVariable::RawCanSetDefinitionText() const
{
    switch (PredefinedId()) {
    case -1:
    case 17:
    case 18:
    case 19:
    case 40:
        return true;
    default:
        return false;
    }
}

void XkNamedVariable::PostUndelete()
{
    m_Definition.SetFlag(XkDefinition::DefinitionChanged, true);
}

bool XkNamedVariable::DirtyStructure() const
{
    return m_Definition.DimensionPart().IsDirty() || m_Definition.TypePart().IsDirty();
}

void XkNamedVariable::DetermineTreatAsFlow()
{
    const bool flow = m_Definition.TestFlag(XkDefinition::FlowProlog) || GetSinks().UsesSourceAsFlow();
    if (flow == TestFlag(c_TreatAsFlow))
        return;
    SetFlag(c_TreatAsFlow, flow);
    GetSinks().FireOnTreatAsFlowChanged();
}

void XkNamedVariable::GetFlowUsage(unsigned int& inflows, unsigned int& outflows) const
{
    GetSinks().GetFlowUsage(inflows, outflows);
}

void XkNamedVariable::GetLevels(QSet<XkNamedVariable*>& inflowTo, QSet<XkNamedVariable*>& outflowFrom) const
{
    GetSinks().GetLevels(inflowTo, outflowFrom);
}

bool XkNamedVariable::IsPotentialContinuationFlow(
    const XkNamedObject& object, bool outflowSide, bool inflows, QSet<XkNamedVariable*>& levels)
{
    if (object.ObjectType() != VariableObject || !object.TestFlag(c_TreatAsFlow))
        return false;
    if (object.ComponentParType() != (outflowSide ? InputComponentParameter : OutputComponentParameter))
        return false;
    const auto& variable = static_cast<const XkNamedVariable&>(object);
    QSet<XkNamedVariable*> other;
    if (inflows)
        variable.GetLevels(levels, other);
    else
        variable.GetLevels(other, levels);
    return !levels.isEmpty();
}

const XkValue& XkNamedVariable::CurrentValue() const
{
    const XkValue& step = m_Definition.CurrentStepValue();
    return step.IsNull() ? m_Definition.Value() : step;
}

XkDimensions XkNamedVariable::Dimensions() const
{
    const XkValue& value = CurrentValue();
    return value.IsNull() ? XkDimensions() : value->Dimensions();
}

XkValue XkNamedVariable::ValueEx() const
{
    // The copy is taken while the evaluator cannot replace the value: the
    // caller's handle keeps the value alive whatever happens afterwards.
    QMutexLocker lock(&Model()->Mutex());
    return CurrentValue();
}

void XkNamedVariable::SetFlows(bool hasFlows, bool continuous)
{
    m_HasFlows = hasFlows;
    m_HasContinuousFlow = hasFlows && continuous;
}

void XkNamedVariable::DoWhenRefreshed()
{
    if (m_DoWhenRefreshed.isEmpty())
        return;
    const QList<XkPtr<XkUndoUnit>> units = std::exchange(m_DoWhenRefreshed, {});
    XkUndoManager& manager = Model()->UndoManager();
    for (const XkPtr<XkUndoUnit>& unit : units)
        unit->Do(manager);
}

// ---- Record of stored values ---------------------------------------------------------

XkArchiveVariable& XkNamedVariable::AcquireArchiveVariable()
{
    // The record takes its shape when the run's outer dimensions are known
    // (MakeConsistant); until then it holds no stored value.
    if (!m_ArchiveVariable) {
        m_ArchiveVariable = new XkArchiveVariable(*this);
        Model()->SetMustRunAnalysis();
    }
    return *m_ArchiveVariable;
}

bool XkNamedVariable::WorthFreeingArchive(const ArchiveFacts& facts)
{
    if (!facts.hasValue || facts.explicitHistory || (facts.propertyBits & c_DynamicPropertyBits) == 0)
        return false;
    if (facts.elementCount > 100)
        return true;
    return facts.elementCount > facts.runCountProduct;
}

bool XkNamedVariable::CreatesArchiveByDefault(const ArchiveFacts& facts)
{
    if (!facts.hasValue)
        return false;
    const bool plainLargeDynamic = facts.userVariable && !facts.archiveCopy && !facts.roleInScenarios
        && !facts.archiveEverything && !facts.stockOrFlows && !facts.explicitHistory
        && (facts.propertyBits & c_DynamicPropertyBits) != 0 && facts.elementCount >= 101
        && facts.elementCount > facts.runCountProduct;
    return !plainLargeDynamic;
}

XkNamedVariable::ArchiveFacts XkNamedVariable::CurrentArchiveFacts() const
{
    // The model keeps no sample or sensitivity run counts and no
    // archive-everything state yet: its step count alone bounds the record.
    return CurrentArchiveFacts(std::max<qint64>(1, Model()->SimulationStepCount()), false);
}

XkNamedVariable::ArchiveFacts XkNamedVariable::CurrentArchiveFacts(qint64 runCountProduct, bool archiveEverything) const
{
    ArchiveFacts facts;
    facts.archiveEverything = archiveEverything;
    facts.runCountProduct = runCountProduct;
    const XkValue& value = m_Definition.Value();
    facts.hasValue = !value.IsNull();
    facts.elementCount = facts.hasValue ? std::max(value->CompactElementCount(), 0) : 0;
    facts.propertyBits = PropertyBits();
    facts.explicitHistory = m_Definition.HasExplicitHistory();
    facts.userVariable = PredefinedId() < 0;
    facts.archiveCopy = TestFlag(c_ScenarioObject);
    facts.roleInScenarios = RoleInScenario() != NoRoleInScenario;
    facts.stockOrFlows = m_HasFlows;
    return facts;
}

void XkNamedVariable::DefaultCreateArchiveVariable(const ArchiveFacts& facts)
{
    if (m_ArchiveVariable || !facts.hasValue || !CreatesArchiveByDefault(facts))
        return;
    m_ArchiveVariable = new XkArchiveVariable(*this);
}

bool XkNamedVariable::TryFreeArchiveVariable(const ArchiveFacts& facts)
{
    if (!m_ArchiveVariable || m_ArchiveVariable->RefCount() != 1)
        return false;
    if (!facts.userVariable || facts.archiveCopy || facts.roleInScenarios || facts.archiveEverything
        || facts.stockOrFlows || !WorthFreeingArchive(facts))
        return false;
    m_ArchiveVariable->ForgetVariable();
    m_ArchiveVariable = nullptr;
    return true;
}

XkNamedVariable* XkNamedVariable::NextArchivedPtr() const
{
    for (XkNamedObject* object = NextOfKind(); object; object = object->NextOfKind()) {
        if (object->ObjectType() == VariableObject && object->CastToVariable().ArchiveVariable())
            return &object->CastToVariable();
    }
    return nullptr;
}
