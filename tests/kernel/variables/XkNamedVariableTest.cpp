// Variables as the compiler reads them: the current value object and what a
// read of the variable records on the node that reads it.
#include "kernel/variables/XkNamedVariable.h"

#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkRealType.h"

#include <gtest/gtest.h>

namespace {
using VariableTestNode = XkFunction::Parameter::RParameter;

XkValue NamedVariableTestScalar(double x)
{
    XkValue value = XkRealType::NativeBase()->CreateValue();
    value.MakeUnshared();
    *value = XkReal(x);
    return value;
}
} // namespace

TEST(XkNamedVariable, TheSecondValueObjectIsTheCurrentOneWhilePresent)
{
    XkModel model;
    XkNamedVariable variable(model, nullptr);
    EXPECT_EQ(variable.ObjectType(), XkNamedObject::VariableObject);
    EXPECT_EQ(&variable.CastToVariable(), &variable);
    EXPECT_FALSE(variable.WelldefinedStructure());
    const XkValue first = NamedVariableTestScalar(1);
    const XkValue second = NamedVariableTestScalar(2);
    variable.SetValue(first);
    EXPECT_EQ(variable.CurrentValue().Get(), first.Get());
    variable.SetSecondValue(second);
    EXPECT_EQ(variable.CurrentValue().Get(), second.Get());
    EXPECT_EQ(variable.FirstValue().Get(), first.Get());
    EXPECT_EQ(variable.Dimensions().Count(), 0);
}

TEST(XkNamedVariable, AReadRecordsWhatTheValueDependsOn)
{
    using Node = VariableTestNode;
    struct Row
    {
        const char* name;
        int predefinedId;
        bool flows;
        bool continuous;
        uint32_t own;
        uint32_t expected;
    };
    const Row rows[] = {
        { "an ordinary variable", -1, false, false, 0, Node::ReadsModelData },
        { "a predefined constant", 9, false, false, 0, 0 },
        { "a predefined variable above 11", 15, false, false, 0, Node::ReadsModelData },
        { "a stock", -1, true, false, 0, Node::ReadsModelData | Node::ReadsLevel },
        { "a continuous stock", -1, true, true, 0,
            Node::ReadsModelData | Node::ReadsLevel | Node::ReadsContinuousLevel },
        { "own bits but FreshValue", 9, false, false, Node::Stochastic | Node::FreshValue, Node::Stochastic },
    };
    XkModel model;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedVariable variable(model, nullptr, 0, row.predefinedId);
        variable.SetFlows(row.flows, row.continuous);
        variable.VariableDefinition().SetPropertyBits(row.own);
        Node node { XkSourceLocation() };
        node.PropertyBits = 0;
        variable.VariableDefinition().RegisterValueSources(node);
        EXPECT_EQ(node.PropertyBits, row.expected);
    }
}
