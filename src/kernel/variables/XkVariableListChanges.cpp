// A variable following the list types of its dimensions: every dimension
// definition is a client of its type. When list elements are inserted,
// deleted, moved or replaced, the stored data of a data variable are
// widened, narrowed or rotated, element definitions are rearranged, the
// stored tuples of a sparse dimension are renumbered, and the dimension takes
// the new type - all in one parent undo unit per dimension that also
// records the dimension's last valid cardinality.
//
// The reactions run only in normal editing. While a list change is undone,
// redone or rolled back, the list tells its clients again, but the units
// recorded by the first reaction already replay the data; reacting again
// would apply every change twice. Only the dimension's type follows then.
#include "kernel/variables/XkVariableListChanges.h"

#include "foundation/XkTransaction.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElementVector.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableCommands.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableSparseCommands.h"
#include "kernel/variables/XkVariableTextCommands.h"

#include <QDebug>
#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

// Tables pass a whole dimension as this count.
constexpr int c_ListChangesWholeDimension = 0x7FFFFFFE;

bool ListChangesDataVariable(const XkVariableDefinition& definition)
{
    return definition.Variable().TestFlag(XkNamedObject::c_DataVariable);
}

// The model's undo manager when the model is being edited normally; null
// while it replays (or without a model).
XkUndoManager* ListChangesNormalManager(const XkVariableDefinition& definition)
{
    XkModel* model = definition.Variable().Model();
    if (!model || model->UndoManager().Mode() != XkUndoManager::Normal)
        return nullptr;
    return &model->UndoManager();
}

// Runs a command as a step of the current edit.
void ListChangesExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

void ListChangesValuesChanged(const XkVariableDefinition& definition)
{
    if (XkModel* model = definition.Variable().Model())
        model->SetChangeFlag(XkModel::RestartEvaluation);
}

// A value seen as outer blocks of extent positions along one dimension,
// each position holding inner consecutive elements.
struct ListChangesLayout
{
    qint64 outer = 1;
    int extent = 0;
    qint64 inner = 1;
};

bool ListChangesValueLayout(const XkValue& value, int dimension, ListChangesLayout& layout)
{
    if (value.IsNull())
        return false;
    const XkDimensions dimensions = value->Dimensions();
    if (!dimensions.Get() || dimension < 0 || dimension >= dimensions.Count())
        return false;
    for (int i = 0; i < dimensions.Count(); ++i) {
        const qint64 count = dimensions->At(i).CompactElementCount();
        if (i < dimension)
            layout.outer *= count;
        else if (i == dimension)
            layout.extent = int(count);
        else
            layout.inner *= count;
    }
    return true;
}

// Copies a run of elements of the same type from one value into another.
void ListChangesCopy(XkValue::RValue& to, qint64 target, XkValue::RValue& from, qint64 source, qint64 count)
{
    if (count <= 0)
        return;
    to.AssignElements(to.AddressCompact(unsigned(target)), from.AddressCompact(unsigned(source)), int(count));
}

// Block sizes around one dimension over the element-definition counts of
// the dimension definitions, or over the compact counts of the value's
// dimensions for a data variable.
bool ListChangesBlock(
    const XkVariableDefinition& definition, int dimension, int first, int count, XkVariableBlock& block)
{
    std::vector<qint64> counts;
    if (ListChangesDataVariable(definition)) {
        const XkValue& value = definition.Value();
        if (value.IsNull() || !value->Dimensions().Get())
            return false;
        const XkDimensions dimensions = value->Dimensions();
        for (int i = 0; i < dimensions.Count(); ++i)
            counts.push_back(dimensions->At(i).CompactElementCount());
    } else {
        for (const auto& each : definition.DimensionPart().Definitions())
            counts.push_back(each->ElementDefinitionCount());
    }
    if (dimension < 0 || size_t(dimension) >= counts.size())
        return false;
    qint64 outer = 1;
    qint64 inner = 1;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (int(i) < dimension)
            outer *= counts[i];
        else if (int(i) > dimension)
            inner *= counts[i];
    }
    block.first = unsigned(first);
    block.count = count;
    block.outerCount = unsigned(outer);
    block.extent = unsigned(counts[size_t(dimension)]);
    block.innerCount = unsigned(inner);
    block.copyNeighbour = false;
    return true;
}

