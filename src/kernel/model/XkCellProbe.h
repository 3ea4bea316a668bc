// XkCellProbe: what a probe (an object of kind ProbeObject) offers the
// definitions it compiles. The parameter probe of a conditional-format
// entry answers the value of the cell being formatted, the cell's default
// value and its reference value; "cell", "default" and "reference" read
// them, and are refused in any other definition.
#pragma once

#include "kernel/values/XkValue.h"

class XkCellProbe
{
public:
    virtual ~XkCellProbe() = default;

    virtual bool HasValueOfCell() const { return false; }
    virtual bool HasDefaultValueOfCell() const { return false; }
    virtual bool HasReferenceValueOfCell() const { return false; }
    // The current values; read while compiling and, from the evaluator's
    // thread, while the formatting code runs.
    virtual XkValue ValueOfCell() const { return XkValue(); }
    virtual XkValue DefaultValueOfCell() const { return XkValue(); }
    virtual XkValue ReferenceValueOfCell() const { return XkValue(); }
};
