// The introspection functions compiled in a document model: the unit and
// type of an argument, a list element's name as a value, and the refusals
// of toplevel and level.
#include "kernel/functions/logic/XkListIntrospectionFunctions.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/logic/XkDocumentFunctionsTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"

namespace {

class XkListIntrospectionFunctionsTest : public XkDocumentFunctionsTest
{
protected:
    std::string Error(const char* text)
    {
        try {
            Compile(QString::fromUtf8(text));
        } catch (const XkCompilerException& error) {
            return error.Message().toStdString();
        }
        return std::string();
    }

};

TEST_F(XkListIntrospectionFunctionsTest, UnitAndTypeOfAnArgument)
{
    Variable(QStringLiteral("n"), XkIntegerType::NativeBase()->CreateValue(XkInteger(3)));
    const XkFunction::Parameter kilometre = Compile(QStringLiteral("unit(5 km)"));
    ASSERT_TRUE(kilometre->IsConstant());
    const XkFunction::Parameter five = Compile(QStringLiteral("5 km"));
    EXPECT_EQ(double(kilometre->Value()->Real()), 1.0);
    EXPECT_TRUE(kilometre->TypeEx()->Unit()->Compatible(*five->TypeEx()->Unit()));
    // Of an integer: the unitless 1.
    const XkFunction::Parameter plain = Compile(QStringLiteral("unit(n)"));
    EXPECT_EQ(plain->TypeEx(), XkRealType::NativeBase());
    EXPECT_EQ(double(plain->Value()->Real()), 1.0);

    const XkFunction::Parameter type = Compile(QStringLiteral("type(n)"));
    EXPECT_EQ(type->Kind, XkFunction::Parameter::RParameter::KindType);
    EXPECT_EQ(type->TypeEx()->Family(), IntegerFamily);
}

TEST_F(XkListIntrospectionFunctionsTest, ValueToplevelAndLevelRefusals)
{
    Variable(QStringLiteral("n"), XkIntegerType::NativeBase()->CreateValue(XkInteger(3)));
    Variable(QStringLiteral("x"), XkRealType::NativeBase()->CreateValue(XkReal(2.5)));
    // An ordinary expression is returned as it is.
    const XkFunction::Parameter same = Compile(QStringLiteral("value(x + 1)"));
    EXPECT_FALSE(same->IsConstant());
    EXPECT_EQ(Error("toplevel(x + 1)"), "Type or element expected.");
    EXPECT_EQ(Error("level(1.5, x)"), "Integer expected.");
    EXPECT_EQ(Error("level(1, x)"), "Value type with levels expected.");
    // A flat list is one level.
    EXPECT_EQ(Error("level(1, 'month list')"), "");
    EXPECT_EQ(Error("level(0, 'month list')"), "Integer between 1 and 1 expected.");
    EXPECT_EQ(Error("level(2, 'month list')"), "Integer between 1 and 1 expected.");
    EXPECT_EQ(Error("level(1, 5 km)"), "Value type with levels expected.");
}

} // namespace