// Grid variables tell their listeners (tables) first which cells moved.
bool ListChangesIsGrid(const XkVariableDefinition& definition)
{
    const XkValue& value = definition.Value();
    return definition.Variable().Grid() && !value.IsNull() && value->DimensionCount() == 2;
}

// Tells a grid's tables that count positions at position of one dimension
// were inserted or deleted, before anything changes.
void ListChangesTellCellsShifted(
    XkVariableDefinition& definition, int dimension, int position, int count, bool inserted)
{
    if (!ListChangesIsGrid(definition))
        return;
    int positions[2] = { 0, 0 };
    int shifts[2] = { c_ListChangesWholeDimension, c_ListChangesWholeDimension };
    positions[dimension == 0 ? 0 : 1] = position;
    shifts[dimension == 0 ? 0 : 1] = count;
    definition.Variable().FireOnCellsShifted(dimension, positions, shifts, inserted);
}

// The sorted offsets of a selection of stored tuples.
QVector<int> ListChangesOffsets(const XkDimensions::SparseOffsets& selection)
{
    QVector<int> offsets;
    if (!selection.IsNull())
        selection->Offsets(offsets);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

// Runs of consecutive offsets whose tuples agree on the components before
// component k (a run never spans two groups of the sparse dimensions in
// front of the moved one).
struct ListChangesRun
{
    int start;
    int length;
};

std::vector<ListChangesRun> ListChangesRuns(
    const QVector<int>& offsets, const XkDimensions::SparseOffsets::RSparseOffsets& all, int k)
{
    const auto samePrefix = [&](int a, int b) {
        const XkValueElements& left = all.TupleAt(a);
        const XkValueElements& right = all.TupleAt(b);
        for (int i = 0; i < k; ++i) {
            const XkValueElement& a = left.At(i);
            const XkValueElement& b = right.At(i);
            if (a.IsNull() != b.IsNull() || (!a.IsNull() && !(*a == *b)))
                return false;
        }
        return true;
    };
    std::vector<ListChangesRun> runs;
    for (int offset : offsets) {
        if (!runs.empty()) {
            ListChangesRun& last = runs.back();
            if (offset == last.start + last.length && samePrefix(last.start, offset)) {
                ++last.length;
                continue;
            }
        }
        runs.push_back({ offset, 1 });
    }
    return runs;
}

} // namespace

// ---------------------------------------------------------------------------
// The dimension as a client of its type

const XkType* XkVariableDefinition::DimensionDefinition::NotifiedType(void*) const
{
    return m_Type.Get();
}

int XkVariableDefinition::DimensionDefinition::CorrespondingCompactElementDefinitionCount() const
{
    if (ListChangesDataVariable(Whole()))
        return 1;
    switch (m_Kind) {
    case DimEachElement:
        return m_LastValidCardinality;
    case DimFirstAndFollowing:
    case DimLeadingAndLast:
        return 2;
    default:
        return 1;
    }
}

void XkVariableDefinition::DimensionDefinition::OnTypeChanging(XkTypeClientNotification& notification)
{
    if (!m_Type || !notification.IsClient(*m_Type))
        return;
    XkNamedVariable& variable = Whole().Variable();
    XkUndoManager* manager = ListChangesNormalManager(Whole());
    if (!manager) {
        // Replaying: the recorded units restore the data; the type follows.
        notification.Notify(*this, nullptr);
        return;
    }
    const bool began = variable.FireOnBeginSetDefinition();
    XkPtr<SetLastValidCardinalityCommand> parent(
        new SetLastValidCardinalityCommand(variable, m_Index, m_LastValidCardinality, -1));
    manager->Open(*parent);
    try {
        notification.Notify(*this, nullptr);
    } catch (...) {
        // What was adapted stays recorded, so that the failing edit rolls
        // it back.
        parent->SetAfter(m_LastValidCardinality);
        manager->Close(*parent, !parent->Children().isEmpty());
        if (began)
            variable.FireOnEndSetDefinition(&notification);
        throw;
    }
    parent->SetAfter(m_LastValidCardinality);
    manager->Close(*parent, !parent->Children().isEmpty());
    if (began)
        variable.FireOnEndSetDefinition(&notification);
}

