// XkObjectiveValue: the objective of an optimisation run, owned by the code
// of the definition that marks it. The subclasses read the objective as
// their element kind.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

class XkNamedObject;

class XkObjectiveValue : public XkFunction::OpCodes::OwnedObject
{
public:
    // flag: passed through from the definition that marks the objective.
    XkObjectiveValue(XkNamedObject& variable, bool flag)
        : m_Variable(&variable)
        , m_Flag(flag)
    { }

    // Each instance belongs to one run.
    bool CanShare() const override { return false; }

    XkNamedObject& Variable() const { return *m_Variable; }
    bool Flag() const { return m_Flag; }
    // The objective read from a value of the variable's kind, as a real.
    virtual XkReal Objective(const XkValue& value) const = 0;

private:
    XkNamedObject* m_Variable;
    bool m_Flag;
};

class XkIntegerObjectiveValue : public XkObjectiveValue
{
public:
    using XkObjectiveValue::XkObjectiveValue;
    XkReal Objective(const XkValue& value) const override;
};

class XkRealObjectiveValue : public XkObjectiveValue
{
public:
    using XkObjectiveValue::XkObjectiveValue;
    XkReal Objective(const XkValue& value) const override;
};

class XkLogicalObjectiveValue : public XkObjectiveValue
{
public:
    using XkObjectiveValue::XkObjectiveValue;
    XkReal Objective(const XkValue& value) const override;
};

// An enumeration objective: the element's ordinal.
class XkElementObjectiveValue : public XkObjectiveValue
{
public:
    using XkObjectiveValue::XkObjectiveValue;
    XkReal Objective(const XkValue& value) const override;
};
