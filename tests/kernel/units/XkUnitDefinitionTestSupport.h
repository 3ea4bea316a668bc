// Unit definitions for tests on a test model: each owned by a unit object of
// the globals submodel, and dropped before the model.
#pragma once

#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <memory>
#include <vector>

class XkTestUnitDefinitions
{
public:
    explicit XkTestUnitDefinitions(XkTestNamedModel& model)
        : m_Model(model)
    { }

    XkUnitDefinition& NewDefinition(XkUnit::UnitId id)
    {
        XkTestObject* owner = m_Model.Make(XkNamedObject::UnitObject, m_Model.globals);
        m_Definitions.push_back(std::make_unique<XkUnitDefinition>(*owner, id));
        return *m_Definitions.back();
    }
    // A base unit of the catalogue's id.
    XkUnit Basic(XkUnit::UnitId id)
    {
        XkUnitDefinition& definition = NewDefinition(id);
        definition.DefineBasicUnit(id, true);
        return definition.Unit();
    }
    void Clear() { m_Definitions.clear(); }

private:
    XkTestNamedModel& m_Model;
    std::vector<std::unique_ptr<XkUnitDefinition>> m_Definitions;
};
