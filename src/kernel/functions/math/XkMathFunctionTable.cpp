// The rows of the class table of operators and mathematical functions, and
// the function base that answers from them.
#include "kernel/functions/math/XkMathFunctionTable.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <algorithm>
#include <iterator>

namespace XkModFun {

namespace {

constexpr uint8_t c_Operator = InfixFixity;
constexpr uint8_t c_Sign = PrefixFixity | InfixFixity;
constexpr uint8_t c_Prefixed = PrefixFixity | CallFixity;
constexpr uint8_t c_Call = CallFixity;
constexpr uint8_t c_Many = 255;

// In id order. Columns: id; name, short name, plural, short plural;
// fixity; precedence before an operand and elsewhere; associativity;
// argument counts; whole-array operation; help topic.
constexpr FunctionTraits c_MathFunctionTable[] = {
    { 7, "roman", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10195 },
    { 8, "binary", "bin", nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10216 },
    { 9, "octal", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10217 },
    { 10, "hexadecimal", "hex", nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10218 },
    { 28, "+", nullptr, nullptr, nullptr, c_Sign, 7, 6, 0, 1, 2, true, 10022 },
    { 29, "-", nullptr, nullptr, nullptr, c_Sign, 7, 6, 0, 1, 2, true, 10023 },
    { 30, "*", nullptr, nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, true, 10024 },
    { 31, "/", nullptr, nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, true, 10025 },
    { 32, "divide", "div", nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, true, 10026 },
    { 33, nullptr, "divz0", nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, true, 10294 },
    { 34, nullptr, "divz1", nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, true, 10296 },
    { 35, nullptr, "divz", nullptr, nullptr, c_Call | InfixFixity, 11, 11, 0, 3, 3, true, 10295 },
    { 37, "^", nullptr, nullptr, nullptr, c_Operator, 9, 9, 1, 2, 2, false, 10027 },
    { 38, "remainder", "rem", nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, false, 10161 },
    { 39, "modulus", "mod", nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, false, 10158 },
    { 40, "absolute", "abs", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10165 },
    { 41, "sign", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10162 },
    { 42, "product", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, c_Many, false, 10285 },
    { 43, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 1, false, 10163 },
    { 44, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 1, false, 10164 },
    { 45, "even", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10167 },
    { 46, "odd", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10168 },
    { 47, "is even", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10252 },
    { 48, "is odd", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10253 },
    { 49, "ceiling", "ceil", nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10151 },
    { 50, "floor", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10152 },
    { 51, "round", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10153 },
    { 52, "truncate", "trunc", nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10154 },
    { 53, "round down", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10155 },
    { 54, "round up", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10156 },
    { 55, "fraction", "frac", nullptr, nullptr, c_Call, 11, 11, 0, 1, 3, false, 10157 },
    { 56, nullptr, nullptr, "combinations", "combin", c_Call, 11, 11, 0, 2, 2, false, 10209 },
    { 57, nullptr, "exp", nullptr, nullptr, c_Prefixed, 9, 9, 1, 1, 1, false, 10170 },
    { 58, "!", nullptr, nullptr, nullptr, PostfixFixity, 10, 10, 0, 1, 1, false, 10193 },
    { 59, "!!", "\u203C", nullptr, nullptr, PostfixFixity, 10, 10, 0, 1, 1, false, 10194 },
    { 60, "greatest common divisor", "gcd", nullptr, nullptr, c_Call, 11, 11, 0, 1, c_Many, false, 10197 },
    { 61, "least common multiple", "lcm", nullptr, nullptr, c_Call, 11, 11, 0, 1, c_Many, false, 10198 },
    { 62, nullptr, "ln", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10171 },
    { 63, nullptr, "log", nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10199 },
    { 64, nullptr, "log10", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10172 },
    { 65, "multinomial", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, c_Many, false, 10200 },
    { 66, "series sum", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 4, c_Many, false, 10201 },
    { 67, "square root", "sqrt", nullptr, nullptr, c_Prefixed, 9, 9, 1, 1, 1, false, 10173 },
    { 68, "sum", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, c_Many, false, 10202 },
    { 69, "sum squared", "sumsq", nullptr, nullptr, c_Call, 11, 11, 0, 1, c_Many, false, 10203 },
    { 70, "sum product", "sumprod", nullptr, nullptr, c_Call, 11, 11, 0, 2, c_Many, false, 10204 },
    { 71, "sum y2 minus y2", "sumx2my2", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10205 },
    { 72, "sum y2 plus y2", "sumx2py2", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10206 },
    { 73, "sum x minus y squared", "sumxmy2", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10207 },
    { 74, nullptr, "sqrtpi", nullptr, nullptr, c_Prefixed, 9, 9, 0, 1, 1, false, 10188 },
    { 75, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 1, false, 10186 },
    { 76, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 1, false, 10187 },
    { 77, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 1, false, 10515 },
    { 79, "cosinus", "cos", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10180 },
    { 80, "sinus", "sin", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10179 },
    { 81, "tangens", "tan", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10181 },
    { 82, nullptr, "sinh", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10176 },
    { 83, nullptr, "tanh", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10178 },
    { 84, nullptr, "cosh", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10177 },
    { 85, "arc sinus", "asin", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10183 },
    { 86, "arc cosinus", "acos", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10184 },
    { 87, "arc tangens", "atan", nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10185 },
    { 88, nullptr, "asinh", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10190 },
    { 89, nullptr, "acosh", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10191 },
    { 90, nullptr, "atanh", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10192 },
    { 91, "**", nullptr, nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, false, 10266 },
    { 92, "//", nullptr, nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, false, 10267 },
    { 93, "\\\\", nullptr, nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, false, 10268 },
    { 94, "^^", nullptr, nullptr, nullptr, c_Operator, 9, 9, 0, 2, 2, false, 10269 },
    { 95, "matrix determinant", "mdeterm", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10212 },
    { 96, "matrix inverse", "minverse", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10213 },
    { 97, "matrix multiply", "mmult", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10214 },
    { 98, "transpose", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10248 },
    { 100, "columns", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10250 },
    { 101, "rows", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10249 },
    { 234, "log gamma", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10409 },
    { 254, nullptr, nullptr, "permutations", "permut", c_Call, 11, 11, 0, 2, 2, false, 10210 },
    { 256, "modified bessel first kind", "bessel i", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10413 },
    { 257, "bessel first kind", "bessel j", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10411 },
    { 258, "modified bessel second kind", "bessel k", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10414 },
    { 259, "bessel second kind", "bessel y", nullptr, nullptr, c_Call, 11, 11, 0, 2, 2, false, 10412 },
    { 260, "error function", "erf", nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10345 },
    { 261, "complementary error function", "erfc", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10346 },
    { 281, "simplex", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 3, 5, false, 10283 },
    { 332, "gamma", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10410 },
    { 345, " ", nullptr, nullptr, nullptr, c_Operator, 8, 8, 0, 2, 2, true, 10425 },
    { 346, "per", nullptr, nullptr, nullptr, c_Operator, 7, 7, 0, 2, 2, true, 10426 },
    { 363, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 7, false, 10476 },
    { 381, "priority alloc", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 3, 3, false, 10531 },
    { 391, "best mix", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 3, 5, false, 10654 },
    { 398, nullptr, nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 1, false, 10697 },
    { 401, "predecessor", "pred", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10705 },
    { 402, "successor", "succ", nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10706 },
    { 403, "span", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10707 },
    { 404, "object id", nullptr, nullptr, nullptr, c_Call, 11, 11, 0, 1, 2, false, 10708 },
    { 415, "volatile", nullptr, nullptr, nullptr, c_Prefixed, 11, 11, 0, 1, 1, false, 10763 },
};

constexpr bool MathFunctionTableSorted()
{
    for (size_t i = 1; i < std::size(c_MathFunctionTable); ++i) {
        if (c_MathFunctionTable[i - 1].id >= c_MathFunctionTable[i].id)
            return false;
    }
    return true;
}
static_assert(MathFunctionTableSorted(), "the rows are found by binary search");
static_assert(std::size(c_MathFunctionTable) == 96, "one row per created class");

// A word is written in a language; a symbol is the same in every language.
bool MathFunctionIsWord(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z'))
            return true;
    }
    return false;
}

} // namespace

