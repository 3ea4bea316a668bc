// XkPluginFun: a function that a plug-in library provides, registered in a
// model like the built-in functions.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/scripting/XkPluginInterface.h"

class XkLocaleInfo;

// Answers its names, forms, precedences and argument counts by asking the
// plug-in, and compiles a call by handing the arguments and the result to
// the plug-in's Compile; the op it returns runs in PluginOp.
class XkPluginFun : public XkNamedObject, public XkFunction
{
public:
    XkPluginFun(XkModel& model, Xkx::AFunction& function);
    ~XkPluginFun() override;

    // Loads the library at the path and registers each of its functions in
    // the model. Only a library inside the user's plug-in folder loads (its
    // canonical path, links resolved, lies under PluginFolder); anything
    // else, and a library that fails to load, is refused with a user error.
    static void Register(XkModel& model, const QString& path);
    // The user's plug-in folder: "plugins" in the application's data folder.
    static QString PluginFolder();
    // Registers the entry size of PluginOp (once, at start-up).
    static void InstallRegistration();

    // The name the plug-in gives in the language, or an empty text.
    QString Name(const XkLocaleInfo& language) const;
    void SetName(const XkLocaleInfo& language);
    const Xkx::AFunction& Plugin() const { return m_Function; }

    // -- XkNamedObject ---------------------------------------------------------------
    int ObjectType() const override { return FunctionObject; }
    XkFunction& CastToFunction() override { return *this; }
    QString Tag() const override { return QStringLiteral("XkPluginFun"); }

    // -- XkFunction --------------------------------------------------------------------
    int Associativity() const override { return m_Function.Associativity(); }
    bool IsPrefix() const override { return m_Function.IsPrefix(); }
    bool IsInfix() const override { return m_Function.IsInfix(); }
    bool IsPostfix() const override { return m_Function.IsPostfix(); }
    bool IsFunction() const override { return m_Function.IsFunction(); }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType position) const override
    {
        return m_Function.Precedence(position);
    }
    unsigned MinParCount() const override { return m_Function.MinParCount(); }
    unsigned MaxParCount() const override { return m_Function.MaxParCount(); }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    Xkx::AFunction& m_Function;
};

// [PluginOp][owned XkiOwnedPluginOp]: runs the plug-in's op on the stacks.
int32_t PluginOp(XkFunction::RuntimeContext& context);
