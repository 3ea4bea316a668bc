// The aggregation executors, found in the family table by family and
// element kind and run over selections of stored elements.
#include "kernel/functions/statistics/XkMappingFun.h"

#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkArrayValue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using MappingFunFamily = XkKeyEx::MappingFunFamily;
using F = MappingFunFamily;

// A selection of stored elements; the source value plays no part.
template <class T> class ExecutorTestSelection final : public XkSubarrayIterator
{
public:
    explicit ExecutorTestSelection(std::vector<T> elements)
        : m_Elements(std::move(elements))
    { }
    int MaxCount() const override { return int(m_Elements.size()); }
    void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue&) const override
    {
        for (const T& element : m_Elements)
            fun(&element);
    }

private:
    std::vector<T> m_Elements;
};

// Runs the executor of the family for the kind column over the elements
// and gives the stored result.
template <class R, class T> R Aggregate(XkMappingFunId family, unsigned kind, std::vector<T> elements)
{
    ExecutorTestSelection<T> selection(std::move(elements));
    std::vector<R> result(2);
    const XkValue::RValue& anySource = *XkRealType::Zero();
    MappingFunFamily::c_Fun[family * F::c_KindCount + kind]->Execute(selection, anySource, result.data(), 1);
    return result[1];
}

double ExecReals(XkMappingFunId family, std::vector<XkReal> elements)
{
    return double(Aggregate<XkReal>(family, RealFamily, std::move(elements)));
}
double ExecIntegers(XkMappingFunId family, std::vector<XkInteger> elements)
{
    return double(Aggregate<XkReal>(family, IntegerFamily, std::move(elements)));
}
int ExecCodes(XkMappingFunId family, unsigned kind, std::vector<int> codes)
{
    std::vector<XkInteger> elements(codes.begin(), codes.end());
    return int(Aggregate<XkInteger>(family, kind, std::move(elements)));
}
QString ExecTexts(XkMappingFunId family, std::vector<QString> elements)
{
    return Aggregate<QString>(family, StringFamily, std::move(elements));
}

constexpr int c_ExecE = XkElementCode::Empty;
constexpr int c_ExecInd = XkElementCode::Indefinite;
const double c_ExecRE = XkReal::NativeEmpty;
const double c_ExecRInd = XkReal::NativeIndefinite;
const double c_ExecInf = XkReal::NativePlusInfinity;

bool ExecSame(double a, double b)
{
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::BitsOf(a) == XkReal::BitsOf(b);
    return a == b || std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
}

TEST(XkMappingFun, EveryCellOfTheTableHoldsAnExecutor)
{
    for (const auto* executor : MappingFunFamily::c_Fun)
        EXPECT_NE(executor, nullptr);
}

TEST(XkMappingFun, ExtremesOfCodesAndReals)
{
    EXPECT_EQ(ExecCodes(F::MinId, IntegerFamily, { 5, c_ExecE, 3 }), c_ExecE); // empty reads as 0
    EXPECT_EQ(ExecCodes(F::MaxId, IntegerFamily, { 5, c_ExecE, 3 }), 5);
    EXPECT_EQ(ExecCodes(F::MinId, EnumerationFamily, { 2, c_ExecE, 5 }), c_ExecInd);
    EXPECT_EQ(ExecCodes(F::MaxId, EnumerationFamily, { 2, c_ExecE, 5 }), c_ExecInd);
    EXPECT_EQ(ExecCodes(F::MinId, IntegerFamily, {}), XkElementCode::PlusInfinity);
    EXPECT_EQ(ExecCodes(F::MaxId, EnumerationFamily, {}), XkElementCode::MinusInfinity);
    EXPECT_TRUE(ExecSame(ExecReals(F::MinId, {}), c_ExecInf));
    EXPECT_TRUE(ExecSame(ExecReals(F::MaxId, {}), -c_ExecInf));
    // +inf against the starting +inf is indefinite, and stays so.
    EXPECT_TRUE(ExecSame(ExecReals(F::MinId, { c_ExecInf, 3.0 }), c_ExecRInd));
    EXPECT_TRUE(ExecSame(ExecReals(F::MinId, { 3.0, c_ExecInf }), 3.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::MaxId, { 1.0, c_ExecRInd, 7.0 }), c_ExecRInd));
    // The point column uses the real executors.
    EXPECT_EQ(double(Aggregate<XkReal>(F::MaxId, F::c_PointKind, std::vector<XkReal> { 1.0, 4.0 })), 4.0);
}