void XkVariableDefinition::DimensionDefinition::OnTypeElementInserted(void*, int position, int count, bool, int)
{
    XkVariableDefinition& definition = Whole();
    XkUndoManager* manager = ListChangesNormalManager(definition);
    if (!manager || count <= 0)
        return;
    XkNamedVariable& variable = definition.Variable();
    ListChangesTellCellsShifted(definition, m_Index, position, count, true);
    switch (m_Kind) {
    case DimSparse:
        XkVarUndoCmd::AdjustInsertKeysCommand(variable, m_Index, position, count).Do(*manager);
        break;
    case DimEachElement:
        if (ListChangesDataVariable(definition))
            definition.AdjustInsertValueElements(*manager, m_Index, position, count, true, false);
        else
            definition.ElementPart().AdjustInsert(*manager, definition, m_Index, position, count, true, false);
        break;
    default:
        break;
    }
}

void XkVariableDefinition::DimensionDefinition::OnTypeElementDeleted(void*, int position, int count)
{
    XkVariableDefinition& definition = Whole();
    XkUndoManager* manager = ListChangesNormalManager(definition);
    if (!manager || count <= 0)
        return;
    XkNamedVariable& variable = definition.Variable();
    ListChangesTellCellsShifted(definition, m_Index, position, count, false);
    switch (m_Kind) {
    case DimSparse: {
        const XkDimensions& dimensions = definition.DimensionPart().ValueDimensions();
        if (!dimensions.Get() || !dimensions->IsSparse())
            break;
        // The tuples go one by one (their element definitions with them),
        // then the keys behind the deleted ones close up.
        const XkDimensions::SparseOffsets gone = dimensions->Select(m_Index, position, position + count - 1);
        QVector<XkValueElements> tuples;
        if (!gone.IsNull())
            for (const auto& [tuple, offset] : gone->Tuples())
                tuples.append(tuple);
        for (const XkValueElements& tuple : tuples)
            XkVarUndoCmd::RemoveSparseCommand(variable, tuple).Do(*manager);
        XkVarUndoCmd::AdjustDeleteKeysCommand(variable, m_Index, position, count).Do(*manager);
        break;
    }
    case DimEachElement:
        if (ListChangesDataVariable(definition))
            definition.AdjustDeleteValueElements(*manager, m_Index, position, count, false, false);
        else
            definition.ElementPart().AdjustDelete(*manager, definition, m_Index, position, count, false, false);
        break;
    default:
        break;
    }
}

