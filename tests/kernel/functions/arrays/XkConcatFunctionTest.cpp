// concatenate: arrays joined along the dimension the shapes or a "redim"
// marker name, the keys of the new dimension, texts joined, and the shapes
// that are refused rather than read past their storage.
#include "kernel/functions/arrays/XkConcatFunction.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"

namespace {

class XkConcatFunctionTest : public XkArrayFunctionsTest
{
protected:
    XkConcatFunctionTest()
    {
        // "redim" leaves a subscript non-specific. The model's reserved words
        // outlive every token that names them.
        t.objects.push_back(std::make_unique<XkTermlessTestObject>(
            t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, 61));
        t.objects.back()->SetName(t.m.english, QStringLiteral("redim"));
        t.m.table.PredefinedKeyword(61) = t.objects.back().get();
    }

    // A real matrix over the two types, elements in storage order.
    XkNamedVariable& Matrix(const QString& name, const XkConstPtr<XkType>& rows, const XkConstPtr<XkType>& columns,
        const std::vector<XkReal>& values)
    {
        return t.Variable(name, Array<XkReal>({ rows, columns }, *XkRealType::NativeBase(), values));
    }
    // The dimensions' cardinalities of the compiled call's value.
    std::vector<int> Shape(const QString& text)
    {
        const XkFunction::Parameter node = Compile(text);
        const XkValue& value = node->Value();
        std::vector<int> shape;
        for (int d = 0; d < value->DimensionCount(); ++d)
            shape.push_back(value->Dimensions()->At(d).Type().Cardinality());
        return shape;
    }
    const XkType& JoinedType(const QString& text, int dimension)
    {
        m_Kept = Compile(text);
        return m_Kept->Value()->Dimensions()->At(dimension).Type();
    }

private:
    XkFunction::Parameter m_Kept;
};

std::vector<double> Doubles(const std::vector<XkReal>& reals)
{
    return std::vector<double>(reals.begin(), reals.end());
}

} // namespace

TEST_F(XkConcatFunctionTest, VectorsJoinOverTheirPositions)
{
    Vector<XkReal>(QStringLiteral("a"), Range(1, 3), *XkRealType::NativeBase(), { 1.0, 2.0, 3.0 });
    Vector<XkReal>(QStringLiteral("b"), Range(1, 2), *XkRealType::NativeBase(), { 4.0, 5.0 });
    Vector<XkInteger>(QStringLiteral("i"), Range(1, 2), *XkIntegerType::NativeBase(), { 6, 7 });
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concatenate(a, b)"))), (std::vector<double> { 1, 2, 3, 4, 5 }));
    const XkType& joined = JoinedType(QStringLiteral("concat(a, b)"), 0);
    EXPECT_TRUE(joined.IsStandardVector());
    EXPECT_EQ(joined.Cardinality(), 5);
    // Scalars take one position each; integers join reals as reals.
    t.Real(QStringLiteral("x"), 9.5);
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(x, b, 8)"))), (std::vector<double> { 9.5, 4, 5, 8 }));
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(i, b)"))), (std::vector<double> { 6, 7, 4, 5 }));
    EXPECT_EQ(Run<XkInteger>(QStringLiteral("concat(i, i)")),
        (std::vector<XkInteger> { XkInteger(6), XkInteger(7), XkInteger(6), XkInteger(7) }));
    // Mixed values join as mixed values.
    Vector<XkValue>(QStringLiteral("mixed"), Range(1, 2), *XkMixedType::NativeBase(),
        { XkIntegerType::NativeBase()->CreateValue(XkInteger(1)),
            XkStringType::NativeBase()->CreateValue(QStringLiteral("a")) });
    const std::vector<XkValue> values = Run<XkValue>(QStringLiteral("concat(mixed, 5, mixed)"));
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(int(values[2]->Integer()), 5);
    EXPECT_EQ(values[4]->String(), QStringLiteral("a"));
}

