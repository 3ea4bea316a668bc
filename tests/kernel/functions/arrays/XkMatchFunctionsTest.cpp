// match over vectors and types, folded and at run time, and dimension.
#include "kernel/functions/arrays/XkMatchFunctions.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"

namespace {

class XkMatchFunctionsTest : public XkArrayFunctionsTest
{
protected:
    XkMatchFunctionsTest()
    {
        m_Letters = List(QStringLiteral("Letter"), { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
        Vector<XkInteger>(QStringLiteral("up"), m_Letters, *XkIntegerType::NativeBase(), { 10, 20, 30 });
        Vector<XkInteger>(QStringLiteral("down"), m_Letters, *XkIntegerType::NativeBase(), { 30, 20, 10 });
        t.Integer(QStringLiteral("x"), 25);
        t.Variable(QStringLiteral("m"), Array<XkReal>({ m_Letters, Range(1, 2) }, *XkRealType::NativeBase(), {}));
    }
    // The list ordinal a call gives (-1 for the empty element).
    int Key(const QString& text)
    {
        const XkEnumeration key = RunScalar<XkEnumeration>(text);
        return int(key) == int(XkEnumeration::Empty) ? -1 : int(key);
    }
    XkConstPtr<XkType> m_Letters;
};

} // namespace

TEST_F(XkMatchFunctionsTest, VectorsAnswerWithTheirKeys)
{
    const struct
    {
        const char* text;
        int key; // ordinal of A, B, C; -1 empty
    } cases[] = {
        { "match(x, up)", 1 },
        { "match(30, up)", 2 },
        { "match(5, up)", -1 },
        { "match(x, up, 0)", -1 },
        { "match(20, up, 0)", 1 },
        { "match(x, down, -1)", 0 },
        { "match(35, down, -1)", -1 },
        { "match(5, down, -1)", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Key(QString::fromUtf8(c.text)), c.key) << c.text;
    // A varying x runs the search and the key lookup.
    EXPECT_FALSE(Compile(QStringLiteral("match(x, up)"))->IsConstant());
}

TEST_F(XkMatchFunctionsTest, TypesAnswerWithPositions)
{
    t.Type(QStringLiteral("five"), Range(11, 5));
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("match(13, five)"))), 3);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("match(13, five, 0)"))), 3);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("match(x - 12, five)"))), 3);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("match(x - 20, five, 0)"))), int(XkInteger::Empty));
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("match(9, five)"))), int(XkInteger::Empty));
}

TEST_F(XkMatchFunctionsTest, DimensionGivesTheIndexType)
{
    const XkFunction::Parameter node = Compile(QStringLiteral("dimension(1, m)"));
    ASSERT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindType);
    EXPECT_EQ(node->ReferentType->Cardinality(), 3);
    EXPECT_EQ(int(RunScalar<XkInteger>(QStringLiteral("match(2, dimension(2, m))"))), 2);
}

TEST_F(XkMatchFunctionsTest, CompileErrors)
{
    t.Type(QStringLiteral("five"), Range(11, 5));
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "dimension(3, m)", "Dimension index must be between 1 and 2." },
        { "dimension(1, 5)", "Array expected." },
        { "match(x, up, 2)", "-1, 0 or +1 expected." },
        { "match(x, up, 1.5)", "Logical or integer expected." },
        { "match(x, m)", "Vector expected." },
        { "match(13, five, -1)", "Type is ascending. Use 0 or false for exact match. Use 1 or true for range match." },
        { "match(x, 5)", "Vector expected." },
        { "match(\"a\", up)", "Type or unit mismatch." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}
