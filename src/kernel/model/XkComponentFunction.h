// Component parameters and component functions: the undo command of an
// object's parameter kind and number. The queries, the creation of
// function instances and their actual parameters are members of
// XkNamedObject and XkNamedComponent (XkComponentFunction.cpp).
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkNamedObject.h"

// Stores a parameter kind and number on an object; its inverse holds the
// present ones. The object's listeners hear that its text changed.
class XkNamedObject::SetParTypeAndNumberCommand : public XkCommand
{
public:
    SetParTypeAndNumberCommand(XkNamedObject& object, XkComponentParType kind, unsigned int number)
        : m_Object(object)
        , m_Kind(kind)
        , m_Number(number)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedObject& m_Object;
    XkComponentParType m_Kind;
    unsigned int m_Number;
};
