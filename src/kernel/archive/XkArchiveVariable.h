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
// that reads the history and the accessors that show the variable (its
// clients) hold others. When the variable goes first, the record forgets it
// and its stored value. Every operation runs under the model's mutex.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"

#include <QSet>
#include <QVector>
#include <cstdint>

class XkArchive;
class XkBasicVariableAccessor;
class XkNamedVariable;
class XkType;

class XkArchiveVariable : public XkShared<XkArchiveVariable>, public XkNamedObjectSink, public XkTypeClient
{
public:
    // How tables and charts show stored values over time: the value at each
    // step, at its opening or closing, the change over it, or that change
    // per unit of time. A cumulated view is a separate flag.
    enum ReportModeType
    {
        Point = 0,
        Opening = 1,
        Closing = 2,
        Delta = 3,
        Rate = 4,
    };
    // The pending notification of the clients.
    enum StateFlag : uint32_t
    {
        MadeConsistent = 0x1,
        ClientsMustRebuild = 0x2,
        CopyMustBeMadeConsistent = 0x4,
    };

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
    // The variable is a copy inside a scenario: its stored values are the
    // source of its current value, not its destination.
    bool IsScenarioCopy() const;

    // ---- Clients --------------------------------------------------------------------
    // The accessors that show the variable (not owned).
    void AddClient(XkBasicVariableAccessor& client) { m_Clients.insert(&client); }
    void RemoveClient(XkBasicVariableAccessor& client) { m_Clients.remove(&client); }
    const QSet<XkBasicVariableAccessor*>& Clients() const { return m_Clients; }
    uint32_t StateFlags() const { return m_State; }
    // A scenario copy is made consistent only when asked to (or swapped).
    void RequestConsistency() { m_State |= CopyMustBeMadeConsistent; }
    // Sends the pending change notification to every client.
    void ConditionalNotifyClients();
    // Queues every client with the archive's feeder.
    void RegisterClientsDirty() const;

    // ---- Shape ----------------------------------------------------------------
    // Rebuilds the stored dimensions, the strides and (when the shape
    // changed) the stored value from the variable's current value and the
    // run's outer dimensions. A variable without value, or whose dimensions
    // are sparse (not stored yet), keeps nothing. True when the stored value
    // changed shape or was replaced; an unchanged shape keeps the elements.
    // The first form takes the outer dimensions of the model's current run
    // and decides by the variable's dependency flags which it carries.
    bool MakeConsistant();
    bool MakeConsistant(const QVector<OuterDimension>& outer);
    // The outer dimensions of the model's current run, carried as the
    // variable's dependency flags say.
    QVector<OuterDimension> RunOuterDimensions() const;
    // Whether the variable carries the run's steps and samples.
    bool UseImplicitSimulationDimension() const;
    bool UseUncertaintyDimension() const;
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
    // Every stored element empty (and the stored integral, created when a
    // client needs it); the clients are queued with the feeder.
    void WipeValue();
    // Empties count steps from step first.
    void WipeTimeSeriesTail(int first, int count);
    // A stock's value becomes the one stored at the position again.
    void RestoreStock(int count, const int* indices);
    // Copies the block of the position into value (wipes it without stored
    // elements).
    void GetStaticValue(XkValue& value, int count, const int* indices) const;
    // Stores a whole time series of one outer position (the last index, the
    // step, is ignored); the value's first dimension is its time.
    void SetDynamicValue(const XkValue& value, int count, const int* indices);
    // A scenario copy receives its complete values; answers a value over
    // the variable's own dimensions.
    XkValue SetArchivedValue(const XkValue& value);
    // Copies the first (or, when the model evaluates automatically, the
    // last) block of a complete stored value into value.
    void GetStaticArchivedValue(XkValue& value) const;
    // A scenario copy's current value from its stored value at the position.
    void UpdateArchiveVariable(int count, const int* indices);
    // Takes another record's stored value (a private copy) and shape.
    void CopyFrom(const XkArchiveVariable& other);

    // ---- Reading by report mode (XkArchiveVariableReport.cpp) ------------------------
    // The stored values over the requested dimensions (those of the stored
    // value, only the time dimension may differ) in a report mode,
    // cumulated over time when asked. Needs a stored value.
    XkValue Value(const XkDimensions& requested, ReportModeType mode, bool cumulative) const;
    // The element type of that view; null when the view does not exist for
    // the variable's kind of values.
    XkConstPtr<XkType> ValueTypePtr(ReportModeType mode, bool cumulative) const;
    // The running integral of the stored values over time, kept while a
    // client shows the variable cumulated; null while none is kept.
    const XkValue& IntegralSeries() const { return m_IntegralSeries; }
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
    // The first client and the last one make the model prepare its
    // evaluation again; nothing for scenario copies.
    void AddAutoIntegrateClient();
    void RemoveAutoIntegrateClient();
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
    // The element at offset in the block of the current run position, and
    // one block (one step) before it; null without a stored value.
    const void* CurrentIntrospectiveValue(int64_t offset) const;
    const void* PreviousIntrospectiveValue(int64_t offset) const;

    // ---- Listening to the variable and its types -----------------------------------
    void OnSourceDestroyed() override;
    void OnNameChanged(bool indirect) override;
    // A change of the types of the stored dimensions: the stored values are
    // rebuilt at the next MakeConsistant.
    const XkType* NotifiedType(void* data) const override;
    void OnTypeElementInserted(void* data, int position, int count, bool after, int level) override;
    void OnTypeElementMoved(void* data, int destination, int source, int count) override;
    void OnTypeElementDeleted(void* data, int position, int count) override;
    void OnTypeStructureChanged(void* data) override;

private:
    int64_t SensitivityShift() const;
    int64_t Block(int count, const int* indices) const;
    int64_t CurrentBlock() const;
    // The block lies inside the stored value and value holds its kind and
    // size: stale strides (an edit during a paused run) never write outside.
    bool BlockFits(int64_t block, const XkValue& value) const;
    // The value stored for the variable: its current value.
    const XkValue& VariableValue() const;
    void DropStoredValue();
    XkArchive* Archive() const;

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
    QSet<XkBasicVariableAccessor*> m_Clients;
    uint32_t m_State = 0;
    XkValue m_IntegralSeries;
};
