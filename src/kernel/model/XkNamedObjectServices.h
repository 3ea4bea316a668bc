// XkNamedObjectServices: what the permission checks and name queries of named
// objects ask of the layers above the model (scenarios, totals, components,
// compiled types, documentation texts), answered here for a model that has
// none of them.
#pragma once

#include <QList>
#include <QSet>

class XkLocaleInfo;
class XkNamedObject;

// The archive, variables, components and texts register one instance with
// the symbol table (XkSymbolTable::SetServices; the variables' totals
// registry does so for every model). Every answer of this base describes a
// model without totals, scenarios, components or texts, so that the model
// layer works and is tested on its own.
class XkNamedObjectServices
{
public:
    virtual ~XkNamedObjectServices() = default;

    // -- Scenarios --------------------------------------------------------------
    // The root of the archived model that stores values computed from the
    // object (a scenario holds a value term of it), or null.
    virtual XkNamedObject* ValueTermOnScenarioRoot(const XkNamedObject&) const { return nullptr; }
    // Whether a scenario uses one of the sensitivity bits of the mask.
    virtual bool UsesSensitivityBits(unsigned int) const { return false; }
    // With an active run: the root of the archived model that holds the final
    // input the run's copy of the object is linked to, or null.
    virtual XkNamedObject* LinkedInputRoot(const XkNamedObject&) const { return nullptr; }
    // The original of a scenario object, or null.
    virtual XkNamedObject* ScenarioOriginal(const XkNamedObject&) const { return nullptr; }
    virtual bool HorizonIsImported() const { return false; }
    // The model property that allows editing scenarios only.
    virtual bool ScenariosOnly() const { return false; }

    // -- Variables ------------------------------------------------------------------
    // Consolidated totals (answered by the registry of the object's model,
    // XkTotalsServices).
    // The variable is the total of a consolidation.
    virtual bool IsTotal(const XkNamedObject&) const { return false; }
    // The variable has a consolidation setting other than none.
    virtual bool HasConsolidation(const XkNamedObject&) const { return false; }
    // The consolidated sum variable of a summand (found or created), or null.
    virtual XkNamedObject* AcquireSum(XkNamedObject&) const { return nullptr; }
    // The summands of a total (empty for any other object).
    virtual QList<XkNamedObject*> Summands(const XkNamedObject&) const { return {}; }
    // The total of the sum a summand takes part in, or null.
    virtual XkNamedObject* TotalOfSummand(const XkNamedObject&) const { return nullptr; }
    // The index of the variable among the evaluator's parameter variables,
    // or -1.
    virtual int ParameterIndex(const XkNamedObject&) const { return -1; }
    // Objects whose written text depends on a dimension index (the variables
    // whose definitions use it).
    virtual void AffectedByIndex(const XkNamedObject&, QSet<XkNamedObject*>&) const { }

    // -- Components -------------------------------------------------------------
    // The component that encloses a child of a component.
    virtual XkNamedObject* EnclosingComponent(const XkNamedObject&) const { return nullptr; }
    virtual bool ComponentCanModify(const XkNamedObject&) const { return true; }
    virtual bool ComponentCanModifyChild(const XkNamedObject&, const XkNamedObject&, bool) const { return true; }
    // The component source of a clone holds an object at the child's path.
    virtual bool SourceHoldsCounterpart(const XkNamedObject&, const XkNamedObject&) const { return false; }
    // The component new objects are being made in, or null.
    virtual XkNamedObject* CurrentComponent() const { return nullptr; }
    // The object lies inside a component function.
    virtual bool IsChildOfComponentFunction(const XkNamedObject&) const { return false; }
    // An imported object whose library import is read-only, and the name of
    // its library.
    virtual bool ImportedReadOnly(const XkNamedObject&) const { return false; }
    virtual QString LibraryName(const XkNamedObject&) const { return {}; }

    // -- Types --------------------------------------------------------------------
    // For a type whose compiled list type's base list is defined by one of
    // the type's ancestors: that ancestor (it decides renaming); else null.
    virtual const XkNamedObject* ListBaseDefiner(const XkNamedObject&) const { return nullptr; }
    // The type is an element-list type.
    virtual bool IsElementListType(const XkNamedObject&) const { return false; }
    // The current list type of the type is a base list.
    virtual bool IsBaseListType(const XkNamedObject&) const { return false; }
    // The unit is made of exactly one currency.
    virtual bool IsSingleCurrencyUnit(const XkNamedObject&) const { return false; }

    // -- Searches ------------------------------------------------------------------
    // The scenario objects whose originals in the model are gone.
    virtual QSet<XkNamedObject*> ScenarioOrphans() const { return {}; }
    // The objects that have a design note.
    virtual QSet<XkNamedObject*> DesignNoteObjects() const { return {}; }
    // -- Translated texts (documentation maps 0 to 2, then label texts) ------------
    // A language left the model: its translations are removed.
    virtual void OnLocaleDestroyed(const XkLocaleInfo&) { }
    // The model's current language changed.
    virtual void OnCurrentLocaleChanged() { }
};