void XkVariableDefinition::DimensionDefinition::OnTypeElementMoved(void*, int to, int from, int count)
{
    XkVariableDefinition& definition = Whole();
    XkUndoManager* manager = ListChangesNormalManager(definition);
    if (!manager || count <= 0 || to == from)
        return;
    XkNamedVariable& variable = definition.Variable();
    if (ListChangesIsGrid(definition))
        variable.FireOnCellsMoved(m_Index, from, count, to);
    switch (m_Kind) {
    case DimSparse: {
        const XkDimensions& dimensions = definition.DimensionPart().ValueDimensions();
        if (!dimensions.Get() || !dimensions->IsSparse())
            break;
        // The same move as the keys passed over and the keys moved, which
        // stand in front of them afterwards.
        int passedFirst = to;
        int passedLast = from - 1;
        int movedFirst = from;
        int movedLast = from + count - 1;
        if (to > from) {
            passedFirst = from;
            passedLast = from + count - 1;
            movedFirst = from + count;
            movedLast = to - 1;
        }
        const QVector<int> passed = ListChangesOffsets(dimensions->Select(m_Index, passedFirst, passedLast));
        const QVector<int> moved = ListChangesOffsets(dimensions->Select(m_Index, movedFirst, movedLast));
        if (!passed.isEmpty() && !moved.isEmpty()) {
            const int k = int(dimensions->SparsePositions().indexOf(m_Index));
            const auto& all = *dimensions->Offsets();
            const std::vector<ListChangesRun> before = ListChangesRuns(passed, all, std::max(0, k));
            const std::vector<ListChangesRun> after = ListChangesRuns(moved, all, std::max(0, k));
            // A run of moved tuples right behind a run of passed ones of the
            // same group takes its place; the rows of element definitions
            // follow the tuples.
            size_t j = 0;
            for (const ListChangesRun& run : before) {
                const int end = run.start + run.length;
                while (j < after.size() && after[j].start < end)
                    ++j;
                if (j < after.size() && after[j].start == end)
                    definition.ElementPart().AdjustMove(
                        *manager, definition, m_Index, run.start, end, after[j].length, false);
            }
        }
        if (!passed.isEmpty() || !moved.isEmpty())
            XkVarUndoCmd::AdjustMoveKeysCommand(variable, m_Index, to, from, count).Do(*manager);
        break;
    }
    case DimEachElement:
        if (ListChangesDataVariable(definition))
            definition.AdjustMoveValueElements(*manager, m_Index, to, from, count);
        else
            definition.ElementPart().AdjustMove(*manager, definition, m_Index, to, from, count, false);
        break;
    default:
        break;
    }
}

void XkVariableDefinition::DimensionDefinition::OnTypeElementReplaced(void*, int position, int count)
{
    XkVariableDefinition& definition = Whole();
    XkUndoManager* manager = ListChangesNormalManager(definition);
    if (!manager || count <= 0 || m_Kind != DimEachElement)
        return;
    XkVariableBlock block;
    if (!ListChangesBlock(definition, m_Index, position, count, block))
        return;
    XkNamedVariable& variable = definition.Variable();
    if (ListChangesDataVariable(definition))
        ListChangesExecute(*manager, new XkNamedVariable::ClearValuesCommand(variable, block));
    else if (!definition.ElementPart().Definitions().empty())
        ListChangesExecute(*manager, new XkNamedVariable::ClearElementsCommand(variable, block));
}

void XkVariableDefinition::DimensionDefinition::OnTypeStructureChanged(void*)
{ }

void XkVariableDefinition::DimensionDefinition::OnEndTypeChange(
    void*, const XkType&, const XkType* newType, int shift, int count)
{
    if (!newType)
        return;
    Whole().DimensionPart().SetFlag(c_ValidateDimensions, true);
    // Integer types count as subranges of the integers; only parts of a list
    // are rebuilt over the changed list.
    if (!m_Type || m_Type->Family() != EnumerationFamily || (!m_Type->IsSubset() && !m_Type->IsSubrange())) {
        qDebug() << "\tDim changed into" << typeid(*newType).name();
        m_Type = XkConstPtr<XkType>(newType);
        return;
    }
    // A subset or subrange of the changed list keeps its elements within the
    // new list.
    const XkType* superset = newType->Superset();
    XkConstPtr<XkType> rebuilt = m_Type->WithNewSuperset(superset ? *superset : *newType);
    if (!rebuilt)
        return;
    const int cardinality = rebuilt->Cardinality();
    if (shift != 0 || (count >= 0 && count != cardinality))
        rebuilt = rebuilt->CreateSubrange(shift, count >= 0 ? count : cardinality);
    if (rebuilt)
        rebuilt = rebuilt->SlideIntoSuperset();
    if (rebuilt)
        m_Type = rebuilt;
}

