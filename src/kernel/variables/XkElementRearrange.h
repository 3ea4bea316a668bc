// XkElementRearrange: the undo units that replay one rearrangement of a
// variable's element definitions.
//
// Each rearrangement of the element-definition vector (inserting, deleting
// or moving positions along one dimension, or re-counting a dimension)
// records one of these as its inverse; Do runs the opposite rearrangement,
// which records the next inverse in turn. A deletion also records one
// assignment per removed definition so that undoing it brings the texts
// back, and a re-count records the vector's old length.
#pragma once

#include "foundation/XkUndo.h"

#include <QString>

class XkNamedVariable;

namespace XkVarUndoCmd {

// Fields shared by the insert and delete replays.
class XkElementRangeCommand : public XkCommand
{
public:
    XkElementRangeCommand(XkNamedVariable& variable, int dimension, int first, int count, bool discard, bool grow)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_First(first)
        , m_Count(count)
        , m_Discard(discard)
        , m_Grow(grow)
    { }
    int Dimension() const { return m_Dimension; }
    int First() const { return m_First; }
    int Count() const { return m_Count; }
    bool Discard() const { return m_Discard; }
    bool Grow() const { return m_Grow; }

protected:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_First;
    int m_Count;
    bool m_Discard;
    bool m_Grow;
};

// Inserts count positions at first along the dimension.
class XkInsertElementCommand : public XkElementRangeCommand
{
public:
    using XkElementRangeCommand::XkElementRangeCommand;
    void Do(XkUndoManager& manager) override;
};

// Deletes count positions from first along the dimension.
class XkDeleteElementCommand : public XkElementRangeCommand
{
public:
    using XkElementRangeCommand::XkElementRangeCommand;
    void Do(XkUndoManager& manager) override;
};

// Moves count positions from `from` to stand before `to`.
class XkMoveElementCommand : public XkCommand
{
public:
    XkMoveElementCommand(XkNamedVariable& variable, int dimension, int to, int from, int count, bool keep)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_To(to)
        , m_From(from)
        , m_Count(count)
        , m_Keep(keep)
    { }
    void Do(XkUndoManager& manager) override;
    int To() const { return m_To; }
    int From() const { return m_From; }
    int Count() const { return m_Count; }

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_To;
    int m_From;
    int m_Count;
    bool m_Keep;
};

// Gives the element definition at the index a serialised text back.
class XkAssignElementCommand : public XkCommand
{
public:
    XkAssignElementCommand(XkNamedVariable& variable, int index, QString text)
        : m_Variable(variable)
        , m_Index(index)
        , m_Text(std::move(text))
    { }
    void Do(XkUndoManager& manager) override;
    int Index() const { return m_Index; }
    const QString& Text() const { return m_Text; }

private:
    XkNamedVariable& m_Variable;
    int m_Index;
    QString m_Text;
};

// Grows or shrinks the element-definition vector to the count.
class XkAcquireElementsCommand : public XkCommand
{
public:
    XkAcquireElementsCommand(XkNamedVariable& variable, int count)
        : m_Variable(variable)
        , m_Count(count)
    { }
    void Do(XkUndoManager& manager) override;
    int Count() const { return m_Count; }

private:
    XkNamedVariable& m_Variable;
    int m_Count;
};

} // namespace XkVarUndoCmd
