// Variables and their index objects in the model part.
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"

#include "foundation/XkSerializable.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkOutputStorage.h"

using namespace XkModelTags;

void XkNamedVariable::StoreKindAttributes(XkOutputStorage& storage) const
{
    storage.WriteListAttribute(c_RoleInScenario, c_RoleInScenarioList, quint16(RoleInScenario()), 0);
    if (c_StoreVersion >= 57)
        storage.WriteListAttribute(c_Consolidate, c_ConsolidateTypeList, quint16(m_Consolidate), 0);
    else if (c_StoreVersion >= 47)
        storage.WriteBoolAttribute(c_Consolidate, m_Consolidate == 1, false);
}

void XkNamedVariable::StoreChildObjects(XkOutputStorage& storage) const
{
    for (const auto& dimension : m_Definition.DimensionPart().Definitions()) {
        if (const XkNamedIndex* index = dimension->IndexVariable())
            index->Store(storage);
    }
    XkNamedObject::StoreChildObjects(storage);
}

void XkNamedIndex::StoreKindAttributes(XkOutputStorage& storage) const
{
    storage.WriteInt16Attribute(c_KindAttribute, qint16(DimensionNumber()));
}
