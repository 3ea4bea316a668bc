// XkScriptFun: a function the user writes in JavaScript and calls from
// definitions like a built-in function or operator.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkTokenDefinition.h"

class QJSValue;

// The script ends with its compiler function and declares the ways of
// calling it in a global "signatures" (one signature text or an array of
// them). The compiler function runs in the model's engine for every call
// site with the call's arguments and result; it sets the result and returns
// the evaluator function, which ScriptOp calls at every execution.
class XkScriptFun : public XkNamedObject, public XkFunction
{
public:
    static constexpr const char* c_XkScriptFunTag = "XkScriptFun";

    // The script is no expression: its whole text is kept as one text
    // token, checked in an engine of its own whenever it is set.
    class ScriptDefinition : public XkTokenDefinition
    {
    public:
        explicit ScriptDefinition(XkScriptFun& function);

        void DerivedParse(XkParser& parser, XkTokens& tokens) override;
        void Refresh() override;

        // Runs the script in a new engine: it must end with a function
        // object, and its "signatures" fill the function's signatures.
        // A failure is recorded at the definition and thrown as the
        // parser's exception with the range it concerns.
        void ParseCompileScript(const QString& script);

        bool WellDefined() const { return m_WellDefined; }
        // The script of the last successful check.
        const QString& CompilerText() const { return m_CompilerText; }
        int32_t Associativity() const { return m_Associativity; }
        XkFunctionSignatures::PrecedenceType Precedence(int position) const { return m_Precedences[position]; }
        unsigned MinimumCount() const { return m_MinimumCount; }
        unsigned MaximumCount() const { return m_MaximumCount; }

    private:
        void ParseSignatures(const QJSValue& value, const QString& script);
        void ParseSignature(const QJSValue& value, const QString& script);
        void ParseSignature(const QString& text, const QString& script);
        [[noreturn]] void Throw(const QString& script, const QString& message, int start, int end);
        [[noreturn]] void ValErr(const QString& variable, const QString& script, const QString& message);

        XkScriptFun& m_Function;
        bool m_WellDefined = false;
        QString m_CompilerText;
        QString m_CheckedText;
        int32_t m_Associativity = 0;
        XkFunctionSignatures::PrecedenceType m_Precedences[4] = {};
        unsigned m_MinimumCount = 0;
        unsigned m_MaximumCount = 0;
    };

    // Announces itself.
    XkScriptFun(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkScriptFun() override;

    // The script, as written.
    QString Script() const;
    // The last assignment of the variable in the script: start -1 and end 0
    // when there is none.
    static void FindAssign(const QString& script, const QString& variable, int& start, int& end);
    // Registers the entry size of ScriptOp (once, at start-up).
    static void InstallRegistration();

    // -- XkNamedObject ---------------------------------------------------------------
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
    bool WelldefinedStructure() const override { return m_Definition.WellDefined(); }
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkFunction& CastToFunction() override { return *this; }

    // -- XkFunction --------------------------------------------------------------------
    int Associativity() const override { return m_Definition.Associativity(); }
    bool IsFunction() const override { return m_Definition.Precedence(XkFunctionSignatures::FunctionPosition) != 0; }
    bool IsPrefix() const override { return m_Definition.Precedence(XkFunctionSignatures::PrefixPosition) != 0; }
    bool IsInfix() const override { return m_Definition.Precedence(XkFunctionSignatures::InfixPosition) != 0; }
    bool IsPostfix() const override { return m_Definition.Precedence(XkFunctionSignatures::PostfixPosition) != 0; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType position) const override;
    unsigned MinParCount() const override { return m_Definition.MinimumCount(); }
    unsigned MaxParCount() const override { return m_Definition.MaximumCount(); }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    XkNamedObject* m_pParent;
    ScriptDefinition m_Definition;
};

// The run-time call of a compiled call of a script function. Its entry:
// [ScriptOp][XkScriptFun*][owned evaluator object: 16 bytes]
// [argument descriptors, last argument first][result descriptor]
// A descriptor's first byte: bit 0 the result, bits 1-2 2 for a type, bit 3
// an array, bits 4-6 the family; a type is followed by an owned type object,
// an array by its element count (int32) and, for the result, an owned value
// object whose storage receives the elements.
int32_t ScriptOp(XkFunction::RuntimeContext& context);
