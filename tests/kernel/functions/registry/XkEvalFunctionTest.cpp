// eval: texts read as constants at compile time, as values at run time with
// warnings in place of errors, in number formats, and as types in type
// definitions.
#include "kernel/functions/registry/XkEvalFunction.h"

#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/types/XkMixedType.h"

#include <thread>

namespace {

class XkEvalFunctionTest : public XkScalarFunctionsFixture
{
protected:
    XkFunction::Parameter Eval(XkDefinition& definition, std::initializer_list<QString> texts)
    {
        XkFunction::Parameters arguments;
        for (const QString& text : texts)
            arguments.append(XkFunction::Parameter(XkSourceLocation(), text));
        XkFunction::ExpressionDimensions dims;
        return t.Operator(365)->Compile(dims, definition, XkSourceLocation(), arguments, 0);
    }
    QString EvalError(XkDefinition& definition, std::initializer_list<QString> texts)
    {
        try {
            Eval(definition, texts);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    static uint64_t RealBits(const XkFunction::Parameter& node) { return std::bit_cast<uint64_t>(double(node->Value()->Real())); }
};

} // namespace

TEST_F(XkEvalFunctionTest, ConstantTextsBecomeConstants)
{
    XkDefinition& definition = t.Definition();
    const XkFunction::Parameter sum = Eval(definition, { QStringLiteral("1+2") });
    EXPECT_TRUE(sum->IsConstant());
    EXPECT_EQ(int(sum->Value()->Integer()), 3);
    EXPECT_EQ(RealBits(Eval(definition, { QString() })), c_ScalarEmpty);
    EXPECT_EQ(RealBits(Eval(definition, { QStringLiteral("?") })), c_ScalarIndefinite);
    EXPECT_EQ(RealBits(Eval(definition, { QStringLiteral("+?") })), c_ScalarPlusInf);
    // A name in the neutral language, and a language the model lacks
    // falls back to English.
    EXPECT_EQ(double(Eval(definition, { QStringLiteral("len"), QStringLiteral("xx") })->Value()->Real()), -5.0);
    EXPECT_EQ(EvalError(definition, { QStringLiteral("1+") }), t.Error(QStringLiteral("1+")));
    EXPECT_EQ(EvalError(definition, { QStringLiteral("1 2") }), QStringLiteral("End of definition expected."));
}

TEST_F(XkEvalFunctionTest, NumberFormatsReadNumbersAndCalendarTimes)
{
    XkDefinition& definition = t.Definition();
    const QString en = QStringLiteral("en");
    EXPECT_EQ(double(Eval(definition, { QStringLiteral("1,234.5"), en, QStringLiteral("#,##0.0") })->Value()->Real()),
        1234.5);
    EXPECT_EQ(int(Eval(definition, { QStringLiteral("42"), en, QStringLiteral("0") })->Value()->Integer()), 42);
    EXPECT_EQ(EvalError(definition, { QStringLiteral("1"), en, QStringLiteral("@") }), QStringLiteral("Invalid value format"));
    EXPECT_EQ(EvalError(definition, { QStringLiteral("abc"), en, QStringLiteral("0.00") }),
        QStringLiteral("Unable to parse value \"abc\" using value format \"0.00\""));
    const XkFunction::Parameter date = Eval(definition, { QStringLiteral("20201225"), en, QStringLiteral("yyyymmdd") });
    EXPECT_TRUE(date->Value()->Type().Unit()->IsPoint());
    EXPECT_EQ(double(date->Value()->Real()), XkTime(QDate(2020, 12, 25)).Value());
    const XkFunction::Parameter none = Eval(definition, { QString(), en, QStringLiteral("dd.mm.yyyy") });
    EXPECT_EQ(RealBits(none), c_ScalarEmpty);
}

TEST_F(XkEvalFunctionTest, VaryingTextsReadAtRunTimeWithWarnings)
{
    t.Variable(QStringLiteral("formula"), XkStringType::NativeBase()->CreateValue(QStringLiteral("2*")));
    XkFunction::Parameter node = Compile(QStringLiteral("eval(formula)"));
    EXPECT_FALSE(node->IsConstant());
    EXPECT_EQ(node->Value()->Type().Family(), MixedFamily);
    node->AddReturnScalarMixed();
    XkValue result;
    context.Execute(&t.Definition(), &result, node->Code());
    ASSERT_FALSE(result.IsNull());
    EXPECT_TRUE(result->IsIndefinite());
    // The failed reading is a warning of the definition, not an error.
    EXPECT_NE(t.m.model.ErrorInfo().Find(t.owner.get()), nullptr);
    t.m.model.ErrorInfo().Clear();

    // With a static format the result is typed.
    t.Variable(QStringLiteral("number"), XkStringType::NativeBase()->CreateValue(QStringLiteral("2.5")));
    XkFunction::Parameter real = Compile(QStringLiteral("eval(number, \"en\", \"0.0\")"));
    EXPECT_EQ(real->Value()->Type().Family(), RealFamily);
    EXPECT_FALSE(real->IsConstant());
    real->AddReturn();
    double number = 0.0;
    context.Execute(&t.Definition(), &number, real->Code());
    EXPECT_EQ(number, 2.5);
    // Code run outside any definition reads nothing: indefinite.
    context.Execute(nullptr, &number, real->Code());
    EXPECT_EQ(std::bit_cast<uint64_t>(number), c_ScalarIndefinite);
}

TEST_F(XkEvalFunctionTest, TypeDefinitionsReadTypeExpressions)
{
    XkTermlessTestObject subset(t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, 52);
    subset.SetName(t.m.english, QStringLiteral("subset"));
    t.m.table.PredefinedKeyword(52) = &subset;
    XkDefinedTestObject typeOwner(t.m.model, XkNamedObject::TypeObject, t.m.root);
    EXPECT_EQ(EvalError(typeOwner.Def, { QStringLiteral("subset len") }), QStringLiteral("[ expected."));
    t.m.model.ErrorInfo().Clear();
    t.m.table.PredefinedKeyword(52) = nullptr;
}

TEST_F(XkEvalFunctionTest, TwoModelsEvaluateAtOnce)
{
    XkExpressionTestModel other;
    std::atomic<int> failures { 0 };
    const auto run = [&failures](XkExpressionTestModel& model) {
        for (int i = 0; i < 50; ++i) {
            XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(), QStringLiteral("%1*2").arg(i)) };
            XkFunction::ExpressionDimensions dims;
            const XkFunction::Parameter result
                = model.Operator(365)->Compile(dims, model.Definition(), XkSourceLocation(), arguments, 0);
            // The last function compiled on this thread is one of this
            // model's, whatever the other thread compiles meanwhile.
            const auto* last = dynamic_cast<const XkBuiltInFunction*>(XkFunction::m_pLastCompiledFunction);
            if (int(result->Value()->Integer()) != 2 * i || !last || last->Model() != &model.m.model)
                ++failures;
        }
    };
    std::thread first([this, &run] { run(t); });
    std::thread second([&] { run(other); });
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}
