// XkVariableShift: carrying a shift of a variable's data to the clones of
// its component.
//
// A table that inserts or deletes cells shifts the data of a variable along
// one dimension (XkNamedVariable::ShiftValueElements and
// ShiftCompactElements). In normal editing the same shift reaches the
// variable of every clone and instance of the enclosing component once per
// notification sequence; these functors carry it. They live only for the
// shift that creates them: the tuple set and the sizes are held by
// reference.
#pragma once

#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QVector>

// The arguments of one dense or compact shift.
struct XkShiftArguments
{
    int dimension = 0;
    int start = 0;
    int count = 0;
    bool insert = true;
    const XkNamedVariable::ShiftTuples* tuples = nullptr;
    int dimensionCount = 0;
    int tupleOffset = 0;
    QVector<int> lower;
    QVector<int> upper;
    const QVector<int>* sizes = nullptr;
};

class XkNotifyShiftDataFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyShiftDataFun(XkDefinition& changed, const XkShiftArguments& arguments)
        : NotifyDefinitionFun(changed)
        , m_Arguments(arguments)
    { }
    // Applies the shift to the instance's variable unless it was reached in
    // this sequence already.
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

protected:
    // Runs the shift's undoable steps on the receiver.
    virtual void Apply(XkNamedVariable& receiver, const XkShiftArguments& arguments) const = 0;

private:
    XkShiftArguments m_Arguments;
};

// Value elements of a data variable.
class XkNotifyShiftDataValuesFun : public XkNotifyShiftDataFun
{
public:
    using XkNotifyShiftDataFun::XkNotifyShiftDataFun;

protected:
    void Apply(XkNamedVariable& receiver, const XkShiftArguments& arguments) const override;
};

// Element definitions, one per element.
class XkNotifyShiftDataElementsFun : public XkNotifyShiftDataFun
{
public:
    using XkNotifyShiftDataFun::XkNotifyShiftDataFun;

protected:
    void Apply(XkNamedVariable& receiver, const XkShiftArguments& arguments) const override;
};
