// XkVariableSparseCommands: the undoable edits of a variable's sparse
// layout.
//
// A value with sparse dimensions stores only the key tuples that are used;
// its element definitions count the sparse dimensions as one combined
// dimension at the place of the first sparse dimension, one position per
// stored tuple. These commands insert and remove stored tuples, follow the
// elements of a sparse dimension's list type when they are inserted, deleted,
// moved or shifted, and restore or recreate a saved sparse layout.
//
// Insert and remove, and the insert and delete adjustments, are each other's
// inverses; move and shift are their own inverses with transformed
// arguments. The restoring commands record no inverse. None of them
// propagates to clones: the list-type changes reach every variable of the
// model on their own.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElements.h"

#include <QVector>

class XkNamedVariable;

namespace XkVarUndoCmd {

// Stores a key tuple (one key per sparse dimension); an already stored
// tuple is a compiler error at the dimension part and changes nothing.
class InsertSparseCommand : public XkCommand
{
public:
    InsertSparseCommand(XkNamedVariable& variable, XkValueElements keys, int offset = -1)
        : m_Variable(variable)
        , m_Keys(std::move(keys))
        , m_Offset(offset)
    { }
    void Do(XkUndoManager& manager) override;
    // The tuple's offset after Do.
    int Offset() const { return m_Offset; }

private:
    XkNamedVariable& m_Variable;
    XkValueElements m_Keys;
    int m_Offset;
};

// Forgets a stored key tuple; a tuple not stored is a compiler error at the
// dimension part and changes nothing.
class RemoveSparseCommand : public XkCommand
{
public:
    RemoveSparseCommand(XkNamedVariable& variable, XkValueElements keys)
        : m_Variable(variable)
        , m_Keys(std::move(keys))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkValueElements m_Keys;
};

// The used keys of the sparse dimension at `dimension` follow count list
// elements inserted at `position` (only the dimension side: the element
// definitions are adjusted by the list-change reaction).
class AdjustInsertKeysCommand : public XkCommand
{
public:
    AdjustInsertKeysCommand(XkNamedVariable& variable, int dimension, int position, int count)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_Position(position)
        , m_Count(count)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_Position;
    int m_Count;
};

class AdjustDeleteKeysCommand : public XkCommand
{
public:
    AdjustDeleteKeysCommand(XkNamedVariable& variable, int dimension, int position, int count)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_Position(position)
        , m_Count(count)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_Position;
    int m_Count;
};

// Count keys starting at fromPosition come to stand at position.
class AdjustMoveKeysCommand : public XkCommand
{
public:
    AdjustMoveKeysCommand(XkNamedVariable& variable, int dimension, int position, int fromPosition, int count)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_Position(position)
        , m_FromPosition(fromPosition)
        , m_Count(count)
    { }
    void Do(XkUndoManager& manager) override;

    int Position() const { return m_Position; }
    int FromPosition() const { return m_FromPosition; }
    int Count() const { return m_Count; }

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_Position;
    int m_FromPosition;
    int m_Count;
};

// The stored tuples between the two bounding tuples move by shift along the
// dimension.
class AdjustShiftKeys : public XkCommand
{
public:
    AdjustShiftKeys(XkNamedVariable& variable, int dimension, int shift, XkValueElements first, XkValueElements last)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_Shift(shift)
        , m_First(std::move(first))
        , m_Last(std::move(last))
    { }
    void Do(XkUndoManager& manager) override;

    int Shift() const { return m_Shift; }

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_Shift;
    XkValueElements m_First;
    XkValueElements m_Last;
};

// Records a fresh skeleton of the saved count of dimensions, sparse at the
// saved positions, as the value dimensions and asks for a new validation of
// the dimension part. Records no inverse.
class RecreateSparseDimensionsCommand : public XkCommand
{
public:
    RecreateSparseDimensionsCommand(XkNamedVariable& variable, const XkDimensions& dimensions);
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    int m_Count;
    QVector<int> m_SparsePositions;
};

} // namespace XkVarUndoCmd

// Snapshots the stored tuples and the sparse positions of the variable's
// value dimensions; Do lays the current dimensions out sparse at exactly the
// saved positions again, with the saved tuples. Records no inverse.
class SetSparseOffsetsCommand : public XkCommand
{
public:
    explicit SetSparseOffsetsCommand(XkNamedVariable& variable);
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkDimensions::SparseOffsets m_Offsets;
    QVector<int> m_SparsePositions;
};
