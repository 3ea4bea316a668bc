// XkListType and the search of the list that defines a type's elements.
#include "kernel/typedefs/XkListType.h"

// Only the list itself, or a type with exactly the list's elements, is
// defined by the list's name; levels and partial lists answer null until the
// hierarchical lists exist.
const XkNamedObject* XkType::FindDefiningList(bool) const
{
    if (Family() != EnumerationFamily)
        return nullptr;
    const XkType* list = Base();
    if (!list->IsBaseList())
        return nullptr;
    if (list == this || HasSameElements(*list))
        return list->LeftHandSidePtr();
    return nullptr;
}
