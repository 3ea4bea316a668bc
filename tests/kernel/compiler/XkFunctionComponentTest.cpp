// Calls of function components: the numbering of the inputs, the single
// return parameter, and the node built for the return object.
#include "kernel/compiler/XkFunctionComponent.h"

#include "../model/XkNamedObjectTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkRealType.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>

namespace {
// A component "f" under the model with a caller beside it. Children made
// here live until the fixture ends.
class ComponentCallTestModel
{
public:
    ComponentCallTestModel()
    {
        component = names.Make(XkNamedObject::ComponentObject, names.root, QStringLiteral("f"));
        caller = MakeVariable(names.root, QStringLiteral("caller"));
    }
    ~ComponentCallTestModel()
    {
        while (!variables.empty())
            variables.pop_back();
    }

    XkNamedVariable* MakeVariable(XkNamedObject* parent, const QString& name)
    {
        variables.push_back(std::make_unique<XkNamedVariable>(names.model, parent));
        variables.back()->SetName(names.english, name);
        return variables.back().get();
    }
    XkNamedObject* Input(int number, XkNamedObject* parent = nullptr)
    {
        XkTestObject* input = names.Make(XkNamedObject::VariableObject, parent ? parent : component,
            QStringLiteral("in%1").arg(names.objects.size()));
        input->SetComponentParameter(InputComponentParameter, quint8(number));
        return input;
    }
    XkNamedVariable* ReturnVariable()
    {
        XkNamedVariable* result = MakeVariable(component, QStringLiteral("result"));
        result->SetComponentParameter(OutputComponentParameter, 255);
        result->SetValue(XkRealType::NativeBase()->CreateValue(XkReal(7)));
        return result;
    }
    QString ErrorOfCall()
    {
        try {
            XkComponentCallParameter(at, *component, caller->Definition());
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }

    XkTestNamedModel names;
    XkTestObject* component = nullptr;
    XkNamedVariable* caller = nullptr;
    std::vector<std::unique_ptr<XkNamedVariable>> variables;
    const XkSourceLocation at;
};

class XkFunctionComponentTest : public ::testing::Test, public ComponentCallTestModel
{
};
} // namespace

TEST(XkFunctionComponent, InputsMustBeNumberedWithoutGapsOrRepeats)
{
    struct Row
    {
        QList<int> numbers;
        QString error;
    };
    const Row rows[] = {
        { { 1, 3 }, QStringLiteral("Component f has no input number 2.") },
        { { 1, 1, 2 }, QStringLiteral("Component f has duplicate input number 1.") },
        { { 2 }, QStringLiteral("Component f has no input number 1.") },
        { { 3, 1, 2 }, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error.toStdString());
        ComponentCallTestModel fixture;
        fixture.ReturnVariable();
        for (int number : row.numbers)
            fixture.Input(number);
        EXPECT_EQ(fixture.ErrorOfCall(), row.error);
    }
}

TEST_F(XkFunctionComponentTest, InputsAreFoundBelowChildrenButNotInsideNestedComponents)
{
    XkTestObject* group = names.Make(XkNamedObject::SubmodelObject, component, QStringLiteral("group"));
    XkTestObject* nested = names.Make(XkNamedObject::ComponentObject, component, QStringLiteral("inner"));
    Input(1);
    Input(2, group);
    Input(1, nested);
    Input(0); // unnumbered: not an input
    ReturnVariable();
    QList<XkNamedObject*> inputs;
    QList<XkNamedObject*> returns;
    XkGetComponentFunctionSignature(*component, inputs, returns);
    EXPECT_EQ(inputs.size(), 2);
    EXPECT_EQ(returns.size(), 1);
    EXPECT_TRUE(ErrorOfCall().isEmpty());
}

TEST_F(XkFunctionComponentTest, ExactlyOneWelldefinedReturnOfALegalKind)
{
    EXPECT_EQ(ErrorOfCall(), QStringLiteral("Component f has no return parameter."));

    XkNamedVariable* result = ReturnVariable();
    result->SetValue(XkValue());
    EXPECT_EQ(ErrorOfCall(), QStringLiteral("Return parameter result of component function f is not welldefined."));

    XkTestObject* second = names.Make(XkNamedObject::LabelObject, component, QStringLiteral("note"));
    second->SetComponentParameter(OutputComponentParameter, 255);
    EXPECT_EQ(ErrorOfCall(), QStringLiteral("Component f has multiple return parameters."));
}

TEST_F(XkFunctionComponentTest, AReturnVariableGivesAVariableNode)
{
    XkNamedVariable* result = ReturnVariable();
    const XkFunction::Parameter node = XkComponentCallParameter(at, *component, caller->Definition());
    EXPECT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindVariable);
    EXPECT_EQ(node->Referent, result);
    EXPECT_EQ(node->PropertyBits, uint32_t(XkFunction::Parameter::RParameter::ReadsModelData));
    EXPECT_FALSE(node->HasCodeBytes());
    EXPECT_EQ(node->ConstValue.Get(), result->CurrentValue().Get());

    result->Definition().SetFlag(XkDefinition::EndSetDefinitionPending, true);
    const XkFunction::Parameter pending = XkComponentCallParameter(at, *component, caller->Definition());
    EXPECT_EQ(pending->PropertyBits,
        uint32_t(
            XkFunction::Parameter::RParameter::ReadsModelData | XkFunction::Parameter::RParameter::PendingDefinition));
}
