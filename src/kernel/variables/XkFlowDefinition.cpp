// The flows of a stock: the type and value of a flow, and its element
// definitions - which of the variables they read they use as the flow, and
// the flow that goes with the one object it names.
#include "foundation/XkTransaction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkFlowCommands.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>

// ---- Type and value ----------------------------------------------------------------------

XkConstPtr<XkType> XkVariableDefinition::FlowDefinition::FlowType(
    const XkType& levelValueType, const XkUnit& horizonUnit, bool additive)
{
    switch (levelValueType.Family()) {
    case RealFamily:
        if (additive)
            return XkConstPtr<XkType>(&levelValueType);
        return XkRealType::Create(levelValueType.Unit().AsNormal() / horizonUnit.AsNormal(),
            XkReal(XkReal::NativeMinusInfinity), XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    case EnumerationFamily:
        return XkConstPtr<XkType>(XkIntegerType::NativeBase());
    default:
        return XkConstPtr<XkType>(&levelValueType);
    }
}

XkConstPtr<XkType> XkVariableDefinition::FlowDefinition::ComputeFlowType(const XkType& levelValueType) const
{
    XkModel* model = Model();
    auto* horizon
        = model ? dynamic_cast<XkNamedType*>(model->SymbolTable().PredefinedType(XkNamedType::HorizonId)) : nullptr;
    if (!horizon || !horizon->WelldefinedStructure() || !horizon->TypePtr()) {
        const XkSourceLocation location = m_Tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(m_Tokens.List());
        if (horizon)
            ThrowUsingUndefinedObject(location, *horizon, *this);
        ThrowUsingUndefinedObject(location, QStringLiteral("horizon"));
    }
    return FlowType(levelValueType, horizon->TypePtr()->Unit(), Additive());
}

void XkVariableDefinition::FlowDefinition::CreateValue(const XkDimensions& dimensions)
{
    const XkType* levelType = Whole().TypePart().ValueType().Get();
    if (!levelType)
        return;
    const XkConstPtr<XkType> type = ComputeFlowType(*levelType);
    m_Value = type->CreateValue(dimensions);
    SetFlag(DefinitionChanged, true);
    SetInstructionChange();
    ShapeChunks(dimensions);
}

void XkVariableDefinition::FlowDefinition::ShapeChunks(const XkDimensions& dimensions)
{
    // Until the flow is compiled its code is not there to keep.
    if (!m_Tokens.IsEmpty())
        return;
    m_Chunks.Main().Clear(*this);
    if (Composite())
        m_Chunks.CreateSubChunks(dimensions.Count() > 0 ? int(dimensions->CompactElementCount()) : 1);
    else
        m_Chunks.ClearSubChunks();
}

void XkVariableDefinition::FlowDefinition::ClearChunks()
{
    if (!m_Chunks.Empty())
        SetInstructionChange();
    m_Chunks.Clear();
}

void XkVariableDefinition::FlowDefinition::CreateValue()
{
    const DimensionDefinitions& stock = Whole().DimensionPart();
    const XkDimensions& reduced = stock.DimensionsWithoutTime();
    CreateValue(!reduced.IsEmpty() ? reduced : stock.ValueDimensions());
}

void XkVariableDefinition::FlowDefinition::TryCreateValue()
{
    try {
        CreateValue();
    } catch (const XkCompilerException& error) {
        m_Value = XkValue();
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), error.Location(), error.IsWarning()));
    }
}

void XkVariableDefinition::FlowDefinition::ClearValue()
{
    if (m_Value.IsNull())
        return;
    m_Value = XkValue();
    SetFlag(DefinitionChanged, true);
}

void XkVariableDefinition::FlowDefinition::SetValueDimensions(const XkDimensions& dimensions, bool removeValue)
{
    if (removeValue)
        m_Value = XkValue();
    SetFlag(DefinitionChanged, true);
    SetInstructionChange();
    ShapeChunks(dimensions);
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::CreateValue()
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        flow->TryCreateValue();
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::ClearValue()
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        flow->ClearValue();
}

void XkVariableDefinition::FlowDefinitions::RFlowDefinitions::SetValueDimensions(
    const XkDimensions& dimensions, bool removeValue)
{
    for (const std::unique_ptr<FlowDefinition>& flow : m_Flows)
        flow->SetValueDimensions(dimensions, removeValue);
}

// ---- Element definitions -----------------------------------------------------------------

std::unique_ptr<XkVariableDefinition::ElementDefinition> XkVariableDefinition::FlowElementDefinitions::CreateElement(
    int index)
{
    return std::make_unique<FlowElementDefinition>(Whole(), index, *m_pFlow);
}

XkDefinitionLocation XkVariableDefinition::FlowElementDefinitions::Location() const
{
    return XkDefinitionLocation(XkDefinitionLocation::Flow, m_pFlow->Number(), XkDefinitionLocation::FlowElements, 0);
}

XkDefinitionLocation XkVariableDefinition::FlowElementDefinition::Location() const
{
    return XkDefinitionLocation(
        XkDefinitionLocation::Flow, m_pFlow->Number(), XkDefinitionLocation::FlowElements, Index() + 1);
}

bool XkVariableDefinition::FlowElementDefinition::UsesSourceAsFlow(const XkNamedObject& source) const
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsNull())
        return false;
    const QList<XkTokens::RTokens::Term*>& terms = tokens->Terms();
    int variables = 0;
    for (auto it = terms.crbegin(); it != terms.crend(); ++it) {
        const auto* variable = dynamic_cast<const XkNamedVariable*>(&(*it)->Object());
        if (!variable)
            continue;
        // A variable marked as a flow decides alone.
        if (variable->VariableDefinition().TestFlag(FlowProlog))
            return variable == &source;
        ++variables;
    }
    return variables == 1 && tokens->FindTerm(source) != nullptr;
}

bool XkVariableDefinition::FlowElementDefinition::DeletedWhenSourceTermDestroyed(const XkNamedObject&)
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsNull() || tokens->Terms().size() != 1 || m_pFlow->Elements().Count() != 1)
        return false;
    XkNamedVariable& stock = Whole().Variable();
    XkModel* model = stock.Model();
    if (!model)
        return false;
    XkUndoManager& manager = model->UndoManager();
    XkPtr<XkUndoUnit> remove(new XkRemoveFlowCommand(stock, m_pFlow->Number() - 1, m_pFlow->Inflow()));
    // The command deletes this element definition: nothing of it is read
    // afterwards.
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*remove);
    else
        remove->Do(manager);
    return true;
}
