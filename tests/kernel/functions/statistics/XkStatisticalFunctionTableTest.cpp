// The statistical functions of a model answer the parser from one table:
// function form, precedence 11, their argument counts and prefix forms,
// whether their compile step is built or still pending.
#include "kernel/functions/statistics/XkStatisticalFunctionTable.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/registry/XkFunctionRegistry.h"

#include <gtest/gtest.h>

TEST(XkStatisticalFunctionTable, EveryStatisticalFunctionAnswersItsRow)
{
    XkExpressionTestModel t;
    int rows = 0;
    for (const XkStatisticalFunctionArity* row = XkStatisticalFunctionAritiesBegin();
         row != XkStatisticalFunctionAritiesEnd(); ++row, ++rows) {
        SCOPED_TRACE(row->id);
        EXPECT_EQ(XkStatisticalFunctionArityOf(row->id), row);
        const XkBuiltInFunction* function = t.Operator(row->id);
        ASSERT_NE(function, nullptr);
        EXPECT_TRUE(function->IsFunction());
        EXPECT_EQ(function->IsPrefix(), row->prefix);
        EXPECT_EQ(function->Precedence(XkFunctionSignatures::FunctionPosition), 11);
        EXPECT_EQ(function->Precedence(XkFunctionSignatures::PrefixPosition), 11);
        EXPECT_EQ(function->MinParCount(), row->minArgs);
        EXPECT_EQ(function->MaxParCount(), row->maxArgs);
        EXPECT_NE(XkFunctionRegistry::CatalogueRowOf(row->id), nullptr);
    }
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(XkStatisticalFunctionArityOf(68), nullptr);
}

TEST(XkStatisticalFunctionTable, NamesAndCountsReachTheParser)
{
    // The names stay as they are spelled, misspellings included.
    const struct
    {
        int id;
        const char* name;
        const char* shortName;
    } names[] = {
        { 410, "invserse first", "invfirst" },
        { 413, "invserse last", "invlast" },
        { 411, "invserse end", "invend" },
        { 412, "invserse peak", "invpeak" },
        { 407, "minimum treating empty as zero", "minz" },
        { 102, "count empty", nullptr },
    };
    for (const auto& row : names) {
        SCOPED_TRACE(row.name);
        const XkFunctionRegistry::CatalogueRow* catalogue = XkFunctionRegistry::CatalogueRowOf(row.id);
        ASSERT_NE(catalogue, nullptr);
        EXPECT_STREQ(catalogue->texts[0], row.name);
        if (row.shortName) {
            EXPECT_STREQ(catalogue->texts[1], row.shortName);
        }
    }

    XkExpressionTestModel t;
    t.Real(QStringLiteral("x"), 1.0);
    EXPECT_EQ(t.Error(QStringLiteral("rank(x)")), QStringLiteral("Too few parameters."));
    EXPECT_EQ(t.Error(QStringLiteral("percentile(x, x, x)")), QStringLiteral("Too many parameters."));
    EXPECT_EQ(t.Error(QStringLiteral("invpeak()")), QStringLiteral("Too few parameters."));
}
