// "sum product", the two-array sums and "series sum" compiled from text:
// kinds and units, folded and computed alike, and the messages.
#include "kernel/functions/math/XkSumArrayFunctions.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"

namespace {

class XkSumArrayFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkSumArrayFunctionsTest()
        : m_List(XkIntegerType::Create(1, 1, 3))
        , m_Other(XkIntegerType::Create(5, 1, 3))
    { }

    XkConstPtr<XkType> Unit(XkUnitDefinition& definition, double scale)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(definition, scale, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }
    template <class T> XkValue Array(const XkType& type, const XkType& over, std::vector<T> x)
    {
        XkValue value = type.CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(over) }));
        std::copy(x.begin(), x.end(), static_cast<T*>(value->AddressCompact()));
        return value;
    }
    // The call over the constant arrays folded, and over variables holding
    // them computed: the same bits, returned.
    uint64_t Both(int id, const char* function, const std::vector<XkValue>& arrays)
    {
        XkFunction::Parameters arguments;
        QStringList names;
        for (const XkValue& array : arrays) {
            arguments.append(XkFunction::Parameter(XkSourceLocation(), array));
            names.append(QStringLiteral("w%1").arg(m_Count++));
            t.Variable(names.back(), array);
        }
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameter folded = t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
        const uint64_t bits = Bits(folded, true);
        const QString name = QString::fromUtf8(function);
        EXPECT_EQ(Bits(Compile(QStringLiteral("%1(%2)").arg(name, names.join(QStringLiteral(", ")))), false), bits)
            << name.toStdString();
        return bits;
    }

    XkConstPtr<XkType> m_List;
    XkConstPtr<XkType> m_Other;
};

TEST_F(XkSumArrayFunctionsTest, SumsOfProductsAndPairs)
{
    const XkType& reals = *XkRealType::NativeBase();
    const XkType& integers = *XkIntegerType::NativeBase();
    const XkValue x = Array<XkReal>(reals, *m_List, { 1, 2, 3 });
    const XkValue y = Array<XkReal>(reals, *m_List, { 4, 5, 6 });
    const XkValue i = Array<XkInteger>(integers, *m_List, { 1, 2, 3 });
    const XkValue j = Array<XkInteger>(integers, *m_List, { 4, 5, 6 });
    EXPECT_EQ(Both(70, "sumprod", { x, y }), B(32));
    EXPECT_EQ(int(Both(70, "sumprod", { i, j })), 32);
    EXPECT_EQ(Both(70, "sumprod", { i, y }), B(32));
    EXPECT_EQ(Both(70, "sumprod", { x, y, x }), B(1 * 4 * 1 + 2 * 5 * 2 + 3 * 6 * 3));
    EXPECT_EQ(Both(71, "sumx2my2", { x, y }), B(-63));
    EXPECT_EQ(Both(72, "sumx2py2", { x, y }), B(91));
    EXPECT_EQ(Both(73, "sumxmy2", { x, y }), B(27));
    EXPECT_EQ(int(Both(71, "sumx2my2", { i, j })), -63);
    EXPECT_EQ(int(Both(73, "sumxmy2", { i, j })), 27);
    EXPECT_EQ(Both(73, "sumxmy2", { i, y }), B(27));

    // An empty element is absent.
    const XkReal e = XkReal::NativeEmpty;
    const XkValue xe = Array<XkReal>(reals, *m_List, { 1, e, 3 });
    const XkValue ye = Array<XkReal>(reals, *m_List, { 2, 2, e });
    EXPECT_EQ(Both(70, "sumprod", { xe, ye }), B(2));
    EXPECT_EQ(Both(71, "sumx2my2", { xe, ye }), B(2));
    EXPECT_EQ(Both(72, "sumx2py2", { xe, ye }), B(18));
    EXPECT_EQ(Both(73, "sumxmy2", { xe, ye }), B(14));
    const XkValue empties = Array<XkReal>(reals, *m_List, { e, e, e });
    EXPECT_EQ(Both(70, "sumprod", { empties, y }), B(0));
}

