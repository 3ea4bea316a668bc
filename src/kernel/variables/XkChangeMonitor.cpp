// XkChangeMonitor: one editing operation of a variable's data or element
// definitions as one change of the variable.
#include "kernel/variables/XkChangeMonitor.h"

#include "foundation/XkException.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"

#include <QDebug>

namespace {

constexpr quint32 ChangeMonitorCleanElements = 0;
constexpr quint32 ChangeMonitorDefinitionChanged = XkDefinition::DefinitionChanged; // 64
constexpr quint32 ChangeMonitorValuesChanged = XkDefinition::SourceValueChanged; // 32
constexpr quint32 ChangeMonitorDataParentChanged = XkDefinition::DefinitionChanged | XkDefinition::DataParentChanged;

// The element part stands for the variable's values in the dependency graph
// unless the elements are written one by one under a type of their own.
bool ChangeMonitorElementsCount(const XkVariableDefinition& definition)
{
    return !definition.ElementPart().TestFlag(XkVariableDefinition::c_ElementWise)
        || !definition.TypePart().HasTokens();
}

void ChangeMonitorSinksDirty(XkDefinition& definition)
{
    const QSet<XkDefinition*> sinks = definition.Sinks();
    for (XkDefinition* sink : sinks)
        sink->BecomeDirty();
}

void ChangeMonitorSinksClean(XkDefinition& definition, quint32 reasons)
{
    const QSet<XkDefinition*> sinks = definition.Sinks();
    for (XkDefinition* sink : sinks)
        sink->BecomeClean(reasons);
}

void ChangeMonitorStamp(XkNamedVariable& variable, XkUndoManager& manager)
{
    variable.SetModificator(manager);
    variable.SetModificationTime(manager);
}

bool ChangeMonitorNormal(const XkUndoManager& manager)
{
    return manager.Mode() == XkUndoManager::Normal;
}

// What can go wrong at the end of a scope must not leave the destructor:
// the failure goes to the debug output.
template <class Work> void ChangeMonitorQuietly(const char* operation, const XkNamedVariable& variable, Work work)
{
    try {
        work();
    } catch (const XkException& error) {
        qDebug("%s *** EXCEPTION *** %s %ls", operation, qUtf8Printable(error.Message()),
            qUtf16Printable(variable.DebugName()));
    }
}

// A variable being swapped is changing: its dependants (or itself, without a
// type of its own) and the element part that stands for its values.
void ChangeMonitorMarkChanging(XkNamedVariable& variable)
{
    XkVariableDefinition& definition = variable.VariableDefinition();
    if (definition.TypePart().HasTokens())
        ChangeMonitorSinksDirty(definition);
    else
        definition.BecomeDirty();
    if (ChangeMonitorElementsCount(definition))
        definition.ElementPart().BecomeDirty();
}

} // namespace

// ---- ChangeMonitor ---------------------------------------------------------------------

XkNamedVariable::ChangeMonitor::ChangeMonitor(XkNamedVariable& variable, bool openNow)
    : m_Variable(variable)
    , m_Manager(variable.Model()->UndoManager())
{
    if (openNow)
        AcquireCommand();
    m_Variable.VariableDefinition().ElementPart().BecomeDirty();
}

XkNamedVariable::ChangeMonitor::~ChangeMonitor()
{
    ChangeMonitorQuietly("ChangeMonitor::~ChangeMonitor", m_Variable, [this] {
        XkVariableDefinition& definition = m_Variable.VariableDefinition();
        definition.ElementPart().BecomeClean(ChangeMonitorDefinitionChanged);
        definition.BecomeDirty();
        definition.BecomeClean(ChangeMonitorValuesChanged);
        if (m_Command.IsNull())
            return;
        ChangeMonitorStamp(m_Variable, m_Manager);
        m_Command->DoAfterChildren(m_Manager);
        m_Manager.Close(*m_Command, true);
    });
}

XkNamedVariable::ChangeMonitor::EncloseChangeCommand& XkNamedVariable::ChangeMonitor::AcquireCommand()
{
    if (m_Command.IsNull()) {
        m_Command = XkPtr<EncloseChangeCommand>(new EncloseChangeCommand(m_Variable));
        m_Manager.Open(*m_Command);
        m_Command->DoBeforeChildren(m_Manager);
    }
    return *m_Command;
}

