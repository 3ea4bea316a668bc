// The matrix operations run from hand-built entries: layouts and operand
// order, results of real and mixed matrices, and the fills of missing
// operands.
#include "kernel/functions/math/XkMatrixOps.h"

#include "XkArithmeticOpsTestSupport.h"
#include "kernel/functions/math/XkValueMatrix.h"
#include "kernel/units/XkUnitDefinition.h"

using namespace XkOpsTest;

namespace {

const double c_MatrixEmpty = XkReal::NativeEmpty;
const double c_MatrixIndefinite = XkReal::NativeIndefinite;

class XkMatrixOpsTest : public ::testing::Test
{
protected:
    // Pushes the arrays (null values as null addresses).
    void PushAll(std::initializer_list<XkValue> arrays)
    {
        for (const XkValue& array : arrays)
            m.PushArray(array.IsNull() ? nullptr : array->AddressCompact());
    }
    // Runs the entry, checks its size and that its result storage was
    // pushed, and returns the result's elements.
    template <class S> std::vector<S> RunArray(const Entry& entry, const XkValue& result, int32_t size)
    {
        EXPECT_EQ(m.Run(entry), size);
        EXPECT_EQ(entry.code.Size(), size);
        const void* pushed = reinterpret_cast<const void*>(m.context.pointerStack.Pop());
        EXPECT_EQ(pushed, result->AddressCompact());
        EXPECT_TRUE(m.Balanced());
        const S* elements = Elements<S>(result);
        return std::vector<S>(elements, elements + result->CompactElementCount());
    }
    static std::vector<uint64_t> BitsOf(const std::vector<XkReal>& elements)
    {
        std::vector<uint64_t> bits;
        for (const XkReal& x : elements)
            bits.push_back(Bits(x));
        return bits;
    }
    static std::vector<uint64_t> All(size_t n, double x) { return std::vector<uint64_t>(n, Bits(x)); }

