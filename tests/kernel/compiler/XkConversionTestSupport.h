// A compile setting for the tests of harmonisation and conversions: a model
// whose exchange rates, horizon and currency wizard the test answers, its
// predefined rate, time and horizon objects, a definition being compiled and
// a runtime context to run the code on.
#pragma once

#include "XkCompilerTestSupport.h"
#include "kernel/compiler/XkFunctionConversion.h"
#include "kernel/compiler/XkFunctionMixed.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/values/XkValueArithmeticFakes.h"

#include <memory>

// A predefined object whose structure the test declares well-defined or not.
class XkConversionTestObject : public XkTestObject
{
public:
    XkConversionTestObject(XkModel& model, const QString& name, int kind)
        : XkTestObject(model, kind, nullptr)
    {
        SetName(*model.SymbolTable().Locales().English(), name);
    }
    bool WelldefinedStructure() const override { return wellDefined; }
    bool wellDefined = true;
};

class XkConversionTestSetting
{
public:
    XkConversionTestSetting()
        : rates(u.model, QStringLiteral("exchange rate"), XkNamedObject::VariableObject)
        , time(u.model, QStringLiteral("time"), XkNamedObject::VariableObject)
        , horizon(u.model, QStringLiteral("horizon"), XkNamedObject::TypeObject)
        , compiled(u.model, XkNamedObject::VariableObject, nullptr)
    {
        XkSymbolTable& table = u.model.SymbolTable();
        table.PredefinedVariable(17) = &rates;
        table.PredefinedVariable(15) = &time;
        table.PredefinedType(8) = &horizon;
    }
    ~XkConversionTestSetting()
    {
        // Warnings of the compiled definition name objects that go before
        // the model.
        u.model.ErrorInfo().Clear();
        XkSymbolTable& table = u.model.SymbolTable();
        table.PredefinedVariable(17) = nullptr;
        table.PredefinedVariable(15) = nullptr;
        table.PredefinedType(8) = nullptr;
    }

    XkDefinition& Definition() { return compiled.Def; }

    // A node holding a constant value; non-constant when asked (it then reads
    // model data, and its code still pushes the value).
    static XkFunction::Parameter Node(const XkValue& value, bool constant = true)
    {
        XkFunction::Parameter node(XkSourceLocation(), value);
        if (!constant)
            node->PropertyBits |= XkFunction::Parameter::RParameter::ReadsModelData;
        return node;
    }

    // Runs a copy of the node's code (the node keeps its own).
    void RunNode(const XkFunction::Parameter& node)
    {
        XkFunction::OpCodes code = *node->CompiledCode;
        XkCompilerTestRun(context, code);
    }

    // The first operation of the node's code at a byte offset.
    static XkFunction::Operation OperationAt(const XkFunction::Parameter& node, int offset)
    {
        XkFunction::Operation operation = nullptr;
        std::memcpy(&operation, node->CompiledCode->Data() + offset, sizeof(operation));
        return operation;
    }
    template <class T> static T OperandAt(const XkFunction::Parameter& node, int offset)
    {
        T value;
        std::memcpy(&value, node->CompiledCode->Data() + offset, sizeof(T));
        return value;
    }

    XkArithmeticUnits u;
    XkConversionTestObject rates;
    XkConversionTestObject time;
    XkConversionTestObject horizon;
    XkDefinedTestObject compiled;
    XkFunction::RuntimeContext context { u.model };
};

// The message of the compile error a call raises; empty when none.
template <class Call> QString XkConversionTestError(Call call)
{
    try {
        call();
    } catch (const XkCompilerException& error) {
        return error.Message();
    }
    return QString();
}