TEST(XkMappingFun, ExtremesOfTexts)
{
    const QString b = QStringLiteral("b");
    const QString a = QStringLiteral("a");
    EXPECT_EQ(ExecTexts(F::MinId, { b, QString(), a }), a);
    EXPECT_EQ(ExecTexts(F::MinId, { QString(), b, a }), a);
    EXPECT_EQ(ExecTexts(F::MaxId, { a, QString(), b }), b);
    EXPECT_TRUE(ExecTexts(F::MaxId, { QString(), QString() }).isEmpty());
}

TEST(XkMappingFun, CountLeavesOutEmptyElements)
{
    EXPECT_EQ(Aggregate<XkInteger>(F::CountId, RealFamily,
                  std::vector<XkReal> { 1.0, c_ExecRE, XkReal::NativeDefault, c_ExecRInd, XkReal::NativeEmpty }),
        XkInteger(2));
    EXPECT_EQ(Aggregate<XkInteger>(F::CountId, StringFamily,
                  std::vector<QString> { QStringLiteral("x"), QString(), QString(QLatin1String("")) }),
        XkInteger(1));
    EXPECT_EQ(ExecCodes(F::CountId, IntegerFamily, {}), 0);
    EXPECT_EQ(ExecCodes(F::CountId, ErrorFamily, { c_ExecE, 3, c_ExecInd }), 2);
}

TEST(XkMappingFun, SumsAndSingleValues)
{
    EXPECT_EQ(ExecCodes(F::SumId, EnumerationFamily, { 4, c_ExecE, 4 }), c_ExecInd);
    EXPECT_EQ(ExecCodes(F::SumId, EnumerationFamily, { 4, c_ExecE, c_ExecE }), 4);
    EXPECT_EQ(ExecCodes(F::SumId, EnumerationFamily, {}), c_ExecE);
    EXPECT_EQ(ExecCodes(F::SumId, IntegerFamily, { 4, c_ExecE, 5 }), 9);
    EXPECT_TRUE(ExecSame(ExecReals(F::SumId, { 1.0, c_ExecRE, 2.5 }), 3.5));
    EXPECT_TRUE(ExecSame(ExecReals(F::SumId, { c_ExecInf, -c_ExecInf }), c_ExecRInd));
    EXPECT_TRUE(ExecSame(ExecReals(F::SumId, {}), c_ExecRE));
    // Points in time are not added: one of them is the sum.
    EXPECT_EQ(double(Aggregate<XkReal>(F::SumId, F::c_PointKind, std::vector<XkReal> { 7.0, c_ExecRE })), 7.0);
    // Average of logicals: equal values give that value.
    EXPECT_EQ(ExecCodes(F::AverageId, LogicalFamily, { 1, 1, c_ExecE }), 1);
    EXPECT_EQ(ExecCodes(F::AverageId, LogicalFamily, { 1, 0 }), c_ExecInd);
    EXPECT_EQ(ExecTexts(F::AverageId, { QString(), QStringLiteral("x"), QStringLiteral("x") }), QStringLiteral("x"));
}

TEST(XkMappingFun, Averages)
{
    EXPECT_TRUE(ExecSame(ExecReals(F::AverageId, { 1.0, 2.0, c_ExecRE }), 1.5));
    EXPECT_TRUE(ExecSame(ExecReals(F::AverageId, { 1.0, c_ExecRInd }), c_ExecRInd));
    EXPECT_TRUE(ExecSame(ExecReals(F::AverageId, {}), c_ExecRE));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::AverageId, { 1, 2, XkInteger::Empty }), 1.5));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::AverageId, {}), c_ExecRE));
    EXPECT_EQ(ExecCodes(F::AverageId, EnumerationFamily, {}), c_ExecInd);
    EXPECT_EQ(ExecCodes(F::AverageId, EnumerationFamily, { 1, 2, c_ExecE }), 2);
}

