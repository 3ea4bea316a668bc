// A document model to compile calls of the built-in functions in: the call's
// text is the definition of a variable "result" under the model, and named
// variables hold the values that the calls read.
#pragma once

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/units/XkUnitModelTestSupport.h"

#include <memory>
#include <vector>

class XkDocumentFunctionsTest : public XkUnitModelTest
{
protected:
    XkDocumentFunctionsTest()
    {
        Complete();
        XkModel::LocalChange change(*model);
        owner = std::make_unique<XkDefinedTestObject>(
            *model, XkNamedObject::VariableObject, Table().PredefinedSubmodel(XkNamedSubmodel::ModelId));
        owner->SetName(English(), QStringLiteral("result"));
    }
    ~XkDocumentFunctionsTest() override
    {
        tokens.clear();
        model->ErrorInfo().Clear();
        owner.reset();
        variables.clear();
    }

    // A variable under the model, holding the value.
    void Variable(const QString& name, const XkValue& value)
    {
        XkModel::LocalChange change(*model);
        variables.push_back(
            std::make_unique<XkNamedVariable>(*model, Table().PredefinedSubmodel(XkNamedSubmodel::ModelId)));
        variables.back()->SetName(English(), name);
        variables.back()->SetValue(value);
    }
    // The expression compiled in the owner's definition.
    XkFunction::Parameter Compile(const QString& text)
    {
        {
            XkModel::LocalChange change(*model);
            owner->Def.SetText(text, English(), ParseInput);
        }
        tokens = owner->Def.GetTokens().List();
        const XkToken* cursor = tokens.constData();
        XkFunction::ExpressionDimensions dims;
        return XkFunction::GetExpr(dims, owner->Def, cursor, 0);
    }

    std::unique_ptr<XkDefinedTestObject> owner;
    std::vector<std::unique_ptr<XkNamedVariable>> variables;
    QList<XkToken> tokens;
};
