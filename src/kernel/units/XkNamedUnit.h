// XkNamedUnit: a unit of measure as a named object - a base unit ("unit"),
// a unit defined by a quantity of others, or a currency.
#pragma once

#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkTokenDefinition.h"

// Holds its parent and its definition text. The unit the text defines, its
// names' four forms in unit expressions and currencies come with the
// named units' own work.
class XkNamedUnit : public XkNamedObject
{
public:
    static constexpr const char* c_XkNamedUnitTag = "XkNamedUnit";

    // Announces itself.
    XkNamedUnit(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedUnit() override;

    int ObjectType() const override { return UnitObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkNamedUnitTag); }
    bool Explicit() const override { return true; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override { return true; }
    bool RawCanDelete() const override { return true; }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkNamedUnit& CastToUnit() override { return *this; }

private:
    XkNamedObject* m_pParent;
    XkTokenDefinition m_Definition;
};
