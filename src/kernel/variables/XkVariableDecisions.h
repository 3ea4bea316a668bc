// XkVariableDecisions: decision inputs of networked games and the
// interactive input of an analysis.
//
// A decision input has a decision-maker: -1 for all players, else the
// ordinal of a role in the model's role list. The decision-maker follows
// renumbered roles and the role selections of enclosing components, and
// every change of it is undoable. Interactive input is what a user types or
// drags into a running analysis: it goes into the current value only; the
// value before the first such change is kept until the changes are written
// into the definition or discarded.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/variables/XkVariableDefinition.h"

class XkModel;

// The kinds of networked game.
enum XkNetworkGameType : int
{
    NoNetworkGame = 0,
    SymmetricNetworkGame = 1, // all players make the same decisions
    AsymmetricNetworkGame = 2, // each role has decisions of its own
};

// Sets a variable's decision-maker, recording the one it replaces.
class XkVariableDefinition::SetDecisionMakerCommand : public XkUndoUnit
{
public:
    SetDecisionMakerCommand(XkNamedVariable& variable, int decisionMaker)
        : m_Variable(variable)
        , m_DecisionMaker(decisionMaker)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedVariable& m_Variable;
    int m_DecisionMaker;
};

// Carries a decision-maker to the clones of a component, translated to the
// role each clone's selection stands for.
class XkSetDecisionMakerFun : public XkNamedObjectSink::NotifyDefinitionFun
{
public:
    XkSetDecisionMakerFun(XkDefinition& changed, int decisionMaker)
        : NotifyDefinitionFun(changed)
        , m_DecisionMaker(decisionMaker)
    { }
    void Notify(XkDefinition& instanceDefinition, bool justCloned) const override;

private:
    int m_DecisionMaker;
};

// The variables' answers to the model about interactive input and value
// drags.
class XkVariableInputSeam : public XkModelVariablesSeam
{
public:
    explicit XkVariableInputSeam(XkModel& model)
        : m_Model(model)
    { }
    // Every variable of the model, in the model's object list.
    void ClearInteractiveInput(bool apply) override;
    void RecordInteractiveInput(XkNamedObject& variable) override;
    bool BeginDragEdit(XkNamedObject& variable, bool saveCompleteValue) override;
    void EndDragEdit(XkNamedObject& variable, bool toldBegin) override;
    quint8 ErrorIgnoreMask(const XkNamedObject& variable) const override;
    void SetErrorIgnoreMask(XkNamedObject& variable, quint8 mask) override;
    // Every variable whose definition's first compile left a function with
    // memory without its input compiles again, the input included.
    void CompileSecondPhases() override;

private:
    XkModel& m_Model;
};
