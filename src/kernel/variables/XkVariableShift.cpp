// Shifting a variable's data along one dimension when table cells are
// inserted or deleted, in each of the three forms the data take (value
// elements, element definitions, sparse entries), and the emptiness tests
// that tell beforehand whether a shift would lose data.
//
// A dense or compact shift visits runs: for every tuple of table cells and
// every combination of positions of the other dimensions, the positions of
// the shifted dimension form one run (offset + p * stride). Each run is one
// rotation and one emptying, both undoable.
#include "kernel/variables/XkVariableShift.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkVariableCommands.h"
#include "kernel/variables/XkVariableSparseCommands.h"

#include <algorithm>
#include <functional>

namespace {

XkShiftArguments VariableShiftArguments(int dimension, int start, int count, bool insert,
    const XkNamedVariable::ShiftTuples& tuples, int dimensionCount, int tupleOffset, QVector<int> lower,
    QVector<int> upper, const QVector<int>& sizes, const char* operation)
{
    if (dimensionCount <= 0 || dimension < 0 || dimension >= dimensionCount || lower.size() < dimensionCount
        || upper.size() < dimensionCount || sizes.size() < dimensionCount)
        throw XkSystemException(QStringLiteral("%1: dimension %2 outside %3 dimensions")
                                    .arg(QLatin1String(operation))
                                    .arg(dimension)
                                    .arg(dimensionCount));
    XkShiftArguments arguments;
    arguments.dimension = dimension;
    arguments.start = start;
    arguments.count = count;
    arguments.insert = insert;
    arguments.tuples = &tuples;
    arguments.dimensionCount = dimensionCount;
    arguments.tupleOffset = tupleOffset;
    arguments.lower = std::move(lower);
    arguments.upper = std::move(upper);
    arguments.sizes = &sizes;
    return arguments;
}

// Row-major strides: the last dimension has stride 1.
std::vector<qint64> VariableShiftStrides(const XkShiftArguments& arguments)
{
    std::vector<qint64> strides(size_t(std::max(arguments.dimensionCount, 0)), 1);
    for (int j = arguments.dimensionCount - 2; j >= 0; --j)
        strides[size_t(j)] = strides[size_t(j) + 1] * std::max((*arguments.sizes)[j + 1], 0);
    return strides;
}

// Calls run with the offset of every run (position 0 of the shifted
// dimension); run answers false to stop. Answers false when stopped.
bool VariableShiftWalk(const XkShiftArguments& arguments, const std::function<bool(qint64)>& run)
{
    const int n = arguments.dimensionCount;
    const int shifted = arguments.dimension;
    const std::vector<qint64> strides = VariableShiftStrides(arguments);
    // Bounds fixed by one tuple stay for the tuples after it.
    QVector<int> lower = arguments.lower;
    QVector<int> upper = arguments.upper;
    for (const QVector<int>& tuple : *arguments.tuples) {
        for (int j = 0; j < n; ++j) {
            const int at = arguments.tupleOffset + j;
            if (at >= 0 && at < tuple.size() && tuple[at] >= 0)
                lower[j] = upper[j] = tuple[at];
        }
        std::vector<int> position(size_t(n), 0);
        bool none = false;
        for (int j = 0; j < n; ++j) {
            if (j == shifted)
                continue;
            none = none || lower[j] > upper[j];
            position[size_t(j)] = lower[j];
        }
        if (none)
            continue;
        for (;;) {
            qint64 offset = 0;
            for (int j = 0; j < n; ++j)
                if (j != shifted)
                    offset += position[size_t(j)] * strides[size_t(j)];
            if (!run(offset))
                return false;
            // The first dimension is the outermost: the last one turns first.
            int j = n - 1;
            for (; j >= 0; --j) {
                if (j == shifted)
                    continue;
                if (++position[size_t(j)] <= upper[j])
                    break;
                position[size_t(j)] = lower[j];
            }
            if (j < 0)
                break;
        }
    }
    return true;
}

void VariableShiftExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

// Every run of the shift on the variable, without notices or clones.
void VariableShiftRuns(
    XkNamedVariable& variable, XkUndoManager& manager, const XkShiftArguments& arguments, bool values)
{
    if (arguments.count <= 0)
        return;
    const int size = (*arguments.sizes)[arguments.dimension];
    const int stride = int(VariableShiftStrides(arguments)[size_t(arguments.dimension)]);
    const int length = size - arguments.start;
    VariableShiftWalk(arguments, [&](qint64 offset) {
        if (values)
            variable.ShiftDataValues(
                manager, arguments.start, arguments.count, length, int(offset), stride, arguments.insert);
        else
            variable.ShiftDataElements(
                manager, arguments.start, arguments.count, length, int(offset), stride, arguments.insert);
        return true;
    });
}

// Tells the scenarios that the definition changes for the lifetime of the
// guard, when it was the one to begin the change.
class VariableShiftNotice
{
public:
    VariableShiftNotice(XkNamedVariable& variable, bool normal)
        : m_Variable(variable)
        , m_Begun(normal && variable.FireOnBeginSetDefinition())
    { }
    ~VariableShiftNotice()
    {
        if (m_Begun)
            m_Variable.FireOnEndSetDefinition(nullptr);
    }
    VariableShiftNotice(const VariableShiftNotice&) = delete;
    VariableShiftNotice& operator=(const VariableShiftNotice&) = delete;

private:
    XkNamedVariable& m_Variable;
    bool m_Begun;
};

void VariableShiftDense(XkNamedVariable& variable, const XkShiftArguments& arguments, bool values)
{
    XkModel* model = variable.Model();
    if (!model)
        return;
    XkUndoManager& manager = model->UndoManager();
    const bool normal = manager.Mode() == XkUndoManager::Normal;
    VariableShiftNotice notice(variable, normal);
    VariableShiftRuns(variable, manager, arguments, values);
    if (!normal)
        return;
    ++XkNamedObject::c_CloneNotificationSeq;
    if (values)
        variable.SynchronizeInstanceDefinitions(XkNotifyShiftDataValuesFun(variable.VariableDefinition(), arguments));
    else
        variable.SynchronizeInstanceDefinitions(XkNotifyShiftDataElementsFun(variable.VariableDefinition(), arguments));
}

} // namespace

