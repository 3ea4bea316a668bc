// Undoable edits of a variable's sparse layout.
#include "kernel/variables/XkVariableSparseCommands.h"

#include "foundation/XkDeserializeContext.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/model/XkModel.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QDebug>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace {

using SparseCommandsElements = XkVariableDefinition::ElementDefinitions::DefinitionVector;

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

// The element definitions as a grid of outer repetitions, `rows` stored
// tuples and `block` definitions per tuple; false when they do not have
// that layout (none yet, or written for another shape).
bool SparseCommandsGrid(const SparseCommandsElements& elements, int rows, int block, size_t& outer)
{
    const size_t row = size_t(rows) * size_t(block);
    if (elements.empty() || row == 0 || elements.size() % row != 0)
        return false;
    outer = elements.size() / row;
    return true;
}

// The element definitions grow by one block at the tuple's offset along the
// combined sparse dimension: placeholders, or the serialised texts given.
void SparseCommandsGrowElements(
    XkVariableDefinition& definition, int rowsBefore, int offset, int block, const QStringList& texts)
{
    auto& part = definition.ElementPart();
    SparseCommandsElements& present = part.Definitions();
    size_t outer = 0;
    if (!SparseCommandsGrid(present, rowsBefore, block, outer))
        return;
    SparseCommandsElements grown;
    grown.reserve(present.size() + outer * size_t(block));
    XkDeserializeContext local;
    XkModel* model = definition.Variable().Model();
    XkDeserializeContext& context = model ? model->LoadContext() : local;
    size_t next = 0;
    int text = 0;
    for (size_t k = 0; k < outer; ++k) {
        for (int r = 0; r <= rowsBefore; ++r) {
            for (int j = 0; j < block; ++j) {
                if (r != offset) {
                    grown.push_back(std::move(present[next++]));
                    continue;
                }
                auto fresh = std::make_unique<XkVariableDefinition::ElementDefinition>(definition, 0);
                if (text < texts.size() && !texts.at(text).isEmpty())
                    XkSerializedText::Deserialize(*fresh, texts.at(text), context);
                ++text;
                grown.push_back(std::move(fresh));
            }
        }
    }
    part.SetDefinitions(std::move(grown));
}

// The element definitions lose the block at the tuple's former offset; the
// serialised texts of the lost ones, in order.
QStringList SparseCommandsShrinkElements(XkVariableDefinition& definition, int rowsBefore, int offset, int block)
{
    QStringList texts;
    auto& part = definition.ElementPart();
    SparseCommandsElements& present = part.Definitions();
    size_t outer = 0;
    if (!SparseCommandsGrid(present, rowsBefore, block, outer))
        return texts;
    SparseCommandsElements kept;
    kept.reserve(present.size() - outer * size_t(block));
    size_t next = 0;
    for (size_t k = 0; k < outer; ++k) {
        for (int r = 0; r < rowsBefore; ++r) {
            for (int j = 0; j < block; ++j, ++next) {
                if (r != offset) {
                    kept.push_back(std::move(present[next]));
                    continue;
                }
                const XkTokens& tokens = present[next]->GetTokens();
                texts.append(tokens.Rep() ? tokens->SerializedText() : QString());
                present[next]->ClearTokensAndSources();
            }
        }
    }
    part.SetDefinitions(std::move(kept));
    return texts;
}

// Replays one growth or shrinkage of the element definitions when a stored
// tuple's insertion or removal is undone or redone (the dimension side is
// replayed by the tuple commands themselves).
class SparseCommandsElementsReplay : public XkUndoUnit
{
public:
    SparseCommandsElementsReplay(
        XkNamedVariable& variable, bool grow, int rowsBefore, int offset, int block, QStringList texts = {})
        : m_Variable(variable)
        , m_Grow(grow)
        , m_RowsBefore(rowsBefore)
        , m_Offset(offset)
        , m_Block(block)
        , m_Texts(std::move(texts))
    { }
    void Do(XkUndoManager& manager) override
    {
        XkVariableDefinition& definition = m_Variable.VariableDefinition();
        if (m_Grow) {
            SparseCommandsGrowElements(definition, m_RowsBefore, m_Offset, m_Block, m_Texts);
            manager.Add(XkPtr<XkUndoUnit>(
                new SparseCommandsElementsReplay(m_Variable, false, m_RowsBefore + 1, m_Offset, m_Block)));
        } else {
            QStringList texts = SparseCommandsShrinkElements(definition, m_RowsBefore, m_Offset, m_Block);
            manager.Add(XkPtr<XkUndoUnit>(new SparseCommandsElementsReplay(
                m_Variable, true, m_RowsBefore - 1, m_Offset, m_Block, std::move(texts))));
        }
    }

private:
    XkNamedVariable& m_Variable;
    bool m_Grow;
    int m_RowsBefore;
    int m_Offset;
    int m_Block;
    QStringList m_Texts;
};

// Runs a first growth or shrinkage as its replay unit, which records the
// opposite one.
void SparseCommandsAdjustElements(
    XkUndoManager& manager, XkNamedVariable& variable, bool grow, int rowsBefore, int offset)
{
    const int block
        = std::max(1, variable.VariableDefinition().DimensionPart().CorrespondingCompactElementDefinitionCount());
    SparseCommandsElementsReplay(variable, grow, rowsBefore, offset, block).Do(manager);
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
    const int rowsBefore = SparseCommandsStoredTuples(present);
    XkDimensions changed = present;
    int offset = -1;
    if (changed.Count() == 0 || !changed.Unshared().AddUsedSparseKeys(m_Keys, offset))
        ThrowKeysAlreadyDefined(SparseCommandsDimensionPartAt(definition), m_Keys, definition, present);
    m_Offset = offset;
    manager.Add(inverse);
    if (manager.Mode() == XkUndoManager::Normal)
        SparseCommandsAdjustElements(manager, m_Variable, true, rowsBefore, offset);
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
        SparseCommandsAdjustElements(manager, m_Variable, false, rowsBefore, offset);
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
    manager.Add(XkPtr<XkUndoUnit>(new AdjustShiftKeys(m_Variable, m_Dimension, -m_Shift, m_First, m_Last)));
    if (XkDimensions::RDimensions* dimensions = SparseCommandsSharedDimensions(m_Variable))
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
