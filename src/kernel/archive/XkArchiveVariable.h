// XkArchiveVariable: the stored values of one model variable - one block of
// its elements for every position of the run's outer dimensions that the
// variable carries (sensitivity runs, uncertainty samples, simulation
// steps), all packed into one array value - and the raw element access
// through which compiled code reads a variable's history.
//
// The stored value's dimensions are the carried outer dimensions, in the
// run's order, followed by the variable's own dimensions; elements lie in
// compact order, so the value is a sequence of blocks of StaticElementCount()
// elements. The block of a run position is the sum of stride x index over
// the outer dimensions; an outer dimension the variable does not carry has
// stride 0.
//
// Shared by reference count: the variable holds one reference, compiled code
// that reads the history holds others. When the variable goes first, the
// record forgets it and its stored value.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QVector>
#include <cstdint>

class XkNamedVariable;
class XkType;

class XkArchiveVariable : public XkShared<XkArchiveVariable>
{
public:
    // The outer dimensions of a run come in this order: one per sensitivity
    // parameter, then the samples, then the simulation steps.
    enum OuterKind
    {
        SensitivityDimension,
        SamplesDimension,
        SimulationDimension,
    };
    struct OuterDimension
    {
        OuterKind kind = SimulationDimension;
        XkDimension dimension;
        // Whether the variable's values vary along it (its stored value
        // carries the dimension).
        bool carried = true;
    };

    explicit XkArchiveVariable(XkNamedVariable& variable);
    XkArchiveVariable(const XkArchiveVariable&) = delete;
    XkArchiveVariable& operator=(const XkArchiveVariable&) = delete;
    ~XkArchiveVariable();

    // The variable whose values are stored; null once it is gone.
    XkNamedVariable* Variable() const { return m_Variable; }
    // The variable is going: the record keeps nothing of it.
    void ForgetVariable();

    // ---- Shape ----------------------------------------------------------------
    // Rebuilds the stored dimensions, the strides and (when the shape
    // changed) the stored value from the variable's current value and the
    // run's outer dimensions. A variable without value, or whose dimensions
    // are sparse (not stored yet), keeps nothing. True when the stored value
    // changed shape or was replaced; an unchanged shape keeps the elements.
    bool MakeConsistant(const QVector<OuterDimension>& outer);
    const XkValue& StoredValue() const { return m_StoredValue; }
    // The stored value's dimensions (none for a scalar variable stored once).
    const XkDimensions& StoredDimensions() const { return m_StoredDimensions; }
    // The element family of the stored value (XkTypeFamily numbering), -1
    // without one: a read compiled for another kind finds nothing.
    int StoredFamily() const { return m_StoredFamily; }
    // The elements of one block: the compact element count of the variable.
    uint32_t StaticElementCount() const { return m_StaticElementCount; }
    int32_t SensitivityDimensionCount() const { return m_SensitivityCount; }
    // The index of the simulation dimension among the stored dimensions, -1
    // when the stored value does not carry one.
    int SimulationDimIndex() const { return m_SimulationIndex; }
    // The block stride of each outer dimension (0 where not carried).
    const QVector<uint32_t>& Strides() const { return m_Strides; }

    // ---- Run position and values ------------------------------------------------
    // The current index along every outer dimension of the run (count and
    // indices as the run gives them; missing ones count as 0).
    void SetRunPosition(int count, const int* indices);
    // Copies the variable's current value into the block of the run
    // position, which becomes the current position.
    void UpdateValue(int count, const int* indices);
    // Every stored element empty.
    void WipeValue();
    // Gives stored dimension number dimension the type: the stored value is
    // re-dimensioned in place when its element count stays, else replaced
    // by an empty value over the new dimensions (XkVariableTextCommands.cpp).
    void ChangeScenarioDimType(const XkType& type, int dimension, int shift, int cardinality);
    // Undoable change of a stored dimension's type from type text
    // (XkVariableTextCommands.h).
    class SetDimFromTextParentCommand;
    // Undoable clears and restores of the stored value: a block of it, and
    // the single element of a scalar one (XkVariableCommands.h).
    class ClearValuesCommand;
    class UnclearValuesCommand;
    class ClearValueCommand;
    class UnclearValueCommand;

    // ---- Cumulated displays -----------------------------------------------------------
    // Tables and charts that show the variable cumulated over time: while
    // there is one, the integrator keeps the variable's integral.
    void AddAutoIntegrateClient() { ++m_AutoIntegrateClients; }
    void RemoveAutoIntegrateClient()
    {
        if (m_AutoIntegrateClients > 0)
            --m_AutoIntegrateClients;
    }
    int AutoIntegrateClientCount() const { return m_AutoIntegrateClients; }

    // ---- History reads ------------------------------------------------------------
    // The address of the stored element at offset (counted in elements),
    // shifted to the current sensitivity run; end receives the address just
    // past the last stored element. Null (and a null end) without stored
    // elements, and for an offset that would lie before the first one.
    const void* IntrospectiveValue(int64_t offset, const void*& end) const;
    // The simulation step the stored element at offset belongs to; 0 without
    // a simulation dimension.
    uint32_t SimStepIdxAtOffset(uint32_t offset) const;

private:
    int64_t SensitivityShift() const;

    XkNamedVariable* m_Variable;
    XkValue m_StoredValue;
    int m_StoredFamily = -1;
    XkDimensions m_StoredDimensions;
    bool m_HasStoredDimensions = false;
    int32_t m_SensitivityCount = 0;
    int m_SimulationIndex = -1;
    uint32_t m_SimulationSteps = 0;
    QVector<uint32_t> m_Strides;
    QVector<OuterKind> m_OuterKinds;
    QVector<int> m_RunIndices;
    uint32_t m_StaticElementCount = 0;
    int m_AutoIntegrateClients = 0;
};