// ---------------------------------------------------------------------------
// Value elements and element definitions
// ---------------------------------------------------------------------------

void XkNamedVariable::ShiftValueElements(int dimension, int start, int count, bool insert, const ShiftTuples& tuples,
    int dimensionCount, int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes)
{
    VariableShiftDense(*this,
        VariableShiftArguments(dimension, start, count, insert, tuples, dimensionCount, tupleOffset, std::move(lower),
            std::move(upper), sizes, "ShiftValueElements"),
        true);
}

void XkNamedVariable::ShiftCompactElements(int dimension, int start, int count, bool insert, const ShiftTuples& tuples,
    int dimensionCount, int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes)
{
    VariableShiftDense(*this,
        VariableShiftArguments(dimension, start, count, insert, tuples, dimensionCount, tupleOffset, std::move(lower),
            std::move(upper), sizes, "ShiftCompactElements"),
        false);
}

void XkNamedVariable::ShiftDataValues(
    XkUndoManager& manager, int start, int count, int length, int offset, int stride, bool insert)
{
    count = std::min(count, length);
    if (count <= 0)
        return;
    const int end = start + length;
    VariableShiftExecute(
        manager, new XkSwapValuesCommand(*this, start, insert ? end - count : start + count, end, offset, stride));
    VariableShiftExecute(manager, new XkClearValuesCommand(*this, insert ? start : end - count, count, offset, stride));
}

void XkNamedVariable::ShiftDataElements(
    XkUndoManager& manager, int start, int count, int length, int offset, int stride, bool insert)
{
    count = std::min(count, length);
    if (count <= 0)
        return;
    const int end = start + length;
    VariableShiftExecute(
        manager, new XkSwapCommand(*this, start, insert ? end - count : start + count, end, offset, stride));
    VariableShiftExecute(manager, new XkClearCommand(*this, insert ? start : end - count, count, offset, stride));
}

bool XkNamedVariable::IsEmptyDataValues(int start, int count, int offset, int stride) const
{
    const XkValue& value = FirstValue();
    if (value.IsNull())
        return true;
    const qint64 elements = value->CompactElementCount();
    for (int p = start; p < start + count; ++p) {
        const qint64 position = qint64(offset) + qint64(p) * stride;
        if (position >= 0 && position < elements && !value->EmptyElement(unsigned(position)))
            return false;
    }
    return true;
}

bool XkNamedVariable::IsEmptyValueElements(int dimension, int first, int count, const ShiftTuples& tuples,
    int dimensionCount, int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes) const
{
    const XkShiftArguments arguments = VariableShiftArguments(dimension, first, count, true, tuples, dimensionCount,
        tupleOffset, std::move(lower), std::move(upper), sizes, "IsEmptyValueElements");
    if (count <= 0)
        return true;
    const int stride = int(VariableShiftStrides(arguments)[size_t(dimension)]);
    return VariableShiftWalk(
        arguments, [&](qint64 offset) { return IsEmptyDataValues(first, count, int(offset), stride); });
}

