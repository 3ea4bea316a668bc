// The creator that makes named objects by storage tag (typed lines, pastes,
// loads) and the kinds a typed line can create.
#pragma once

#include "foundation/XkSerializable.h"
#include "kernel/model/XkNamedObject.h"

// Makes an object of the kind a storage tag names under the parent, with
// the flags and the predefined index (-1 for objects of users); an unknown
// tag makes nothing (null).
class XkNamedObject::RNamedObjectCreator : public XkRCreator
{
public:
    RNamedObjectCreator(XkModel& model, XkNamedObject* parent, unsigned int flags, int predefinedId);

    XkSerializable* Create(const QString& tag, XkDeserializeContext& context, void* storage) override;

    // The storage tag of a kind that a typed line can create; empty for
    // the others.
    static QString TagOfKind(int kind);

private:
    XkModel& m_Model;
    XkNamedObject* m_pParent;
    unsigned int m_Flags;
    int m_PredefinedId;
};

// What a typed line says, read before anything is created: the names
// before "=", the kind (by the first word of the definition, else by its
// content), the object to redefine after "redefine", and the definition
// text that remains (a bare "component" already reads "original"; empty
// when the kind's default text is still to come).
struct XkTypedLine
{
    QList<XkObjectNames> names;
    bool namesFound = false;
    int kind = XkNamedObject::VariableObject;
    bool isTemplate = false;
    XkNamedObject* target = nullptr;
    QString definition;
};

// Reads the line as seen from the object (the parent of a temporary object
// is the context); raises "Name %1 not found" for a redefinition that names
// nothing, and the lexer's errors of the definition.
XkTypedLine XkReadTypedLine(XkNamedObject& object, const QString& text, const XkLocaleInfo& language);
// The text a new object of the kind starts with when the line gives none.
QString XkTypedLineDefaultText(int kind, bool qualitative = false);
