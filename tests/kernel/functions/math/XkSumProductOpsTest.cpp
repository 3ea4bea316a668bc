// The sum-of-products reductions run from hand-built entries: entry layout
// and operand order, empty and indefinite elements, null arrays and
// saturating integer sums.
#include "kernel/functions/math/XkSumProductOps.h"

#include "XkArithmeticOpsTestSupport.h"

#include <limits>

using namespace XkOpsTest;

namespace {

const double c_SumEmpty = XkReal::NativeEmpty;
const double c_SumIndefinite = XkReal::NativeIndefinite;
const double c_SumInf = std::numeric_limits<double>::infinity();

class XkSumProductOpsTest : public ::testing::Test
{
protected:
    // A sum product over the arrays (null entries push null addresses).
    template <class T> Entry SumProduct(const std::vector<XkValue>& arrays, int32_t n)
    {
        for (const XkValue& array : arrays)
            m.PushArray(array.IsNull() ? nullptr : array->AddressCompact());
        return std::move(Entry(&SumProductArrayOp<T>).Byte(uint8_t(arrays.size())).Int(n));
    }
    // The four reductions of x and y, in the order sumproduct, sumx2my2,
    // sumx2py2, sumxmy2.
    template <class T, class S> std::vector<S> Reductions(const XkValue& x, const XkValue& y, int32_t n)
    {
        std::vector<S> results;
        const Entry product = SumProduct<T>({ x, y }, n);
        EXPECT_EQ(product.code.Size(), 13);
        EXPECT_EQ(m.Run(product), 13);
        results.push_back(m.Pop<S>());
        for (const XkFunction::Operation operation : { &SumX2mY2Op<T>, &SumX2pY2Op<T>, &SumXmY2Op<T> }) {
            m.PushArray(x.IsNull() ? nullptr : x->AddressCompact());
            m.PushArray(y.IsNull() ? nullptr : y->AddressCompact());
            const Entry entry = std::move(Entry(operation).Int(n));
            EXPECT_EQ(m.Run(entry), 12);
            results.push_back(m.Pop<S>());
        }
        EXPECT_TRUE(m.Balanced());
        return results;
    }

    Machine m;
};

} // namespace

TEST_F(XkSumProductOpsTest, ReductionsOfWholeNumbers)
{
    const std::vector<double> expected { 32, -63, 91, 27 };
    const std::vector<XkReal> reals
        = Reductions<XkReal, XkReal>(ArrayOf<XkReal>({ 1, 2, 3 }), ArrayOf<XkReal>({ 4, 5, 6 }), 3);
    const std::vector<XkInteger> integers
        = Reductions<XkInteger, XkInteger>(ArrayOf<XkInteger>({ 1, 2, 3 }), ArrayOf<XkInteger>({ 4, 5, 6 }), 3);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(double(reals[i]), expected[i]) << i;
        EXPECT_EQ(int(integers[i]), int(expected[i])) << i;
    }
}

TEST_F(XkSumProductOpsTest, EmptyElementsAreAbsentAndIndefiniteWins)
{
    const std::vector<XkReal> sums
        = Reductions<XkReal, XkReal>(ArrayOf<XkReal>({ 1, c_SumEmpty, 3 }), ArrayOf<XkReal>({ 2, 2, c_SumEmpty }), 3);
    const std::vector<double> expected { 2, 2, 18, 14 };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Bits(sums[i]), Bits(expected[i])) << i;

    // An indefinite element beside an empty one: the product is skipped, the
    // three sums of squares are indefinite.
    const std::vector<XkReal> indefinite = Reductions<XkReal, XkReal>(
        ArrayOf<XkReal>({ 1, c_SumIndefinite }), ArrayOf<XkReal>({ 1, c_SumEmpty }), 2);
    EXPECT_EQ(Bits(indefinite[0]), Bits(1.0));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Bits(indefinite[i]), Bits(c_SumIndefinite)) << i;

    // +inf and -inf at one position: x² - y² is inf - inf.
    const std::vector<XkReal> infinite
        = Reductions<XkReal, XkReal>(ArrayOf<XkReal>({ c_SumInf }), ArrayOf<XkReal>({ -c_SumInf }), 1);
    EXPECT_EQ(Bits(infinite[1]), Bits(c_SumIndefinite));
    EXPECT_EQ(Bits(infinite[0]), Bits(-c_SumInf));
}

