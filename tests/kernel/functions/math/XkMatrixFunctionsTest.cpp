// The matrix functions and operators compiled from text: result shapes,
// types and units, folded and computed results alike, and the messages.
#include "kernel/functions/math/XkMatrixFunctions.h"
#include "kernel/functions/math/XkMatrixOps.h"
#include "kernel/functions/math/XkScalarFunctionsTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"

#include <cstring>

namespace {

class XkMatrixFunctionsTest : public XkScalarFunctionsFixture
{
protected:
    XkMatrixFunctionsTest()
        : m_P(XkIntegerType::Create(1, 1, 2))
        , m_Q(XkIntegerType::Create(11, 1, 2))
        , m_K(XkIntegerType::Create(21, 1, 3))
        , m_Metres(new XkRealType(XkUnit(m_Metre, 1.0, 0.0, false), XkReal::MinusInfinity, XkUnit::ContinuousUnit(),
              XkInteger::PlusInfinity, Fixpoints))
    { }

    // An array of the element type over the dimension types.
    static XkValue Array(const XkType& type, std::initializer_list<const XkType*> over, std::vector<double> x)
    {
        QVector<XkDimension> dimensions;
        for (const XkType* d : over)
            dimensions.append(XkDimension(*d));
        XkValue value = type.CreateValue(XkDimensions(dimensions));
        std::copy(x.begin(), x.end(), static_cast<XkReal*>(value->AddressCompact()));
        return value;
    }
    // The elements of a result: the constant's, or those the code computes.
    std::vector<double> Elements(XkFunction::Parameter node)
    {
        const XkValue& value = node->Value();
        const int n = value->DimensionCount() == 0 ? 1 : value->CompactElementCount();
        std::vector<double> x(size_t(n), -1.0);
        if (node->IsConstant()) {
            const auto* stored = static_cast<const XkReal*>(value->AddressCompact());
            std::copy(stored, stored + n, x.begin());
            return x;
        }
        node->AddReturn();
        context.Execute(nullptr, x.data(), node->Code());
        return x;
    }
    // The function of the id over the constant arrays, folded; and the text
    // over variables holding them, computed: both must give the same
    // elements, which are returned.
    std::vector<double> Both(int id, const std::vector<XkValue>& constants, const char* text)
    {
        XkFunction::Parameters arguments;
        for (const XkValue& value : constants)
            arguments.append(XkFunction::Parameter(XkSourceLocation(), value));
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameter folded = t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
        EXPECT_TRUE(folded->IsConstant()) << text;
        const std::vector<double> constant = Elements(folded);
        XkFunction::Parameter node = Compile(QString::fromUtf8(text));
        EXPECT_FALSE(node->IsConstant()) << text;
        const std::vector<double> run = Elements(node);
        EXPECT_EQ(run.size(), constant.size()) << text;
        for (size_t i = 0; i < run.size() && i < constant.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(run[i]), std::bit_cast<uint64_t>(constant[i])) << text << " " << i;
        return run;
    }
    // The compile error of the function of the id over constant arguments.
    QString FoldError(int id, XkFunction::Parameters arguments)
    {
        try {
            XkFunction::ExpressionDimensions dims;
            t.Operator(id)->Compile(dims, t.Definition(), XkSourceLocation(), arguments, 0);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    static XkFunction::Operation LastOperation(XkFunction::Parameter node, int entry)
    {
        const XkFunction::OpCodes& code = node->Code();
        XkFunction::Operation op = nullptr;
        std::memcpy(&op, code.Data() + code.Size() - entry, sizeof op);
        return op;
    }
    XkUnit Metre() { return XkUnit(m_Metre, 1.0, 0.0, false); }

    XkConstPtr<XkType> m_P;
    XkConstPtr<XkType> m_Q;
    XkConstPtr<XkType> m_K;
    XkConstPtr<XkType> m_Metres;
};

TEST_F(XkMatrixFunctionsTest, DeterminantAndInverseCarryTheirUnits)
{
    const XkConstPtr<XkType> one = XkIntegerType::Create(1, 1, 1);
    t.Variable(QStringLiteral("five"), Array(*m_Metres, { one.Get(), one.Get() }, { 5 }));
    XkFunction::Parameter det = Compile(QStringLiteral("mdeterm(five)"));
    EXPECT_EQ(Elements(det), std::vector<double>({ 5.0 }));
    EXPECT_TRUE(det->TypeEx()->Unit()->Compatible(*Metre()));

    t.Variable(QStringLiteral("a"), Array(*m_Metres, { m_P.Get(), m_Q.Get() }, { 4, 7, 2, 6 }));
    XkFunction::Parameter square = Compile(QStringLiteral("mdeterm(a)"));
    EXPECT_TRUE(square->TypeEx()->Unit()->Compatible(*(Metre() ^ 2)));
    EXPECT_EQ(LastOperation(square, XkMatrixEntry::c_Determinant), &MDeterminantOp<XkReal>);
    EXPECT_NEAR(Elements(square)[0], 10.0, 1e-12);

    XkFunction::Parameter inverse = Compile(QStringLiteral("minverse(a)"));
    const XkValue& value = inverse->Value();
    EXPECT_EQ(&value->Dimension(0)->Type(), m_Q.Get());
    EXPECT_EQ(&value->Dimension(1)->Type(), m_P.Get());
    EXPECT_TRUE(value->Type().Unit()->Compatible(*(Metre() ^ -1)));
    const std::vector<double> expected { 0.6, -0.7, -0.2, 0.4 };
    const std::vector<double> computed = Elements(inverse);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(computed[i], expected[i], 1e-12) << i;

    // Folded and computed alike; a singular matrix raises nothing.
    const XkValue singular = Array(*XkRealType::NativeBase(), { m_P.Get(), m_P.Get() }, { 1, 2, 2, 4 });
    t.Variable(QStringLiteral("s2"), singular);
    EXPECT_EQ(Both(95, { singular }, "mdeterm(s2)"), std::vector<double>({ 0.0 }));
    const std::vector<double> inverted = Both(96, { singular }, "minverse s2");
    EXPECT_TRUE(std::isinf(inverted[3]) || std::isnan(inverted[3]));
}

TEST_F(XkMatrixFunctionsTest, ProductsAndDivisionsPairTheirDimensions)
{
    const XkValue a = Array(*XkRealType::NativeBase(), { m_P.Get(), m_Q.Get() }, { 1, 2, 3, 4 });
    const XkValue b = Array(*XkRealType::NativeBase(), { m_Q.Get(), m_K.Get() }, { 1, 2, 3, 4, 5, 6 });
    const XkValue c = Array(*XkRealType::NativeBase(), { m_P.Get(), m_K.Get() }, { 1, 2, 3, 4, 5, 6 });
    t.Variable(QStringLiteral("a"), a);
    t.Variable(QStringLiteral("b"), b);
    t.Variable(QStringLiteral("c"), c);
    t.Variable(QStringLiteral("vq"), Array(*XkRealType::NativeBase(), { m_Q.Get() }, { 1, 1 }));
    t.Variable(QStringLiteral("vp"), Array(*XkRealType::NativeBase(), { m_P.Get() }, { 1, 1 }));

    XkFunction::Parameter product = Compile(QStringLiteral("a ** b"));
    EXPECT_EQ(&product->Value()->Dimension(0)->Type(), m_P.Get());
    EXPECT_EQ(&product->Value()->Dimension(1)->Type(), m_K.Get());
    EXPECT_EQ(LastOperation(product, XkMatrixEntry::c_Mult), &MMultOp<XkReal>);
    EXPECT_EQ(Elements(product), std::vector<double>({ 9, 12, 15, 19, 26, 33 }));
    EXPECT_EQ(Elements(Compile(QStringLiteral("mmult(a, vq)"))), std::vector<double>({ 3, 7 }));
    EXPECT_EQ(Elements(Compile(QStringLiteral("vp ** a"))), std::vector<double>({ 4, 6 }));
    XkFunction::Parameter dot = Compile(QStringLiteral("vq ** vq"));
    EXPECT_EQ(dot->Value()->DimensionCount(), 0);
    EXPECT_EQ(Elements(dot), std::vector<double>({ 2 }));

    // Equal sizes over different lists: the product refuses, the division
    // takes them.
    EXPECT_EQ(t.Error(QStringLiteral("a ** c")), QStringLiteral("Dimension mismatch."));
    XkFunction::Parameter solved = Compile(QStringLiteral("a \\\\ c"));
    // The solution's rows pair with a's columns.
    EXPECT_EQ(&solved->Value()->Dimension(0)->Type(), m_Q.Get());
    EXPECT_EQ(&solved->Value()->Dimension(1)->Type(), m_K.Get());
    const std::vector<double> x = Elements(solved);
    // a x = c.
    const std::vector<double> expected { 2, 1, 0, -0.5, 0.5, 1.5 };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-12) << i;
    // Right division: b' a^-1 over b's rows and a's rows.
    t.Variable(QStringLiteral("d"), Array(*XkRealType::NativeBase(), { m_K.Get(), m_Q.Get() }, { 1, 2, 3, 4, 5, 6 }));
    XkFunction::Parameter right = Compile(QStringLiteral("d // a"));
    EXPECT_EQ(&right->Value()->Dimension(0)->Type(), m_K.Get());
    EXPECT_EQ(&right->Value()->Dimension(1)->Type(), m_P.Get());
    const std::vector<double> y = Elements(right);
    EXPECT_NEAR(y[0], 1.0, 1e-12);
    EXPECT_NEAR(y[1], 0.0, 1e-12);
    Both(91, { a, b }, "a ** b");
    Both(93, { a, c }, "a \\\\ c");
}

TEST_F(XkMatrixFunctionsTest, PowersTransposeRowsAndColumns)
{
    t.Variable(QStringLiteral("a"), Array(*m_Metres, { m_P.Get(), m_Q.Get() }, { 1, 1, 0, 1 }));
    t.Variable(QStringLiteral("plain"), Array(*XkRealType::NativeBase(), { m_P.Get(), m_Q.Get() }, { 1, 1, 0, 1 }));
    t.Integer(QStringLiteral("k"), 3);
    XkFunction::Parameter identity = Compile(QStringLiteral("a ^^ 0"));
    EXPECT_EQ(Elements(identity), std::vector<double>({ 1, 0, 0, 1 }));
    EXPECT_EQ(identity->TypeEx(), XkRealType::NativeBase());
    EXPECT_EQ(Compile(QStringLiteral("a ^^ 1"))->TypeEx(), m_Metres.Get());
    XkFunction::Parameter cube = Compile(QStringLiteral("a ^^ 3"));
    EXPECT_TRUE(cube->TypeEx()->Unit()->Compatible(*(Metre() ^ 3)));
    EXPECT_EQ(Elements(cube), std::vector<double>({ 1, 3, 0, 1 }));
    EXPECT_EQ(Elements(Compile(QStringLiteral("plain ^^ k"))), std::vector<double>({ 1, 3, 0, 1 }));
    EXPECT_EQ(Elements(Compile(QStringLiteral("plain ^^ -3"))), std::vector<double>({ 1, -3, 0, 1 }));

    t.Variable(QStringLiteral("v"), Array(*XkRealType::NativeBase(), { m_K.Get() }, { 1, 2, 3 }));
    XkFunction::Parameter row = Compile(QStringLiteral("transpose(v)"));
    ASSERT_EQ(row->Value()->DimensionCount(), 2);
    EXPECT_EQ(row->Value()->Dimension(0)->KeyCount(), 1);
    EXPECT_EQ(&row->Value()->Dimension(1)->Type(), m_K.Get());
    // No operation: the vector's own code.
    EXPECT_FALSE(row->IsConstant());
    EXPECT_LT(row->Code().Size(), XkMatrixEntry::c_Transpose);
    EXPECT_EQ(Elements(Compile(QStringLiteral("transpose(a)"))), std::vector<double>({ 1, 0, 1, 1 }));
    const XkValue wide = Array(*XkRealType::NativeBase(), { m_P.Get(), m_K.Get() }, { 1, 2, 3, 4, 5, 6 });
    t.Variable(QStringLiteral("wide"), wide);
    EXPECT_EQ(Both(98, { wide }, "transpose wide"), std::vector<double>({ 1, 4, 2, 5, 3, 6 }));

    XkFunction::Parameter rows = Compile(QStringLiteral("rows(v)"));
    EXPECT_TRUE(rows->IsConstant());
    EXPECT_EQ(int(rows->Value()->Integer()), 3);
    EXPECT_EQ(int(Compile(QStringLiteral("columns(a)"))->Value()->Integer()), 2);
    // A constant exponent must be a number.
    const XkValue constant = Array(*XkRealType::NativeBase(), { m_P.Get(), m_Q.Get() }, { 1, 1, 0, 1 });
    for (const XkInteger& k : { XkInteger::Empty, XkInteger::Indefinite, XkInteger::PlusInfinity })
        EXPECT_EQ(FoldError(94, { XkFunction::Parameter(XkSourceLocation(), constant),
                                    XkFunction::Parameter(XkSourceLocation(), k) })
                      .toStdString(),
            "Invalid exponent.");
}

TEST_F(XkMatrixFunctionsTest, Messages)
{
    t.Variable(QStringLiteral("wide"), Array(*XkRealType::NativeBase(), { m_P.Get(), m_K.Get() }, { 1, 2, 3, 4, 5, 6 }));
    t.Variable(QStringLiteral("a"), Array(*m_Metres, { m_P.Get(), m_Q.Get() }, { 1, 1, 0, 1 }));
    t.Variable(QStringLiteral("v"), Array(*XkRealType::NativeBase(), { m_K.Get() }, { 1, 2, 3 }));
    t.Integer(QStringLiteral("k"), 2);
    t.Integer(QStringLiteral("nothing"), XkElementCode::Empty);
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "mdeterm(wide)", "Square matrix expected." },
        { "minverse(v)", "Square matrix expected." },
        { "columns(v)", "Matrix expected." },
        { "rows(3)", "Array expected." },
        { "a ^^ k", "Unitless array expected." },
        { "a ^^ 2.5", "Type or unit mismatch." },
        { "wide ^^ 2", "Square matrix expected." },
        { "v \\\\ v", "Square matrix expected." },
        { "wide \\\\ v", "Square matrix expected." },
        { "a \\\\ v", "Dimension mismatch." },
        { "v // a", "Dimension mismatch." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
    t.Variable(QStringLiteral("words"), XkStringType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> {
                                                                                   XkDimension(*m_P), XkDimension(*m_P) })));
    const QString unsupported = t.Error(QStringLiteral("mdeterm(words)"));
    EXPECT_TRUE(unsupported.contains(QStringLiteral("does not support argument type"))) << unsupported.toStdString();
    EXPECT_EQ(t.Error(QStringLiteral("transpose(words)")), QString());
}

} // namespace
