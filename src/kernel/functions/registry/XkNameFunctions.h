// name(x, lang, short, plural, quote, path, scope) and the text conversion
// (written with the name of the text type): the name of an object, or the
// written form of a value or a type, in a chosen language and name form.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class NamingFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 7; }
    // The subject in a nested context (a value with dimensions of its own
    // becomes an array), the options as scalars, the scope uncompiled but
    // for an expression.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;

protected:
    // The compile-time options of arguments 2 to 7; their code, in order,
    // is appended to code.
    struct Options
    {
        QString language;
        qint32 shortForm;
        bool plural = false;
        bool quote = false;
        bool path = false;
        const XkNamedObject* scope = nullptr;
        uint32_t bits = 0;
    };
    Options CompileOptions(XkDefinition& definition, Parameters& parameters, OpCodes& code) const;
    // A value's written form at run time: the subject's code, the options'
    // code, then the typed operation over the value's kind.
    static void AppendValueName(OpCodes& code, const Parameter& subject, const XkDefinition& definition, int n);
};

class NameFun : public NamingFun
{
public:
    explicit NameFun(XkModel& model)
        : NamingFun(model, 362)
    { }
    int HelpID() const override { return 10474; }
    bool PreloadVariables() const override { return false; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// No name of its own: the text type's name calls it.
class TextFun : public NamingFun
{
public:
    explicit TextFun(XkModel& model)
        : NamingFun(model, 363)
    { }
    int HelpID() const override { return 10476; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

void XkNameOpsRegisterEntries();