void XkNamedVariable::ChangeMonitor::EncloseChangeCommand::ElementChange()
{
    if (m_ElementChange)
        return;
    m_ElementChange = true;
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    if (ChangeMonitorElementsCount(definition))
        definition.ElementPart().BecomeDirty();
}

void XkNamedVariable::ChangeMonitor::EncloseChangeCommand::DimensionChange()
{
    if (m_DimensionChange)
        return;
    m_DimensionChange = true;
    m_Variable.VariableDefinition().DimensionPart().BecomeDirty();
}

void XkNamedVariable::ChangeMonitor::EncloseChangeCommand::DoBeforeChildren(XkUndoManager& manager)
{
    ++XkDefinition::c_ChangeMonitorActive;
    if (ChangeMonitorNormal(manager)) {
        m_Began = m_Variable.FireOnBeginSetDefinition();
        return;
    }
    // A replay: the change was begun (and ended) by the first execution.
    m_Began = false;
    if (!m_DimensionChange && !m_ElementChange)
        return;
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    definition.SetFlag(XkDefinition::Invalid, false);
    if (m_DimensionChange)
        definition.DimensionPart().BecomeDirty();
    if (m_ElementChange && ChangeMonitorElementsCount(definition))
        definition.ElementPart().BecomeDirty();
}

void XkNamedVariable::ChangeMonitor::EncloseChangeCommand::DoAfterChildren(XkUndoManager&)
{
    --XkDefinition::c_ChangeMonitorActive;
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    if (m_ElementChange && ChangeMonitorElementsCount(definition))
        definition.ElementPart().BecomeClean(ChangeMonitorCleanElements);
    if (m_DimensionChange) {
        // Code and value are rebuilt for the dimensions the steps left. The
        // data of a data variable live in its value and stay.
        const bool dataVariable = m_Variable.TestFlag(XkNamedObject::c_DataVariable);
        if (!dataVariable) {
            definition.Chunks().Clear();
            definition.ClearValue();
        }
        definition.SetFlag(XkDefinition::DefinitionChanged, true);
        definition.SetInstructionChange();
        const XkDimensions& dimensions = definition.DimensionPart().ValueDimensions();
        if (!dataVariable && definition.HasValueDimensions() && dimensions.Count() > 0
            && XkVariableDefinition::WithinElementLimit(dimensions))
            definition.Chunks().CreateSubChunks(int(dimensions->LongCompactElementCount()));
        if (!dataVariable && definition.TypePart().ValueType())
            definition.CreateValue();
        definition.DimensionPart().BecomeClean(ChangeMonitorDefinitionChanged);
    }
    definition.BreakIfCircle();
    if (m_Began)
        m_Variable.FireOnEndSetDefinition(nullptr);
    m_Variable.GetSinks().FireOnDefinitionChanged();
}

XkParentUndoUnit* XkNamedVariable::ChangeMonitor::EncloseChangeCommand::Create() const
{
    return new EncloseChangeCommand(m_Variable, m_DimensionChange, m_ElementChange, false);
}

// ---- DataValueChangeMonitor ----------------------------------------------------------------

XkNamedVariable::DataValueChangeMonitor::DataValueChangeMonitor(XkNamedVariable& variable)
    : m_Command(new EncloseChangeCommand(variable))
    , m_Variable(variable)
{
    XkUndoManager& manager = variable.Model()->UndoManager();
    manager.Open(*m_Command);
    m_Command->DoBeforeChildren(manager);
}

XkNamedVariable::DataValueChangeMonitor::~DataValueChangeMonitor()
{
    ChangeMonitorQuietly("DataValueChangeMonitor::~DataValueChangeMonitor", m_Variable, [this] {
        XkModel& model = *m_Variable.Model();
        XkUndoManager& manager = model.UndoManager();
        ChangeMonitorStamp(m_Variable, manager);
        m_Command->DoAfterChildren(manager);
        manager.Close(*m_Command, true);
        // Once a run has positioned the archive, it keeps the value at the
        // current position.
        const XkEvaluator& evaluator = model.Evaluator();
        const XkImplicitDimensions& position = evaluator.ImplicitDimensions();
        if (evaluator.State() != XkAnalysisState::Reset && position.Count() > 0)
            m_Variable.AcquireArchiveVariable().UpdateValue(position.Count(), position.CounterData());
    });
}

