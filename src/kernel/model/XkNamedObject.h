// XkNamedObject: the base of model objects, as the types and texts use it.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QString>

class XkModel;

// A named object is also the context a text is made for: its model decides
// the language and the interval-naming settings.
class XkNamedObject
{
public:
    // Kinds of object (ObjectType).
    enum ObjectKind
    {
        ReservedWordObject = 0,
        FunctionObject = 1,
        UnitObject = 2,
        ElementObject = 3,
        TypeObject = 8,
    };

    XkNamedObject() = default;
    XkNamedObject(const XkNamedObject&) = delete;
    XkNamedObject& operator=(const XkNamedObject&) = delete;
    virtual ~XkNamedObject();

    // The name as written in definitions when no language decides.
    virtual QString Name() const = 0;
    virtual int ObjectType() const = 0;
    // The model the object belongs to; null for an object outside a model.
    virtual XkModel* Model() const;
    // The parent; for a list element below the top level, the element one
    // level up.
    virtual XkNamedObject* Parent() const;
    // The position (an enumeration code) of a list element in its list.
    virtual XkEnumeration Ordinal() const;
    // 0 at the top level of a hierarchical list, one more per level below.
    virtual int LevelInList() const;
    // The object's value as an element of its list, or a null value.
    virtual XkValue OrdinalInList() const;
};
