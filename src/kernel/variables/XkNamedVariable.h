// XkNamedVariable: a variable of the model - a named object holding a value
// (an array over its dimensions or a scalar) and the definition that
// computes it. Compiled code reads the value's element storage in place.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkVariableDefinition.h"

class XkArchiveVariable;
class XkModel;

class XkNamedVariable : public XkNamedObject
{
public:
    XkNamedVariable(XkModel& model, XkNamedObject* parent, quint32 flags = 0, int predefinedId = -1);
    ~XkNamedVariable() override;

    // ---- Named object ---------------------------------------------------------
    int ObjectType() const override { return VariableObject; }
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_Parent = parent; }
    QString Tag() const override;
    bool HasDefinitionText() const override { return true; }
    bool PotentialDefinitionSource() const override { return true; }
    bool WelldefinedStructure() const override { return !m_FirstValue.IsNull(); }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkNamedVariable& CastToVariable() override { return *this; }

    XkVariableDefinition& VariableDefinition() { return m_Definition; }
    const XkVariableDefinition& VariableDefinition() const { return m_Definition; }

    // ---- Values -----------------------------------------------------------------
    // The first value object, and a second one while the variable keeps two
    // (the value being computed beside the one last computed). The current
    // value is the second when present, else the first.
    const XkValue& FirstValue() const { return m_FirstValue; }
    const XkValue& SecondValue() const { return m_SecondValue; }
    const XkValue& CurrentValue() const { return m_SecondValue.IsNull() ? m_FirstValue : m_SecondValue; }
    void SetValue(const XkValue& value) { m_FirstValue = value; }
    void SetSecondValue(const XkValue& value) { m_SecondValue = value; }
    // The dimensions of the current value (none for a scalar or no value).
    XkDimensions Dimensions() const;

    // ---- What reads of the variable depend on ---------------------------------------
    uint32_t PropertyBits() const { return m_Definition.PropertyBits(); }
    // The element kind is decided only at run time.
    bool FloatingType() const { return m_FloatingType; }
    void SetFloatingType(bool on) { m_FloatingType = on; }
    // A stock: flows change it from one step to the next; continuous: also
    // within a step.
    bool HasFlows() const { return m_HasFlows; }
    bool HasContinuousFlow() const { return m_HasContinuousFlow; }
    void SetFlows(bool hasFlows, bool continuous);
    bool IsTotal() const { return m_Total; }
    void SetTotal(bool on) { m_Total = on; }

    // ---- Stored values ----------------------------------------------------------------
    // The record of the variable's stored values, null while it has none;
    // the acquiring form creates it on demand.
    XkArchiveVariable* ArchiveVariable() const { return m_ArchiveVariable.Get(); }
    XkArchiveVariable& AcquireArchiveVariable();

private:
    XkNamedObject* m_Parent;
    XkVariableDefinition m_Definition;
    XkValue m_FirstValue;
    XkValue m_SecondValue;
    bool m_FloatingType = false;
    bool m_HasFlows = false;
    bool m_HasContinuousFlow = false;
    bool m_Total = false;
    XkPtr<XkArchiveVariable> m_ArchiveVariable;
};