const FunctionTraits* TraitsOf(int id)
{
    const FunctionTraits* end = std::end(c_MathFunctionTable);
    const FunctionTraits* row = std::lower_bound(std::begin(c_MathFunctionTable), end, id,
        [](const FunctionTraits& traits, int key) { return traits.id < key; });
    return row != end && row->id == id ? row : nullptr;
}

const FunctionTraits* TraitsBegin()
{
    return std::begin(c_MathFunctionTable);
}

const FunctionTraits* TraitsEnd()
{
    return std::end(c_MathFunctionTable);
}

void SetTableNames(XkNamedObject& function, const FunctionTraits& traits)
{
    XkModel* model = function.Model();
    if (!model)
        return;
    const XkLocaleInfo& neutral = *model->SymbolTable().Locales().Neutral();
    const XkLocaleInfo& english = *model->SymbolTable().Locales().English();
    const auto set = [&](const char* text, XkNameForm form) {
        if (!text)
            return;
        // The juxtaposition's blank name sits in the fifth form.
        if (text[0] == ' ' && text[1] == '\0')
            form = DummyNameForm;
        const XkLocaleInfo& language = MathFunctionIsWord(text) ? english : neutral;
        function.SetName(XkObjectNameAndForm(language, QString::fromUtf8(text), form), SkipNameConflict);
    };
    set(traits.name, NameForm);
    set(traits.shortName, ShortNameForm);
    set(traits.plural, PluralNameForm);
    set(traits.shortPlural, ShortPluralNameForm);
}

TabledFun::TabledFun(XkModel& model, int id)
    : XkBuiltInFunction(model, id)
    , m_Traits(TraitsOf(id))
{
    Q_ASSERT(m_Traits);
}

XkFunction::Parameter TabledFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters&, unsigned) const
{
    ThrowCompilerMessage(location, "%s(function) not implemented yet");
}

} // namespace XkModFun