bool XkNamedVariable::IsEmptyCompactElements(int dimension, int first, int count, const ShiftTuples& tuples,
    int dimensionCount, int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes) const
{
    const XkShiftArguments arguments = VariableShiftArguments(dimension, first, count, true, tuples, dimensionCount,
        tupleOffset, std::move(lower), std::move(upper), sizes, "IsEmptyCompactElements");
    if (count <= 0)
        return true;
    const XkVariableDefinition::ElementDefinitions& elements = VariableDefinition().ElementPart();
    const qint64 stride = VariableShiftStrides(arguments)[size_t(dimension)];
    return VariableShiftWalk(arguments, [&](qint64 offset) {
        for (int p = first; p < first + count; ++p) {
            const qint64 position = offset + p * stride;
            if (position >= 0 && position < elements.Count()
                && !elements.Definitions()[size_t(position)]->IsEmptyOrPlaceholder())
                return false;
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// Sparse entries
// ---------------------------------------------------------------------------

bool XkNamedVariable::IsEmptySparseElements(int, const QVector<int>&, const QVector<int>&) const
{
    // Which entries a box of a sparse variable holds is not looked up: the
    // caller warns of possible data loss.
    return false;
}

void XkNamedVariable::ShiftSparseElements(
    int dimension, const QVector<int>& lower, const QVector<int>& upper, bool insert)
{
    XkModel* model = Model();
    const XkDimensions& dimensions = m_Definition.DimensionPart().ValueDimensions();
    if (!model || !dimensions.Get() || !dimensions->IsSparse() || dimension < 0 || dimension >= dimensions.Count()
        || lower.size() < dimensions.Count() || upper.size() < dimensions.Count())
        return;
    XkUndoManager& manager = model->UndoManager();
    const int start = lower[dimension];
    const int end = upper[dimension] + 1;
    const int count = end - start;
    const XkType& shiftedType = dimensions->At(dimension).Type();
    const int size = shiftedType.Cardinality();
    if (count <= 0 || start < 0 || end > size)
        return;
    // The entries whose keys a shift pushes past the end, or deletes.
    const int removedFirst = insert ? size - count : start;
    const int removedLast = insert ? size - 1 : end - 1;
    const QVector<int> sparse = dimensions->SparsePositions();

    const auto removeAll = [&](const XkDimensions::SparseOffsets::RSparseOffsets* selection) {
        if (!selection)
            return;
        // The keys are taken first: each removal changes the layout.
        QVector<XkValueElements> tuples;
        for (const auto& entry : selection->Tuples())
            tuples.append(entry.first);
        for (const XkValueElements& tuple : tuples)
            VariableShiftExecute(manager, new XkVarUndoCmd::RemoveSparseCommand(*this, tuple));
    };

    if (sparse.size() == 1) {
        const XkDimensions::SparseOffsets selection = dimensions->Select(dimension, removedFirst, removedLast);
        removeAll(selection.Get());
        if (insert)
            VariableShiftExecute(manager, new XkVarUndoCmd::AdjustInsertKeysCommand(*this, dimension, start, count));
        else
            VariableShiftExecute(manager, new XkVarUndoCmd::AdjustDeleteKeysCommand(*this, dimension, start, count));
        return;
    }

    // A box over the sparse dimensions: the removed range along the shifted
    // one, the given bounds along the others.
    XkValueElements boxLower = XkKeyTuple::Sized(int(sparse.size()));
    XkValueElements boxUpper = XkKeyTuple::Sized(int(sparse.size()));
    for (int k = 0; k < sparse.size(); ++k) {
        const int position = sparse[k];
        const XkType& type = dimensions->At(position).Type();
        const bool shifted = position == dimension;
        XkKeyTuple::Put(boxLower, k, type.CreateElement(shifted ? removedFirst : lower[position]));
        XkKeyTuple::Put(boxUpper, k, type.CreateElement(shifted ? removedLast : upper[position]));
    }
    removeAll(dimensions->Offsets()->Select(boxLower, boxUpper).Get());
    // The entries from the start to the end of the dimension move.
    const int shiftedKey = int(std::find(sparse.begin(), sparse.end(), dimension) - sparse.begin());
    if (shiftedKey >= sparse.size())
        return;
    XkKeyTuple::Put(boxLower, shiftedKey, shiftedType.CreateElement(start));
    XkKeyTuple::Put(boxUpper, shiftedKey, shiftedType.CreateElement(size - 1));
    VariableShiftExecute(
        manager, new XkVarUndoCmd::AdjustShiftKeys(*this, dimension, insert ? count : -count, boxLower, boxUpper));
}

// ---------------------------------------------------------------------------
// Clones
// ---------------------------------------------------------------------------

void XkNotifyShiftDataFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& owner = instanceDefinition.Owner();
    if (owner.ObjectType() != XkNamedObject::VariableObject)
        return;
    XkNamedVariable& receiver = owner.CastToVariable();
    if (receiver.TestAndSetNotified())
        return;
    Apply(receiver, m_Arguments);
}

void XkNotifyShiftDataValuesFun::Apply(XkNamedVariable& receiver, const XkShiftArguments& arguments) const
{
    if (XkModel* model = receiver.Model())
        VariableShiftRuns(receiver, model->UndoManager(), arguments, true);
}

void XkNotifyShiftDataElementsFun::Apply(XkNamedVariable& receiver, const XkShiftArguments& arguments) const
{
    if (XkModel* model = receiver.Model())
        VariableShiftRuns(receiver, model->UndoManager(), arguments, false);
}
