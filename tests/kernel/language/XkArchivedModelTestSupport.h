// A scenario of one object: its copy is another object of the test.
#pragma once

#include "kernel/language/XkArchivedModel.h"

class XkTestScenario : public XkArchivedModel
{
public:
    XkNamedObject* FindCopy(XkNamedObject& object) const override { return &object == original ? copy : nullptr; }
    XkNamedObject* FindOriginal(const XkNamedObject& object) const override
    {
        return &object == copy ? original : nullptr;
    }
    XkNamedObject* original = nullptr;
    XkNamedObject* copy = nullptr;
};
