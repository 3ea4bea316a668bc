// XkUnknownObject: the placeholder a name is bound to while no object has it.
#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"

#include <QLatin1StringView>

// Definitions that use a name nobody has refer to an unknown object, so that
// they can be kept, stored and shown; the name resolves as soon as a real
// object takes it. The object deletes itself at the end of the change in
// which its last user goes.
class XkUnknownObject : public XkNamedObject
{
public:
    // Holds the definitions that refer to the unknown object; has no tokens.
    class UnknownDefinition : public XkDefinition
    {
    public:
        explicit UnknownDefinition(XkUnknownObject& owner)
            : XkDefinition(owner)
        { }
        // The last user went: the object goes at the end of the change.
        void OnSinkRemoved() override;
        void Refresh() override;
        bool HasTokens() const override { return false; }
    };

    static constexpr QLatin1StringView c_Tag { "XkNamedUnknown" };

    // Without names; announced at once under the submodel "model".
    explicit XkUnknownObject(XkModel& model);
    ~XkUnknownObject() override;

    static QString TypeNameUnknown();

    QString Tag() const override;
    bool Explicit() const override { return false; }
    int ObjectType() const override { return UnknownObject; }
    QString TypeName() const override { return TypeNameUnknown(); }
    QString EquationTypeName() const override { return QStringLiteral("unknown"); }
    // Always the predefined submodel "model".
    XkNamedObject* Parent() const override;
    void DerivedSetParent(XkNamedObject*) override { }
    bool CanBecomeParent() const override { return false; }
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return false; }
    bool RawCanSetDefinitionText() const override { return false; }
    bool RawCanDelete() const override { return false; }
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    bool WelldefinedStructure() const override { return false; }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    bool PotentialDefinitionSource() const override { return true; }
    XkUnknownObject& CastToUnknown() override { return *this; }
    // Moving is refused with the reason "?".
    bool DerivedCanSetParent(QString& reason) const override;

private:
    UnknownDefinition m_Definition;
};
