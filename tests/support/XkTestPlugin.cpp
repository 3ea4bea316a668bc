// A function plug-in for the tests, built as a loadable module: "pdouble"
// doubles a real, folded when its argument is constant. The environment
// variable ZARN_TEST_PLUGIN_MODE changes what it offers: "three" claims
// three functions of which the second is missing, "noop" compiles a varying
// call without an op.
#include "XkTestPluginOps.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned short c_TestPluginName[] = { 'p', 'd', 'o', 'u', 'b', 'l', 'e', 0 };

bool TestPluginMode(const char* mode)
{
    const char* value = std::getenv("ZARN_TEST_PLUGIN_MODE");
    return value && std::strcmp(value, mode) == 0;
}

class TestPluginDouble final : public Xkx::AFunction
{
public:
    XkxText Name(XkxText language, XkxText) const override
    {
        return language && language[0] == 'e' && language[1] == 'n' && language[2] == 0 ? c_TestPluginName : nullptr;
    }
    bool IsFunction() const override { return true; }
    bool IsInfix() const override { return false; }
    bool IsPrefix() const override { return false; }
    bool IsPostfix() const override { return false; }
    int Associativity() const override { return 0; }
    int Precedence(int) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    void Reserved1() const override { }
    void Reserved2() const override { }
    XkConstPtr<Xkx::AOpCode> Compile(
        Xkx::ACompilerContext&, Xkx::AArguments& arguments, Xkx::AArgument& result) const override
    {
        const XkConstPtr<Xkx::AArgument> argument = arguments[0];
        argument->ConvertToReal();
        const XkConstPtr<Xkx::AType::AValue> value = argument->Value();
        const XkConstPtr<Xkx::AType::AValue> made = value->Type()->Create();
        if (argument->IsConstant())
            made->Real() = XkxReal(2 * double(value->Real()));
        result.SetValue(const_cast<Xkx::AType::AValue&>(*made));
        if (argument->IsConstant() || TestPluginMode("noop"))
            return XkConstPtr<Xkx::AOpCode>();
        return new XkTestPluginDoubleOp();
    }
};

TestPluginDouble c_TestPluginDouble;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t GetFunctionCount()
{
    return TestPluginMode("three") ? 3 : 1;
}

extern "C" __attribute__((visibility("default"))) Xkx::AFunction* GetFunction(int32_t position)
{
    if (TestPluginMode("three") && position == 1)
        return nullptr;
    return &c_TestPluginDouble;
}
