// XkTotals: the model's registry of consolidated totals. A variable marked
// for consolidation inside a component or submodel contributes to a total of
// the same name one level up, beside its parent: the sum of all such
// variables, or a vector over their parents. The registry creates a total on
// demand, writes its equation again whenever its contributors or their
// settings change, and lets it go when no contributor is left.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QList>
#include <map>

class XkFormattingTokenlist;
class XkModel;

// How a variable contributes to a total; stored under "Consolidate" with
// the names of the list "/ConsolidateTypeList/".
enum XkConsolidateType : int
{
    ConsolidateNone = 0,
    ConsolidateSum = 1,
    ConsolidateVector = 2,
};

// The names "None", "Sum", "Vector"; "Invalid case" for anything else.
QString XkConsolidateTypeName(int type);

// The answers about consolidated totals that the permission checks and name
// queries of named objects ask: they read the registry of the object's model.
class XkTotalsServices : public XkNamedObjectServices
{
public:
    bool IsTotal(const XkNamedObject& object) const override;
    bool HasConsolidation(const XkNamedObject& object) const override;
    XkNamedObject* AcquireSum(XkNamedObject& object) const override;
    QList<XkNamedObject*> Summands(const XkNamedObject& object) const override;
    XkNamedObject* TotalOfSummand(const XkNamedObject& object) const override;
};

class XkTotals
{
public:
    class SumEntry;

    // A consolidated variable and the total it is linked into. It exists
    // exactly while the variable's consolidation is not none.
    class ArgEntry : public XkNamedObjectSink
    {
    public:
        ArgEntry(XkTotals& totals, XkNamedVariable& variable);
        ~ArgEntry() override;

        XkNamedVariable& Variable() const { return m_Variable; }
        SumEntry* Sum() const { return m_pSum; }
        ArgEntry* Next() const { return m_pNext; }

        // Finds (or creates) the total when it has none and enters its list.
        void Update();
        void OnLibraryContentsChanged();

        void OnSourceDestroyed() override;
        void OnNameChanged(bool indirect) override;
        void OnParentChanged(XkNamedObject* oldParent) override;

    private:
        friend class SumEntry;
        friend class XkTotals;
        // Leaves the total's list (total and registry dirty) and forgets it.
        void Detach();

        XkTotals& m_Totals;
        XkNamedVariable& m_Variable;
        SumEntry* m_pSum = nullptr;
        ArgEntry* m_pNext = nullptr;
    };

    // A total variable with its contributors, largest element id first.
    class SumEntry : public XkNamedObjectSink
    {
    public:
        SumEntry(XkTotals& totals, XkNamedVariable& total);
        ~SumEntry() override;

        XkNamedVariable& Variable() const { return m_Variable; }
        ArgEntry* First() const { return m_pFirst; }
        bool IsDirty() const { return m_Dirty; }
        // Marks the total and the registry dirty.
        void SetDirty();

        // Links the entry in before the first entry whose element id is not
        // greater; nothing when it is in the list already.
        void Insert(ArgEntry& entry);
        void Remove(ArgEntry& entry);
        // The contributors' variables in list order.
        QList<XkNamedVariable*> Arguments() const;

        // Writes the total's equation for its contributors (sum, vector, or
        // the inconsistency placeholder).
        void UpdateEquation();

        void OnSourceDestroyed() override;
        void OnNameChanged(bool indirect) override;
        void OnParentChanged(XkNamedObject* oldParent) override;

    private:
        friend class XkTotals;
        friend class ArgEntry;
        // Every contributor forgets the total; the list is emptied.
        void DetachAll();

        void UpdateSumEquation(const QList<XkNamedVariable*>& arguments);
        void UpdateVectorEquation(QList<XkNamedVariable*> arguments);
        void UpdateInconsistentEquation(const QList<XkNamedVariable*>& arguments);
        // Sorts vector contributors by their parents' places in the object
        // list, giving unlisted parents places after the last listed one.
        void OrderVectorArguments(QList<XkNamedVariable*>& arguments);
        // Whether the total's definition already reads as the list.
        bool DefinitionEquals(const XkFormattingTokenlist& list) const;
        // Sets the text: serialised while a library loads, typed text
        // otherwise.
        void SetDefinitionText(const XkFormattingTokenlist& list);
        // The "«expression»" placeholder, set when a generated text fails.
        void SetPlaceholderText();

        XkTotals& m_Totals;
        XkNamedVariable& m_Variable;
        ArgEntry* m_pFirst = nullptr;
        bool m_Dirty = false;
    };

    // Registers its services with the model's symbol table.
    explicit XkTotals(XkModel& model);
    ~XkTotals();
    XkTotals(const XkTotals&) = delete;
    XkTotals& operator=(const XkTotals&) = delete;

    XkModel& Model() const { return m_Model; }
    bool Dirty() const { return m_Dirty; }
    void SetDirty() { m_Dirty = true; }
    // Raised with every change of a consolidation type; the owner clears it
    // once it has shown the change.
    bool TotalsChanged() const { return m_TotalsChanged; }
    void SetTotalsChanged(bool on) { m_TotalsChanged = on; }

    // The variable's consolidation changed: it enters or leaves the
    // registry.
    void OnConsolidateChanged(XkNamedVariable& variable);
    void InsertArg(XkNamedVariable& variable);
    void RemoveArg(XkNamedVariable& variable);
    // The total a consolidated variable contributes to, created when
    // missing; null for a template's variable, a variable without a
    // grandparent, or a grandparent whose child of that name is no variable.
    SumEntry* AcquireSumPtr(XkNamedVariable& variable);

    // Run at the end of each model change. regenerate: the undo manager is
    // in its normal mode; otherwise (undo, redo) only the dirty marks are
    // cleared, since the recorded text changes restore the equations.
    void Update(bool regenerate);
    // A library's contents changed: contributors find their totals again,
    // and totals imported from a library are written again.
    void OnLibraryContentsChanged();

    // For a total: its contributors, total set to it. For a contributor
    // linked to a total: that total's contributors and the total. Else
    // empty and null.
    QList<XkNamedVariable*> ConsolidateInfo(const XkNamedVariable& variable, XkNamedVariable*& total) const;
    bool IsTotal(const XkNamedVariable& variable) const { return SumPtr(variable) != nullptr; }
    SumEntry* SumPtr(const XkNamedVariable& variable) const;
    ArgEntry* ArgPtr(const XkNamedVariable& variable) const;
    int ArgCount() const { return int(m_Args.size()); }
    int SumCount() const { return int(m_Sums.size()); }

    // Deletes the entries, unlinking them first.
    void Remove(ArgEntry& entry);
    void Remove(SumEntry& entry);
    // The variable's entries go (a variable deleted without notice).
    void Forget(const XkNamedVariable& variable);

private:
    XkModel& m_Model;
    XkTotalsServices m_Services;
    std::map<const XkNamedVariable*, ArgEntry*> m_Args;
    std::map<const XkNamedVariable*, SumEntry*> m_Sums;
    bool m_Dirty = false;
    bool m_TotalsChanged = false;
};

// Sets a variable's consolidation and records the opposite setting.
class XkNamedVariable::ConsolidateCommand : public XkCommand
{
public:
    ConsolidateCommand(XkNamedVariable& variable, int type)
        : m_Variable(variable)
        , m_Type(type)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    int m_Type;
};

// Carries a consolidation setting from a component's variable to the same
// variable in the component's clones and instances.
class XkNotifyConsolidateDefinitionFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkNotifyConsolidateDefinitionFun(XkDefinition& changed, int type)
        : NotifyDefinitionFun(changed)
        , m_Type(type)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    int m_Type;
};
