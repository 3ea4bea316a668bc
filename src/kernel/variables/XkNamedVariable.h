// XkNamedVariable: a variable of the model - a named object that owns one
// definition (the parsed equation, its compiled code and the value) and,
// optionally, the record of its stored results. Compiled code reads the
// value's element storage in place; other threads read the value only
// through ValueEx.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QList>
#include <QSet>
#include <cstdint>

class XkArchiveVariable;
class XkModel;
class XkNamedIndex;
class XkTypeClientNotification;
class XkUndoUnit;

class XkNamedVariable : public XkNamedObject
{
public:
    // On a variable, flag 0x4 marks a built-in value: the system supplies
    // the value and the definition may name the variable itself.
    static constexpr quint32 c_BuiltInValue = c_ValueObject;
    // The property bits that make a value change during a run.
    static constexpr uint32_t c_DynamicPropertyBits = 0x19EFF;

    XkNamedVariable(XkModel& model, XkNamedObject* parent, quint32 flags = 0, int predefinedId = -1);
    ~XkNamedVariable() override;

    // Whether the predefined variable of this id gets the built-in value
    // flag.
    static bool IsBuiltInValueId(int predefinedId);

    // ---- Built-in variables (XkBuiltInVariables.cpp) -------------------------
    // The two creation passes of the built-in variables and constants: the
    // first runs before the built-in types, the second after them (its
    // constants live under the types "error" and "logical"). Run again after
    // a model part was loaded, they create what the part lacks and bring
    // older stored ones up to date (XkSerializable::c_LoadVersion).
    static void Register(XkModel& model);
    static void RegisterAfterTypes(XkModel& model);
    // Creates one built-in variable under the predefined submodel with the
    // names, an optional short name in the neutral language, the definition
    // text in English and the flags (0x300 always added). False, changing
    // nothing, when the id's slot is taken.
    static bool Register(XkModel& model, int submodelIndex, int predefinedId, const XkObjectNames& names,
        const QString& neutralShortName, const QString& text, quint32 flags);
    // Enters both passes in the model's creation steps.
    static void InstallRegistration();

