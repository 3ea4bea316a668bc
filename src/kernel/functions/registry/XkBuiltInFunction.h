// XkBuiltInFunction: a built-in operator or function of the expression
// language - a named object of the function kind that is its own function
// object. The registry makes one of each per model.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/model/XkBuiltInFunctionId.h"
#include "kernel/model/XkNamedObject.h"

class XkModel;

class XkBuiltInFunction : public XkNamedObject, public XkFunction, public XkBuiltInFunctionIds
{
public:
    // A function of the model's function list, under "globals"; an id of 0
    // or more also takes that slot of the function table (given back when
    // the object goes).
    XkBuiltInFunction(XkModel& model, int id);
    ~XkBuiltInFunction() override;

    int FunctionIdentifier() const { return PredefinedId(); }

    // -- XkNamedObject -------------------------------------------------------------
    int ObjectType() const override { return FunctionObject; }
    // The lexer finds operator symbols among the children of "globals".
    XkNamedObject* Parent() const override;
    XkFunction& CastToFunction() override { return *this; }
    QString Tag() const override;

protected:
    // The family of a compiled scalar argument (XkTypeFamily numbering).
    static int FamilyOf(const Parameter& argument);
    // The node of a result computed at run time: the prototype value gives
    // its type, the code is the given code, and the property bits are those
    // of the arguments.
    static Parameter RuntimeResult(const XkSourceLocation& location, const XkValue& prototype,
        const XkPtr<OpCodes>& code, const Parameters& arguments);
    // A result computed at compile time; an error value that no argument
    // brought in means the kinds or units do not fit.
    static Parameter FoldedResult(const XkSourceLocation& location, const XkValue& result, const Parameters& arguments);
    // "Too many parameters." or "Too few parameters." at the call when the
    // count lies outside MinParCount to MaxParCount (for the functions that
    // compile their own arguments).
    void VerifyParameterCount(const XkSourceLocation& location, const Parameters& parameters) const;
    // Appends an argument's code, an integer argument converted to a real
    // when toReal.
    static void AppendOperand(OpCodes& code, const Parameter& argument, bool toReal);
    // The object's name as definitions of the definition's object write it:
    // the model's current language, the input-definition format, seen from
    // that object and its parent.
    static QString DefinitionName(const XkNamedObject& object, const XkDefinition& definition);
};