void XkNamedVariable::DataValueChangeMonitor::EncloseChangeCommand::DoBeforeChildren(XkUndoManager& manager)
{
    m_Began = ChangeMonitorNormal(manager) && m_Variable.FireOnBeginSetDefinition();
}

void XkNamedVariable::DataValueChangeMonitor::EncloseChangeCommand::DoAfterChildren(XkUndoManager&)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    // Every dependant computes again with the new values.
    ChangeMonitorSinksDirty(definition);
    ChangeMonitorSinksClean(definition, ChangeMonitorValuesChanged);
    if (m_Began)
        m_Variable.FireOnEndSetDefinition(nullptr);
    m_Variable.GetSinks().FireOnDefinitionTextChanged(false);
}

XkParentUndoUnit* XkNamedVariable::DataValueChangeMonitor::EncloseChangeCommand::Create() const
{
    return new EncloseChangeCommand(m_Variable, false);
}

// ---- SwapDataParentCommand ---------------------------------------------------------------------

XkNamedVariable::SwapDataParentCommand::SwapDataParentCommand(std::vector<XkNamedVariable*> variables)
    : m_Variables(std::move(variables))
    , m_Began(m_Variables.size(), false)
{ }

void XkNamedVariable::SwapDataParentCommand::Register(XkNamedVariable& variable)
{
    ChangeMonitorStamp(variable, variable.Model()->UndoManager());
    m_Variables.push_back(&variable);
    m_Began.push_back(variable.FireOnBeginSetDefinition());
    ChangeMonitorMarkChanging(variable);
}

void XkNamedVariable::SwapDataParentCommand::DoBeforeChildren(XkUndoManager&)
{
    // A replay ends no change it did not begin.
    std::fill(m_Began.begin(), m_Began.end(), false);
    for (auto it = m_Variables.rbegin(); it != m_Variables.rend(); ++it)
        ChangeMonitorMarkChanging(**it);
}

void XkNamedVariable::SwapDataParentCommand::DoAfterChildren(XkUndoManager&)
{
    for (size_t i = m_Variables.size(); i-- > 0;) {
        XkNamedVariable& variable = *m_Variables[i];
        XkVariableDefinition& definition = variable.VariableDefinition();
        if (ChangeMonitorElementsCount(definition))
            definition.ElementPart().BecomeClean(ChangeMonitorCleanElements);
        if (definition.TypePart().HasTokens())
            ChangeMonitorSinksClean(definition, ChangeMonitorValuesChanged);
        else
            definition.BecomeClean(ChangeMonitorDataParentChanged);
        if (m_Began[i])
            variable.FireOnEndSetDefinition(nullptr);
        variable.GetSinks().FireOnDefinitionTextChanged(false);
    }
}

XkParentUndoUnit* XkNamedVariable::SwapDataParentCommand::Create() const
{
    return new SwapDataParentCommand(m_Variables);
}

// ---- Drag edits -------------------------------------------------------------------------------

void XkNamedVariable::BeginDragEdit()
{
    if (XkModel* model = Model())
        model->BeginDragEdit(*this);
}

void XkNamedVariable::EndDragEdit()
{
    XkVariableDefinition& definition = VariableDefinition();
    const XkValue& value = FirstValue();
    const bool valuesFromData = !value.IsNull()
        && (TestFlag(c_DataVariable)
            || (value->CompactElementCount() == definition.ElementPart().Count()
                && (definition.Chunks().PropertyBits() & XkVariableDefinition::c_NonStaticBits) == 0));
    if (!TestFlag(c_ScenarioObject) && !HasFlows() && !definition.Flows()
        && (definition.DimensionPart().Count() > 0
            || definition.ElementPart().TestFlag(XkVariableDefinition::c_ElementWise))
        && definition.TypePart().HasTokens() && !definition.IsDirty() && !definition.ElementPart().IsDirty()
        && valuesFromData) {
        ChangeMonitorSinksDirty(definition);
        ChangeMonitorSinksClean(definition, ChangeMonitorValuesChanged);
    }
    if (XkModel* model = Model())
        model->EndDragEdit(*this);
    definition.ElementPart().ClearUndoAdded();
}