// ---------------------------------------------------------------------------
// The variable's value following a dimension

void XkVariableDefinition::AdjustInsertValueElements(
    XkUndoManager& manager, int dimension, int first, int count, bool discard, bool grow, const QByteArray& packed)
{
    qDebug() << "AdjustInsertValueElements"
             << "VarId:" << Variable().ElementId() << "ElIdx:" << first << "Count:" << count;
    const XkValue old = m_Value;
    ListChangesLayout layout;
    if (!ListChangesValueLayout(old, dimension, layout) || count < 0 || first < 0 || first > layout.extent)
        return;
    grow = grow || s_RollingForecastGrowByCopying;
    manager.Add(
        XkPtr<XkUndoUnit>(new XkDeleteValueElementsCommand(Variable(), dimension, first, count, discard, grow)));

    const int c = layout.extent;
    const int widened = c + count;
    const XkType& type = old->Type();
    const XkDimensions dimensions
        = old->Dimensions().WithModifiedDimension(unsigned(dimension), *XkIntegerType::Create(0, 1, widened));
    XkValue grown = type.CreateValue(dimensions);
    grown.MakeUnshared();

    // What the new positions receive.
    const qint64 inner = layout.inner;
    XkValueElementVector unpacked;
    if (!packed.isEmpty()) {
        unpacked = XkValueElementVector(type, unsigned(layout.outer * count * inner));
        unpacked->Unpack(Variable(), packed);
    }
    const bool copyBefore = unpacked.IsNull() && grow && first >= 1;
    const bool copyFront = unpacked.IsNull() && grow && first == 0 && c >= 1;
    XkValue fill;
    if (unpacked.IsNull() && !copyBefore && !copyFront) {
        const XkValue fallback = m_Type.DefaultElementValue();
        if (!fallback.IsNull() && fallback->DimensionCount() == 0)
            fill = fallback;
    }

    qint64 next = 0;
    for (qint64 o = 0; o < layout.outer; ++o) {
        const qint64 source = o * c * inner;
        const qint64 target = o * widened * inner;
        ListChangesCopy(*grown, target, *old, source, qint64(first) * inner);
        for (int k = 0; k < count; ++k) {
            const qint64 at = target + qint64(first + k) * inner;
            if (copyBefore || copyFront) {
                const qint64 from = source + (copyBefore ? qint64(first - 1) * inner : 0);
                ListChangesCopy(*grown, at, *old, from, inner);
            } else {
                for (qint64 j = 0; j < inner; ++j) {
                    if (!unpacked.IsNull())
                        grown->AssignElement(unsigned(at + j), (*unpacked)[unsigned(next++)]);
                    else if (!fill.IsNull())
                        grown->AssignElement(unsigned(at + j), fill);
                }
            }
        }
        ListChangesCopy(*grown, target + qint64(first + count) * inner, *old, source + qint64(first) * inner,
            qint64(c - first) * inner);
    }
    StoreValue(grown, XkValue());
    m_Chunks.SetData(nullptr);
    if (dimension < m_Dimensions.Count())
        m_Dimensions.Definitions()[size_t(dimension)]->SetLastValidCardinality(widened);
    ListChangesValuesChanged(*this);
}

