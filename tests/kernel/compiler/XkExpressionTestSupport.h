// A model for compiling expression texts: the reserved words the parser
// reads, the operator objects, variables and types under "model", and a
// definition to compile in. Texts are read by the lexer.
#pragma once

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkParser.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QStringList>
#include <memory>
#include <vector>

// Takes the registry's function of the id out of the model, so that a test
// function can stand in its slot and under its names; gives the id back.
inline int XkExpressionTestVacate(XkModel& model, int id)
{
    if (XkNamedObject* function = model.SymbolTable().PredefinedFunction(id)) {
        function->PreDelete(true);
        delete function;
    }
    return id;
}

class XkExpressionTestModel
{
public:
    XkExpressionTestModel()
    {
        // The function objects come from the step the kernel start-up
        // installed, as in every model.
        XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Functions](m.model);
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "(", 0 }, { ")", 1 }, { "{", 2 }, { "}", 3 }, { "[", 4 }, { "]", 5 }, { ",", 6 }, { "then", 8 },
            { "else", 9 }, { "except", 10 }, { "endif", 11 }, { "to", 21 }, { "step", 22 }, { "as", 25 }, { "?", 40 },
            { "~", 41 } };
        for (const auto& word : words) {
            objects.push_back(std::make_unique<XkTermlessTestObject>(
                m.model, XkNamedObject::ReservedWordObject, m.globals, 0, word.id));
            objects.back()->SetName(m.english, QString::fromUtf8(word.name));
            m.table.PredefinedKeyword(word.id) = objects.back().get();
        }
        owner = std::make_unique<XkDefinedTestObject>(m.model, XkNamedObject::VariableObject, m.root);
        owner->SetName(m.english, QStringLiteral("result"));
    }
    ~XkExpressionTestModel()
    {
        // Tokens and error records refer to the objects they name: they go
        // first.
        tokens.clear();
        m.model.ErrorInfo().Clear();
        owner.reset();
        variables.clear();
        types.clear();
        while (!objects.empty())
            objects.pop_back();
    }

    XkDefinition& Definition() { return owner->Def; }

    XkNamedVariable& Variable(const QString& name, const XkValue& value)
    {
        variables.push_back(std::make_unique<XkNamedVariable>(m.model, m.root));
        XkNamedVariable& variable = *variables.back();
        variable.SetName(m.english, name);
        variable.SetValue(value);
        return variable;
    }
    XkNamedVariable& Real(const QString& name, double x)
    {
        return Variable(name, XkRealType::NativeBase()->CreateValue(XkReal(x)));
    }
    XkNamedVariable& Integer(const QString& name, int n)
    {
        return Variable(name, XkIntegerType::NativeBase()->CreateValue(XkInteger(n)));
    }
    XkNamedType& Type(const QString& name, const XkConstPtr<XkType>& type)
    {
        types.push_back(std::make_unique<XkNamedType>(*m.root, 0, -1));
        XkNamedType& named = *types.back();
        named.SetName(m.english, name);
        named.TypeDefinition().SetType(type);
        return named;
    }

    // The tokens of a text as the definition reads them, names resolved;
    // kept until the next call.
    const XkToken* Tokens(const QString& text)
    {
        Definition().SetText(text, m.english, ParseInput);
        tokens = Definition().GetTokens().List();
        return tokens.constData();
    }
    // Index of the token the cursor stands on.
    int Position(const XkToken* cursor) const { return int(cursor - tokens.constData()); }

    // The compile-time message of compiling the text, empty when it compiles.
    QString Error(const QString& text)
    {
        try {
            XkFunction::ExpressionDimensions dims;
            const XkToken* cursor = Tokens(text);
            XkFunction::GetExpr(dims, Definition(), cursor, 0);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }

    // The model's operator object of the id.
    XkBuiltInFunction* Operator(int id) const
    {
        return static_cast<XkBuiltInFunction*>(m.table.PredefinedFunction(id));
    }

    XkTestNamedModel m;
    std::vector<std::unique_ptr<XkTestObject>> objects;
    std::vector<std::unique_ptr<XkNamedVariable>> variables;
    std::vector<std::unique_ptr<XkNamedType>> types;
    std::unique_ptr<XkDefinedTestObject> owner;
    QList<XkToken> tokens;
};
