// The argument counts and prefix forms of the statistical functions.
#include "kernel/functions/statistics/XkStatisticalFunctionTable.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned c_Many = 255;

// In id order.
constexpr XkStatisticalFunctionArity c_StatisticalArities[] = {
    { 102, 1, 1, true }, // count empty
    { 187, 1, c_Many, false }, // average deviation
    { 188, 1, c_Many, false }, // average
    { 190, 1, c_Many, false }, // deviation squared
    { 191, 2, 2, false }, // frequency
    { 192, 1, c_Many, false }, // geometric mean
    { 193, 1, c_Many, false }, // harmonic mean
    { 194, 1, c_Many, false }, // kurtosis
    { 195, 2, 2, false }, // large
    { 196, 1, c_Many, false }, // maximum
    { 197, 1, c_Many, false }, // median
    { 198, 1, c_Many, false }, // minimum
    { 199, 1, c_Many, false }, // mode
    { 200, 2, 2, false }, // percentile
    { 201, 2, 3, false }, // percent rank
    { 202, 2, 2, false }, // quartile
    { 203, 2, 3, false }, // rank
    { 204, 1, c_Many, false }, // skewness
    { 205, 2, 2, false }, // small
    { 206, 1, c_Many, false }, // standard deviation
    { 207, 1, c_Many, false }, // standard deviation population
    { 208, 2, 2, false }, // trim mean
    { 209, 1, c_Many, false }, // variance
    { 211, 2, 2, false }, // correlation
    { 212, 2, 2, false }, // covariance
    { 214, 2, 2, false }, // pearson
    { 223, 2, 2, false }, // pearson squared
    { 231, 1, 1, true }, // fisher
    { 232, 1, 1, true }, // inverse fisher
    { 252, 3, 3, false }, // confidence interval
    { 255, 3, 3, false }, // standardise
    { 328, 1, c_Many, false }, // variance population
    { 388, 2, 21, false }, // sum events
    { 389, 1, 20, false }, // count events
    { 407, 1, c_Many, false }, // minimum treating empty as zero
    { 408, 1, c_Many, false }, // maximum treating empty as zero
    { 410, 1, 1, false }, // inverse first
    { 411, 1, 1, false }, // inverse end
    { 412, 1, 1, false }, // inverse peak
    { 413, 1, 1, false }, // inverse last
};

constexpr bool StatisticalAritiesSorted()
{
    for (size_t i = 1; i < std::size(c_StatisticalArities); ++i) {
        if (c_StatisticalArities[i - 1].id >= c_StatisticalArities[i].id)
            return false;
    }
    return true;
}
static_assert(StatisticalAritiesSorted());

} // namespace

const XkStatisticalFunctionArity* XkStatisticalFunctionAritiesBegin()
{
    return std::begin(c_StatisticalArities);
}

const XkStatisticalFunctionArity* XkStatisticalFunctionAritiesEnd()
{
    return std::end(c_StatisticalArities);
}

const XkStatisticalFunctionArity* XkStatisticalFunctionArityOf(int id)
{
    const XkStatisticalFunctionArity* row = std::lower_bound(XkStatisticalFunctionAritiesBegin(),
        XkStatisticalFunctionAritiesEnd(), id,
        [](const XkStatisticalFunctionArity& candidate, int key) { return candidate.id < key; });
    return row != XkStatisticalFunctionAritiesEnd() && row->id == id ? row : nullptr;
}
