// Calls of function components: a component whose children declare
// numbered inputs and one return object is used like a function. The call's
// node stands for the return object; the inputs are only checked for a
// complete numbering here, they are compiled with the component's instance.
#pragma once

#include "kernel/compiler/XkFunctionParameter.h"

#include <QList>

class XkDefinition;
class XkNamedObject;

// The inputs (parameter type in, a number other than 0) and the return
// parameters (type out, number 255) among the component's children and,
// below them, the children of every child that is not a component itself.
void XkGetComponentFunctionSignature(
    const XkNamedObject& component, QList<XkNamedObject*>& inputs, QList<XkNamedObject*>& returns);

// Orders inputs by parameter number (compared as unsigned bytes).
bool XkLessParNumber(const XkNamedObject* first, const XkNamedObject* second);

// The node of a call of the component inside the definition: a unit's
// scale, a list element's ordinal, a variable (loaded like any variable
// operand) or a named type. An incomplete or inconsistent signature is a
// compile error of the calling definition.
XkFunction::Parameter XkComponentCallParameter(
    const XkSourceLocation& location, const XkNamedObject& component, XkDefinition& definition);
