// The replay units of a variable's value following its list types: each is
// the inverse that one value adjustment records, and its Do runs the
// opposite adjustment with the stored arguments, which records the next
// inverse in turn.
#pragma once

#include "foundation/XkUndo.h"

#include <QByteArray>

class XkNamedVariable;

// Undoes a deletion: the positions come back, with the removed elements
// when they were kept.
class XkInsertValueElementsCommand : public XkCommand
{
public:
    XkInsertValueElementsCommand(XkNamedVariable& variable, int dimension, int first, int count, bool discard,
        bool grow, QByteArray packed = QByteArray())
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_First(first)
        , m_Count(count)
        , m_Discard(discard)
        , m_Grow(grow)
        , m_Packed(std::move(packed))
    { }
    void Do(XkUndoManager& manager) override;

    int Dimension() const { return m_Dimension; }
    int First() const { return m_First; }
    int Count() const { return m_Count; }
    bool Discard() const { return m_Discard; }
    bool Grow() const { return m_Grow; }
    const QByteArray& Packed() const { return m_Packed; }

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_First;
    int m_Count;
    bool m_Discard;
    bool m_Grow;
    QByteArray m_Packed;
};

// Undoes an insertion.
class XkDeleteValueElementsCommand : public XkCommand
{
public:
    XkDeleteValueElementsCommand(
        XkNamedVariable& variable, int dimension, int first, int count, bool discard, bool grow)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_First(first)
        , m_Count(count)
        , m_Discard(discard)
        , m_Grow(grow)
    { }
    void Do(XkUndoManager& manager) override;

    int Dimension() const { return m_Dimension; }
    int First() const { return m_First; }
    int Count() const { return m_Count; }
    bool Discard() const { return m_Discard; }
    bool Grow() const { return m_Grow; }

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_First;
    int m_Count;
    bool m_Discard;
    bool m_Grow;
};

// Undoes a move: count positions from `from` come to stand before `to`.
class XkMoveValueElementCommand : public XkCommand
{
public:
    XkMoveValueElementCommand(XkNamedVariable& variable, int dimension, int to, int from, int count)
        : m_Variable(variable)
        , m_Dimension(dimension)
        , m_To(to)
        , m_From(from)
        , m_Count(count)
    { }
    void Do(XkUndoManager& manager) override;

    int Dimension() const { return m_Dimension; }
    int To() const { return m_To; }
    int From() const { return m_From; }
    int Count() const { return m_Count; }

private:
    XkNamedVariable& m_Variable;
    int m_Dimension;
    int m_To;
    int m_From;
    int m_Count;
};
