// XkVariableCommands: the undoable edits of a variable's stored data.
//
// Data edits write elements straight into a data variable's value: setting
// one element, a list or a run, clearing them back to the type's default,
// filling them with one value, and the inverse commands that put the old
// elements back. A forward command compares first and does nothing when
// nothing would change; otherwise it records its inverse, changes the value
// and, in normal editing, stamps the variable and carries the same edit to
// the corresponding variables of the clones and instances of the enclosing
// component. The inverse commands only write.
//
// Block commands change whole blocks of element definitions or value
// elements when list elements are inserted, moved or deleted and when data
// is shifted: clearing a block (or copying the neighbouring position into
// it), restoring it and rotating two adjacent blocks. They neither stamp nor
// propagate: their callers do that where needed.
//
// Positions are compact element positions of the variable's value.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/values/XkValueElementVector.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QStringList>
#include <functional>
#include <vector>

using XkIndexList = std::vector<unsigned int>;

// ---- Data edits ------------------------------------------------------------------
// The scenario-notice flag says whether the command tells the scenarios that
// the definition begins and ends changing; inverses never do.

class XkNamedVariable::SetDataElementCommand : public XkUndoUnit
{
public:
    SetDataElementCommand(XkNamedVariable& variable, unsigned int index, XkValueElement element, bool notices)
        : m_Variable(variable)
        , m_Index(index)
        , m_Element(std::move(element))
        , m_Notices(notices)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    unsigned int m_Index;
    XkValueElement m_Element;
    bool m_Notices;
};

// Elements given one per listed index.
class XkNamedVariable::SetDataElementsCommand : public XkUndoUnit
{
public:
    SetDataElementsCommand(XkNamedVariable& variable, XkIndexList indices, XkValueElements elements, bool notices)
        : m_Variable(variable)
        , m_Indices(std::move(indices))
        , m_Elements(std::move(elements))
        , m_Notices(notices)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkIndexList m_Indices;
    XkValueElements m_Elements;
    bool m_Notices;
};

// Element j goes to first + j.
class XkNamedVariable::SetSuccessiveDataElementsCommand : public XkUndoUnit
{
public:
    SetSuccessiveDataElementsCommand(
        XkNamedVariable& variable, unsigned int first, XkValueElements elements, bool notices)
        : m_Variable(variable)
        , m_First(first)
        , m_Elements(std::move(elements))
        , m_Notices(notices)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    unsigned int m_First;
    XkValueElements m_Elements;
    bool m_Notices;
};

// Replaces the whole compact storage from its start (the loaders of external
// data give every element); the first index only travels to the inverse and
// the clones.
class XkNamedVariable::SetSuccessiveDataValueElementsCommand : public XkUndoUnit
{
public:
    SetSuccessiveDataValueElementsCommand(XkNamedVariable& variable, unsigned int first, XkValueElementVector vector)
        : m_Variable(variable)
        , m_First(first)
        , m_Vector(std::move(vector))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    unsigned int m_First;
    XkValueElementVector m_Vector;
};

// Resets the listed elements that differ from their reset state: the type's
// default (one element for all, or the default array's element at the same
// position), or empty without a default.
class XkNamedVariable::ClearDataElementsCommand : public XkUndoUnit
{
public:
    ClearDataElementsCommand(XkNamedVariable& variable, XkIndexList indices, bool notices)
        : m_Variable(variable)
        , m_Indices(std::move(indices))
        , m_Notices(notices)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkIndexList m_Indices;
    bool m_Notices;
};

class XkNamedVariable::UnclearDataElementsCommand : public XkUndoUnit
{
public:
    UnclearDataElementsCommand(XkNamedVariable& variable, XkIndexList indices, XkValueElements old)
        : m_Variable(variable)
        , m_Indices(std::move(indices))
        , m_Old(std::move(old))
    { }
    void Do(XkUndoManager& manager) override;
    // The positions it puts back.
    const XkIndexList& Indices() const { return m_Indices; }

private:
    XkNamedVariable& m_Variable;
    XkIndexList m_Indices;
    XkValueElements m_Old;
};

