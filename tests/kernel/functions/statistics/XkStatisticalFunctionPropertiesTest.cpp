// What every statistical function of a model answers the parser: function
// form, precedence 11, its argument counts, whether it may also stand before
// its operand as a prefix, and its names.
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/registry/XkFunctionRegistry.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned c_Many = 255;

struct StatisticalProperties
{
    int id;
    const char* name;
    const char* shortName; // null where there is none
    unsigned minArgs;
    unsigned maxArgs;
    bool prefix;
};

// The names as they are spelled, misspellings included.
constexpr StatisticalProperties c_StatisticalProperties[] = {
    { 196, "maximum", "max", 1, c_Many, false },
    { 198, "minimum", "min", 1, c_Many, false },
    { 408, "maximum treating empty as zero", "maxz", 1, c_Many, false },
    { 407, "minimum treating empty as zero", "minz", 1, c_Many, false },
    { 200, "percentile", nullptr, 2, 2, false },
    { 102, "count empty", nullptr, 1, 1, true },
    { 187, "average deviation", "ave dev", 1, c_Many, false },
    { 188, "average", nullptr, 1, c_Many, false },
    { 190, "deviation squared", "dev sq", 1, c_Many, false },
    { 192, "geometric mean", "geo mean", 1, c_Many, false },
    { 193, "harmonic mean", "harmean", 1, c_Many, false },
    { 194, "kurtosis", "kurt", 1, c_Many, false },
    { 204, "skewness", "skew", 1, c_Many, false },
    { 206, "standard deviation", "st dev", 1, c_Many, false },
    { 207, "standard deviation population", "st dev p", 1, c_Many, false },
    { 209, "variance", "var", 1, c_Many, false },
    { 328, "variance population", "var p", 1, c_Many, false },
    { 205, "small", nullptr, 2, 2, false },
    { 195, "large", nullptr, 2, 2, false },
    { 202, "quartile", nullptr, 2, 2, false },
    { 208, "trim mean", nullptr, 2, 2, false },
    { 197, "median", nullptr, 1, c_Many, false },
    { 201, "percent rank", nullptr, 2, 3, false },
    { 203, "rank", nullptr, 2, 3, false },
    { 199, "mode", nullptr, 1, c_Many, false },
    { 191, "frequency", nullptr, 2, 2, false },
    { 388, "sum events", nullptr, 2, 21, false },
    { 389, "count events", nullptr, 1, 20, false },
    { 231, "fisher", nullptr, 1, 1, true },
    { 232, "inverse fisher", "invfisher", 1, 1, true },
    { 211, "correlation", "correl", 2, 2, false },
    { 212, "covariance", "covar", 2, 2, false },
    { 214, "pearson", nullptr, 2, 2, false },
    { 223, "pearson squared", "rsq", 2, 2, false },
    { 255, "standardise", nullptr, 3, 3, false },
    { 252, "confidence interval", "confidence", 3, 3, false },
    { 410, "invserse first", "invfirst", 1, 1, false },
    { 413, "invserse last", "invlast", 1, 1, false },
    { 411, "invserse end", "invend", 1, 1, false },
    { 412, "invserse peak", "invpeak", 1, 1, false },
};

} // namespace

TEST(XkStatisticalFunctionProperties, EveryStatisticalFunctionAnswersItsRow)
{
    XkExpressionTestModel t;
    for (const StatisticalProperties& row : c_StatisticalProperties) {
        SCOPED_TRACE(row.name);
        const XkBuiltInFunction* function = t.Operator(row.id);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->FunctionIdentifier(), row.id);
        EXPECT_TRUE(function->IsFunction());
        EXPECT_EQ(function->IsPrefix(), row.prefix);
        EXPECT_EQ(function->Precedence(XkFunctionSignatures::FunctionPosition), 11);
        EXPECT_EQ(function->Precedence(XkFunctionSignatures::PrefixPosition), 11);
        EXPECT_EQ(function->MinParCount(), row.minArgs);
        EXPECT_EQ(function->MaxParCount(), row.maxArgs);
        const XkFunctionRegistry::CatalogueRow* catalogue = XkFunctionRegistry::CatalogueRowOf(row.id);
        ASSERT_NE(catalogue, nullptr);
        EXPECT_STREQ(catalogue->texts[0], row.name);
        if (row.shortName) {
            EXPECT_STREQ(catalogue->texts[1], row.shortName);
        }
    }
}

TEST(XkStatisticalFunctionProperties, TheParserChecksTheCounts)
{
    XkExpressionTestModel t;
    t.Real(QStringLiteral("x"), 1.0);
    EXPECT_EQ(t.Error(QStringLiteral("rank(x)")), QStringLiteral("Too few parameters."));
    EXPECT_EQ(t.Error(QStringLiteral("percentile(x, x, x)")), QStringLiteral("Too many parameters."));
    EXPECT_EQ(t.Error(QStringLiteral("invpeak()")), QStringLiteral("Too few parameters."));
}
