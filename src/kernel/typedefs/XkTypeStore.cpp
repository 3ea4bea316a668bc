// Types and list elements in the model part.
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"

#include "foundation/XkSerializable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/storage/XkOutputStorage.h"

#include <algorithm>

using namespace XkModelTags;

void XkNamedType::StoreKindAttributes(XkOutputStorage& storage) const
{
    storage.WriteListAttribute(c_RoleInScenario, c_RoleInScenarioList, quint16(RoleInScenario()), 0);
}

void XkNamedType::StoreChildObjects(XkOutputStorage& storage) const
{
    if (c_CopyOperation)
        return;
    QVector<const XkNamedObject*> children;
    const XkSymbolTable::Children& index = Model()->SymbolTable().ChildIndex();
    for (auto it = index.Begin(this); !it.AtEnd(); ++it)
        children.append(it.Child());
    std::stable_sort(children.begin(), children.end(), XkNamedObject::ListOrderLessThan);
    for (const XkNamedObject* child : std::as_const(children))
        StoreChild(*child, storage);
}

void XkNamedElement::StoreKindAttributes(XkOutputStorage& storage) const
{
    if (!c_NondiscardingDelete)
        storage.WriteInt16Attribute(c_KindAttribute, qint16(Ordinal()));
}