TEST(XkMappingFun, MediansAndPercentiles)
{
    EXPECT_TRUE(ExecSame(ExecIntegers(F::MedianId, { 1, 2, 3, 4 }), 2.5));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::MedianId, { 1, 3, 7 }), 3.0));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::MedianId, { 5, XkInteger::Indefinite, 1 }), c_ExecRInd));
    EXPECT_TRUE(ExecSame(ExecReals(F::MedianId, { 1.0, c_ExecRInd, 3.0 }), c_ExecRInd));
    EXPECT_TRUE(ExecSame(ExecReals(F::MedianId, { 3.0, c_ExecRE, 1.0 }), 2.0));
    EXPECT_EQ(ExecTexts(F::MedianId, { QStringLiteral("Dora"), QStringLiteral("Anna"), QStringLiteral("Carl"),
                  QStringLiteral("Bert") }),
        QStringLiteral("Carl"));
    EXPECT_EQ(ExecCodes(F::MedianId, EnumerationFamily, { 3, 1, 2 }), 2);
    EXPECT_EQ(ExecCodes(F::MedianId, EnumerationFamily, { 3 }), 3);

    EXPECT_TRUE(ExecSame(ExecReals(F::P10Id, { 1.0, 2.0, 3.0, 4.0, 5.0 }), 1.4));
    EXPECT_TRUE(ExecSame(ExecReals(F::P50Id, { 1.0, 2.0, 3.0, 4.0 }), 2.5));
    EXPECT_TRUE(ExecSame(ExecReals(F::P98Id, { 6.0 }), 6.0));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::P98Id, { 6 }), 6.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::P98Id, {}), c_ExecRE));
    const std::vector<QString> letters { QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("C"),
        QStringLiteral("B"), QStringLiteral("D") };
    EXPECT_EQ(ExecTexts(F::P90Id, letters), QStringLiteral("E"));
    EXPECT_EQ(ExecTexts(F::P20Id, letters), QStringLiteral("B"));
    // Nothing collected: the indefinite text, not the empty one.
    const QString none = ExecTexts(F::MedianId, {});
    EXPECT_TRUE(none.isEmpty() && !none.isNull());
    EXPECT_EQ(ExecCodes(F::P02Id, EnumerationFamily, {}), c_ExecInd);
}

TEST(XkMappingFun, Dispersions)
{
    EXPECT_TRUE(ExecSame(ExecReals(F::StDevId, { 4.0 }), c_ExecInf));
    EXPECT_TRUE(ExecSame(ExecReals(F::StDevPId, { 4.0 }), c_ExecInf));
    EXPECT_TRUE(ExecSame(ExecReals(F::VarId, { 2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0 }), 32.0 / 7.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::VarPId, { 2.0, 4.0, c_ExecRE, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0 }), 4.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::AveDevId, { 1.0, 2.0, 3.0, 6.0 }), 1.5));
    EXPECT_TRUE(ExecSame(ExecReals(F::DevSqId, { 1.0, 2.0, 3.0, 6.0 }), 14.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::KurtId, { 1.0, 2.0, 3.0, 4.0 }), -1.2));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::SkewId, { 1, 2, 3, 10 }), 1.7636326148038));
    EXPECT_TRUE(ExecSame(ExecIntegers(F::HarmMeanId, { 1, 2, 4 }), 12.0 / 7.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::GeoMeanId, { 2.0, c_ExecRE, 8.0 }), 4.0));
    EXPECT_TRUE(ExecSame(ExecReals(F::HarmMeanId, { c_ExecRE }), c_ExecRE));
    EXPECT_TRUE(ExecSame(ExecReals(F::GeoMeanId, {}), c_ExecRE));
    EXPECT_TRUE(ExecSame(ExecReals(F::AveDevId, { 1.0, c_ExecRInd }), c_ExecRInd));
    EXPECT_TRUE(ExecSame(
        double(Aggregate<XkReal>(F::VarId, EnumerationFamily, std::vector<XkEnumeration> { 1, 3 })), 2.0));
    // ExecTexts, logicals and errors have no dispersion.
    EXPECT_TRUE(ExecTexts(F::VarId, { QStringLiteral("a") }).isEmpty());
    EXPECT_EQ(ExecCodes(F::KurtId, LogicalFamily, { 1 }), c_ExecInd);
}