TEST_F(XkSumArrayFunctionsTest, UnitsMultiplyAndConvert)
{
    XkUnitDefinition second { XkUnit::c_SecondId };
    const XkValue metres = Array<XkReal>(*Unit(m_Metre, 1.0), *m_List, { 1, 2, 3 });
    const XkValue seconds = Array<XkReal>(*Unit(second, 1.0), *m_List, { 1, 1, 1 });
    t.Variable(QStringLiteral("lengths"), metres);
    t.Variable(QStringLiteral("times"), seconds);
    XkFunction::Parameter product = Compile(QStringLiteral("sumprod(lengths, times)"));
    const XkUnit metreSecond = XkUnit(m_Metre, 1.0, 0.0, false) * XkUnit(second, 1.0, 0.0, false);
    EXPECT_TRUE(product->TypeEx()->Unit()->Compatible(*metreSecond));
    EXPECT_EQ(Bits(product, false), B(6));

    // y in x's unit: 1 km and 1000 m cancel, computed or folded.
    const XkValue km = Array<XkReal>(*Unit(m_Metre, 1000.0), *m_List, { 1, 1, 1 });
    const XkValue thousand = Array<XkReal>(*Unit(m_Metre, 1.0), *m_List, { 1000, 1000, 1000 });
    EXPECT_EQ(Both(73, "sumxmy2", { km, thousand }), B(0));
    EXPECT_EQ(Both(73, "sumxmy2", { thousand, km }), B(0));
    EXPECT_EQ(Both(71, "sumx2my2", { thousand, km }), B(0));

}

TEST_F(XkSumArrayFunctionsTest, SeriesSum)
{
    EXPECT_EQ(R("series_sum(%1, 1, 2, 1, 1, 1)", "2"), B(42));
    EXPECT_EQ(R("series_sum(2, 1, 2, 1, %1, 1)", "1"), B(42));
    t.Real(QStringLiteral("none"), XkReal::NativeEmpty);
    EXPECT_EQ(Bits(Compile(QStringLiteral("series_sum(2, 1, 2, 1, none, 1)")), false), B(34));
    EXPECT_EQ(Bits(Compile(QStringLiteral("series_sum(2, 1, 2, none, none)")), false), B(0));
}

TEST_F(XkSumArrayFunctionsTest, Messages)
{
    t.Variable(QStringLiteral("a"), Array<XkReal>(*XkRealType::NativeBase(), *m_List, { 1, 2, 3 }));
    t.Variable(QStringLiteral("b"), Array<XkReal>(*XkRealType::NativeBase(), *m_Other, { 1, 2, 3 }));
    t.Variable(QStringLiteral("mixed"), Array<XkValue>(*XkMixedType::NativeBase(), *m_List,
                                            { XkStringType::NativeBase()->CreateValue(QStringLiteral("x")), XkValue(), XkValue() }));
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "sumprod(a, b)", "Dimension mismatch." },
        { "sumxmy2(a, b)", "Dimension mismatch." },
        { "sumxmy2(a, mixed)", "Real or integer array expected." },
        { "sumprod(a, 2)", "Array expected." },
        { "series_sum(1, 2, 3)", "Too few parameters." },
        { "series_sum(len, 1, 1, 1)", "Type or unit mismatch." },
        { "series_sum(1, 1.5, 1, 1)", "Integer expected." },
        { "series_sum(1, 1, 1, s)", "Real or integer expected." },
        { "series_sum(1, 1, 1, date)", "Normal unit expected." },
        { "series_sum(1, 1, 1, len, len)", "" },
        { "series_sum(1, 1, 1, len, 2.0)", "Type or unit mismatch." },
        { "series_sum(1, 1, 1, len, date)", "Type or unit mismatch." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

} // namespace
