// A variable of the model: construction, the answers to the named-object
// queries, the thread-safe read of its value and the life of its record of
// stored values.
#include "kernel/variables/XkNamedVariable.h"

#include "foundation/XkUndo.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/units/XkLocale.h"
#include "kernel/variables/XkScenarioVariableDefinition.h"
#include "kernel/variables/XkTotals.h"

#include <QCoreApplication>
#include <QDebug>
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
    // Deleted without its listeners being told (directly rather than by
    // the delete command), it must not stay in the registry of totals.
    if (XkModel* model = Model())
        model->Totals().Forget(*this);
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

void XkNamedVariable::PostUndelete(bool)
{
    m_Definition.SetFlag(XkDefinition::DefinitionChanged, true);
}

void XkNamedVariable::OnTypeChanging(XkTypeClientNotification& notification)
{
    if (m_Definition.IsDirty())
        return;
    XkModel::c_HandledTypeChange.insert(this);
    if (!TestFlag(c_ScenarioObject)) {
        m_Definition.OnTypeChanging(notification);
    } else if (m_ArchiveVariable && RoleInScenario() == InputRoleInScenario
        && XkRTypeDefinition::s_UpdateScenarioMetadata && !m_Definition.Value().IsNull()) {
        // An input of a scenario keeps its own data in its definition: the
        // data follow the change there.
        XkScenarioVariableDefinition::UpdateScenarioCopy(*this, notification);
    }
    // The stored results are not adapted here: the record of stored values
    // takes the variable's new shape when it is next made consistent.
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

void XkNamedVariable::GetFlows(QSet<XkNamedVariable*>& inflows, QSet<XkNamedVariable*>& outflows) const
{
    const XkVariableDefinition::FlowDefinitions::RFlowDefinitions* flows = m_Definition.Flows();
    if (!flows)
        return;
    for (int i = flows->Count() - 1; i >= 0; --i) {
        const XkVariableDefinition::FlowDefinition& flow = flows->At(i);
        QSet<XkNamedVariable*>& into = flow.Inflow() ? inflows : outflows;
        auto collect = [&into](const XkTokens& tokens) {
            for (const XkToken& token : tokens.List()) {
                const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
                if (object && object->ObjectType() == VariableObject)
                    into.insert(const_cast<XkNamedVariable*>(static_cast<const XkNamedVariable*>(object)));
            }
        };
        // The flow's expression, or its elements once they are split.
        collect(flow.GetTokens());
        for (const std::unique_ptr<XkVariableDefinition::ElementDefinition>& element : flow.Elements().Definitions())
            collect(element->GetTokens());
    }
}

XkNamedVariable* XkNamedVariable::GetIdenticalDefiningFlowPtr(bool inflows, QSet<XkNamedVariable*>& levels) const
{
    levels.clear();
    return m_Definition.GetIdenticalDefiningFlowPtr(inflows, levels);
}

QList<XkNamedVariable*> XkNamedVariable::GetIdenticalDefinedFlows(bool inflows, QList<QSet<XkNamedVariable*>>& sets)
{
    sets.clear();
    QList<XkNamedVariable*> flows;
    const bool linear = m_Definition.TestFlag(XkDefinition::LinearProlog);
    for (auto it = GetSinks().Begin(); it != GetSinks().End(); ++it) {
        const auto* term = dynamic_cast<const XkTokens::RTokens::Term*>(*it);
        XkNamedObject* owner = term ? term->Owner() : nullptr;
        if (!owner || owner->ObjectType() != VariableObject)
            continue;
        XkNamedVariable& flow = owner->CastToVariable();
        if (flows.contains(&flow) || !flow.m_Definition.IsDefinedEqualTo(*this))
            continue;
        QSet<XkNamedVariable*> levels;
        if (!IsPotentialContinuationFlow(flow, true, inflows, levels)
            || flow.m_Definition.TestFlag(XkDefinition::LinearProlog) != linear)
            continue;
        flows.append(&flow);
        sets.append(levels);
    }
    return flows;
}

// ---- Copies ---------------------------------------------------------------------------

XkNamedObject* XkNamedVariable::Clone(XkNamedObject& parent) const
{
    constexpr quint32 c_CloneFlags = 0xbc0;
    XkModel& model = *parent.Model();
    auto* clone = new XkNamedVariable(model, &parent, Flags() & c_CloneFlags, -1);
    clone->SetComponentParameter(ComponentParType(), ParameterNumber());
    clone->SetOptional(Optional());
    clone->SetNames(Names(), ReportNameConflict);
    qDebug().noquote() << "XkNamedVariable::Clone"
                       << "cloned" << clone->DebugName();

    // The equation goes over as text and is parsed in its new place at the
    // end of the change, so that its names resolve there.
    const XkSymbolTable::LocaleCollection& locales = Model()->SymbolTable().Locales();
    const XkLocaleInfo& language = locales.Current() ? *locales.Current() : *locales.English();
    static const XkNameFormat format(XkLogical::Empty, XkLogical::Empty, true, true, XkLogical::False, false);
    XkFormattingTokenlist list(*this, language, format);
    m_Definition.GetTokensDeep(list);
    const QString text = list.AsText(this, m_Parent);
    model.RegisterForParsing(*clone);
    clone->m_Definition.SetUnparsedText(text, language);

    clone->SetRoleInScenario(RoleInScenario());
    clone->RawSetConsolidate(m_Consolidate);
    clone->m_Definition.RawSetDecisionMaker(m_Definition.DecisionMaker());
    return clone;
}

XkNamedObject* XkNamedVariable::CloneForArchive(XkNamedObject& parent) const
{
    constexpr quint32 c_ArchiveCloneFlags = 0x1800;
    XkModel& model = *parent.Model();
    auto* copy = new XkNamedVariable(model, &parent, (Flags() & c_ArchiveCloneFlags) | c_ScenarioObject, -1);
    copy->SetComponentParameter(ComponentParType(), ParameterNumber());
    copy->SetOptional(Optional());
    copy->SetRoleInScenario(RoleInScenario());
    copy->SetNames(Names(), ReportNameConflict);
    if (!m_Definition.Value().IsNull() && RoleInScenario() != NoRoleInScenario) {
        // Bits of dimensions the scenario does not keep go: the step bits
        // without simulated steps, the sample bits without an uncertainty
        // analysis.
        uint32_t mask = model.SimulationStepCount() > 0 ? 0x1FFF : 0x19FF;
        if (!model.Evaluator().UncertaintyEnabled())
            mask &= 0x17FF;
        copy->m_Definition.SetPropertyBits(PropertyBits() & mask);
        const_cast<XkNamedVariable*>(this)->AcquireArchiveVariable();
        // The copy keeps its own elements: the run goes on changing these.
        XkValue value = m_Definition.Value();
        value.MakeUnshared();
        copy->m_Definition.SetValue(value, false);
        copy->AcquireArchiveVariable();
    }
    copy->CopyRoleAndStamps(*this);
    return copy;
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
    if (!m_ArchiveVariable) {
        m_ArchiveVariable = new XkArchiveVariable(*this);
        m_ArchiveVariable->MakeConsistant();
        Model()->SetMustRunAnalysis();
        // A value that never changes during a run is stored at once.
        if ((PropertyBits() & c_DynamicPropertyBits) == 0) {
            const XkImplicitDimensions& position = Model()->Evaluator().ImplicitDimensions();
            m_ArchiveVariable->UpdateValue(position.Count(), position.CounterData());
        }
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