    Machine m;
};

TEST_F(XkMatrixOpsTest, ProductOfRealMatrices)
{
    const XkValue a = ArrayOf<XkReal>({ 1, 2, 3, 4, 5, 6 }); // 2 x 3
    const XkValue b = ArrayOf<XkReal>({ 7, 8, 9, 10, 11, 12 }); // 3 x 2
    const XkValue result = Array<XkReal>(4);
    PushAll({ a, b });
    const auto product = RunArray<XkReal>(Entry(&MMultOp<XkReal>).Result(result).Int(2).Int(3).Int(2), result, 36);
    EXPECT_EQ(BitsOf(product), BitsOf({ 58, 64, 139, 154 }));

    for (bool leftMissing : { true, false }) {
        PushAll({ leftMissing ? XkValue() : a, leftMissing ? b : XkValue() });
        EXPECT_EQ(BitsOf(RunArray<XkReal>(Entry(&MMultOp<XkReal>).Result(result).Int(2).Int(3).Int(2), result, 36)),
            All(4, c_MatrixEmpty));
    }

    // Two vectors: their dot product on the real stack; empty when one is
    // missing.
    const XkValue x = ArrayOf<XkReal>({ 1, 2, 3 });
    const XkValue y = ArrayOf<XkReal>({ 4, 5, 6 });
    PushAll({ x, y });
    EXPECT_EQ(m.Run(Entry(&ScalarMMultOp<XkReal>).Int(3)), 12);
    EXPECT_EQ(Bits(m.Pop<XkReal>()), Bits(32.0));
    PushAll({ x, XkValue() });
    m.Run(Entry(&ScalarMMultOp<XkReal>).Int(3));
    EXPECT_EQ(Bits(m.Pop<XkReal>()), Bits(c_MatrixEmpty));
    EXPECT_TRUE(m.Balanced());
}

TEST_F(XkMatrixOpsTest, InverseDeterminantAndDivisions)
{
    const XkValue a = ArrayOf<XkReal>({ 4, 7, 2, 6 });
    const XkValue result = Array<XkReal>(4);
    PushAll({ a });
    const auto inverse = RunArray<XkReal>(Entry(&MInverseOp<XkReal>).Result(result).Int(2), result, 28);
    const double expected[] = { 0.6, -0.7, -0.2, 0.4 };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(double(inverse[size_t(i)]), expected[i], 1e-15) << i;
    PushAll({ XkValue() });
    EXPECT_EQ(BitsOf(RunArray<XkReal>(Entry(&MInverseOp<XkReal>).Result(result).Int(2), result, 28)),
        All(4, c_MatrixIndefinite));

    const XkValue square = ArrayOf<XkReal>({ 1, 2, 3, 4 });
    PushAll({ square });
    EXPECT_EQ(m.Run(Entry(&MDeterminantOp<XkReal>).Int(2)), 12);
    EXPECT_NEAR(double(m.Pop<XkReal>()), -2.0, 1e-15);
    PushAll({ XkValue() });
    m.Run(Entry(&MDeterminantOp<XkReal>).Int(2));
    EXPECT_EQ(Bits(m.Pop<XkReal>()), Bits(c_MatrixEmpty));

    // The identity divides as one; a missing divisor (inverted) gives
    // indefinite, a missing dividend empty.
    const XkValue identity = ArrayOf<XkReal>({ 1, 0, 0, 1 });
    const XkValue b = ArrayOf<XkReal>({ 1, 2, 3, 4, 5, 6 }); // 2 x 3
    const XkValue wide = Array<XkReal>(6);
    const auto left = [&](const XkValue& x, const XkValue& y) {
        PushAll({ x, y });
        return BitsOf(RunArray<XkReal>(Entry(&MLDivOp<XkReal>).Result(wide).Int(2).Int(3), wide, 32));
    };
    EXPECT_EQ(left(identity, b), BitsOf({ 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(left(XkValue(), b), All(6, c_MatrixIndefinite));
    EXPECT_EQ(left(identity, XkValue()), All(6, c_MatrixEmpty));
    EXPECT_EQ(left(XkValue(), XkValue()), All(6, c_MatrixEmpty));
    const XkValue tall = ArrayOf<XkReal>({ 1, 2, 3, 4, 5, 6 }); // 3 x 2
    const XkValue tallResult = Array<XkReal>(6);
    const auto right = [&](const XkValue& x, const XkValue& y) {
        PushAll({ x, y });
        return BitsOf(RunArray<XkReal>(Entry(&MRDivOp<XkReal>).Result(tallResult).Int(3).Int(2), tallResult, 32));
    };
    EXPECT_EQ(right(tall, identity), BitsOf({ 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(right(tall, XkValue()), All(6, c_MatrixIndefinite));
    EXPECT_EQ(right(XkValue(), identity), All(6, c_MatrixEmpty));
    EXPECT_EQ(right(XkValue(), XkValue()), All(6, c_MatrixEmpty));
}

TEST_F(XkMatrixOpsTest, PowersAndMissingMatrices)
{
    const XkValue a = ArrayOf<XkReal>({ 1, 1, 0, 1 });
    const XkValue result = Array<XkReal>(4);
    const auto power = [&](const XkValue& x, int k) {
        PushAll({ x });
        m.context.integerStack.Push(k);
        return BitsOf(RunArray<XkReal>(Entry(&MPowOp<XkReal>).Result(result).Int(2), result, 28));
    };
    EXPECT_EQ(power(a, 3), BitsOf({ 1, 3, 0, 1 }));
    EXPECT_EQ(power(a, -2), BitsOf({ 1, -2, 0, 1 }));
    EXPECT_EQ(power(a, 0), BitsOf({ 1, 0, 0, 1 }));
    EXPECT_EQ(power(a, 2147483645), BitsOf({ 1, 2147483645, 0, 1 }));
    EXPECT_EQ(power(XkValue(), 3), All(4, c_MatrixEmpty));
    EXPECT_EQ(power(XkValue(), 0), All(4, c_MatrixEmpty));
    for (int k : { -1, int(XkElementCode::Indefinite), int(XkElementCode::PlusInfinity) })
        EXPECT_EQ(power(XkValue(), k), All(4, c_MatrixIndefinite)) << k;
}

TEST_F(XkMatrixOpsTest, TransposeOfEveryKind)
{
    const XkValue texts = ArrayOf<QString>({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
        QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f") });
    const XkValue result = Array<QString>(6);
    PushAll({ texts });
    const auto transposed = RunArray<QString>(Entry(&TransposeOp<QString>).Result(result).Int(2).Int(3), result, 32);
    EXPECT_EQ(QStringList(transposed.begin(), transposed.end()).join(QString()), QStringLiteral("adbecf"));

    const XkValue integers = Array<XkInteger>(6);
    PushAll({ XkValue() });
    for (const XkInteger& x : RunArray<XkInteger>(Entry(&TransposeOp<XkInteger>).Result(integers).Int(2).Int(3),
             integers, 32))
        EXPECT_EQ(int(x), int(XkElementCode::Empty));
}

TEST_F(XkMatrixOpsTest, MixedElementsCarryTheirUnits)
{
    XkUnitDefinition metreDefinition { XkUnit::c_MetreId };
    const XkUnit metre(metreDefinition, 1.0, 0.0, false);
    const XkConstPtr<XkType> metres(new XkRealType(
        metre, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    const auto length = [&](double x) { return metres->CreateValueFromReal(XkReal(x)); };
    const XkValue a = ArrayOf<XkValue>({ length(1), length(2), length(3), length(4) });

    PushAll({ a });
    m.Run(Entry(&MDeterminantOp<XkValue>).Int(2));
    const XkValue det = m.Pop<XkValue>();
    EXPECT_NEAR(double(det->CastToReal()), -2.0, 1e-12);
    EXPECT_TRUE(det->Type().Unit()->Compatible(*(metre ^ 2)));

    const XkValue result = Array<XkValue>(4);
    PushAll({ a, a });
    const auto product = RunArray<XkValue>(Entry(&MMultOp<XkValue>).Result(result).Int(2).Int(2).Int(2), result, 36);
    EXPECT_EQ(double(product[0]->CastToReal()), 7.0);
    EXPECT_TRUE(product[3]->Type().Unit()->Compatible(*(metre ^ 2)));

    PushAll({ a });
    const auto inverse = RunArray<XkValue>(Entry(&MInverseOp<XkValue>).Result(result).Int(2), result, 28);
    EXPECT_NEAR(double(inverse[0]->CastToReal()), -2.0, 1e-12);
    EXPECT_TRUE(inverse[0]->Type().Unit()->Compatible(*(metre ^ -1)));

    PushAll({ XkValue(), a });
    for (const XkValue& x :
        RunArray<XkValue>(Entry(&MMultOp<XkValue>).Result(result).Int(2).Int(2).Int(2), result, 36))
        EXPECT_EQ(x.Get(), XkEmptyMixedValue().Get());
    PushAll({ XkValue() });
    for (const XkValue& x : RunArray<XkValue>(Entry(&MInverseOp<XkValue>).Result(result).Int(2), result, 28))
        EXPECT_EQ(x.Get(), XkIndefiniteMixedValue().Get());
    PushAll({ XkValue() });
    m.Run(Entry(&MDeterminantOp<XkValue>).Int(2));
    EXPECT_TRUE(m.Pop<XkValue>().IsNull());
}

} // namespace
