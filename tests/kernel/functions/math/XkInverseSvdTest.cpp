// "minversesvd": the compile step's checks, dimensions and folded result,
// and the operation's thresholds, warnings and units per column or row.
#include "kernel/functions/math/XkInverseSvd.h"

#include "XkArithmeticOpsTestSupport.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/values/XkArrayValue.h"

#include <cfloat>

namespace {

class XkInverseSvdTest : public XkScalarFunctionsFixture
{
protected:
    XkInverseSvdTest() { context.definition = &t.Definition(); }

    static XkDimensions Dims(std::initializer_list<int> counts)
    {
        QVector<XkDimension> dimensions;
        for (int n : counts)
            dimensions.append(XkDimension(*XkIntegerType::Create(1, 1, n)));
        return XkDimensions(dimensions);
    }
    XkConstPtr<XkType> Unit(XkUnitDefinition& definition)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(definition, 1.0, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    template <class T> static XkValue Matrix(const XkType& type, std::initializer_list<int> counts, std::vector<T> x)
    {
        XkValue value = type.CreateValue(Dims(counts));
        std::copy(x.begin(), x.end(), static_cast<T*>(value->AddressCompact()));
        return value;
    }
    static std::vector<double> Reals(const XkValue& value)
    {
        const auto* x = static_cast<const XkReal*>(value->AddressCompact());
        return std::vector<double>(x, x + value->CompactElementCount());
    }
    // The operation on the matrix (null: missing) into the result.
    template <class T> const void* Run(const XkValue& matrix, const XkValue& result, double threshold)
    {
        context.pointerStack.Push(matrix.IsNull() ? 0 : reinterpret_cast<unsigned long long>(matrix->AddressCompact()));
        context.realStack.Push(threshold);
        XkOpsTest::Entry entry(&MInverseSvdOp<T>);
        entry.Result(result);
        context.code = entry.code.Data();
        EXPECT_EQ(MInverseSvdOp<T>(context), 24);
        return reinterpret_cast<const void*>(context.pointerStack.Pop());
    }
    QString Warning()
    {
        const XkNamedObjectErrorInfo* records = t.m.model.ErrorInfo().Find(&t.Definition().Owner());
        const XkDefinitionErrorInfo* record = records ? records->Find(&t.Definition()) : nullptr;
        return record ? record->Message() : QString();
    }
};

TEST_F(XkInverseSvdTest, ConstantMatrixFoldsWithSwappedDimensionsAndReciprocalUnit)
{
    const XkConstPtr<XkType> metres = Unit(m_Metre);
    const XkValue diagonal = Matrix<XkReal>(*metres, { 2, 3 }, { 2, 0, 0, 0, 4, 0 });
    XkFunction::Parameters arguments { XkFunction::Parameter(XkSourceLocation(), diagonal) };
    XkFunction::ExpressionDimensions dims;
    XkFunction::Parameter node = t.Operator(420)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
    const XkValue& result = node->ConstValue;
    ASSERT_EQ(result->DimensionCount(), 2);
    EXPECT_EQ(result->Dimension(0)->KeyCount(), 3);
    EXPECT_EQ(result->Dimension(1)->KeyCount(), 2);
    const std::vector<double> expected { 0.5, 0, 0, 0.25, 0, 0 };
    const std::vector<double> inverse = Reals(result);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(inverse[i], expected[i], 1e-15) << i;
    EXPECT_TRUE(result->Type().Unit()->Compatible(*(XkUnit(m_Metre, 1.0, 0.0, false) ^ -1)));
    EXPECT_TRUE(node->HasCodeBytes());
}

TEST_F(XkInverseSvdTest, Messages)
{
    t.Variable(QStringLiteral("v"), Matrix<XkReal>(*XkRealType::NativeBase(), { 3 }, { 1, 2, 3 }));
    t.Variable(QStringLiteral("m"), Matrix<XkReal>(*XkRealType::NativeBase(), { 2, 2 }, { 1, 0, 0, 1 }));
    t.Variable(QStringLiteral("words"),
        Matrix<QString>(*XkStringType::NativeBase(), { 1, 1 }, { QStringLiteral("a") }));
    EXPECT_EQ(t.Error(QStringLiteral("minversesvd(v)")), QStringLiteral("Too few dimensions."));
    EXPECT_TRUE(t.Error(QStringLiteral("minversesvd(words)")).startsWith(QStringLiteral("minversesvd does not support")));
    EXPECT_TRUE(t.Error(QStringLiteral("minversesvd(m, s)")).startsWith(QStringLiteral("minversesvd does not support")));
    EXPECT_EQ(t.Error(QStringLiteral("minversesvd(m, len)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(t.Error(QStringLiteral("minversesvd(m, 0.1)")), QString());
}

TEST_F(XkInverseSvdTest, ThresholdsAndMissingMatrices)
{
    const XkValue singular = Matrix<XkReal>(*XkRealType::NativeBase(), { 2, 2 }, { 1, 2, 2, 4 });
    XkValue result = XkRealType::NativeBase()->CreateValue(Dims({ 2, 2 }));
    EXPECT_EQ(Run<XkReal>(singular, result, XkReal::NativeEmpty), result->AddressCompact());
    const std::vector<double> expected { 0.04, 0.08, 0.08, 0.16 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Reals(result)[i], expected[i], 1e-15) << i;
    EXPECT_TRUE(Warning().isEmpty());

    // Above every singular value: zeros.
    Run<XkReal>(singular, result, 100.0);
    EXPECT_EQ(Reals(result), std::vector<double>(4, 0.0));

    // An infinite threshold is reported and the default taken.
    Run<XkReal>(singular, result, HUGE_VAL);
    EXPECT_TRUE(Warning().startsWith(QStringLiteral("Invalid threshold "))) << Warning().toStdString();
    EXPECT_NEAR(Reals(result)[3], 0.16, 1e-15);

    EXPECT_EQ(Run<XkReal>(XkValue(), result, XkReal::NativeEmpty), nullptr);
}

TEST_F(XkInverseSvdTest, MixedMatricesHaveUnitsPerColumnOrRow)
{
    XkUnitDefinition second { XkUnit::c_SecondId };
    const XkConstPtr<XkType> metres = Unit(m_Metre);
    const XkConstPtr<XkType> seconds = Unit(second);
    const XkUnit perMetre = XkUnit(m_Metre, 1.0, 0.0, false) ^ -1;
    const XkUnit perSecond = XkUnit(second, 1.0, 0.0, false) ^ -1;
    const auto m = [&](double x) { return metres->CreateValueFromReal(XkReal(x)); };
    const auto s = [&](double x) { return seconds->CreateValueFromReal(XkReal(x)); };
    const XkType& mixed = *XkMixedType::NativeBase();
    XkValue result = mixed.CreateValue(Dims({ 2, 2 }));
    const auto* out = static_cast<const XkValue*>(result->AddressCompact());

    // Columns in metres and seconds: result rows in 1/m and 1/s.
    Run<XkValue>(Matrix<XkValue>(mixed, { 2, 2 }, { m(2), s(0), m(0), s(4) }), result, XkReal::NativeEmpty);
    EXPECT_NEAR(double(out[0]->CastToReal()), 0.5, 1e-15);
    EXPECT_NEAR(double(out[3]->CastToReal()), 0.25, 1e-15);
    EXPECT_TRUE(out[1]->Type().Unit()->Compatible(*perMetre));
    EXPECT_TRUE(out[2]->Type().Unit()->Compatible(*perSecond));

    // Rows in metres and seconds: result columns in 1/m and 1/s.
    Run<XkValue>(Matrix<XkValue>(mixed, { 2, 2 }, { m(2), m(1), s(1), s(4) }), result, XkReal::NativeEmpty);
    EXPECT_TRUE(out[0]->Type().Unit()->Compatible(*perMetre));
    EXPECT_TRUE(out[2]->Type().Unit()->Compatible(*perMetre));
    EXPECT_TRUE(out[1]->Type().Unit()->Compatible(*perSecond));
    EXPECT_TRUE(Warning().isEmpty());

    // A text element fits no unit: a warning and indefinite elements.
    const XkValue text = XkStringType::NativeBase()->CreateValue(QStringLiteral("x"));
    Run<XkValue>(Matrix<XkValue>(mixed, { 2, 2 }, { m(2), text, m(0), s(4) }), result, XkReal::NativeEmpty);
    EXPECT_EQ(Warning(), QStringLiteral("Type or unit error."));
    EXPECT_TRUE(out[0]->IsIndefinite());
}

} // namespace
