// Script functions: the check of a script, compiling calls (folded or into
// ScriptOp with its descriptors) and running them.
#include "kernel/scripting/XkScriptFun.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/scripting/XkScriptArguments.h"
#include "kernel/scripting/XkScriptEngine.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"

#include <cstring>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

class XkScriptFunTest : public ::testing::Test
{
protected:
    ~XkScriptFunTest() override
    {
        // The test definition's tokens and the model's records name the
        // functions, which go before the model: they let go first.
        t.m.model.ErrorInfo().Clear();
        t.Definition().SetTokens(XkTokens());
        t.tokens.clear();
    }
    XkScriptFun& Script(const QString& name, const QString& script)
    {
        functions.push_back(std::make_unique<XkScriptFun>(t.m.model, t.m.root, 0));
        XkScriptFun& function = *functions.back();
        function.SetName(t.m.english, name);
        function.Definition().SetText(script, t.m.english, ParseInput);
        return function;
    }
    // The parser's exception of a script's check.
    XkParser::Exception CheckFailure(const QString& script)
    {
        XkScriptFun function(t.m.model, t.m.root, 0);
        try {
            function.Definition().SetText(script, t.m.english, ParseInput);
        } catch (const XkParser::Exception& error) {
            // The model's records name the function, which ends with this
            // call: it leaves them as a dying object does.
            t.m.model.ErrorInfo().Remove(&function, true);
            return error;
        }
        ADD_FAILURE() << "accepted: " << script.toStdString();
        return XkParser::Exception(script, QString(), 0, 0);
    }
    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        return XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
    }
    QString CompileError(const QString& text)
    {
        try {
            Compile(text);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    double RunReal(XkFunction::Parameter node)
    {
        node->AddReturn();
        double result = -1.0;
        context.Execute(&t.Definition(), &result, node->Code());
        return result;
    }
    // The bytes of the ScriptOp entry in a node's code, from its descriptors on.
    static QByteArray Descriptors(const XkFunction::Parameter& node)
    {
        const QVector<char>& code = node->Code().Bytes();
        const XkFunction::Operation operation = ScriptOp;
        for (int at = 0; at + 8 <= code.size(); ++at) {
            if (std::memcmp(code.constData() + at, &operation, 8) == 0)
                return QByteArray(code.constData() + at + 32, int(code.size()) - at - 32);
        }
        return QByteArray();
    }
    QString RuntimeErrors() const
    {
        const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(t.owner.get());
        QStringList messages;
        if (records) {
            for (const auto& [definition, record] : *records)
                messages << record.Message();
        }
        return messages.join(QLatin1Char('|'));
    }

    // A point in time in seconds, "date".
    void XkScalarDate()
    {
        t.Variable(QStringLiteral("date"), XkConstPtr<XkType>(new XkRealType(XkUnit(m_Second, 1.0, 0.0, true),
                                               XkReal::MinusInfinity, XkUnit::ContinuousUnit(),
                                               XkInteger::PlusInfinity, Fixpoints))
                                               ->CreateValueFromReal(100.0));
    }

    XkUnitDefinition m_Second { XkUnit::c_SecondId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    std::vector<std::unique_ptr<XkScriptFun>> functions;
};

const char* const c_Twice = "signatures = \"_ ( x : scalar ) : scalar\";\n"
                            "(function (args, result) {\n"
                            "  var x = args.at(0);\n"
                            "  result.value = x.type.createValue();\n"
                            "  if (x.isConstant) { result.data = x.data * 2; return null; }\n"
                            "  return function (x) { return x * 2; };\n"
                            "})";

} // namespace

TEST_F(XkScriptFunTest, TheCheckWantsAFunctionObjectLast)
{
    EXPECT_EQ(CheckFailure("function f(a, r) { }").Message(), "Script must end with a function object");
    const XkParser::Exception syntax = CheckFailure("var a = 1;\nvar b = 2;\nvar c = ;\nvar d = 4;\n(function () {})");
    EXPECT_EQ(syntax.Start, 22);
    EXPECT_EQ(syntax.End, 31);
    const XkParser::Exception number = CheckFailure("signatures = 5;\n(function () {})");
    EXPECT_EQ(number.Message(), "Unexpected token: 5");
    EXPECT_EQ(number.Start, 0);
    EXPECT_EQ(number.End, 14);

    XkScriptFun& plain = Script("plain", "(function (a, r) {})");
    EXPECT_TRUE(plain.WelldefinedStructure());
    EXPECT_EQ(plain.MinParCount(), 0u);
    EXPECT_EQ(plain.MaxParCount(), 0u);
    EXPECT_TRUE(plain.Signatures().isEmpty());
}

TEST_F(XkScriptFunTest, SignaturesGiveFormsAndCounts)
{
    XkScriptFun& op = Script("op", "signatures = [\"x : scalar _+ y : scalar : scalar\", \"_ ( x : scalar , ... ) : "
                                   "scalar\"];\n(function (a, r) {})");
    EXPECT_TRUE(op.IsInfix());
    EXPECT_TRUE(op.IsFunction());
    EXPECT_EQ(op.Precedence(XkFunctionSignatures::InfixPosition), 6);
    EXPECT_EQ(op.MinParCount(), 1u);
    EXPECT_EQ(op.MaxParCount(), 255u);
    op.Definition().SetText("signatures = \"_ ( x : scalar ) : scalar\";\n(function (a, r) {})", t.m.english, ParseInput);
    EXPECT_FALSE(op.IsInfix());
    EXPECT_EQ(op.Signatures().size(), 1);
}

TEST_F(XkScriptFunTest, ConstantCallsFoldAndVaryingOnesRun)
{
    Script("twice", c_Twice);
    const XkFunction::Parameter folded = Compile("twice(21)");
    ASSERT_TRUE(folded->IsConstant());
    EXPECT_EQ(int(folded->Value()->Integer()), 42);

    t.Real("x", 1.25);
    const XkFunction::Parameter varying = Compile("twice(x)");
    EXPECT_FALSE(varying->IsConstant());
    EXPECT_EQ(Descriptors(varying), QByteArray("\x30\x31", 2));
    EXPECT_EQ(RunReal(varying), 2.5);
}

TEST_F(XkScriptFunTest, AConstantCallMarkedVaryingRunsWithItsConstants)
{
    Script("later", "signatures = \"_ ( x : scalar ) : scalar\";\n"
                    "(function (args, result) {\n"
                    "  result.value = args.at(0).type.createValue(); result.data = 0; result.isConstant = false;\n"
                    "  return function (x) { return x + 1; };\n"
                    "})");
    const XkFunction::Parameter node = Compile("later(2.5)");
    EXPECT_FALSE(node->IsConstant());
    EXPECT_EQ(RunReal(node), 3.5);

    Script("novalue", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                      "  return function (x) { return x; }; })");
    EXPECT_EQ(CompileError("novalue(2)"), "Return parameter category not supported");
    Script("noevaluator", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                          "  result.value = args.at(0).type.createValue(); result.isVolatile = true; return 5; })");
    EXPECT_EQ(CompileError("noevaluator(2)"), "Script compiler function must return a script evaluator function");
    Script("throws", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                     "  throw new Error(\"no\"); })");
    EXPECT_EQ(CompileError("throws(2)"), "Line 3: Error compiling script: Error: no");
}

TEST_F(XkScriptFunTest, DescriptorsFollowTheArgumentsLastFirst)
{
    Script("pair", "signatures = \"_ ( a : scalar , b : array ) : array\";\n"
                   "(function (args, result) {\n"
                   "  var d = args.createDimensions(); d.append(args.at(1).dimensions.at(0).type);\n"
                   "  result.value = args.at(1).type.createValue(d); result.isConstant = false;\n"
                   "  return function (a, b) { return [a.length, b[0]]; };\n"
                   "})");
    t.Variable("s", XkStringType::NativeBase()->CreateValue(QStringLiteral("abc")));
    XkValue flags = XkLogicalType::NativeBase()->CreateValue(
        XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 4)) }));
    flags.MakeUnshared();
    flags->AssignElement(0u, XkLogical(1));
    t.Variable("flags", flags);
    const XkFunction::Parameter node = Compile("pair(s, flags)");
    const QByteArray descriptors = Descriptors(node);
    ASSERT_GE(descriptors.size(), 8);
    // The logical array of 4 (5 * 16 + 8), its count, the text scalar
    // (4 * 16), then the logical array result (5 * 16 + 9) with its count.
    EXPECT_EQ(uint8_t(descriptors[0]), 88);
    int32_t count = 0;
    std::memcpy(&count, descriptors.constData() + 1, 4);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(uint8_t(descriptors[5]), 64);
    EXPECT_EQ(uint8_t(descriptors[6]), 89);
    std::memcpy(&count, descriptors.constData() + 7, 4);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(XkFunction::OpCodes::EntrySize(node->Code().Data() + node->Code().Size() - descriptors.size() - 32),
        32 + 11 + 16);
    // The text's length and the first flag come back in the result.
    node->AddReturn();
    XkValue result = node->Value()->Type().CreateValue(node->Value()->Dimensions());
    result.MakeUnshared();
    context.Execute(&t.Definition(), result->AddressCompact(), node->Code());
    const auto* elements = static_cast<const XkLogical*>(result->AddressCompact());
    EXPECT_EQ(int(elements[0]), 1);
    EXPECT_EQ(int(elements[1]), 1);
    // A shorter returned array leaves the rest empty.
    EXPECT_EQ(int(elements[2]), XkElementCode::Empty);
    EXPECT_EQ(int(elements[3]), XkElementCode::Empty);
}

