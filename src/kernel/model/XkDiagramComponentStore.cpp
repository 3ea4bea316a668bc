// Diagrams and components in the model part.
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkNamedDiagram.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/storage/XkOutputStorage.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"

using namespace XkModelTags;

void XkNamedDiagram::StoreKindElements(XkOutputStorage& storage) const
{
    // The predefined list type "role list" names the roles of a game.
    const XkNamedObject* roleList = Model()->SymbolTable().PredefinedType(XkNamedType::RoleListId);
    const XkType* roles = roleList ? roleList->ListTypePtr() : nullptr;
    const XkRoleSet access = RoleAccess();
    if (!roles || access == 0)
        return;
    storage.WriteBeginElement(c_RoleAccess);
    for (int role = 0; role < roles->Cardinality() && role < 64; ++role) {
        if ((access >> role) & 1) {
            storage.WriteBeginElement(c_Role);
            storage.WriteInt8Data(qint8(role));
            storage.WriteEndElement();
        }
    }
    storage.WriteEndElement();
}

void XkNamedComponent::StoreKindAttributes(XkOutputStorage& storage) const
{
    if (const XkNamedObject* selection = GetComponentDefinition().RoleSelectionPtr())
        storage.WriteIdAttribute(c_KindAttribute, selection->ElementId(), QStringLiteral("obj"));
}