// Resets the whole run when any element of it differs from its reset state.
class XkNamedVariable::ClearSuccessiveDataElementsCommand : public XkUndoUnit
{
public:
    ClearSuccessiveDataElementsCommand(XkNamedVariable& variable, unsigned int first, unsigned int count, bool notices)
        : m_Variable(variable)
        , m_First(first)
        , m_Count(count)
        , m_Notices(notices)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    unsigned int m_First;
    unsigned int m_Count;
    bool m_Notices;
};

class XkNamedVariable::UnclearSuccessiveDataElementsCommand : public XkUndoUnit
{
public:
    UnclearSuccessiveDataElementsCommand(XkNamedVariable& variable, unsigned int first, XkValueElements old)
        : m_Variable(variable)
        , m_First(first)
        , m_Old(std::move(old))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    unsigned int m_First;
    XkValueElements m_Old;
};

class XkNamedVariable::FillDataElementsCommand : public XkUndoUnit
{
public:
    FillDataElementsCommand(XkNamedVariable& variable, XkIndexList indices, XkValueElement element, bool notices)
        : m_Variable(variable)
        , m_Indices(std::move(indices))
        , m_Element(std::move(element))
        , m_Notices(notices)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkIndexList m_Indices;
    XkValueElement m_Element;
    bool m_Notices;
};

// Its inverse fills again with the element then found at the first index.
class XkNamedVariable::UnfillDataElementsCommand : public XkUndoUnit
{
public:
    UnfillDataElementsCommand(XkNamedVariable& variable, XkIndexList indices, XkValueElements old)
        : m_Variable(variable)
        , m_Indices(std::move(indices))
        , m_Old(std::move(old))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkIndexList m_Indices;
    XkValueElements m_Old;
};

// ---- Carrying data edits to clones and instances ------------------------------------
// Each receiver that is a data variable with a value of the sender's
// structure runs the same command (scenario notices on). Nothing is carried
// from a mutable variable or a component's input parameter.

// One carrier: the receiver runs the command the edit makes for it.
class XkNotifyDataEditFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    using MakeCommand = std::function<XkUndoUnit*(XkNamedVariable& receiver)>;
    XkNotifyDataEditFun(XkDefinition& changed, MakeCommand make)
        : NotifyDefinitionFun(changed)
        , m_Make(std::move(make))
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    MakeCommand m_Make;
};

class XkNotifySetDataElemementFun : public XkNotifyDataEditFun
{
public:
    XkNotifySetDataElemementFun(XkDefinition& changed, unsigned int index, XkValueElement element)
        : XkNotifyDataEditFun(changed, [index, element = std::move(element)](XkNamedVariable& receiver) {
            return new XkNamedVariable::SetDataElementCommand(receiver, index, element, true);
        })
    { }
};

class XkNotifySetDataElemementsFun : public XkNotifyDataEditFun
{
public:
    XkNotifySetDataElemementsFun(XkDefinition& changed, XkIndexList indices, XkValueElements elements)
        : XkNotifyDataEditFun(
            changed, [indices = std::move(indices), elements = std::move(elements)](XkNamedVariable& receiver) {
                return new XkNamedVariable::SetDataElementsCommand(receiver, indices, elements, true);
            })
    { }
};

class XkNotifySetSuccessiveDataElemementsFun : public XkNotifyDataEditFun
{
public:
    XkNotifySetSuccessiveDataElemementsFun(XkDefinition& changed, unsigned int first, XkValueElements elements)
        : XkNotifyDataEditFun(changed, [first, elements = std::move(elements)](XkNamedVariable& receiver) {
            return new XkNamedVariable::SetSuccessiveDataElementsCommand(receiver, first, elements, true);
        })
    { }
};

class XkNotifySetSuccessiveDataValueElemementsFun : public XkNotifyDataEditFun
{
public:
    XkNotifySetSuccessiveDataValueElemementsFun(XkDefinition& changed, unsigned int first, XkValueElementVector vector)
        : XkNotifyDataEditFun(changed, [first, vector = std::move(vector)](XkNamedVariable& receiver) {
            return new XkNamedVariable::SetSuccessiveDataValueElementsCommand(receiver, first, vector);
        })
    { }
};