TEST_F(XkScriptFunTest, RunTimeErrorsAreRecordedAndTheRunGoesOn)
{
    Script("fails", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                    "  result.value = args.at(0).type.createValue();\n"
                    "  return function (x) {\n    throw new Error(\"bad \" + x); };\n})");
    t.Real("x", 3);
    const XkFunction::Parameter node = Compile("fails(x)");
    const double result = RunReal(node);
    EXPECT_TRUE(XkReal::IsEmptyCoded(result));
    EXPECT_EQ(RuntimeErrors(), "Error in line 5 of script function fails: Error: bad 3");
}

namespace {

// A compiler function that stores what it finds in the global "probe" and
// still makes a constant result.
QString ScriptFunProbe(const char* statements)
{
    return QStringLiteral("signatures = \"_ ( x : object ) : scalar\";\n"
                          "(function (args, result) {\n"
                          "  var a = args.at(0); var types = args.types;\n"
                          "  probe = (function () { %1 })();\n"
                          "  result.value = types.real ? types.real.createValue() : a.type.createValue();\n"
                          "  return function (x) { return 0; };\n"
                          "})")
        .arg(QString::fromUtf8(statements));
}

} // namespace

TEST_F(XkScriptFunTest, ArgumentsShowTheirCategoryLengthAndFlags)
{
    XkExpressionTestModel& model = t;
    model.Type("reals", XkRealType::NativeBase());
    model.Real("x", 2);
    const struct
    {
        const char* statements;
        const char* call;
        const char* probe;
    } rows[] = {
        { "return a.length + ' ' + a.isNamedVariable;", "p(x)", "1 true" },
        { "return a.length + ' ' + a.isNamedType + ' ' + a.type.countable;", "p(reals)", "Infinity true false" },
        { "return a.category;", "p(x)", "2" },
        { "a.verifyScalar(); return a.category + ' ' + a.data;", "p(x)", "1 2" },
        { "return a.data;", "p(x)", "" },
        { "a.isConstant = false; return a.isConstant + ' ' + a.isStatic;", "p(1)", "false true" },
        { "a.isVolatile = true; var v = a.isVolatile; a.isConstant = true; return v + ' ' + a.isVolatile;", "p(1)",
            "true false" },
        { "try { a.value = 5; } catch (e) { return '' + e; }", "p(1)", "TypeError: setValue :XkScriptValue expected" },
        { "try { args.at(1); } catch (e) { return '' + e; }", "p(1)", "RangeError: at :Index out of range" },
        { "try { a.match('real'); } catch (e) { return '' + e; }", "p(1)", "TypeError: match :Type expected" },
        { "try { a.matchNormal('x'); } catch (e) { return '' + e; }", "p(1)",
            "TypeError: matchNormal :Type or argument expected" },
        { "var u = args.units; return (u.m !== u.m) + ' ' + (args.units !== u);", "p(1)", "true true" },
    };
    Script("p", ScriptFunProbe("return 0;"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statements);
        functions.back()->Definition().SetText(ScriptFunProbe(row.statements), t.m.english, ParseInput);
        const QString error = CompileError(QString::fromUtf8(row.call));
        XkScriptEngine& engine = static_cast<XkScriptEngine&>(t.m.model.ScriptEngine());
        if (QString::fromUtf8(row.probe).isEmpty()) {
            EXPECT_EQ(error.toStdString(), "Line 4: Error compiling script: TypeError: getData :Argument is not a value");
            continue;
        }
        EXPECT_EQ(error.toStdString(), "");
        EXPECT_EQ(engine.globalObject().property("probe").toString().toStdString(), row.probe);
    }
    EXPECT_EQ(XkScriptUnits::staticMetaObject.propertyCount() - XkScriptUnits::staticMetaObject.propertyOffset(), 35);
}

