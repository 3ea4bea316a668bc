// XkArchivedModel: a scenario - an archived copy of model objects - as far as
// the tokens ask: which copy stands for a model object, and which model
// object a copy stands for. Declared here, beneath the scenarios that
// implement it.
#pragma once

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

protected:
    ~XkArchivedModel() = default;
};
