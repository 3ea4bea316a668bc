// XkTemporaryObject: a scratch object that serves as the context of typed
// text where no real object fits (a table cell, an empty spot of a diagram).
#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"

// Lives in the model of its parent without names, flags or announcement: no
// lookup finds it and it is not listed among its parent's children. Texts
// compiled in its definition resolve names as if written in its parent; a
// line passed to CreateNamedObject creates its object under the parent.
class XkTemporaryObject : public XkNamedObject
{
public:
    // The definition: never refreshed, never holding tokens of its own.
    class TemporaryDefinition : public XkDefinition
    {
    public:
        explicit TemporaryDefinition(XkTemporaryObject& owner)
            : XkDefinition(owner)
        { }
        void Refresh() override { }
        XkParserHints ParserHint() const override;
        void GetTokensDeep(XkTokenlist&) const override { }
        bool HasTokens() const override { return false; }
        bool HasSerializedTokens() const override { return false; }
    };

    explicit XkTemporaryObject(XkNamedObject& parent);
    ~XkTemporaryObject() override;

    bool Explicit() const override { return false; }
    int ObjectType() const override { return TemporaryObject; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    // The owner re-parents it without checks when the typing position moves.
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool CanBecomeParent() const override { return true; }
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return false; }
    bool RawCanSetDefinitionText() const override { return false; }
    bool RawCanDelete() const override { return true; }
    // Never meant to be called: an internal fault.
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    bool WelldefinedStructure() const override { return false; }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    bool DerivedCanSetParent(QString&) const override { return true; }

private:
    TemporaryDefinition m_Definition;
    XkNamedObject* m_pParent;
};
