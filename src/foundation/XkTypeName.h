// Readable names of C++ classes, for messages and diagnostics.
#pragma once

#include <QString>
#include <typeinfo>

// The class name as the source spells it ("XkParentCommand",
// "kernel::XkModel"): the run-time type information demangled.
QString XkTypeName(const std::type_info& type);

// The name of the dynamic class of an object.
template <class T> QString XkDynamicTypeName(const T& object)
{
    return XkTypeName(typeid(object));
}
