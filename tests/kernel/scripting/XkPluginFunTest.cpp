// Plug-in functions: loading only from the user's plug-in folder, the
// compile of calls through the plug-in, PluginOp and the interface objects.
#include "kernel/scripting/XkPluginFun.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/scripting/XkPluginObjects.h"
#include "kernel/types/XkIntegerType.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class XkPluginFunTest : public ::testing::Test
{
protected:
    XkPluginFunTest()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir().mkpath(XkPluginFun::PluginFolder());
        installed = XkPluginFun::PluginFolder() + QStringLiteral("/libzarn_test_plugin.so");
        if (!QFile::exists(installed))
            QFile::copy(QStringLiteral(ZARN_TEST_PLUGIN), installed);
        unsetenv("ZARN_TEST_PLUGIN_MODE");
    }
    ~XkPluginFunTest() override { unsetenv("ZARN_TEST_PLUGIN_MODE"); }

    QString RegisterError(const QString& path)
    {
        try {
            XkPluginFun::Register(t.m.model, path);
        } catch (const XkUserException& error) {
            return error.Message();
        }
        return QString();
    }
    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        return XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
    }
    std::vector<XkPluginFun*> Registered() const
    {
        std::vector<XkPluginFun*> functions;
        for (XkNamedObject* object = t.m.model.SymbolTable().FirstOfKind(XkNamedObject::FunctionObject); object;
             object = object->NextOfKind()) {
            if (auto* function = dynamic_cast<XkPluginFun*>(object))
                functions.push_back(function);
        }
        return functions;
    }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    QString installed;
};

} // namespace

TEST_F(XkPluginFunTest, OnlyTheUsersPluginFolderProvidesLibraries)
{
    const QString outside = QStringLiteral(ZARN_TEST_PLUGIN);
    EXPECT_TRUE(RegisterError(outside).startsWith("The plugin " + outside + " does not lie in the plugin folder"));
    const QString link = XkPluginFun::PluginFolder() + QStringLiteral("/linked.so");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_TRUE(RegisterError(link).startsWith("The plugin " + link + " does not lie"));
    QFile::remove(link);
    EXPECT_TRUE(Registered().empty());

    const QString empty = XkPluginFun::PluginFolder() + QStringLiteral("/libempty.so");
    QFile::remove(empty);
    QFile::copy(QStringLiteral(ZARN_TEST_PLUGIN_EMPTY), empty);
    EXPECT_EQ(RegisterError(empty), "Unable to load function plugin " + empty);
    const QString broken = XkPluginFun::PluginFolder() + QStringLiteral("/broken.so");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    EXPECT_TRUE(RegisterError(broken).startsWith("Unable to load function plugin " + broken + ": "));
}

TEST_F(XkPluginFunTest, AMissingFunctionStopsTheRegistrationAfterTheEarlierOnes)
{
    setenv("ZARN_TEST_PLUGIN_MODE", "three", 1);
    EXPECT_EQ(RegisterError(installed), "Unable to load function 1 from plugin " + installed);
    EXPECT_EQ(Registered().size(), 1u);
}

TEST_F(XkPluginFunTest, CallsFoldOrRunThroughPluginOp)
{
    ASSERT_EQ(RegisterError(installed), QString());
    ASSERT_EQ(Registered().size(), 1u);
    const XkPluginFun* function = Registered().front();
    EXPECT_EQ(function->Name(*t.m.model.SymbolTable().Locales().Neutral()), QString());
    EXPECT_EQ(function->Name(t.m.english), "pdouble");

    const XkFunction::Parameter folded = Compile("pdouble(2.5)");
    ASSERT_TRUE(folded->IsConstant());
    EXPECT_EQ(double(folded->Value()->Real()), 5.0);

    t.Real("x", 1.5);
    XkFunction::Parameter varying = Compile("pdouble(x)");
    const XkFunction::OpCodes& code = varying->Code();
    const int32_t entry = code.Size() - 24;
    const XkFunction::Operation operation = PluginOp;
    EXPECT_EQ(std::memcmp(code.Data() + entry, &operation, 8), 0);
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(code.Data() + entry), 24);
    varying->AddReturn();
    double result = 0;
    context.Execute(&t.Definition(), &result, varying->Code());
    EXPECT_EQ(result, 3.0);

    try {
        Compile("pdouble(x, x)");
        ADD_FAILURE() << "two arguments compiled";
    } catch (const XkCompilerException&) {
    }
    setenv("ZARN_TEST_PLUGIN_MODE", "noop", 1);
    try {
        Compile("pdouble(x)");
        ADD_FAILURE() << "a call without an op compiled";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), "The plugin function returned no operation for this call");
    }
}

TEST_F(XkPluginFunTest, InterfaceObjectsCheckWhatTheyAreAskedFor)
{
    const XkDimensions dimensions(QVector<XkDimension> {
        XkDimension(*XkIntegerType::Create(1, 1, 3)), XkDimension(*XkIntegerType::Create(1, 1, 4)) });
    const XkConstPtr<Xkx::AType::AValue> value
        = XkConstPtr<Xkx::AType>(new XkiType(*XkIntegerType::NativeBase()))->Create(XkiDimensions(dimensions));
    EXPECT_EQ(value->Dimensions()->Count(), 12u);
    const auto message = [](auto call) {
        try {
            call();
        } catch (const XkUserException& error) {
            return error.Message().toStdString();
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { value->IntegerAt(12); }), "IntegerAt : Index out of range");
    EXPECT_EQ(message([&] { value->RealAt(0); }), "RealAt : Type is not real");
    EXPECT_EQ(message([&] { value->Integer(); }), "Integer : Value not scalar");
    EXPECT_EQ(message([&] { (*value->Dimensions())[2]; }), "operator[]: Index out of range");
    value->IntegerAt(11) = XkxInteger(7);
    EXPECT_EQ(int32_t(value->IntegerAt(11)), 7);

    XkiEvaluatorContext stacks(context);
    EXPECT_EQ(message([&] { stacks.PopText(); }), "PopText : Stack underflow");
    stacks.PushInteger(XkxInteger(4));
    stacks.PushLogical(XkxLogical(1));
    EXPECT_EQ(int32_t(stacks.PopLogical()), 1);
    EXPECT_EQ(int32_t(stacks.PopInteger()), 4);
    const unsigned short text[] = { 'a', 'b', 0 };
    stacks.PushText(text);
    EXPECT_EQ(XkiString(stacks.TopText()), "ab");
    stacks.PopText();

    XkFunction::Parameters none;
    XkiCompilerContext site(t.Definition(), XkSourceLocation(), none);
    EXPECT_EQ(message([&] { site.Throw(text, 0); }), "Throw : Index out of range");
    const XkiArguments arguments(none);
    EXPECT_EQ(message([&] { arguments[0]; }), "operator[] : Index out of range");
}
