// XkArchivedModel: a scenario - an archived copy of model objects - as far as
// the tokens ask: which copy stands for a model object, and which model
// object a copy stands for. Declared here, beneath the scenarios that
// implement it.
#pragma once

#include <QtGlobal>

class XkNamedObject;

// Tokens copied into a scenario are rewritten to name the scenario's copies,
// and back when a scenario definition returns to the model. The scenario
// layer implements this; layers beneath it see no more of a scenario.
class XkArchivedModel
{
public:
    // The scenario's copy of a model object, or null.
    virtual XkNamedObject* FindCopy(XkNamedObject& object) const = 0;
    // The model object a scenario copy stands for, or null.
    virtual XkNamedObject* FindOriginal(const XkNamedObject& copy) const = 0;

    // What the model part stores of a scenario: the root of its
    // sub-scenarios, whether its data must be brought up to date, and the
    // analysis settings it was computed with.
    struct AnalysisOptions
    {
        int sensitivityMode = 0;
        int sensitivityMaxRuns = 0;
        int sensitivityMaxResults = 0;
        int uncertaintyMode = 0;
        // Maximum runs in the low 16 bits, maximum samples per variable in
        // the high 16 bits.
        quint32 uncertaintyLimits = 0;
        bool fixInitialSeed = false;
        int initialSeed = 0;
        // -1 Euler, 0 to 2 Runge-Kutta of order 2 to 4.
        qint8 integratorIndex = -1;
    };
    virtual const XkNamedObject* SubScenarioRoot() const { return nullptr; }
    virtual bool MustUpdate() const { return false; }
    virtual AnalysisOptions Options() const { return {}; }

protected:
    ~XkArchivedModel() = default;
};
