// A unit in the model part.
#include "kernel/units/XkNamedUnit.h"

#include "foundation/XkSerializable.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkOutputStorage.h"

void XkNamedUnit::StoreKindAttributes(XkOutputStorage& storage) const
{
    if (!c_CopyOperation)
        storage.WriteInt32Attribute(XkModelTags::c_KindAttribute, UnitId());
}

bool XkNamedUnit::IsAtomicUnit() const
{
    return WelldefinedStructure() && m_Definition.UnitPtr()->Atomic();
}
