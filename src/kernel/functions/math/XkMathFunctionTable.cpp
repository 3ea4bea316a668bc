// The rows of the class table of operators and mathematical functions, and
// the function base that answers from them.
#include "kernel/functions/math/XkMathFunctionTable.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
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

// In id order; the names are the registry's. Columns: id; fixity;
// precedence before an operand and elsewhere; associativity; argument
// counts; whole-array operation; help topic.
constexpr FunctionTraits c_MathFunctionTable[] = {
    { 7, c_Call, 11, 11, 0, 1, 2, false, 10195 },
    { 8, c_Call, 11, 11, 0, 1, 2, false, 10216 },
    { 9, c_Call, 11, 11, 0, 1, 2, false, 10217 },
    { 10, c_Call, 11, 11, 0, 1, 2, false, 10218 },
    { 28, c_Sign, 7, 6, 0, 1, 2, true, 10022 },
    { 29, c_Sign, 7, 6, 0, 1, 2, true, 10023 },
    { 30, c_Operator, 7, 7, 0, 2, 2, true, 10024 },
    { 31, c_Operator, 7, 7, 0, 2, 2, true, 10025 },
    { 32, c_Operator, 7, 7, 0, 2, 2, true, 10026 },
    { 33, c_Operator, 7, 7, 0, 2, 2, true, 10294 },
    { 34, c_Operator, 7, 7, 0, 2, 2, true, 10296 },
    { 35, c_Call | InfixFixity, 11, 11, 0, 3, 3, true, 10295 },
    { 37, c_Operator, 9, 9, 1, 2, 2, false, 10027 },
    { 38, c_Operator, 7, 7, 0, 2, 2, false, 10161 },
    { 39, c_Operator, 7, 7, 0, 2, 2, false, 10158 },
    { 40, c_Prefixed, 11, 11, 0, 1, 1, false, 10165 },
    { 41, c_Prefixed, 11, 11, 0, 1, 1, false, 10162 },
    { 42, c_Call, 11, 11, 0, 1, c_Many, false, 10285 },
    { 43, c_Call, 11, 11, 0, 1, 1, false, 10163 },
    { 44, c_Call, 11, 11, 0, 1, 1, false, 10164 },
    { 45, c_Prefixed, 11, 11, 0, 1, 1, false, 10167 },
    { 46, c_Prefixed, 11, 11, 0, 1, 1, false, 10168 },
    { 47, c_Prefixed, 11, 11, 0, 1, 1, false, 10252 },
    { 48, c_Prefixed, 11, 11, 0, 1, 1, false, 10253 },
    { 49, c_Call, 11, 11, 0, 1, 3, false, 10151 },
    { 50, c_Call, 11, 11, 0, 1, 3, false, 10152 },
    { 51, c_Call, 11, 11, 0, 1, 3, false, 10153 },
    { 52, c_Call, 11, 11, 0, 1, 3, false, 10154 },
    { 53, c_Call, 11, 11, 0, 1, 3, false, 10155 },
    { 54, c_Call, 11, 11, 0, 1, 3, false, 10156 },
    { 55, c_Call, 11, 11, 0, 1, 3, false, 10157 },
    { 56, c_Call, 11, 11, 0, 2, 2, false, 10209 },
    { 57, c_Prefixed, 9, 9, 1, 1, 1, false, 10170 },
    { 58, PostfixFixity, 10, 10, 0, 1, 1, false, 10193 },
    { 59, PostfixFixity, 10, 10, 0, 1, 1, false, 10194 },
    { 60, c_Call, 11, 11, 0, 1, c_Many, false, 10197 },
    { 61, c_Call, 11, 11, 0, 1, c_Many, false, 10198 },
    { 62, c_Prefixed, 11, 11, 0, 1, 1, false, 10171 },
    { 63, c_Call, 11, 11, 0, 1, 2, false, 10199 },
    { 64, c_Prefixed, 11, 11, 0, 1, 1, false, 10172 },
    { 65, c_Call, 11, 11, 0, 1, c_Many, false, 10200 },
    { 66, c_Call, 11, 11, 0, 4, c_Many, false, 10201 },
    { 67, c_Prefixed, 9, 9, 1, 1, 1, false, 10173 },
    { 68, c_Call, 11, 11, 0, 1, c_Many, false, 10202 },
    { 69, c_Call, 11, 11, 0, 1, c_Many, false, 10203 },
    { 70, c_Call, 11, 11, 0, 2, c_Many, false, 10204 },
    { 71, c_Call, 11, 11, 0, 2, 2, false, 10205 },
    { 72, c_Call, 11, 11, 0, 2, 2, false, 10206 },
    { 73, c_Call, 11, 11, 0, 2, 2, false, 10207 },
    { 74, c_Prefixed, 9, 9, 0, 1, 1, false, 10188 },
    { 75, c_Call, 11, 11, 0, 1, 1, false, 10186 },
    { 76, c_Call, 11, 11, 0, 1, 1, false, 10187 },
    { 77, c_Call, 11, 11, 0, 1, 1, false, 10515 },
    { 79, c_Prefixed, 11, 11, 0, 1, 1, false, 10180 },
    { 80, c_Prefixed, 11, 11, 0, 1, 1, false, 10179 },
    { 81, c_Prefixed, 11, 11, 0, 1, 1, false, 10181 },
    { 82, c_Prefixed, 11, 11, 0, 1, 1, false, 10176 },
    { 83, c_Prefixed, 11, 11, 0, 1, 1, false, 10178 },
    { 84, c_Prefixed, 11, 11, 0, 1, 1, false, 10177 },
    { 85, c_Prefixed, 11, 11, 0, 1, 1, false, 10183 },
    { 86, c_Prefixed, 11, 11, 0, 1, 1, false, 10184 },
    { 87, c_Call, 11, 11, 0, 1, 2, false, 10185 },
    { 88, c_Prefixed, 11, 11, 0, 1, 1, false, 10190 },
    { 89, c_Prefixed, 11, 11, 0, 1, 1, false, 10191 },
    { 90, c_Prefixed, 11, 11, 0, 1, 1, false, 10192 },
    { 91, c_Operator, 7, 7, 0, 2, 2, false, 10266 },
    { 92, c_Operator, 7, 7, 0, 2, 2, false, 10267 },
    { 93, c_Operator, 7, 7, 0, 2, 2, false, 10268 },
    { 94, c_Operator, 9, 9, 0, 2, 2, false, 10269 },
    { 95, c_Prefixed, 11, 11, 0, 1, 1, false, 10212 },
    { 96, c_Prefixed, 11, 11, 0, 1, 1, false, 10213 },
    { 97, c_Call, 11, 11, 0, 2, 2, false, 10214 },
    { 98, c_Prefixed, 11, 11, 0, 1, 1, false, 10248 },
    { 100, c_Prefixed, 11, 11, 0, 1, 1, false, 10250 },
    { 101, c_Prefixed, 11, 11, 0, 1, 1, false, 10249 },
    { 234, c_Prefixed, 11, 11, 0, 1, 1, false, 10409 },
    { 254, c_Call, 11, 11, 0, 2, 2, false, 10210 },
    { 256, c_Call, 11, 11, 0, 2, 2, false, 10413 },
    { 257, c_Call, 11, 11, 0, 2, 2, false, 10411 },
    { 258, c_Call, 11, 11, 0, 2, 2, false, 10414 },
    { 259, c_Call, 11, 11, 0, 2, 2, false, 10412 },
    { 260, c_Call, 11, 11, 0, 1, 2, false, 10345 },
    { 261, c_Prefixed, 11, 11, 0, 1, 1, false, 10346 },
    { 281, c_Call, 11, 11, 0, 3, 5, false, 10283 },
    { 332, c_Prefixed, 11, 11, 0, 1, 1, false, 10410 },
    { 345, c_Operator, 8, 8, 0, 2, 2, true, 10425 },
    { 346, c_Operator, 7, 7, 0, 2, 2, true, 10426 },
    { 381, c_Call, 11, 11, 0, 3, 3, false, 10531 },
    { 391, c_Call, 11, 11, 0, 3, 5, false, 10654 },
    { 398, c_Call, 11, 11, 0, 1, 1, false, 10697 },
    { 401, c_Prefixed, 11, 11, 0, 1, 1, false, 10705 },
    { 402, c_Prefixed, 11, 11, 0, 1, 1, false, 10706 },
    { 403, c_Prefixed, 11, 11, 0, 1, 1, false, 10707 },
    { 404, c_Call, 11, 11, 0, 1, 2, false, 10708 },
    { 415, c_Prefixed, 11, 11, 0, 1, 1, false, 10763 },
    { 420, c_Call, 11, 11, 0, 1, 2, false, -1 },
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
