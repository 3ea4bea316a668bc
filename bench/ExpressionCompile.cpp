// Parsing and compiling a generated text of 10,000 equations: each equation
// is read by the lexer into a definition's tokens, parsed by precedence
// climbing and compiled by the operator objects into operation code. One run
// does the whole road; the other compiles tokens read beforehand, so the
// share of the lexer shows. Reports equations per second.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

constexpr int c_ExpressionCompileEquations = 10000;
constexpr int c_ExpressionCompileVariables = 200;

// A fixed pseudo-random sequence, so every run reads the same text.
class ExpressionCompileRandom
{
public:
    int Next(int bound)
    {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return int((m_State >> 33) % unsigned(bound));
    }

private:
    unsigned long long m_State = 0x2545F4914F6CDD1Dull;
};

// Real variables r0..r199, integer variables i0..i199 and a vector v of 10
// elements; the equations mix them with numbers, the operators, brackets, a
// call and an if.
class ExpressionCompileModel
{
public:
    ExpressionCompileModel()
    {
        for (int i = 0; i < c_ExpressionCompileVariables; ++i) {
            model.Real(QStringLiteral("r%1").arg(i), 1.0 + i);
            model.Integer(QStringLiteral("i%1").arg(i), i);
        }
        model.Variable(QStringLiteral("v"), XkCompilerTestRealArray(10));
        ExpressionCompileRandom random;
        for (int e = 0; e < c_ExpressionCompileEquations; ++e)
            equations.append(Equation(random));
    }

    QString Real(ExpressionCompileRandom& random)
    {
        switch (random.Next(4)) {
        case 0:
            return QString::number(random.Next(100) + 0.5);
        case 1:
            return QStringLiteral("v(%1)").arg(random.Next(10) + 1);
        default:
            return QStringLiteral("r%1").arg(random.Next(c_ExpressionCompileVariables));
        }
    }
    QString Equation(ExpressionCompileRandom& random)
    {
        static const char* const c_Operators[] = { " + ", " - ", " * ", " / " };
        QString text = Real(random);
        const int terms = 3 + random.Next(4);
        for (int k = 0; k < terms; ++k) {
            text += QString::fromLatin1(c_Operators[random.Next(4)]);
            switch (random.Next(5)) {
            case 0:
                text += QStringLiteral("(") + Real(random) + QStringLiteral(" - i%1)").arg(random.Next(200));
                break;
            case 1:
                text += QStringLiteral("abs(") + Real(random) + QStringLiteral(")");
                break;
            case 2:
                text += Real(random) + QStringLiteral(" ^ 2");
                break;
            default:
                text += Real(random);
            }
        }
        if (random.Next(3) == 0) {
            text = QStringLiteral("if r%1 > i%2 then %3 else ")
                       .arg(random.Next(200))
                       .arg(random.Next(200))
                       .arg(Real(random))
                + text;
        }
        return text;
    }

    XkFunction::Parameter Compile(const XkToken* cursor)
    {
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameter node = XkFunction::GetExpr(dims, model.Definition(), cursor, 0);
        node->AddReturn();
        return node;
    }

    XkExpressionTestModel model;
    QStringList equations;
};

ExpressionCompileModel& ExpressionCompileShared()
{
    static ExpressionCompileModel shared;
    return shared;
}

void BM_ParseAndCompileEquations(benchmark::State& state)
{
    ExpressionCompileModel& m = ExpressionCompileShared();
    long long codeBytes = 0;
    for (auto _ : state) {
        codeBytes = 0;
        for (const QString& equation : m.equations) {
            XkFunction::Parameter node = m.Compile(m.model.Tokens(equation));
            codeBytes += node->Code().Size();
            benchmark::DoNotOptimize(node.Get());
        }
    }
    state.counters["equations/s"] = benchmark::Counter(
        double(c_ExpressionCompileEquations) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["code bytes/equation"] = double(codeBytes) / c_ExpressionCompileEquations;
}
BENCHMARK(BM_ParseAndCompileEquations)->Unit(benchmark::kMillisecond);

void BM_CompileLexedEquations(benchmark::State& state)
{
    ExpressionCompileModel& m = ExpressionCompileShared();
    QList<QList<XkToken>> lexed;
    for (const QString& equation : m.equations) {
        m.model.Tokens(equation);
        lexed.append(m.model.tokens);
    }
    for (auto _ : state) {
        for (const QList<XkToken>& tokens : lexed) {
            XkFunction::Parameter node = m.Compile(tokens.constData());
            benchmark::DoNotOptimize(node.Get());
        }
    }
    state.counters["equations/s"] = benchmark::Counter(
        double(c_ExpressionCompileEquations) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileLexedEquations)->Unit(benchmark::kMillisecond);

} // namespace