TEST_F(XkSumProductOpsTest, NullArraysGiveEmptyAndNoElementsGiveZero)
{
    const XkValue x = ArrayOf<XkReal>({ 1, 2 });
    for (const XkReal& sum : Reductions<XkReal, XkReal>(x, XkValue(), 2))
        EXPECT_EQ(Bits(sum), Bits(c_SumEmpty));
    for (const XkInteger& sum : Reductions<XkInteger, XkInteger>(XkValue(), ArrayOf<XkInteger>({ 1 }), 1))
        EXPECT_EQ(int(sum), XkElementCode::Empty);
    for (const XkReal& sum : Reductions<XkReal, XkReal>(x, x, 0))
        EXPECT_EQ(Bits(sum), Bits(0.0));
    const XkValue k = ArrayOf<XkInteger>({ 5 });
    for (const XkInteger& sum : Reductions<XkInteger, XkInteger>(k, k, 0))
        EXPECT_EQ(int(sum), 0);

    m.Run(SumProduct<XkValue>({ ArrayOf<XkValue>({}) }, 0));
    EXPECT_TRUE(m.Pop<XkValue>().IsNull());
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkSumProductOpsTest, ProductsOfManyArraysAndOfOne)
{
    // The element count sits unaligned at byte 9, after the array count.
    const std::vector<XkValue> arrays { ArrayOf<XkReal>({ 1, 2 }), ArrayOf<XkReal>({ 3, c_SumEmpty }),
        ArrayOf<XkReal>({ 5, 7 }) };
    const Entry entry = SumProduct<XkReal>(arrays, 2);
    int32_t n = 0;
    std::memcpy(&n, entry.code.Data() + 9, 4);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(static_cast<uint8_t>(entry.code.Data()[8]), 3);
    m.Run(entry);
    EXPECT_EQ(double(m.Pop<XkReal>()), 15.0);

    m.Run(SumProduct<XkReal>({ ArrayOf<XkReal>({ 1, c_SumEmpty, 4 }) }, 3));
    EXPECT_EQ(double(m.Pop<XkReal>()), 5.0);

    // Integer products and sums saturate instead of wrapping.
    m.Run(SumProduct<XkInteger>({ ArrayOf<XkInteger>({ 50000, 1 }), ArrayOf<XkInteger>({ 50000, 1 }) }, 2));
    EXPECT_EQ(int(m.Pop<XkInteger>()), XkElementCode::PlusInfinity);
    m.Run(SumProduct<XkInteger>({ ArrayOf<XkInteger>({ 2000000000, 2000000000 }) }, 2));
    EXPECT_EQ(int(m.Pop<XkInteger>()), XkElementCode::PlusInfinity);

    // Mixed elements: a null element makes its product null, which is skipped.
    m.Run(SumProduct<XkValue>({ ArrayOf<XkValue>({ Scalar<XkInteger>(2), XkValue(), Scalar<XkReal>(0.5) }),
                                  ArrayOf<XkValue>({ Scalar<XkInteger>(3), Scalar<XkInteger>(9), Scalar<XkReal>(4.0) }) },
        3));
    EXPECT_EQ(double(m.Pop<XkValue>()->CastToReal()), 8.0);
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkSumProductOpsTest, ElementCountIsTheSmallestStoredCount)
{
    const XkValue three = ArrayOf<XkReal>({ 1, 2, 3 });
    const XkValue two = ArrayOf<XkReal>({ 1, 2 });
    const XkValue none;
    EXPECT_EQ(SumProductElementCount({ &three, &two }), 2);
    EXPECT_EQ(SumProductElementCount({ &three }), 3);
    EXPECT_EQ(SumProductElementCount({ &three, &none }), 0);
    EXPECT_EQ(SumProductElementCount({}), 0);
}