void XkVariableDefinition::AdjustDeleteValueElements(
    XkUndoManager& manager, int dimension, int first, int count, bool discard, bool grow)
{
    const XkValue old = m_Value;
    ListChangesLayout layout;
    if (!ListChangesValueLayout(old, dimension, layout) || count < 0 || first < 0 || first + count > layout.extent)
        return;
    const int c = layout.extent;
    const int narrowed = c - count;
    const qint64 inner = layout.inner;
    const XkType& type = old->Type();
    const XkDimensions dimensions
        = old->Dimensions().WithModifiedDimension(unsigned(dimension), *XkIntegerType::Create(0, 1, narrowed));
    XkValue shrunk = type.CreateValue(dimensions);
    shrunk.MakeUnshared();

    // The removed elements, in outer-block order, go with the inverse unless
    // the positions came from a list insertion being taken back.
    const bool keep = !discard && !grow;
    XkValueElementVector removed;
    if (keep && count > 0 && layout.outer > 0 && inner > 0)
        removed = XkValueElementVector(type, unsigned(layout.outer * count * inner));
    qint64 next = 0;
    for (qint64 o = 0; o < layout.outer; ++o) {
        const qint64 source = o * c * inner;
        const qint64 target = o * narrowed * inner;
        ListChangesCopy(*shrunk, target, *old, source, qint64(first) * inner);
        ListChangesCopy(*shrunk, target + qint64(first) * inner, *old, source + qint64(first + count) * inner,
            qint64(c - first - count) * inner);
        if (!removed.IsNull())
            for (qint64 e = 0; e < qint64(count) * inner; ++e)
                removed->Assign(unsigned(next++), old->AddressCompact(unsigned(source + qint64(first) * inner + e)));
    }
    const QByteArray packed = removed.IsNull() ? QByteArray() : removed->Pack(Variable());
    manager.Add(XkPtr<XkUndoUnit>(new XkInsertValueElementsCommand(
        Variable(), dimension, first, count, keep ? false : discard, keep ? false : grow, packed)));
    StoreValue(shrunk, XkValue());
    m_Chunks.SetData(nullptr);
    if (dimension < m_Dimensions.Count())
        m_Dimensions.Definitions()[size_t(dimension)]->SetLastValidCardinality(narrowed);
    ListChangesValuesChanged(*this);
}

void XkVariableDefinition::AdjustMoveValueElements(XkUndoManager& manager, int dimension, int to, int from, int count)
{
    qDebug() << "AdjustMoveValueElements"
             << "VarId:" << Variable().ElementId() << "ElIdx:" << to << "FromElIdx:" << from << "Count:" << count;
    ListChangesLayout layout;
    if (!ListChangesValueLayout(m_Value, dimension, layout))
        return;
    int lo = 0;
    int mid = 0;
    int hi = 0;
    if (to < from) {
        lo = to;
        mid = from;
        hi = from + count;
        manager.Add(XkPtr<XkUndoUnit>(new XkMoveValueElementCommand(Variable(), dimension, to, to + count, from - to)));
    } else {
        lo = from;
        mid = from + count;
        hi = to;
        manager.Add(
            XkPtr<XkUndoUnit>(new XkMoveValueElementCommand(Variable(), dimension, to, from, to - from - count)));
    }
    const qint64 inner = layout.inner;
    const qint64 size = m_Value->CompactElementCount();
    if (lo < 0 || lo >= mid || mid >= hi || hi > layout.extent)
        return;
    for (qint64 start = 0; start < size; start += inner * layout.extent)
        m_Value->Swap(int(lo * inner + start), int(mid * inner + start), int(hi * inner + start), 0, 1);
    ListChangesValuesChanged(*this);
}

void XkVariableDefinition::SwapValues(int first, int middle, int last, int base, int step)
{
    if (m_Value.IsNull() || first >= middle || middle >= last)
        return;
    m_Value->Swap(first, middle, last, base, step);
    ListChangesValuesChanged(*this);
}

// ---------------------------------------------------------------------------
// Replay units

void XkInsertValueElementsCommand::Do(XkUndoManager& manager)
{
    m_Variable.VariableDefinition().AdjustInsertValueElements(
        manager, m_Dimension, m_First, m_Count, m_Discard, m_Grow, m_Packed);
}

void XkDeleteValueElementsCommand::Do(XkUndoManager& manager)
{
    m_Variable.VariableDefinition().AdjustDeleteValueElements(
        manager, m_Dimension, m_First, m_Count, m_Discard, m_Grow);
}

void XkMoveValueElementCommand::Do(XkUndoManager& manager)
{
    m_Variable.VariableDefinition().AdjustMoveValueElements(manager, m_Dimension, m_To, m_From, m_Count);
}