class XkMappingFunMixedTest : public ::testing::Test
{
protected:
    XkValue In(XkUnitDefinition& definition, double x)
    {
        const XkConstPtr<XkType> type(new XkRealType(XkUnit(definition, 1.0, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
        return type->CreateValueFromReal(x);
    }
    XkValue Mixed(XkMappingFunId family, std::vector<XkValue> values)
    {
        return Aggregate<XkValue>(family, MixedFamily, std::move(values));
    }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkUnitDefinition m_Gram { XkUnit::c_GramId };
};

TEST_F(XkMappingFunMixedTest, MedianOfNumbersOfOneUnit)
{
    const XkValue median = Mixed(F::MedianId, { In(m_Metre, 3.0), In(m_Metre, 2.0) });
    ASSERT_FALSE(median.IsNull());
    EXPECT_EQ(double(median->Real()), 2.5);
    EXPECT_TRUE(median->Type().Compatible(In(m_Metre, 1.0)->Type()));

    const XkValue mixedKinds = Mixed(F::MedianId,
        { XkIntegerType::NativeBase()->CreateValue(XkInteger(2)), XkRealType::NativeBase()->CreateValue(XkReal(3.5)) });
    ASSERT_FALSE(mixedKinds.IsNull());
    EXPECT_EQ(double(mixedKinds->Real()), 2.75);
}

TEST_F(XkMappingFunMixedTest, ConflictsGiveErrorValues)
{
    const XkValue units = Mixed(F::MedianId, { In(m_Metre, 2.0), In(m_Gram, 3.0) });
    ASSERT_FALSE(units.IsNull());
    EXPECT_EQ(units->Error(), XkError::UnitError);
    const XkValue kinds
        = Mixed(F::P50Id, { In(m_Metre, 2.0), XkStringType::NativeBase()->CreateValue(QStringLiteral("x")) });
    ASSERT_FALSE(kinds.IsNull());
    EXPECT_EQ(kinds->Error(), XkError::TypeError);
    EXPECT_TRUE(Mixed(F::MedianId, {}).IsNull());
}

TEST_F(XkMappingFunMixedTest, OnePassExecutors)
{
    const XkValue sum = Mixed(F::SumId, { In(m_Metre, 2.0), XkValue(), In(m_Metre, 3.0) });
    EXPECT_EQ(double(sum->Real()), 5.0);
    const XkValue average = Mixed(F::AverageId, { In(m_Metre, 2.0), In(m_Metre, 3.0) });
    EXPECT_EQ(double(average->Real()), 2.5);
    EXPECT_TRUE(Mixed(F::AverageId, {}).IsNull());
    const XkValue max = Mixed(F::MaxId, { In(m_Metre, 2.0), In(m_Metre, 3.0) });
    EXPECT_EQ(double(max->Real()), 3.0);
    EXPECT_EQ(int(Aggregate<XkInteger>(F::CountId, MixedFamily, std::vector<XkValue> { In(m_Metre, 2.0), XkValue() })),
        1);
}

TEST(XkMappingFun, WholeValueIteratorVisitsEveryStoredElement)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(4)));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    XkValue source(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
    auto* storage = static_cast<XkReal*>(source->AddressCompact());
    const double values[] = { 2.0, XkReal::NativeEmpty, 4.0, 6.0 };
    for (int i = 0; i < 4; ++i)
        storage[i] = values[i];
    XkWholeValueIterator all(*source);
    EXPECT_EQ(all.MaxCount(), 4);
    XkReal result[1];
    MappingFunFamily::c_Fun[F::AverageId * F::c_KindCount + RealFamily]->Execute(all, *source, result, 0);
    EXPECT_EQ(double(result[0]), 4.0);
    MappingFunFamily::c_Fun[F::MedianId * F::c_KindCount + RealFamily]->Execute(all, *source, result, 0);
    EXPECT_EQ(double(result[0]), 4.0);
}

} // namespace
