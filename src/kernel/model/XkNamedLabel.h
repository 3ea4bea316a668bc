// XkNamedLabel: a text shown on diagrams, kept as a named object so that it
// can be found, moved and deleted like the others.
#pragma once

#include "kernel/model/XkNamedObject.h"

// Takes no definition text; its rich text comes with the documentation
// texts.
class XkNamedLabel : public XkNamedObject
{
public:
    static constexpr const char* c_XkNamedLabelTag = "XkNamedLabel";

    // Announces itself.
    XkNamedLabel(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedLabel() override;

    int ObjectType() const override { return LabelObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkNamedLabelTag); }
    bool Explicit() const override { return true; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool RawCanDelete() const override { return true; }
    XkNamedLabel& CastToLabel() override { return *this; }

private:
    XkNamedObject* m_pParent;
};