TEST_F(XkConcatFunctionTest, KeysOfTheNewDimensionComeFromTheArguments)
{
    // Positions named by integers from 5 grow by the anonymous positions
    // before and after them.
    Vector<XkReal>(QStringLiteral("v"), Range(5, 2), *XkRealType::NativeBase(), { 1.0, 2.0 });
    const XkType& grown = JoinedType(QStringLiteral("concat(0, v, 3)"), 0);
    ASSERT_EQ(grown.Cardinality(), 4);
    EXPECT_EQ(int(grown.IntegerAt(0)), 4);
    EXPECT_EQ(int(grown.IntegerAt(3)), 7);
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(0, v, 3)"))), (std::vector<double> { 0, 1, 2, 3 }));

    // A list type cannot grow, nor take another list appended.
    const XkConstPtr<XkType> a = List(QStringLiteral("A"), { QStringLiteral("a1"), QStringLiteral("a2") });
    const XkConstPtr<XkType> b1 = List(QStringLiteral("B1"), { QStringLiteral("p"), QStringLiteral("q") });
    const XkConstPtr<XkType> b2 = List(QStringLiteral("B2"), { QStringLiteral("r") });
    Vector<XkReal>(QStringLiteral("listed"), a, *XkRealType::NativeBase(), { 1.0, 2.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(listed, 1, 2)")), QStringLiteral("Cannot concatenate elements"));
    EXPECT_EQ(t.Error(QStringLiteral("concat(1, listed)")), QStringLiteral("Cannot concatenate element"));
    Matrix(QStringLiteral("ab1"), a, b1, { 1.0, 2.0, 3.0, 4.0 });
    Matrix(QStringLiteral("ab2"), a, b2, { 5.0, 6.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(ab1, ab2)")), QStringLiteral("Cannot concatenate dimension 2"));
}

TEST_F(XkConcatFunctionTest, MatricesJoinWhereTheyDiffer)
{
    const XkConstPtr<XkType> a = List(QStringLiteral("A"), { QStringLiteral("a1"), QStringLiteral("a2") });
    const XkConstPtr<XkType> d = List(QStringLiteral("D"), { QStringLiteral("d1"), QStringLiteral("d2") });
    Matrix(QStringLiteral("m3"), a, Range(1, 3), { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0 });
    Matrix(QStringLiteral("m2"), a, Range(1, 2), { 7.0, 8.0, 9.0, 10.0 });
    Matrix(QStringLiteral("other"), d, Range(1, 2), { 0.0, 0.0, 0.0, 0.0 });
    EXPECT_EQ(Shape(QStringLiteral("concat(m3, m2)")), (std::vector<int> { 2, 5 }));
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(m3, m2)"))),
        (std::vector<double> { 1, 2, 3, 7, 8, 4, 5, 6, 9, 10 }));
    EXPECT_EQ(t.Error(QStringLiteral("concat(m3, other)")), QStringLiteral("Dimension mismatch."));

    // A vector that lacks the joined dimension gives one slice.
    Vector<XkReal>(QStringLiteral("column"), a, *XkRealType::NativeBase(), { 11.0, 12.0 });
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(m2, column)"))),
        (std::vector<double> { 7, 8, 11, 9, 10, 12 }));
    // A scalar joins along the first dimension, repeated over its slice; a
    // list cannot grow.
    EXPECT_EQ(t.Error(QStringLiteral("concat(m2, 0)")), QStringLiteral("Cannot concatenate elements"));
    Matrix(QStringLiteral("square"), Range(1, 2), Range(1, 2), { 1.0, 2.0, 3.0, 4.0 });
    EXPECT_EQ(Shape(QStringLiteral("concat(square, 9)")), (std::vector<int> { 3, 2 }));
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(square, 9)"))), (std::vector<double> { 1, 2, 3, 4, 9, 9 }));
}

TEST_F(XkConcatFunctionTest, ShorterArgumentsAreRefusedRatherThanOverRead)
{
    Matrix(QStringLiteral("m"), Range(1, 3), Range(1, 3), std::vector<XkReal>(9, XkReal(1.0)));
    // Lacks a dimension and differs in the other: three elements would be
    // read from two.
    Vector<XkReal>(QStringLiteral("two"), Range(1, 2), *XkRealType::NativeBase(), { 1.0, 2.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(m, two)")), QStringLiteral("Dimension mismatch."));
    // Lacks both dimensions of a three-dimensional reference.
    const XkConstPtr<XkType> three = Range(1, 3);
    t.Variable(QStringLiteral("cube"),
        Array<XkReal>({ three, three, three }, *XkRealType::NativeBase(), std::vector<XkReal>(27, XkReal(1.0))));
    Vector<XkReal>(QStringLiteral("line"), three, *XkRealType::NativeBase(), { 1.0, 2.0, 3.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(cube, line)")), QStringLiteral("Dimension mismatch."));
    // One argument joins along the second dimension, a later one along the
    // first: the first one's second dimension no longer matches.
    Matrix(QStringLiteral("wide"), Range(1, 2), Range(1, 3), std::vector<XkReal>(6, XkReal(1.0)));
    Matrix(QStringLiteral("narrow"), Range(1, 2), Range(1, 2), std::vector<XkReal>(4, XkReal(1.0)));
    Vector<XkReal>(QStringLiteral("across"), Range(1, 3), *XkRealType::NativeBase(), { 1.0, 2.0, 3.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(narrow, across, wide)")), QStringLiteral("Dimension mismatch."));
}

TEST_F(XkConcatFunctionTest, RedimMarksTheJoinedDimension)
{
    Matrix(QStringLiteral("m"), Range(1, 2), Range(5, 2), { 1.0, 2.0, 3.0, 4.0 });
    // Unmarked, the last standard vector dimension is joined.
    EXPECT_EQ(Shape(QStringLiteral("concat(m, m)")), (std::vector<int> { 4, 2 }));
    EXPECT_EQ(Shape(QStringLiteral("concat(m, m(*, redim))")), (std::vector<int> { 2, 4 }));
    EXPECT_EQ(Doubles(Run<XkReal>(QStringLiteral("concat(m, m(*, redim))"))),
        (std::vector<double> { 1, 2, 1, 2, 3, 4, 3, 4 }));
    const XkType& keys = JoinedType(QStringLiteral("concat(m, m(*, redim))"), 1);
    EXPECT_EQ(int(keys.IntegerAt(3)), 8);
    EXPECT_EQ(t.Error(QStringLiteral("concat(m(redim, *), m(*, redim))")),
        QStringLiteral("Cannot concatenate both dimension 1 and 2"));
    // A result carries no marker of its own: the inner call's would name
    // the first dimension here.
    Matrix(QStringLiteral("w"), Range(1, 4), Range(5, 2), std::vector<XkReal>(8, XkReal(1.0)));
    EXPECT_EQ(Shape(QStringLiteral("concat(m(redim, *), m)")), (std::vector<int> { 4, 2 }));
    EXPECT_EQ(Shape(QStringLiteral("concat(concat(m(redim, *), m), w(*, redim))")), (std::vector<int> { 4, 4 }));
}

TEST_F(XkConcatFunctionTest, TextsJoinAndOtherScalarsAreRefused)
{
    EXPECT_EQ(t.Error(QStringLiteral("concat(1, 2)")), QStringLiteral("At least one array parameter must be specified"));
    const XkFunction::Parameter folded = Compile(QStringLiteral("concat(\"ab\", \"c\")"));
    ASSERT_TRUE(folded->IsConstant());
    EXPECT_EQ(folded->Value()->String(), QStringLiteral("abc"));
    t.Variable(QStringLiteral("name"), XkStringType::NativeBase()->CreateValue(QStringLiteral("x")));
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("concat(\"<\", name, \">\")")), QStringLiteral("<x>"));

    const XkConstPtr<XkType> a = List(QStringLiteral("A"), { QStringLiteral("a1"), QStringLiteral("a2") });
    const XkConstPtr<XkType> b = List(QStringLiteral("B"), { QStringLiteral("b1") });
    Matrix(QStringLiteral("lists"), a, b, { 1.0, 2.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(lists, lists)")),
        QStringLiteral("Unable to determine which dimension to concatenate"));
    Vector<XkReal>(QStringLiteral("v"), Range(1, 2), *XkRealType::NativeBase(), { 1.0, 2.0 });
    EXPECT_EQ(t.Error(QStringLiteral("concat(v, \"a\")")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(t.Error(QStringLiteral("concat(\"a\", 1)")), QStringLiteral("Type or unit mismatch."));
    Vector<QString>(QStringLiteral("words"), Range(1, 2), *XkStringType::NativeBase(), { QStringLiteral("a"), QString() });
    EXPECT_TRUE(t.Error(QStringLiteral("concat(words, words)")).endsWith(QStringLiteral("does not support argument type text")));
}
