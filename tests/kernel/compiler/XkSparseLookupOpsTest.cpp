// Sparse selections scattered into dense arrays: the block walks, a missing
// source, entry sizes, shared texts and values, and the emitter's guards.
#include "kernel/compiler/XkSparseLookupOps.h"

#include "XkCompilerTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkArrayValue.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
using SparseLookupTestOwned = XkFunction::OpCodes::OwnedValueObject;

XkPtr<SparseLookupTestOwned> SparseLookupTestResult(const XkType& type, int n)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(n)));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    return XkPtr<SparseLookupTestOwned>(new SparseLookupTestOwned(type.CreateValue(dimensions)));
}

// One selection: entries as (source, target) pairs and the kept dimensions
// as (count, source stride, target stride) triples.
struct SparseLookupTestSelection
{
    std::vector<int32_t> sources;
    std::vector<int32_t> targets;
    std::vector<int32_t> counts;
    std::vector<int32_t> sourceStrides;
    std::vector<int32_t> targetStrides;

    void Append(
        XkFunction::OpCodes& code, int family, const void* first, int32_t offsets, SparseLookupTestOwned* result) const
    {
        XkAppendLookupSparseArrayOp(code, family, first, offsets, result, int32_t(sources.size()), sources.data(),
            targets.data(), int32_t(counts.size()), counts.data(), sourceStrides.data(), targetStrides.data());
    }
};

class XkSparseLookupOpsTest : public ::testing::Test
{
protected:
    XkModel model;
    XkFunction::RuntimeContext context { model };
};
} // namespace

TEST_F(XkSparseLookupOpsTest, BlocksLandWhereTheTablesSay)
{
    double source[12];
    for (int i = 0; i < 12; ++i)
        source[i] = i;
    const double untouched = 99;
    struct Row
    {
        const char* name;
        SparseLookupTestSelection selection;
        std::vector<int> pushed;
        std::vector<double> expected;
    };
    const Row rows[] = {
        { "blocks interleaved", { { 0, 6 }, { 0, 1 }, { 3 }, { 1 }, { 2 } }, {}, { 0, 6, 1, 7, 2, 8 } },
        { "offsets from the stack", { { 0, 6 }, { 0, 1 }, { 3 }, { 1 }, { 2 } }, { 1, 2 }, { 3, 9, 4, 10, 5, 11 } },
        { "two levels", { { 0 }, { 0 }, { 2, 2 }, { 6, 1 }, { 3, 1 } }, {}, { 0, 1, 99, 6, 7, 99 } },
        { "single elements", { { 5, 2 }, { 0, 4 }, {}, {}, {} }, {}, { 5, 99, 99, 99, 2, 99 } },
        { "no entries", { {}, {}, { 3 }, { 1 }, { 1 } }, { 4 }, { 99, 99, 99, 99, 99, 99 } },
        // A subscript that named no element empties every selected place.
        { "missing subscript", { { 0, 6 }, { 0, 3 }, { 2 }, { 1 }, { 1 } }, { 2, -1 }, { -1, -1, 99, -1, -1, 99 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const XkPtr<SparseLookupTestOwned> result = SparseLookupTestResult(*XkRealType::NativeBase(), 6);
        double* places = static_cast<double*>(result->Elements());
        std::fill(places, places + 6, untouched);
        XkFunction::OpCodes code;
        row.selection.Append(code, RealFamily, source, int32_t(row.pushed.size()), result.Get());
        const int32_t m = int32_t(row.selection.sources.size());
        const int32_t k = int32_t(row.selection.counts.size());
        EXPECT_EQ(code.Size(), 44 + 8 * m + 12 * k);
        for (int offset : row.pushed)
            context.integerStack.Push(offset);
        XkCompilerTestRun(context, code);
        EXPECT_TRUE(context.integerStack.IsEmpty());
        EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(places));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            if (row.expected[i] < 0)
                EXPECT_TRUE(XkReal::IsEmptyCoded(places[i]));
            else
                EXPECT_EQ(places[i], row.expected[i]);
        }
    }
}

TEST_F(XkSparseLookupOpsTest, TextsAndMixedValuesAreSharedAndClearedToTheSharedEmptyValue)
{
    const QString texts[] = { QStringLiteral("alpha"), QStringLiteral("beta") };
    const XkPtr<SparseLookupTestOwned> result = SparseLookupTestResult(*XkStringType::NativeBase(), 2);
    const SparseLookupTestSelection selection { { 1, 0 }, { 0, 1 }, {}, {}, {} };
    XkFunction::OpCodes code;
    selection.Append(code, StringFamily, texts, 1, result.Get());
    code.End();
    context.integerStack.Push(0);
    context.Execute(nullptr, nullptr, code);
    QString* places = static_cast<QString*>(result->Elements());
    EXPECT_EQ(places[0].constData(), texts[1].constData());
    EXPECT_EQ(places[1].constData(), texts[0].constData());
    context.integerStack.Push(-1);
    context.Execute(nullptr, nullptr, code);
    EXPECT_TRUE(places[0].isEmpty());
    EXPECT_EQ(places[0].constData(), places[1].constData());

    const XkValue values[]
        = { XkRealType::NativeBase()->CreateValue(XkReal(1)), XkRealType::NativeBase()->CreateValue(XkReal(2)) };
    const XkPtr<SparseLookupTestOwned> mixed = SparseLookupTestResult(*XkMixedType::NativeBase(), 2);
    XkFunction::OpCodes mixedCode;
    selection.Append(mixedCode, MixedFamily, values, 0, mixed.Get());
    mixedCode.End();
    context.Execute(nullptr, nullptr, mixedCode);
    XkValue* held = static_cast<XkValue*>(mixed->Elements());
    EXPECT_EQ(held[0].Get(), values[1].Get());
    EXPECT_EQ(held[1].Get(), values[0].Get());
}

TEST_F(XkSparseLookupOpsTest, TheEmitterRefusesTablesOutsideTheResultAndUnknownKinds)
{
    const double source[4] = {};
    const XkPtr<SparseLookupTestOwned> result = SparseLookupTestResult(*XkRealType::NativeBase(), 4);
    const SparseLookupTestSelection selections[] = {
        { { 0 }, { 2 }, { 3 }, { 1 }, { 1 } }, // 2 + 2 reaches place 4
        { { 0 }, { 3 }, { 2 }, { 1 }, { -4 } }, // steps below place 0
        { { 0 }, { 4 }, {}, {}, {} },
    };
    for (const SparseLookupTestSelection& selection : selections) {
        XkFunction::OpCodes code;
        EXPECT_THROW(selection.Append(code, RealFamily, source, 0, result.Get()), XkSystemException);
        EXPECT_TRUE(code.IsEmpty());
    }
    XkFunction::OpCodes code;
    const SparseLookupTestSelection fits { { 0 }, { 0 }, { 4 }, { 1 }, { 1 } };
    EXPECT_THROW(fits.Append(code, ErrorFamily, source, 0, result.Get()), XkSystemException);
    fits.Append(code, RealFamily, source, 0, result.Get());
    EXPECT_EQ(code.Size(), 44 + 8 + 12);
}