TEST_F(XkScriptFunTest, RealTypesMadeToMeasure)
{
    const struct
    {
        const char* statements;
        const char* probe;
    } rows[] = {
        { "var r = types.createReal('2', 8, 1.5); return r.length + ' ' + r.at(1).data;", "4 3.5" },
        { "var r = types.createReal(0, 10, 2.5); return r.length;", "4" },
        { "try { types.createReal(0, 10, 3); } catch (e) { return '' + e; }",
            "TypeError: createReal :Type must have whole number of steps" },
        { "try { types.createReal(0, 10, a.unit); } catch (e) { return '' + e; }",
            "TypeError: createReal :Unit mismatch" },
        { "try { types.createReal(a.type); } catch (e) { return '' + e; }", "TypeError: createReal :Unit expected" },
        { "try { types.createReal({}, 1, 1); } catch (e) { return '' + e; }",
            "TypeError: createReal :Start value expected" },
    };
    XkScalarDate();
    Script("p", ScriptFunProbe("return 0;"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statements);
        functions.back()->Definition().SetText(ScriptFunProbe(row.statements), t.m.english, ParseInput);
        EXPECT_EQ(CompileError("p(date)").toStdString(), "");
        XkScriptEngine& engine = static_cast<XkScriptEngine&>(t.m.model.ScriptEngine());
        EXPECT_EQ(engine.globalObject().property("probe").toString().toStdString(), row.probe);
    }
}

