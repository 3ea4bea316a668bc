// XkNamedComponent: a reusable group of model objects - an original, a
// template or a clone of another component - with a definition that names
// which of these it is.
#pragma once

#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkTokenDefinition.h"

// Holds its children, its parent and its definition text ("original",
// "template", "clone" of a source). Clones, instances and their
// synchronisation come with the components' own work.
class XkNamedComponent : public XkNamedObject
{
public:
    static constexpr const char* c_XkNamedComponentTag = "XkNamedComponent";

    // Announces itself; flag 0x10000 makes a template.
    XkNamedComponent(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedComponent() override;

    int ObjectType() const override { return ComponentObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkNamedComponentTag); }
    bool Explicit() const override { return true; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool CanBecomeParent() const override { return true; }
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override { return true; }
    bool RawCanDelete() const override { return true; }
    bool IsOriginal() const override { return !IsClone(); }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkNamedComponent& CastToComponent() override { return *this; }

private:
    XkNamedObject* m_pParent;
    XkTokenDefinition m_Definition;
};
