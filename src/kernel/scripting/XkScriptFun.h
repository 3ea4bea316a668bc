// XkScriptFun: a function the user writes in a script language, kept as a
// named function object of the model.
#pragma once

#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkTokenDefinition.h"

// Holds its parent and its script text. Compiling and running the script
// come with the scripting engine.
class XkScriptFun : public XkNamedObject
{
public:
    static constexpr const char* c_XkScriptFunTag = "XkScriptFun";

    // The script is no expression: its whole text is kept as one text
    // token.
    class ScriptDefinition : public XkTokenDefinition
    {
    public:
        using XkTokenDefinition::XkTokenDefinition;
        void DerivedParse(XkParser& parser, XkTokens& tokens) override;
    };

    // Announces itself.
    XkScriptFun(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkScriptFun() override;

    // The script, as written.
    QString Script() const;

    int ObjectType() const override { return FunctionObject; }
    bool IsScriptFunction() const override { return true; }
    QString Tag() const override { return QString::fromLatin1(c_XkScriptFunTag); }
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

private:
    XkNamedObject* m_pParent;
    ScriptDefinition m_Definition;
};
