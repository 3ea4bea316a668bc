// XkNamedLabel: a text shown on diagrams, kept as a named object so that it
// can be found, moved, locked and deleted like the others.
#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkDocumentation.h"
#include "kernel/model/XkNamedObject.h"

// Takes no definition text; its rich text comes with the documentation
// texts.
class XkNamedLabel : public XkNamedObject
{
public:
    static constexpr const char* c_XkNamedLabelTag = "XkNamedLabel";

    // The label's definition: no tokens, never refreshed.
    class LabelDefinition : public XkDefinition
    {
    public:
        explicit LabelDefinition(XkNamedLabel& owner)
            : XkDefinition(owner)
        { }
        void Refresh() override { }
        void DerivedParse(XkParser&, XkTokens&) override { }
        void GetTokensDeep(XkTokenlist&) const override { }
        bool HasTokens() const override { return false; }
        bool HasSerializedTokens() const override { return false; }
    };

    // Announces itself.
    XkNamedLabel(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedLabel() override;

    XkNamedObject* Clone(XkNamedObject& parent) const override;
    int ObjectType() const override { return LabelObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkNamedLabelTag); }
    bool Explicit() const override { return true; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool CanBecomeParent() const override { return false; }
    bool RawCanDelete() const override { return true; }
    bool WelldefinedStructure() const override { return true; }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkNamedLabel& CastToLabel() override { return *this; }
    bool DerivedCanSetParent(QString&) const override { return true; }

    // Whether the label's text may be edited in the document's current
    // mode; the reason is written when not (and reason is not null).
    bool CanEdit(QString* reason) const;

    // True while a label is being cloned.
    static thread_local bool c_Cloning;

    // The label's text in each language, and its size on diagrams. The
    // object's written text (with a language and a format) stays reachable.
    using XkNamedObject::Text;
    XkLabel& Text() { return m_Text; }
    const XkLabel& Text() const { return m_Text; }
    double Width() const { return m_Width; }
    double Height() const { return m_Height; }
    void SetSize(double width, double height)
    {
        m_Width = width;
        m_Height = height;
    }

protected:
    // The model part: the size, and the text after the names.
    void StoreKindAttributes(XkOutputStorage& storage) const override;
    void StoreKindElements(XkOutputStorage& storage) const override;

private:
    LabelDefinition m_Definition;
    XkLabel m_Text { *this };
    double m_Width = 0;
    double m_Height = 0;
    XkNamedObject* m_pParent;
};
