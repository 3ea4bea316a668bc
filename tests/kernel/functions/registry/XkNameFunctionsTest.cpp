// name and the text conversion: names of objects and written forms of
// values, at compile time and at run time, in chosen languages.
#include "kernel/functions/registry/XkNameFunctions.h"

#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"

namespace {

class XkNameFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    // The text the call's code pushes when run.
    QString Run(XkFunction::Parameter node)
    {
        node->AddReturn();
        QString text;
        context.Execute(&t.Definition(), &text, node->Code());
        return text;
    }
    XkFunction::Parameter Text(XkFunction::Parameters arguments)
    {
        XkFunction::ExpressionDimensions dims;
        return t.Operator(363)->CompileFromNode(dims, t.Definition(), XkSourceLocation(), arguments);
    }
};

} // namespace

TEST_F(XkNameFunctionsTest, NamesOfObjectsAtCompileAndRunTime)
{
    const XkFunction::Parameter name = Compile(QStringLiteral("name(len)"));
    EXPECT_FALSE(name->IsConstant());
    EXPECT_EQ(name->Value()->String(), QStringLiteral("len"));
    EXPECT_EQ(Run(name), QStringLiteral("len"));
    // An unknown language: the current one at compile time, nothing at run
    // time.
    const XkFunction::Parameter unknown = Compile(QStringLiteral("name(len, \"xx\")"));
    EXPECT_EQ(unknown->Value()->String(), QStringLiteral("len"));
    EXPECT_EQ(Run(unknown), QString());
    EXPECT_EQ(Run(Compile(QStringLiteral("name(len, \"en\")"))), QStringLiteral("len"));
    // A value's written form.
    EXPECT_EQ(Run(Compile(QStringLiteral("name(2.5)"))), Compile(QStringLiteral("name(2.5)"))->Value()->String());
    EXPECT_EQ(t.Error(QStringLiteral("name(len, \"en\", 1)")), QStringLiteral("Type or unit mismatch."));
}

TEST_F(XkNameFunctionsTest, TextOfValuesFoldsWhenConstant)
{
    const XkFunction::Parameter constant
        = Text(XkFunction::Parameters { XkFunction::Parameter(XkSourceLocation(), XkReal(2.5)) });
    EXPECT_TRUE(constant->IsConstant());
    EXPECT_TRUE(constant->Value()->String().startsWith(QStringLiteral("2.5")));

    XkFunction::Parameters variable { XkFunction::Parameter(XkSourceLocation(), *t.variables.front()) };
    const XkFunction::Parameter varying = Text(variable);
    EXPECT_FALSE(varying->IsConstant());
    EXPECT_EQ(Run(varying), varying->Value()->String());

    try {
        Text(XkFunction::Parameters { XkFunction::Parameter(XkSourceLocation(), *t.Operator(40)) });
        ADD_FAILURE();
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Value or type expected"));
    }
}
