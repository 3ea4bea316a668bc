// Undoable edits of a variable's sparse layout.
#include "kernel/variables/XkVariableSparseCommands.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/model/XkModel.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QDebug>
#include <algorithm>
#include <memory>

namespace {

XkSourceLocation SparseCommandsDimensionPartAt(const XkVariableDefinition& definition)
{
    return XkSourceLocation(definition.DimensionPart().GetTokens().List());
}

// Records changed dimensions as the value dimensions; an explicit history
// dimension in front is split off.
void SparseCommandsRecord(XkVariableDefinition& definition, const XkDimensions& dimensions)
{
    definition.RecordSparseDimensions(dimensions);
}

// The place of the combined sparse dimension among the value's dimensions:
// the first sparse one.
int SparseCommandsFirstSparsePosition(const XkDimensions& dimensions)
{
    if (!dimensions.Get() || dimensions->SparsePositions().isEmpty())
        return 0;
    return dimensions->SparsePositions().front();
}

// The element definitions gain or lose the row of the tuple at the offset
// (one row per stored tuple); the rearranging records its own inverse.
void SparseCommandsAdjustElements(
    XkUndoManager& manager, XkVariableDefinition& definition, const XkDimensions& dimensions, bool grow, int offset)
{
    XkVariableDefinition::ElementDefinitions& elements = definition.ElementPart();
    if (elements.Definitions().empty())
        return;
    const int dimension = SparseCommandsFirstSparsePosition(dimensions);
    if (grow)
        elements.AdjustInsert(manager, definition, dimension, offset, 1, true, false);
    else
        elements.AdjustDelete(manager, definition, dimension, offset, 1, false, false);
}

int SparseCommandsStoredTuples(const XkDimensions& dimensions)
{
    return dimensions.Get() && dimensions->IsSparse() ? dimensions->Offsets()->Count() : 0;
}

// The dimension representation the value and the definition share, changed
// in place by the list-type adjustments.
XkDimensions::RDimensions* SparseCommandsSharedDimensions(XkNamedVariable& variable)
{
    const XkDimensions& dimensions = variable.VariableDefinition().DimensionPart().ValueDimensions();
    if (!dimensions.Get())
        return nullptr;
    return const_cast<XkDimensions::RDimensions*>(dimensions.Get());
}

} // namespace

namespace XkVarUndoCmd {

void InsertSparseCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    XkPtr<XkUndoUnit> inverse(new RemoveSparseCommand(m_Variable, m_Keys));
    const XkDimensions& present = definition.DimensionPart().ValueDimensions();
    XkDimensions changed = present;
    int offset = -1;
    if (changed.Count() == 0 || !changed.Unshared().AddUsedSparseKeys(m_Keys, offset))
        ThrowKeysAlreadyDefined(SparseCommandsDimensionPartAt(definition), m_Keys, definition, present);
    m_Offset = offset;
    manager.Add(inverse);
    if (manager.Mode() == XkUndoManager::Normal)
        SparseCommandsAdjustElements(manager, definition, changed, true, offset);
    SparseCommandsRecord(definition, changed);
}

void RemoveSparseCommand::Do(XkUndoManager& manager)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    const XkDimensions& present = definition.DimensionPart().ValueDimensions();
    const int rowsBefore = SparseCommandsStoredTuples(present);
    if (rowsBefore == 0)
        ThrowKeysNotDefined(SparseCommandsDimensionPartAt(definition), m_Keys, definition, present);
    XkDimensions changed = present;
    int offset = -1;
    if (!changed.Unshared().RemoveUsedSparseKeys(m_Keys, offset))
        ThrowKeysNotDefined(SparseCommandsDimensionPartAt(definition), m_Keys, definition, present);
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new InsertSparseCommand(m_Variable, m_Keys)));
    if (manager.Mode() == XkUndoManager::Normal)
        SparseCommandsAdjustElements(manager, definition, changed, false, offset);
    SparseCommandsRecord(definition, changed);
}

void AdjustInsertKeysCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new AdjustDeleteKeysCommand(m_Variable, m_Dimension, m_Position, m_Count)));
    if (XkDimensions::RDimensions* dimensions = SparseCommandsSharedDimensions(m_Variable))
        dimensions->AdjustInsert(m_Dimension, m_Position, m_Count);
}

void AdjustDeleteKeysCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new AdjustInsertKeysCommand(m_Variable, m_Dimension, m_Position, m_Count)));
    if (XkDimensions::RDimensions* dimensions = SparseCommandsSharedDimensions(m_Variable))
        dimensions->AdjustDelete(m_Dimension, m_Position, m_Count);
}

void AdjustMoveKeysCommand::Do(XkUndoManager& manager)
{
    qDebug() << "AdjustMoveKeys" << m_Dimension << m_Position << m_FromPosition << m_Count;
    manager.Add(XkPtr<XkUndoUnit>(new AdjustMoveKeysCommand(
        m_Variable, m_Dimension, m_Position, m_Position + m_Count, m_FromPosition - m_Position)));
    if (XkDimensions::RDimensions* dimensions = SparseCommandsSharedDimensions(m_Variable))
        dimensions->AdjustMove(m_Dimension, m_Position, m_FromPosition, m_Count);
}

void AdjustShiftKeys::Do(XkUndoManager& manager)
{
    XkDimensions::RDimensions* dimensions = SparseCommandsSharedDimensions(m_Variable);
    // The shifted keys lie between the shifted bounds: the inverse selects
    // them there.
    const XkValueElements first = dimensions ? dimensions->ShiftedBound(m_Dimension, m_First, m_Shift) : m_First;
    const XkValueElements last = dimensions ? dimensions->ShiftedBound(m_Dimension, m_Last, m_Shift) : m_Last;
    manager.Add(XkPtr<XkUndoUnit>(new AdjustShiftKeys(m_Variable, m_Dimension, -m_Shift, first, last)));
    if (dimensions)
        dimensions->AdjustShift(m_Dimension, m_Shift, m_First, m_Last);
}

RecreateSparseDimensionsCommand::RecreateSparseDimensionsCommand(
    XkNamedVariable& variable, const XkDimensions& dimensions)
    : m_Variable(variable)
    , m_Count(dimensions.Count())
    , m_SparsePositions(dimensions.Get() ? dimensions->SparsePositions() : QVector<int>())
{ }

void RecreateSparseDimensionsCommand::Do(XkUndoManager&)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    SparseCommandsRecord(definition, XkDimensions(m_Count, m_SparsePositions));
    definition.DimensionPart().SetFlag(XkVariableDefinition::c_ValidateDimensions, true);
    definition.SetFlag(XkDefinition::DefinitionChanged, true);
}

} // namespace XkVarUndoCmd

SetSparseOffsetsCommand::SetSparseOffsetsCommand(XkNamedVariable& variable)
    : m_Variable(variable)
{
    const XkDimensions& dimensions = variable.VariableDefinition().DimensionPart().ValueDimensions();
    if (dimensions.Get()) {
        m_Offsets = dimensions->Offsets();
        m_SparsePositions = dimensions->SparsePositions();
    }
}

void SetSparseOffsetsCommand::Do(XkUndoManager&)
{
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    const XkDimensions& present = definition.DimensionPart().ValueDimensions();
    QVector<XkDimension> list;
    for (int i = 0; i < present.Count(); ++i) {
        const XkDimension& dimension = present->At(i);
        list.append(XkDimension(dimension.Type(), dimension.NamedObject(), m_SparsePositions.contains(i)));
    }
    XkDimensions restored(list);
    restored.Unshared().SetKeys(m_Offsets);
    SparseCommandsRecord(definition, restored);
}
