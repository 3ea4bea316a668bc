// XkParameterValue: the value of a parameter variable as its compiled code
// reads it. The code of a parameter definition owns one; it takes a slot
// among the model's parameter variables while it lives, and sensitivity and
// optimisation runs change its current value between evaluations, so the
// compiled code itself never changes.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/values/XkValue.h"

class XkNamedObject;
class XkType;

class XkParameterValue : public XkFunction::OpCodes::OwnedObject
{
public:
    // A null default value stands for the middle element of a countable type
    // (the one at Cardinality / 2); other types give no value. Registers
    // with the model's parameter variables (slot -1 when all are taken).
    XkParameterValue(XkNamedObject& variable, const XkType& type, XkValue defaultValue = XkValue());
    // Unregisters.
    ~XkParameterValue() override;

    bool CanShare() const override { return false; }

    XkNamedObject& Variable() const { return m_Variable; }
    const XkType& Type() const { return *m_Type; }
    // What the compiled code reads; null means the empty value of the kind.
    const XkValue& CurrentValue() const { return m_CurrentValue; }
    const XkValue& DefaultValue() const { return m_DefaultValue; }
    void SetCurrentValue(XkValue value) { m_CurrentValue = std::move(value); }
    // The current value becomes the type's element at the index; an index
    // outside a countable type leaves it unchanged.
    void SetValueIndex(int index);
    void SetDefaultValue() { m_CurrentValue = m_DefaultValue; }
    // The optimiser's coordinate as a value of the type: for a countable
    // type the element at the coordinate rounded half away from zero, else
    // the type's value of the real.
    XkValue UnmappedValue(double coordinate) const;
    void SetMappedValue(double coordinate) { m_CurrentValue = UnmappedValue(coordinate); }

    // The slot among the model's parameter variables, -1 while it has none.
    int SlotNumber() const { return m_SlotNumber; }
    void SetSlotNumber(int slot) { m_SlotNumber = slot; }

private:
    XkNamedObject& m_Variable;
    XkConstPtr<XkType> m_Type;
    XkValue m_CurrentValue;
    XkValue m_DefaultValue;
    int m_SlotNumber = -1;
};
