// eval(expression, lang, fmt): a text read as a value - an expression of the
// model's language written in a chosen language, or with a spreadsheet
// number-format code a number, date, time or span in that format - and, in
// the definition of a type, as a type expression. Constant arguments are
// read once at compile time; varying ones each time the operation runs,
// where a text that cannot be read gives the indefinite value and a
// run-time warning instead of stopping the run.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

class XkSymbolTable;

namespace XkModFun {

class EvalFun : public XkBuiltInFunction
{
public:
    explicit EvalFun(XkModel& model)
        : XkBuiltInFunction(model, 365)
    { }
    int HelpID() const override { return 10710; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 3; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The language to read in: empty the model's English entry; "_..." the
    // neutral language; else the split language and country codes among
    // the model's languages ("en" also the English entry), the English
    // entry for a code that does not split or that the model lacks.
    static const XkLocaleInfo& Locale(const XkSymbolTable& table, const QString& language);
    // The value of the text; every failure is an XkUserException carrying
    // the message only.
    static XkValue Eval(XkDefinition& definition, const QString& text, const QString& language, const QString& format);
    // The type of the text; failures are plain XkExceptions.
    static XkConstPtr<XkType> EvalType(XkDefinition& definition, const QString& text, const QString& language);
    // The type a number format reads into; null for a code of no kind.
    static const XkType* FormatType(const XkSymbolTable& table, const QString& format);
};

} // namespace XkModFun

// uint8 argument count n (9 bytes). Pop the format text (n = 3), the
// language text (n >= 2) and the text, read them with EvalFun::Eval against
// the definition computed, and push the value: as a mixed value, or a real
// or an integer (the empty element when the reading gives no value). A
// failed reading pushes the indefinite value of the kind and records the
// message as a run-time warning of the definition.
int32_t EvalMixedOp(XkFunction::RuntimeContext& context);
int32_t EvalRealOp(XkFunction::RuntimeContext& context);
int32_t EvalIntegerOp(XkFunction::RuntimeContext& context);
void XkEvalOpsRegisterEntries();
