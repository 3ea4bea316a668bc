// XkVariableDefinition: the main definition of a variable - what the
// compiler asks of it when code reads the variable (its property bits,
// whether it keeps an explicit history) and the record of what a read
// depends on.
#pragma once

#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkDefinition.h"

#include <cstdint>

class XkNamedVariable;

class XkVariableDefinition : public XkDefinition
{
public:
    explicit XkVariableDefinition(XkNamedVariable& owner);

    XkNamedVariable& Variable() const;

    // The property bits of the variable's value (the bits of its compiled
    // definition); a node reading the variable inherits them.
    uint32_t PropertyBits() const { return m_PropertyBits; }
    void SetPropertyBits(uint32_t bits) { m_PropertyBits = bits; }

    bool HasExplicitHistory() const override { return m_ExplicitHistory; }
    void SetExplicitHistory(bool on) { m_ExplicitHistory = on; }

    // Records on a node what it reads of the variable: ReadsLevel for a
    // stock, ReadsContinuousLevel when a flow is continuous, ReadsModelData
    // for every variable but the first twelve predefined objects, and the
    // variable's own bits except FreshValue. The whole variable, one stored
    // element, or the elements a dimension context reaches.
    void RegisterValueSources(XkFunction::Parameter::RParameter& node) const;
    void RegisterValueSources(XkFunction::Parameter::RParameter& node, int elementOffset) const;
    void RegisterValueSources(
        XkFunction::Parameter::RParameter& node, const XkFunction::ExpressionDimensions& dims) const;

private:
    uint32_t m_PropertyBits = 0;
    bool m_ExplicitHistory = false;
};
