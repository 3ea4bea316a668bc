// The lexer over a generated text of 10,000 equations: names (plain and
// quoted, resolved in a model of 1,000 variables), numbers, operators and
// calls. Reports MB/s, tokens/s and heap allocations per token, counted by
// the shared counter (every route to the heap).
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "support/XkBenchAllocations.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int c_Equations = 10000;
constexpr int c_Variables = 1000;

// A model with "globals" holding the operators and three functions, and
// c_Variables variables under the model submodel; the text of c_Equations
// equations, one per line.
struct Fixture
{
    XkTestModelOwner owner;
    XkElementDirectory directory;
    XkModel model { owner, directory, XkModel::NoPredefinedObjects() };
    std::vector<std::unique_ptr<XkTestObject>> objects;
    XkTestObject* root = nullptr;
    QStringList equations;
    qsizetype characters = 0;

    XkTestObject* Make(int kind, XkNamedObject* parent, const QString& name, int id = -1)
    {
        objects.push_back(std::make_unique<XkTestObject>(model, kind, parent, id));
        objects.back()->SetName(*model.SymbolTable().Locales().English(), name);
        return objects.back().get();
    }

    Fixture()
    {
        XkSymbolTable& table = model.SymbolTable();
        root = Make(XkNamedObject::SubmodelObject, nullptr, QStringLiteral("model"), XkSymbolTable::c_ModelSubmodel);
        table.PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel) = root;
        XkTestObject* globals
            = Make(XkNamedObject::SubmodelObject, root, QStringLiteral("globals"), XkSymbolTable::c_GlobalsSubmodel);
        table.PredefinedSubmodel(XkSymbolTable::c_GlobalsSubmodel) = globals;
        for (const char* word : { "+", "-", "*", "/", "^", "=", "<", "<=", ">", ">=", "<>" })
            Make(XkNamedObject::FunctionObject, globals, QString::fromLatin1(word));
        for (const char* word : { "(", ")", "," })
            Make(XkNamedObject::ReservedWordObject, globals, QString::fromLatin1(word));
        for (const char* function : { "max", "min", "if" })
            Make(XkNamedObject::FunctionObject, globals, QString::fromLatin1(function));
        for (int index = 0; index < c_Variables; ++index)
            Make(XkNamedObject::VariableObject, root,
                index % 10 == 0 ? QStringLiteral("Net flow %1").arg(index) : QStringLiteral("v%1").arg(index));

        // Deterministic pseudo-random mix of the constructs.
        unsigned int seed = 12345;
        auto next = [&seed](unsigned int range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        auto name = [&]() {
            const unsigned int index = next(c_Variables);
            return index % 10 == 0 ? QStringLiteral("'Net flow %1'").arg(index) : QStringLiteral("v%1").arg(index);
        };
        for (int equation = 0; equation < c_Equations; ++equation) {
            QString text = name() + QStringLiteral(" * (1.5 + max(") + name() + QStringLiteral(", ")
                + QString::number(next(100000)) + QStringLiteral(")) - ") + name() + QStringLiteral(" / 2.75e3 ^ 2")
                + (equation % 3 == 0 ? QStringLiteral(" + if(") + name() + QStringLiteral(" <= 0, 1, ") + name()
                            + QStringLiteral(")")
                                     : QString());
            characters += text.size() + 1;
            equations.append(text);
        }
    }
};

Fixture& SharedFixture()
{
    XkLocale::Init();
    static Fixture fixture;
    return fixture;
}

// Lexes every text once per iteration, one parser per text, keeping the
// tokens of one text at a time as a definition would.
void Lex(benchmark::State& state, const QStringList& texts, qsizetype characters)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("the allocation counter misses a route to the heap");
        return;
    }
    const XkLocaleInfo& english = *SharedFixture().model.SymbolTable().Locales().English();
    XkNamedObject* owner = SharedFixture().root;
    std::vector<XkToken> tokens;
    tokens.reserve(64);
    // One pass first, so that unknown objects and pool blocks exist.
    for (const QString& text : texts) {
        XkParser parser(text, english, owner);
        while (parser.GetToken(SignIsOperator).Type() != XkToken::EndToken) { }
    }
    long long tokenCount = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        for (const QString& text : texts) {
            XkParser parser(text, english, owner);
            tokens.clear();
            for (;;) {
                tokens.push_back(parser.GetToken(SignIsOperator));
                if (tokens.back().Type() == XkToken::EndToken)
                    break;
            }
            tokenCount += qsizetype(tokens.size());
        }
        tokens.clear();
        allocations += XkBenchAllocations() - before;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * characters);
    state.counters["tokens/s"] = benchmark::Counter(double(tokenCount), benchmark::Counter::kIsRate);
    state.counters["allocs/token"] = double(allocations) / double(tokenCount);
    state.counters["tokens/text"] = double(tokenCount) / double(state.iterations()) / double(texts.size());
}

void BM_LexEquations(benchmark::State& state)
{
    Lex(state, SharedFixture().equations, SharedFixture().characters);
}
BENCHMARK(BM_LexEquations)->Unit(benchmark::kMillisecond);

// The same texts cut in parts: names only, and numbers and operators only.
QStringList Parts(bool names, qsizetype& characters)
{
    QStringList texts;
    characters = 0;
    for (const QString& equation : SharedFixture().equations) {
        XkParser parser(equation, *SharedFixture().model.SymbolTable().Locales().English(), SharedFixture().root);
        QString text;
        for (XkToken token = parser.GetToken(SignIsOperator); token.Type() != XkToken::EndToken;
             token = parser.GetToken(SignIsOperator)) {
            const bool name = token.Type() == XkToken::NameToken
                && token.ObjectPtr()->ObjectType() == XkNamedObject::VariableObject;
            if (name == names)
                text += QLatin1Char(' ') + equation.mid(parser.TokenStart(), parser.Position() - parser.TokenStart());
        }
        characters += text.size() + 1;
        texts.append(text);
    }
    return texts;
}

struct PartTexts
{
    explicit PartTexts(bool names) { texts = Parts(names, characters); }
    QStringList texts;
    qsizetype characters = 0;
};

void BM_LexNamesOnly(benchmark::State& state)
{
    static const PartTexts names(true);
    Lex(state, names.texts, names.characters);
}
BENCHMARK(BM_LexNamesOnly)->Unit(benchmark::kMillisecond);

void BM_LexNumbersAndOperatorsOnly(benchmark::State& state)
{
    static const PartTexts others(false);
    Lex(state, others.texts, others.characters);
}
BENCHMARK(BM_LexNumbersAndOperatorsOnly)->Unit(benchmark::kMillisecond);

} // namespace