    // ---- Named object ---------------------------------------------------------
    int ObjectType() const override { return VariableObject; }
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_Parent = parent; }
    bool DerivedCanSetParent(QString&) const override { return true; }
    bool CanBecomeParent() const override { return true; }
    bool Explicit() const override { return true; }
    QString Tag() const override;
    static QString TypeNameVariable();
    QString TypeName() const override { return TypeNameVariable(); }
    QString EquationTypeName() const override;
    QString NameTemplate() const override;
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    bool HasDefinitionText() const override { return true; }
    // Users may write the definitions of their own variables and of the
    // exchange rate, the start of the future, the report step and id 40.
    bool RawCanSetDefinitionText() const override;
    bool RawCanDelete() const override { return PredefinedId() < 0; }
    bool MapTimeStepToStepHorizon() const override { return PredefinedId() == 19; }
    bool PotentialDefinitionSource() const override { return true; }
    bool WelldefinedStructure() const override { return !m_Definition.Value().IsNull(); }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    // The dimension or the type part waits for a compile.
    bool DirtyStructure() const override;
    XkNamedVariable& CastToVariable() override { return *this; }
    // Reports the variables its definition refers to, looking through hidden
    // ones (XkVariableLinkTerms.cpp).
    void DerivedMaintainLinksTo(TermVisitor& visitor) const override;
    XkNamedVariable& NamedSelf() { return *this; }
    const XkNamedVariable& NamedSelf() const { return *this; }
    // An undone deletion brought the variable back: the next refresh tells
    // the listeners and decides about the archive variable again.
    void PostUndelete(bool topLevel) override;
    // A type the variable may use is about to change. A dirty definition
    // is compiled again anyway; otherwise the variable counts as having
    // handled the change and its definition follows it - for a scenario
    // copy that is an input of its scenario, the data its definition holds
    // (XkScenarioVariableDefinition).
    void OnTypeChanging(XkTypeClientNotification& notification) override;

    XkVariableDefinition& VariableDefinition() { return m_Definition; }
    const XkVariableDefinition& VariableDefinition() const { return m_Definition; }

    // ---- Rolling the forecast (XkRollForecast.cpp) ------------------------------
    // Rolls the variable to the horizon from start to stop, once per roll
    // (XkModel::c_HandledTypeChange): a model variable's definition, or an
    // archive copy's scenario data when the model rolls its scenarios. A
    // model variable lets XkTimeDimensionException through; an archive copy
    // reports it and keeps its data.
    void RollForecast(const XkValue& start, const XkValue& startFuture, const XkValue& stop, bool clearBefore,
        bool clearAfter, bool copyLast);
    // Installs on the model the horizon answers that the forecast roll and
    // the new-document horizon ask for, over the predefined type "horizon"
    // and the predefined time variables.
    static void InstallHorizonSeam(XkModel& model);

    // ---- Values -----------------------------------------------------------------
    // The values live in the definition: the value, and the current-step
    // value while the variable keeps one (explicit history). The current
    // value is the current-step value when present, else the value. These
    // run on the thread that changes the model.
    const XkValue& FirstValue() const { return m_Definition.Value(); }
    const XkValue& SecondValue() const { return m_Definition.CurrentStepValue(); }
    const XkValue& CurrentValue() const;
    void SetValue(const XkValue& value) { m_Definition.SetValueObject(value); }
    void SetSecondValue(const XkValue& value) { m_Definition.SetCurrentStepValue(value); }
    // The dimensions of the current value (none for a scalar or no value).
    XkDimensions Dimensions() const;
    // The current value for readers on any thread: a counted handle taken
    // under the model's mutex, so the value stays alive after the evaluator
    // replaces or frees it. Null without a value.
    XkValue ValueEx() const;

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

    // ---- Flows ------------------------------------------------------------------------
    // A variable is a flow when its definition says "flow" or a listener
    // uses it as one; the treat-as-flow flag follows, and listeners hear of
    // a change.
    void DetermineTreatAsFlow();
    // How often listeners use the variable as inflow and as outflow, and the
    // levels whose flows use it.
    void GetFlowUsage(unsigned int& inflows, unsigned int& outflows) const;
    void GetLevels(QSet<XkNamedVariable*>& inflowTo, QSet<XkNamedVariable*>& outflowFrom) const;
    // Whether the object is a flow that a component parameter passes on (an
    // output parameter when outflowSide is false, an input parameter when
    // true) and that reaches a level: those it flows into (inflows) or out
    // of, collected into levels.
    static bool IsPotentialContinuationFlow(
        const XkNamedObject& object, bool outflowSide, bool inflows, QSet<XkNamedVariable*>& levels);
    // A level's inflows and outflows: the variables its flows name.
    void GetFlows(QSet<XkNamedVariable*>& inflows, QSet<XkNamedVariable*>& outflows) const;
    // The flow this variable merely passes on, its levels in levels (emptied
    // first); null when the definition is more than that flow.
    XkNamedVariable* GetIdenticalDefiningFlowPtr(bool inflows, QSet<XkNamedVariable*>& levels) const;
    // The variables defined as exactly this one that are potential
    // continuation flows, each with its levels in sets (same order).
    QList<XkNamedVariable*> GetIdenticalDefinedFlows(bool inflows, QList<QSet<XkNamedVariable*>>& sets);

    // ---- Copies -----------------------------------------------------------------------
    // The copy under a component instance or clone: flags, parameter marks,
    // names, role, consolidation and decision maker; the definition as text
    // parsed in the new place at the end of the change.
    XkNamedObject* Clone(XkNamedObject& parent) const override;
    // The copy a scenario keeps: names, role and stamps, and, for a variable
    // with a value and a role in scenarios, its value and property bits.
    XkNamedObject* CloneForArchive(XkNamedObject& parent) const override;
    int CodeSize() const override { return m_Definition.CodeSize(); }

    // ---- Totals (XkTotals.cpp) ----------------------------------------------------------
    // The consolidation of the variable (0 none, 1 sum, 2 vector).
    int Consolidate() const { return m_Consolidate; }
    // The variable lies two levels down and both it and its grandparent may
    // be modified in the current user mode.
    bool CanConsolidate() const;
    // Undoable through the model's current transaction; carried to the
    // instances of an enclosing component.
    void SetConsolidate(int type);
    // Without undo (loading, cloning, properties): stores the type and tells
    // the model's registry.
    void RawSetConsolidate(int type);
    // The contributors of the total the variable is or contributes to, and
    // that total; empty and null otherwise.
    QList<XkNamedVariable*> ConsolidateInfo(XkNamedVariable*& total) const;
    // The variable is the total of a consolidation.
    bool IsTotal() const;
    class ConsolidateCommand;

    // ---- Work after a refresh ---------------------------------------------------------
    // Units to run once the definition has been refreshed clean.
    void RegisterDoWhenRefreshed(const XkPtr<XkUndoUnit>& unit) { m_DoWhenRefreshed.append(unit); }
    // Runs the registered units in order with the model's undo manager. The
    // list is taken first: units registered meanwhile wait for the next
    // refresh.
    void DoWhenRefreshed();
    int DoWhenRefreshedCount() const { return int(m_DoWhenRefreshed.size()); }

    // ---- Stored values ----------------------------------------------------------------
    // The record of the variable's stored values, null while it has none;
    // the acquiring form creates it on demand (and stores the value at once
    // when it never changes during a run).
    XkArchiveVariable* ArchiveVariable() const { return m_ArchiveVariable.Get(); }
    XkArchiveVariable& AcquireArchiveVariable();

    // What decides whether a variable keeps a record of its stored values:
    // the model's state and the variable's own.
    struct ArchiveFacts
    {
        bool archiveEverything = false;
        // The product of the model's step count and its two other run
        // counts (samples, sensitivity runs).
        qint64 runCountProduct = 1;
        bool hasValue = false;
        int elementCount = 0;
        uint32_t propertyBits = 0;
        bool explicitHistory = false;
        bool userVariable = true;
        bool archiveCopy = false;
        bool roleInScenarios = false;
        bool stockOrFlows = false;
    };
    // Large dynamic plain variables are not worth a record: freeing it saves
    // more than keeping it.
    static bool WorthFreeingArchive(const ArchiveFacts& facts);
    // Whether a variable without a record gets one after a refresh.
    static bool CreatesArchiveByDefault(const ArchiveFacts& facts);
    // The facts of this variable under the model's current settings, or
    // under the given run-count product and archive state.
    ArchiveFacts CurrentArchiveFacts() const;
    ArchiveFacts CurrentArchiveFacts(qint64 runCountProduct, bool archiveEverything) const;

    bool WorthFreeingArchiveVariable() const { return WorthFreeingArchive(CurrentArchiveFacts()); }
    void DefaultCreateArchiveVariable() { DefaultCreateArchiveVariable(CurrentArchiveFacts()); }
    void DefaultCreateArchiveVariable(const ArchiveFacts& facts);
    // Releases the record when nothing else holds it and it is not worth
    // keeping. True when it was released.
    bool TryFreeArchiveVariable() { return TryFreeArchiveVariable(CurrentArchiveFacts()); }
    bool TryFreeArchiveVariable(const ArchiveFacts& facts);
    // The next variable after this one in the model's list of variables that
    // has a record; null when none follows.
    XkNamedVariable* NextArchivedPtr() const;

    // ---- Index variables (XkDimensionDefinition.cpp) ---------------------------------
    // Attaches an index to a dimension of the variable (or, with none,
    // detaches the dimension's index), recording the opposite command.
    class SetClearIndexCommand : public XkCommand
    {
    public:
        SetClearIndexCommand(XkNamedVariable& variable, int dimension, XkNamedIndex* index)
            : m_Variable(variable)
            , m_Dimension(dimension)
            , m_pIndex(index)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkNamedVariable& m_Variable;
        int m_Dimension;
        XkNamedIndex* m_pIndex;
    };

    // ---- Undoable edits of the stored data (XkVariableCommands.h) ------------------
    // Each Do changes the value or the element definitions and records the
    // opposite command.
    class SetDataElementCommand;
    class SetDataElementsCommand;
    class SetSuccessiveDataElementsCommand;
    class SetSuccessiveDataValueElementsCommand;
    class ClearDataElementsCommand;
    class UnclearDataElementsCommand;
    class ClearSuccessiveDataElementsCommand;
    class UnclearSuccessiveDataElementsCommand;
    class FillDataElementsCommand;
    class UnfillDataElementsCommand;
    class ClearElementsCommand;
    class UnclearElementsCommand;
    class ClearValuesCommand;
    class UnclearValuesCommand;

    // ---- One editing operation as one change of the variable (XkChangeMonitor.h) ----
    class ChangeMonitor;
    class DataValueChangeMonitor;
    class SwapDataParentCommand;
    // A chart drags values of the variable: the scenarios learn of the
    // change when it begins and when it ends.
    void BeginDragEdit();
    void EndDragEdit();

    // ---- Decisions of networked games (XkVariableDecisions.h) -------------------
    // True in a symmetric game, and in an asymmetric one when all players
    // decide the variable; the model's game type.
    bool DecideByAll() const;
    // Whether the variable can be a decision input of the model's game,
    // else false with the reason.
    bool IsValidDecision(QString& reason) const;
    // An enclosing component's role selection changed: the decision-maker
    // follows, then the descendants.
    void UpdateRoles(const XkNamedObject& selection, const XkRoleRange& oldRange) override;

    // ---- Undoable edits of the equation's parts (XkVariableTextCommands.h) ---------
    class SetDimensionDefinitionTextCommand;
    class SetDimensionDefinitionHorizonTextCommand;
    class SetElementDefinitionTextCommand;
    class SetElementDefinitionsTextCommand;

    // ---- Shifting data along a dimension (XkVariableShift.cpp) ----------------------
    // Inserting empties count positions from start and pushes the data after
    // them towards the end of the dimension (the last count are lost);
    // deleting removes them and empties the last count. The dense and
    // compact forms take: the shifted dimension, start, count, insert, the
    // position tuples of the cells concerned, the variable's dimension count
    // and their offset inside each tuple, the lower and upper position of
    // every dimension (inclusive) and the size of every dimension. A tuple
    // component of 0 or more fixes that dimension to the position; a
    // negative one keeps the bounds as they are. Each run is undoable; in
    // normal editing the scenarios hear of the change and the component's
    // clones shift the same way.
    using ShiftTuples = QSet<QVector<int>>;
    void ShiftValueElements(int dimension, int start, int count, bool insert, const ShiftTuples& tuples,
        int dimensionCount, int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes);
    void ShiftCompactElements(int dimension, int start, int count, bool insert, const ShiftTuples& tuples,
        int dimensionCount, int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes);
    // Along a sparse dimension: the box lower..upper of the shifted
    // dimension is inserted (or deleted).
    void ShiftSparseElements(int dimension, const QVector<int>& lower, const QVector<int>& upper, bool insert);
    // Whether every element a shift would overwrite (count positions from
    // first) is empty.
    bool IsEmptyValueElements(int dimension, int first, int count, const ShiftTuples& tuples, int dimensionCount,
        int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes) const;
    bool IsEmptyCompactElements(int dimension, int first, int count, const ShiftTuples& tuples, int dimensionCount,
        int tupleOffset, QVector<int> lower, QVector<int> upper, QVector<int> sizes) const;
    // Always false: sparse data are never known to be empty.
    bool IsEmptySparseElements(int dimension, const QVector<int>& lower, const QVector<int>& upper) const;
    // One run: position p of the run is offset + p * stride; length is the
    // number of positions from start to the end of the dimension (the
    // dimension's size minus start).
    void ShiftDataValues(XkUndoManager& manager, int start, int count, int length, int offset, int stride, bool insert);
    void ShiftDataElements(
        XkUndoManager& manager, int start, int count, int length, int offset, int stride, bool insert);
    bool IsEmptyDataValues(int start, int count, int offset, int stride) const;

protected:
    // The model part: the role in scenarios and the consolidation; the
    // index objects of the dimensions come first among the children.
    void StoreKindAttributes(XkOutputStorage& storage) const override;
    void StoreChildObjects(XkOutputStorage& storage) const override;

private:
    XkNamedObject* m_Parent;
    XkPtr<XkArchiveVariable> m_ArchiveVariable;
    XkVariableDefinition m_Definition;
    int m_Consolidate = 0;
    QList<XkPtr<XkUndoUnit>> m_DoWhenRefreshed;
    bool m_FloatingType = false;
    bool m_HasFlows = false;
    bool m_HasContinuousFlow = false;
};