TEST_F(XkScriptFunTest, AnArgumentKeptBeyondItsCompileFailsCleanly)
{
    Script("keep", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                   "  var old = typeof kept === 'undefined' ? null : kept; kept = args.at(0);\n"
                   "  if (old) old.data;\n"
                   "  result.value = kept.type.createValue(); result.data = 1; return null; })");
    EXPECT_EQ(CompileError("keep(1)"), QString());
    EXPECT_EQ(CompileError("keep(2)").toStdString(),
        "Line 4: Error compiling script: TypeError: getData :Argument is no longer valid");
}

TEST_F(XkScriptFunTest, CompileErrorsOfMembersEndTheCompilerFunction)
{
    Script("strict", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                     "  try { args.at(0).throwError('my own'); } catch (e) { caught = true; }\n"
                     "  caught = true; return null; })");
    EXPECT_EQ(CompileError("strict(1)"), "my own");
    XkScriptEngine& engine = static_cast<XkScriptEngine&>(t.m.model.ScriptEngine());
    EXPECT_TRUE(engine.globalObject().property("caught").isUndefined());
    // The engine takes calls again.
    Script("twice", c_Twice);
    EXPECT_EQ(int(Compile("twice(4)")->Value()->Integer()), 8);
}

TEST_F(XkScriptFunTest, TypeArgumentsReachTheEvaluatorAsTypeObjects)
{
    t.Type("reals", XkRealType::NativeBase());
    t.Real("x", 2);
    Script("kind", "signatures = \"_ ( t : type , x : scalar ) : scalar\";\n(function (args, result) {\n"
                   "  result.value = args.at(1).type.createValue();\n"
                   "  return function (t, x) { return t.isReal && !t.countable ? x + 1 : -1; }; })");
    const XkFunction::Parameter node = Compile("kind(reals, x)");
    const QByteArray descriptors = Descriptors(node);
    ASSERT_FALSE(descriptors.isEmpty());
    EXPECT_EQ(uint8_t(descriptors[0]), 48);
    EXPECT_EQ(uint8_t(descriptors[1]), 2);
    EXPECT_EQ(RunReal(node), 3.0);
}

TEST_F(XkScriptFunTest, StopEndsARunningScriptAndTheModelStaysUsable)
{
    t.Real("x", 1);
    Script("spin", "signatures = \"_ ( x : scalar ) : scalar\";\n(function (args, result) {\n"
                   "  result.value = args.at(0).type.createValue();\n"
                   "  return function (x) { if (x > 0) { while (true) {} } return x; }; })");
    XkFunction::Parameter node = Compile("spin(x)");
    node->AddReturn();
    std::atomic<bool> running { false };
    double result = 0;
    // The evaluator computes under the model's mutex, which this thread
    // gives up meanwhile.
    std::optional<XkModelMutex::Released> released;
    released.emplace(t.m.model.Mutex());
    std::thread evaluator([&] {
        const std::lock_guard lock(t.m.model.Mutex());
        running = true;
        context.Execute(&t.Definition(), &result, node->Code());
    });
    while (!running)
        std::this_thread::yield();
    t.m.model.Stop();
    evaluator.join();
    released.reset();
    EXPECT_TRUE(XkReal::IsEmptyCoded(result));
    EXPECT_TRUE(RuntimeErrors().contains("Interrupted")) << RuntimeErrors().toStdString();
    t.m.model.ErrorInfo().Clear();
    t.Real("y", -2);
    EXPECT_EQ(RunReal(Compile("spin(y)")), -2.0);
}
