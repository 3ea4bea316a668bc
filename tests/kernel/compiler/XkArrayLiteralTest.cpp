// Array literals: shapes from rows and headers, element types from casts and
// elements, the run-time fill of elements computed at run time, the vector
// and compile-time forms, and every error with where it points.
#include "kernel/compiler/XkArrayLiteral.h"

#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/types/XkLogicalType.h"

#include <gtest/gtest.h>

namespace {

class XkArrayLiteralTest : public ::testing::Test
{
protected:
    XkArrayLiteralTest()
    {
        // The words of array literals the expression model lacks.
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "|", 26 }, { "||", 27 }, { "=>", 32 } };
        for (const auto& word : words) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
        m_X = t.Variable(QStringLiteral("x"), XkRealType::NativeBase()->CreateValue(XkReal(3.0))).CurrentValue();
        t.Type(QStringLiteral("T"), XkIntegerType::Create(XkInteger(100), XkInteger(100), XkInteger(3)));
        t.Type(QStringLiteral("R"), XkConstPtr<XkType>(XkRealType::NativeBase()));
    }

    XkFunction::Parameter Compile(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }
    XkFunction::Parameter CompileTokens(const XkToken* cursor)
    {
        XkFunction::ExpressionDimensions dims;
        return XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
    }
    // Runs the node's code and returns the elements it stores.
    std::vector<double> RunReals(XkFunction::Parameter& node)
    {
        std::vector<double> result(node->Value()->Dimensions()->CompactElementCount(), -1.0);
        node->AddReturn();
        context.Execute(nullptr, result.data(), node->Code());
        EXPECT_EQ(context.realStack.Count(), 0);
        return result;
    }
    static std::vector<int> Counts(const XkValue& value)
    {
        std::vector<int> counts;
        const XkDimensions dimensions = value->Dimensions();
        for (int i = 0; i < dimensions.Count(); ++i)
            counts.push_back(dimensions->At(i).KeyCount());
        return counts;
    }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    XkValue m_X;
};