class XkNotifyClearDataElemementsFun : public XkNotifyDataEditFun
{
public:
    XkNotifyClearDataElemementsFun(XkDefinition& changed, XkIndexList indices)
        : XkNotifyDataEditFun(changed, [indices = std::move(indices)](XkNamedVariable& receiver) {
            return new XkNamedVariable::ClearDataElementsCommand(receiver, indices, true);
        })
    { }
};

class XkNotifyClearSuccessiveDataElemementsFun : public XkNotifyDataEditFun
{
public:
    XkNotifyClearSuccessiveDataElemementsFun(XkDefinition& changed, unsigned int first, unsigned int count)
        : XkNotifyDataEditFun(changed, [first, count](XkNamedVariable& receiver) {
            return new XkNamedVariable::ClearSuccessiveDataElementsCommand(receiver, first, count, true);
        })
    { }
};

class XkNotifyFillDataElemementsFun : public XkNotifyDataEditFun
{
public:
    XkNotifyFillDataElemementsFun(XkDefinition& changed, XkIndexList indices, XkValueElement element)
        : XkNotifyDataEditFun(
            changed, [indices = std::move(indices), element = std::move(element)](XkNamedVariable& receiver) {
                return new XkNamedVariable::FillDataElementsCommand(receiver, indices, element, true);
            })
    { }
};

// ---- Block commands ---------------------------------------------------------------------
// A block is a row-major grid around one dimension of the given extent: for
// each of outerCount repetitions and each of |count| indices e (forward from
// first, or backward from just before it when count < 0), innerCount
// consecutive positions innerCount * (e + extent * k) + j. With copyNeighbour
// set and a neighbour index existing, every visited position takes the
// content of the position one index nearer the neighbour (so the whole run
// receives the index next to it) instead of being emptied.
struct XkVariableBlock
{
    unsigned int first = 0;
    int count = 0;
    unsigned int outerCount = 1;
    unsigned int extent = 0;
    unsigned int innerCount = 1;
    bool copyNeighbour = false;

    // The positions in visiting order.
    std::vector<unsigned int> Positions() const;
    // Whether a neighbour index exists to copy from.
    bool HasNeighbour() const;
    // The neighbour of a visited position.
    unsigned int Neighbour(unsigned int position) const
    {
        return count >= 0 ? position - innerCount : position + innerCount;
    }
};

// Element definitions of a block become placeholders or copies of their
// neighbour.
class XkNamedVariable::ClearElementsCommand : public XkUndoUnit
{
public:
    ClearElementsCommand(XkNamedVariable& variable, const XkVariableBlock& block)
        : m_Variable(variable)
        , m_Block(block)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkVariableBlock m_Block;
};

// Snapshots the serialised texts of the block when built.
class XkNamedVariable::UnclearElementsCommand : public XkUndoUnit
{
public:
    UnclearElementsCommand(XkNamedVariable& variable, const XkVariableBlock& block);
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkVariableBlock m_Block;
    QStringList m_Texts;
};

// Value elements of a block of a target value, emptied or copied from their
// neighbour.
class XkClearValuesCommandBase : public XkUndoUnit
{
public:
    XkClearValuesCommandBase(XkNamedVariable& variable, const XkVariableBlock& block)
        : m_Variable(variable)
        , m_Block(block)
    { }
    void Do(XkUndoManager& manager) override;
    // The command that restores the block (snapshots it when built).
    virtual XkUndoUnit* CreateInverse() const = 0;
    // The value changed.
    virtual XkValue Target() const = 0;

protected:
    XkNamedVariable& m_Variable;
    XkVariableBlock m_Block;
};

// Puts the elements saved from a value back.
class XkUnclearValuesCommandBase : public XkUndoUnit
{
public:
    XkUnclearValuesCommandBase(XkNamedVariable& variable, const XkVariableBlock& block, const XkValue& snapshotOf);
    void Do(XkUndoManager& manager) override;
    virtual XkUndoUnit* CreateInverse() const = 0;
    virtual XkValue Target() const = 0;

protected:
    XkNamedVariable& m_Variable;
    XkVariableBlock m_Block;
    XkValueElements m_Old;
};

class XkNamedVariable::ClearValuesCommand : public XkClearValuesCommandBase
{
public:
    using XkClearValuesCommandBase::XkClearValuesCommandBase;
    XkUndoUnit* CreateInverse() const override;
    XkValue Target() const override { return m_Variable.FirstValue(); }
};

