// XkNamedObject: the defaults of a named object that is no list element.
#include "kernel/model/XkNamedObject.h"

XkNamedObject::~XkNamedObject() = default;

XkModel* XkNamedObject::Model() const
{
    return nullptr;
}

XkNamedObject* XkNamedObject::Parent() const
{
    return nullptr;
}

XkEnumeration XkNamedObject::Ordinal() const
{
    return XkEnumeration::Empty;
}

int XkNamedObject::LevelInList() const
{
    return 0;
}

XkValue XkNamedObject::OrdinalInList() const
{
    return {};
}