TEST_F(XkArrayLiteralTest, RowsAndColumnsGiveTheShape)
{
    const struct
    {
        const char* text;
        std::vector<int> counts;
        std::vector<double> elements;
    } cases[] = {
        { "{1, 2, 3}", { 3 }, { 1, 2, 3 } },
        { "{1, 2 || 3, 4}", { 2, 2 }, { 1, 2, 3, 4 } },
        { "{1 || 2 || 3}", { 3, 1 }, { 1, 2, 3 } },
        // Integers and reals mixed without a cast make a real array.
        { "{1, 2.5}", { 2 }, { 1, 2.5 } },
        // Header entries: a range, or a named type with "|" continuing the
        // elements once the header is closed.
        { "{1 to 2 | 4, 5}", { 2 }, { 4, 5 } },
        { "{T | 1, 2 | 3}", { 3 }, { 1, 2, 3 } },
        { "{T | 1, 2, 3}", { 3 }, { 1, 2, 3 } },
        // Elements are expressions; "=>" only closes the header position.
        { "{(1 + 1), x}", { 2 }, { 2, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::Parameter node = Compile(QString::fromUtf8(c.text));
        ASSERT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindValue);
        EXPECT_EQ(Counts(node->Value()), c.counts);
        if (node->Value()->Type().Family() == IntegerFamily) {
            const int* stored = static_cast<const int*>(node->Value()->AddressCompact());
            for (size_t i = 0; i < c.elements.size(); ++i)
                EXPECT_EQ(stored[i], int(c.elements[i]));
            continue;
        }
        EXPECT_EQ(RunReals(node), c.elements);
    }
}

TEST_F(XkArrayLiteralTest, HeaderTypesBecomeTheDimensions)
{
    const XkFunction::Parameter node = Compile(QStringLiteral("{T, 1 to 2 | 1, 2, 3 || 4, 5, 6}"));
    const XkDimensions dimensions = node->Value()->Dimensions();
    ASSERT_EQ(dimensions.Count(), 2);
    EXPECT_EQ(dimensions->At(0).Type().Cardinality(), 3);
    EXPECT_EQ(dimensions->At(0).Type()[0u]->Integer(), XkInteger(100));
    EXPECT_EQ(dimensions->At(1).Type().Cardinality(), 2);
    EXPECT_EQ(dimensions->At(0).NamedObject(), nullptr);

    // "name =" binds the dimension to an object that has a definition.
    const XkFunction::Parameter bound = Compile(QStringLiteral("{x = T | 1, 2, 3}"));
    EXPECT_EQ(bound->Value()->Dimensions()->At(0).NamedObject(), t.variables.front().get());
}

TEST_F(XkArrayLiteralTest, ElementsComputedAtRunTimeAreFilledByTheCode)
{
    // x is read when the code runs: a change after the compile shows.
    XkFunction::Parameter node = Compile(QStringLiteral("{1, x, x + 1}"));
    EXPECT_NE(node->PropertyBits & XkFunction::Parameter::RParameter::ReadsModelData, 0u);
    m_X->AssignElement(0u, XkReal(7.0));
    EXPECT_EQ(RunReals(node), (std::vector<double> { 1, 7, 8 }));
}

TEST_F(XkArrayLiteralTest, TextElementsAreFilledOneByOne)
{
    XkFunction::Parameter node = Compile(QStringLiteral("{\"a\", \"b\" || \"c\", \"d\"}"));
    ASSERT_EQ(node->Value()->Type().Family(), StringFamily);
    QString result[4];
    node->AddReturn();
    context.Execute(nullptr, result, node->Code());
    EXPECT_EQ(QStringList(std::begin(result), std::end(result)),
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") }));
    EXPECT_TRUE(context.textStack.isEmpty());
}

TEST_F(XkArrayLiteralTest, CastGivesTheElementTypeAndMarksTheNode)
{
    XkFunction::Parameter node = Compile(QStringLiteral("{1, 2} as R"));
    EXPECT_EQ(node->Value()->Type().Family(), RealFamily);
    EXPECT_EQ(node->ExplicitCast, 1);
    EXPECT_EQ(RunReals(node), (std::vector<double> { 1, 2 }));
}

TEST_F(XkArrayLiteralTest, ErrorsAndWhereTheyPoint)
{
    QString header;
    for (int i = 0; i < 21; ++i)
        header += QStringLiteral("1 to 2, ");
    header.chop(2);
    const struct
    {
        QString text;
        const char* message;
        // The token the error starts at.
        int from;
    } cases[] = {
        { QStringLiteral("{1, 2 || 3}"), "Too few columns.", 6 },
        { QStringLiteral("{1, 2 || 3 || 4, 5}"), "Too few columns.", 6 },
        { QStringLiteral("{1 || 2, 3}"), "Too many columns. End of row expected.", 4 },
        { QStringLiteral("{| 1}"), "Unexpected |.", 1 },
        { QStringLiteral("{1 to 3 | 1, 2}"), "Too few elements.", 8 },
        { QStringLiteral("{1 to 3 | 1, 2, 3, 4}"), "Too many elements.", 10 },
        { QStringLiteral("{") + header + QStringLiteral(" | 1}"), "Too many dimensions.", 81 },
        { QStringLiteral("{1, (2}"), "Unmatched parenthesis.", 0 },
        { QStringLiteral("{1, 2"), "Unmatched parenthesis.", 0 },
        { QStringLiteral("{1, 2)}"), "Unexpected ).", 4 },
        { QStringLiteral("{1, 2 => 3}"), "Unexpected token following element.", 4 },
        { QStringLiteral("{T then | 1, 2, 3}"), "Unexpected token following dimension.", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            XkFunction::ExpressionDimensions dims;
            const XkToken* cursor = t.Tokens(c.text);
            XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
            ADD_FAILURE() << "no compile error";
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Message().toStdString(), c.message);
            ASSERT_LT(c.from, t.tokens.size());
            EXPECT_EQ(error.Location().From().Rep(), t.tokens.at(c.from).Rep());
        }
    }
}

TEST_F(XkArrayLiteralTest, TooManyElementsPointsAtTheSeparatorAfterTheLast)
{
    // The commas differ only by the spaces before them.
    try {
        Compile(QStringLiteral("{1 to 2 | 1, 2  , 3 , 4}"));
        ADD_FAILURE() << "no compile error";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too many elements."));
        EXPECT_EQ(error.Location().From().Space().Spaces(), 2);
    }
}

TEST_F(XkArrayLiteralTest, LogicalVectorTokenFillsTheArrayOrMustMatchItsCount)
{
    const XkLogical values[5]
        = { XkLogical::True, XkLogical::False, XkLogical::True, XkLogical::True, XkLogical::False };
    for (const unsigned count : { 4u, 5u }) {
        SCOPED_TRACE(count);
        t.Tokens(QStringLiteral("{1 to 4 | 0}"));
        t.tokens[5] = XkToken(XkToken::WhiteSpaceAndAttrib::OneSpace(), new XkToken::RToken(values, count));
        if (count == 5) {
            try {
                CompileTokens(t.tokens.constData());
                ADD_FAILURE() << "no compile error";
            } catch (const XkCompilerException& error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Wrong number of elements."));
            }
            continue;
        }
        const XkFunction::Parameter node = CompileTokens(t.tokens.constData());
        ASSERT_EQ(node->Value()->Type().Family(), LogicalFamily);
        const XkLogical* stored = static_cast<const XkLogical*>(node->Value()->AddressCompact());
        for (unsigned i = 0; i < count; ++i)
            EXPECT_EQ(int(stored[i]), int(values[i]));
    }
}

TEST_F(XkArrayLiteralTest, ScenarioCopiesFoldStaticLiteralsAtCompileTime)
{
    t.owner->SetFlag(XkNamedObject::c_ScenarioObject, true);
    // Static elements: a constant node whose code is the owned array alone.
    const XkFunction::Parameter folded = Compile(QStringLiteral("{1.5, 2, (1 + 2)}"));
    EXPECT_EQ(folded->Code().Size(), 8 + XkFunction::OpCodes::c_OwnedEntrySize);
    const double* stored = static_cast<const double*>(folded->Value()->AddressCompact());
    EXPECT_EQ(std::vector<double>(stored, stored + 3), (std::vector<double> { 1.5, 2, 3 }));
    // A variable's element is not static: the literal is filled at run time.
    XkFunction::Parameter filled = Compile(QStringLiteral("{1, x}"));
    m_X->AssignElement(0u, XkReal(5.0));
    EXPECT_EQ(RunReals(filled), (std::vector<double> { 1, 5 }));
}

TEST_F(XkArrayLiteralTest, FillArrayOpMovesTheLastValuesInPushOrder)
{
    int integers[3] = { 0, 0, 0 };
    XkFunction::OpCodes code;
    code += FillArrayOp<XkInteger>;
    code += int32_t(3);
    code.End();
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(integers));
    for (const int value : { 9, 1, 2, 3 })
        context.integerStack.Push(value);
    context.Execute(nullptr, nullptr, code);
    EXPECT_EQ(std::vector<int>(integers, integers + 3), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(context.integerStack.Count(), 1);
    EXPECT_EQ(context.pointerStack.Pop(), reinterpret_cast<unsigned long long>(integers));

    QString texts[2];
    XkFunction::OpCodes textCode;
    textCode += FillArrayOp<QString>;
    textCode += int32_t(2);
    textCode.End();
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(texts));
    context.PushText(QStringLiteral("a"));
    context.PushText(QStringLiteral("b"));
    context.Execute(nullptr, nullptr, textCode);
    EXPECT_EQ(texts[0], QStringLiteral("a"));
    EXPECT_EQ(texts[1], QStringLiteral("b"));
    EXPECT_TRUE(context.textStack.isEmpty());
    context.pointerStack.Pop();
}

