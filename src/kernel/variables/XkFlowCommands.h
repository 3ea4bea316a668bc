// The undoable steps of a stock's flows: inserting and removing a flow, and
// giving back the element definitions that a shrinking dimension dropped
// from a composite flow. Each command finds its flow and element again by
// position when it runs.
#pragma once

#include "foundation/XkUndo.h"

#include <QString>

class XkNamedVariable;

class XkInsertFlowCommand : public XkCommand
{
public:
    // flags: the declarations ("linear", "additive") the flow comes back
    // with; a new flow has none.
    XkInsertFlowCommand(XkNamedVariable& stock, int position, bool inflow, QString text, quint32 flags = 0)
        : m_Stock(stock)
        , m_Position(position)
        , m_Inflow(inflow)
        , m_Text(std::move(text))
        , m_Flags(flags)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Stock;
    int m_Position;
    bool m_Inflow;
    QString m_Text;
    quint32 m_Flags;
};

class XkRemoveFlowCommand : public XkCommand
{
public:
    XkRemoveFlowCommand(XkNamedVariable& stock, int position, bool inflow, QString text = {})
        : m_Stock(stock)
        , m_Position(position)
        , m_Inflow(inflow)
        , m_Text(std::move(text))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Stock;
    int m_Position;
    bool m_Inflow;
    QString m_Text;
};

// Gives the element definition at the position its former text back.
class XkAssignFlowElementCommand : public XkCommand
{
public:
    XkAssignFlowElementCommand(XkNamedVariable& stock, int element, int flow, QString text)
        : m_Stock(stock)
        , m_Element(element)
        , m_Flow(flow)
        , m_Text(std::move(text))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Stock;
    int m_Element;
    int m_Flow;
    QString m_Text;
};

// Grows the flow's element list with empty element definitions up to count.
class XkAcquireFlowElementsCommand : public XkCommand
{
public:
    XkAcquireFlowElementsCommand(XkNamedVariable& stock, int count, int flow)
        : m_Stock(stock)
        , m_Count(count)
        , m_Flow(flow)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Stock;
    int m_Count;
    int m_Flow;
};