class XkNamedVariable::UnclearValuesCommand : public XkUnclearValuesCommandBase
{
public:
    UnclearValuesCommand(XkNamedVariable& variable, const XkVariableBlock& block)
        : XkUnclearValuesCommandBase(variable, block, variable.FirstValue())
    { }
    XkUndoUnit* CreateInverse() const override;
    XkValue Target() const override { return m_Variable.FirstValue(); }
};

// The same on the stored value of the variable's archive variable, which is
// created first when the variable has none.
class XkArchiveVariable::ClearValuesCommand : public XkClearValuesCommandBase
{
public:
    using XkClearValuesCommandBase::XkClearValuesCommandBase;
    XkUndoUnit* CreateInverse() const override;
    XkValue Target() const override;
};

class XkArchiveVariable::UnclearValuesCommand : public XkUnclearValuesCommandBase
{
public:
    UnclearValuesCommand(XkNamedVariable& variable, const XkVariableBlock& block);
    XkUndoUnit* CreateInverse() const override;
    XkValue Target() const override;
};

// Empties the stored value of a variable's archive variable (created first
// when missing), recording its single element.
class XkArchiveVariable::ClearValueCommand : public XkUndoUnit
{
public:
    explicit ClearValueCommand(XkNamedVariable& variable)
        : m_Variable(variable)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
};

// Puts the element kept from value back at position 0 of the stored value.
class XkArchiveVariable::UnclearValueCommand : public XkUndoUnit
{
public:
    UnclearValueCommand(XkNamedVariable& variable, const XkValue& value);
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    XkValueElement m_Element;
};

// Stride addressing: step n is position offset + stride * n. The commands
// below address the steps index .. index + count - 1.
class XkStridedCommand : public XkCommand
{
public:
    XkStridedCommand(XkNamedVariable& variable, int index, int count, int offset, int stride)
        : m_Variable(variable)
        , m_Index(index)
        , m_Count(count)
        , m_Offset(offset)
        , m_Stride(stride)
    { }

protected:
    XkNamedVariable& m_Variable;
    int m_Index;
    int m_Count;
    int m_Offset;
    int m_Stride;
};

// Element definitions at the steps become placeholders.
class XkClearCommand : public XkStridedCommand
{
public:
    using XkStridedCommand::XkStridedCommand;
    void Do(XkUndoManager& manager) override;
};

class XkUnclearCommand : public XkStridedCommand
{
public:
    // Snapshots the serialised texts of the positions.
    XkUnclearCommand(XkNamedVariable& variable, int index, int count, int offset, int stride);
    void Do(XkUndoManager& manager) override;

private:
    QStringList m_Texts;
};

class XkClearValuesCommand : public XkStridedCommand
{
public:
    using XkStridedCommand::XkStridedCommand;
    void Do(XkUndoManager& manager) override;
};

class XkUnclearValuesCommand : public XkStridedCommand
{
public:
    // Snapshots the value elements of the positions.
    XkUnclearValuesCommand(XkNamedVariable& variable, int index, int count, int offset, int stride);
    void Do(XkUndoManager& manager) override;

private:
    XkValueElements m_Old;
};

// Rotates the steps [first, last) so that the block that began at middle
// begins at first; the inverse has middle first + last - middle.
class XkRotationCommand : public XkCommand
{
public:
    XkRotationCommand(XkNamedVariable& variable, int first, int middle, int last, int offset, int stride)
        : m_Variable(variable)
        , m_First(first)
        , m_Middle(middle)
        , m_Last(last)
        , m_Offset(offset)
        , m_Stride(stride)
    { }

protected:
    XkNamedVariable& m_Variable;
    int m_First;
    int m_Middle;
    int m_Last;
    int m_Offset;
    int m_Stride;
};

// The rotation of value elements.
class XkSwapValuesCommand : public XkRotationCommand
{
public:
    using XkRotationCommand::XkRotationCommand;
    void Do(XkUndoManager& manager) override;
};

// The same rotation of element definitions; each takes its new position as
// its index and the variable is compiled again.
class XkSwapCommand : public XkRotationCommand
{
public:
    using XkRotationCommand::XkRotationCommand;
    void Do(XkUndoManager& manager) override;
};