TEST_F(XkArrayLiteralTest, FillArrayOpWithNoCountStillChecksTheStack)
{
    double reals[1] = { 4.0 };
    XkFunction::OpCodes code;
    code += FillArrayOp<XkReal>;
    code += int32_t(0);
    code.End();
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(reals));
    context.Execute(nullptr, nullptr, code);
    EXPECT_EQ(reals[0], 4.0);
    context.pointerStack.Pop();

    XkFunction::OpCodes underflow;
    underflow += FillArrayOp<XkReal>;
    underflow += int32_t(2);
    underflow.End();
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(reals));
    context.realStack.Push(1.0);
    EXPECT_ANY_THROW(context.Execute(nullptr, nullptr, underflow));
}

TEST_F(XkArrayLiteralTest, CloneCopiesTheElementNodes)
{
    const XkConstPtr<XkType> reals(XkRealType::NativeBase());
    XkFunction::Parameters elements { XkFunction::Parameter(XkSourceLocation(), XkReal(1.0)) };
    const XkDimensions dimensions(
        QVector<XkDimension> { XkDimension(*XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(1))) });
    const XkFunction::Parameter::LiteralArrayNode node(dimensions, elements, reals);
    const XkPtr<XkFunction::Parameter::ExpressionNode> copy = node.Clone();
    const auto& cloned = static_cast<const XkFunction::Parameter::LiteralArrayNode&>(*copy);
    EXPECT_NE(cloned.Elements().at(0).Get(), elements.at(0).Get());
    EXPECT_EQ(cloned.ElementType().Get(), reals.Get());
    EXPECT_EQ(cloned.Dimensions().Get(), dimensions.Get());
}

} // namespace
