// XkListType: the base of list types, whose elements are named objects
// identified by their enumeration codes.
#pragma once

#include "kernel/types/XkType.h"

class XkListType : public XkType
{
public:
    using XkType::ElementPtrAt;

    XkTypeFamily Family() const override { return EnumerationFamily; }
    // A list is its own base and its own list.
    const XkType* Base() const override { return this; }
    const XkListType* CastToList() const override { return this; }
    // True for the list itself; subranges of a list are no base list.
    bool IsBaseList() const override { return true; }
    // The code of element i is i.
    XkEnumeration EnumerationAt(int i) const override { return XkEnumeration(i); }

    // The list element at a code, or null when the code is not below the
    // number of elements.
    const XkNamedObject* ElementPtrAt(int code) const override = 0;
    // The named object of the top-level list, written after "as" for
    // enumeration arrays.
    virtual const XkNamedObject* ToplevelLeftHandSide() const = 0;
};
