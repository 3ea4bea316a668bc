// The expression parser and the factor reader: how operators group, where an
// expression ends, the if form, calls, subscripts, element positions, casts
// and ranges, and the compile errors of malformed texts.
#include "kernel/compiler/XkExpressionParser.h"

#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"

#include <gtest/gtest.h>

namespace {
using ParserNode = XkFunction::Parameter::RParameter;

// "^^": a left-associative operator at the level of the right-associative
// "^"; only its grouping is tested.
class ParserTestMatrixPower : public XkBuiltInFunction
{
public:
    explicit ParserTestMatrixPower(XkModel& model)
        : XkBuiltInFunction(model, XkExpressionTestVacate(model, 94))
    {
        SetName(XkObjectNameAndForm(*model.SymbolTable().Locales().Neutral(), QStringLiteral("^^"), NameForm),
            SkipNameConflict);
    }
    bool IsInfix() const override { return true; }
    unsigned MinParCount() const override { return 2; }
    unsigned MaxParCount() const override { return 2; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 9; }
    Parameter Compile(
        ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters&, unsigned) const override
    {
        ThrowTypeMismatch(location);
    }
};

// A named function of the test: any number of arguments up to a maximum;
// only the trees built for it are looked at.
class ParserTestCall : public XkBuiltInFunction
{
public:
    ParserTestCall(XkModel& model, int id, const char* name, unsigned minimum, unsigned maximum)
        : XkBuiltInFunction(model, XkExpressionTestVacate(model, id))
        , m_Minimum(minimum)
        , m_Maximum(maximum)
    {
        SetName(*model.SymbolTable().Locales().English(), QString::fromUtf8(name));
    }
    bool IsFunction() const override { return true; }
    bool HasDelayedFirstPar() const override { return delayed; }
    unsigned MinParCount() const override { return m_Minimum; }
    unsigned MaxParCount() const override { return m_Maximum; }
    Parameter Compile(
        ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters&, unsigned) const override
    {
        return Parameter(location, XkInteger(0));
    }

    bool delayed = false;

private:
    unsigned m_Minimum;
    unsigned m_Maximum;
};

// The tree as prefix text: (operator arguments...), names for variables,
// "·" for the implicit multiplication.
QString ParserShape(const XkFunction::Parameter& node)
{
    if (node->Kind == ParserNode::KindNode) {
        const auto* call = dynamic_cast<const XkFunction::FunctionNode*>(node->Node.Get());
        const auto* function = dynamic_cast<const XkBuiltInFunction*>(&call->Function());
        QString text = QStringLiteral("(")
            + (function->FunctionIdentifier() == XkBuiltInFunction::SpaceMultiplyId ? QStringLiteral("·")
                                                                                    : function->Name());
        for (const XkFunction::Parameter& argument : call->Arguments())
            text += QLatin1Char(' ') + ParserShape(argument);
        return text + QLatin1Char(')');
    }
    if (node->Kind == ParserNode::KindVariable)
        return node->Referent->Name();
    if (node->Kind == ParserNode::KindNamedObject)
        return QStringLiteral("@") + node->Referent->Name();
    const XkValue value = node->ValueEx();
    if (!value.IsNull() && value->Type().Family() == IntegerFamily)
        return QString::number(int(value->Integer()));
    if (!value.IsNull() && value->Type().Family() == RealFamily)
        return QString::number(double(value->Real()));
    if (!value.IsNull() && value->Type().Family() == StringFamily)
        return QLatin1Char('"') + value->String() + QLatin1Char('"');
    return QStringLiteral("?");
}

class XkExpressionParserTest : public ::testing::Test
{
protected:
    XkExpressionParserTest()
    {
        for (const char* name : { "x", "y", "z" })
            t.Real(QString::fromUtf8(name), 1.0);
        for (const char* name : { "p", "q", "w" })
            t.Variable(QString::fromUtf8(name), XkLogicalType::NativeBase()->CreateValue(XkLogical::True));
    }
    ~XkExpressionParserTest() override
    {
        // The definition's tokens name the call objects below, which go
        // before the model: the tokens go first.
        t.tokens.clear();
        t.m.model.ErrorInfo().Clear();
        t.owner->Def.Forget();
    }

    // The uncompiled tree of the text and the index of the token where
    // reading stopped.
    QString Tree(const QString& text, int* stop = nullptr)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        const XkFunction::Parameter node = XkFunction::GetExprTree(dims, t.Definition(), cursor, 0);
        if (stop)
            *stop = t.Position(cursor);
        return ParserShape(node);
    }
    XkFunction::Parameter Compiled(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
        return node;
    }

    XkExpressionTestModel t;
    ParserTestMatrixPower matrixPower { t.m.model };
    ParserTestCall mid { t.m.model, 269, "mid", 2, 3 };
    ParserTestCall name { t.m.model, 362, "name", 1, 7 };
    ParserTestCall delay { t.m.model, 373, "delay", 2, 2 };
};

TEST_F(XkExpressionParserTest, OperatorsGroupByPrecedenceAndAssociativity)
{
    const struct
    {
        const char* text;
        const char* tree;
    } cases[] = {
        { "x - y - z", "(- (- x y) z)" },
        { "x ^ y ^ z", "(^ x (^ y z))" },
        { "x / y * z", "(* (/ x y) z)" },
        { "- x ^ y", "(- (^ x y))" },
        { "- x * y", "(* (- x) y)" },
        { "not p and q", "(and (not p) q)" },
        { "not x = y", "(not (= x y))" },
        { "x < y <= z", "(< x (\u2264 y z))" },
        { "x = y = z", "(= (= x y) z)" },
        { "p or q and w", "(or p (and q w))" },
        { "2 x ^ 2", "(· 2 (^ x 2))" },
        { "x * y z", "(* x (· y z))" },
        { "3 ! + 1", "(+ (! 3) 1)" },
        { "x ^ y ^^ z", "(^ x (^^ y z))" },
        { "abs x + 1", "(+ (absolute x) 1)" },
        { "abs(x) ^ 2", "(^ (absolute x) 2)" },
        { "(x + y) * z", "(* (+ x y) z)" },
        { "x + -y", "(+ x (- y))" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tree(QString::fromUtf8(c.text)).toStdString(), c.tree) << c.text;
}

TEST_F(XkExpressionParserTest, ExpressionEndsBeforeClosingWords)
{
    for (const char* ending : { ")", "]", "}", ",", "then", "else", "except", "endif", "step", "as" }) {
        int stop = -1;
        const QString text = QStringLiteral("x + y ") + QString::fromUtf8(ending) + QStringLiteral(" z");
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(text);
        XkFunction::GetBasicExprTree(dims, t.Definition(), cursor, 0);
        stop = t.Position(cursor);
        EXPECT_EQ(stop, 3) << ending;
    }
}

TEST_F(XkExpressionParserTest, IfFormsReadTheirBranches)
{
    // The built-in type "error" stands for "except".
    t.types.push_back(std::make_unique<XkNamedType>(*t.m.globals, 0, XkNamedType::ErrorTypeId));
    t.types.back()->SetName(t.m.english, QStringLiteral("error"));
    const struct
    {
        const char* text;
        const char* tree;
    } cases[] = {
        { "if p then x else y endif", "(if p x y)" },
        { "if p then x else y except z", "(if p x y z)" },
        { "if p then x else y error z", "(if p x y z)" },
        { "if (p) and w then x else y", "(if (and p w) x y)" },
        { "if(p, x, y)", "(if p x y)" },
        { "if x < y then 1 else 2 + 3", "(if (< x y) 1 (+ 2 3))" },
    };
    for (const auto& c : cases) {
        int stop = -1;
        EXPECT_EQ(Tree(QString::fromUtf8(c.text), &stop).toStdString(), c.tree) << c.text;
        EXPECT_EQ(t.tokens.at(stop).Type(), XkToken::EndToken) << c.text;
    }
}

TEST_F(XkExpressionParserTest, CallsGatherTheirArguments)
{
    t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("abc")));
    const struct
    {
        const char* text;
        const char* tree;
    } cases[] = {
        // A text, or a text variable, followed by a bracket is cut by "mid".
        { "\"abc\"(2, 3)", "(mid \"abc\" 2 3)" },
        { "s(1, 2)", "(mid s 1 2)" },
        // "name" takes a lone name as the object itself, anything else as
        // an expression.
        { "name(x)", "(name @x)" },
        { "name(x + 1)", "(name (+ x 1))" },
        { "name(x, y, z, p, q, w, y)", "(name @x y z p q w @y)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tree(QString::fromUtf8(c.text)).toStdString(), c.tree) << c.text;
    // While only the first part of delays is compiled, a delay's input is
    // passed over unread.
    const bool firstPartOnly = XkModel::c_CompileFirstPartOfDelaysOnly;
    XkModel::c_CompileFirstPartOfDelaysOnly = true;
    delay.delayed = true;
    EXPECT_EQ(Tree(QStringLiteral("delay((x + nonsense), 2)")).toStdString(), "(delay ? 2)");
    delay.delayed = false;
    XkModel::c_CompileFirstPartOfDelaysOnly = firstPartOnly;
    EXPECT_EQ(Tree(QStringLiteral("delay(x + y, 2)")).toStdString(), "(delay (+ x y) 2)");
    EXPECT_EQ(t.Error(QStringLiteral("\"abc\"(2")).toStdString(), "Unmatched parenthesis.");
    EXPECT_EQ(t.Error(QStringLiteral("mid")).toStdString(), "Too few parameters.");
}

TEST_F(XkExpressionParserTest, MalformedTextsGiveTheirMessages)
{
    t.Variable(QStringLiteral("v"), XkCompilerTestRealArray(3));
    t.Variable(QStringLiteral("u"), XkValue());
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "if q x", "Then expected." },
        { "(x, y)", "Expected )." },
        { "x(1)", "Scalar variable x cannot have subscript." },
        { "* x", "Operator * used as function." },
        { "x +", "Factor expected." },
        { "(x + y", "Unmatched parenthesis." },
        { "if(p, x, y, z, w)", "Too many parameters." },
        { "if(p, x", "Unmatched parenthesis." },
        { "if(p then x)", "Expected ,." },
        { "v(1, 2)", "More subscripts than array dimensions." },
        { "x + unknownname", "Name unknownname is unknown." },
        { "x ^^ y", "Type or unit mismatch." },
        { "x + u", "Name u is not welldefined." },
        { "x ~", "Variable x is not dynamic." },
        { "x ?", "Introspection requires stochastic model." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
}

TEST_F(XkExpressionParserTest, ErrorsPointAtTheirTokens)
{
    // Operators are located at their token, the implicit multiplication at
    // its right operand, a bracket error at the opening bracket.
    const struct
    {
        const char* text;
        int from, to;
    } cases[] = {
        { "x ^^ y", 1, 1 },
        { "2 \"a\"", 1, 1 },
        { "(x + y", 0, 0 },
        { "if p else x", 2, 2 },
        { "abs x + if(p, x, y, z, w)", 3, 14 },
    };
    for (const auto& c : cases) {
        try {
            XkFunction::ExpressionDimensions dims;
            const XkToken* cursor = t.Tokens(QString::fromUtf8(c.text));
            XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
            ADD_FAILURE() << "no compile error: " << c.text;
        } catch (const XkCompilerException& error) {
            EXPECT_EQ(error.Location().From().Rep(), t.tokens.at(c.from).Rep()) << c.text;
            EXPECT_EQ(error.Location().To().Rep(), t.tokens.at(c.to).Rep()) << c.text;
        }
    }
}

TEST_F(XkExpressionParserTest, ElementByPositionIsConstantOrIndexTypeOp)
{
    const XkConstPtr<XkType> tens = XkIntegerType::Create(XkInteger(10), XkInteger(10), XkInteger(3));
    t.Type(QStringLiteral("T"), tens);
    t.Integer(QStringLiteral("n"), 2);

    EXPECT_EQ(int(Compiled(QStringLiteral("T(1)"))->Value()->Integer()), 10);
    EXPECT_EQ(int(Compiled(QStringLiteral("T(3)"))->Value()->Integer()), 30);
    for (const char* outside : { "T(0)", "T(4)" }) {
        const XkFunction::Parameter node = Compiled(QString::fromUtf8(outside));
        EXPECT_EQ(int(node->Value()->Integer()), int(XkInteger::Indefinite)) << outside;
        EXPECT_TRUE(node->IsConstant()) << outside;
    }

    // A position read at run time: the type's element, the empty integer
    // outside 1 to the cardinality.
    XkFunction::RuntimeContext context(t.m.model);
    for (const auto& [position, expected] : { std::pair { 2, 20 }, { 0, int(XkInteger::Empty) },
             { 4, int(XkInteger::Empty) }, { int(XkInteger::Indefinite), int(XkInteger::Empty) } }) {
        XkFunction::OpCodes code;
        code += LiteralValOp<XkInteger>;
        code += int32_t(position);
        const int before = code.Size();
        code += IndexTypeOp<XkInteger>;
        code.AddPointer(tens.Get());
        EXPECT_EQ(code.Size() - before, 16);
        // A wrong entry size would run into the pointer as code.
        XkCompilerTestRun(context, code);
        ASSERT_EQ(context.integerStack.Count(), 1);
        EXPECT_EQ(context.integerStack.Pop(), expected) << position;
    }
}

TEST_F(XkExpressionParserTest, CastAndRangeForms)
{
    t.Integer(QStringLiteral("n"), 4);
    t.Type(QStringLiteral("real"), XkConstPtr<XkType>(XkRealType::NativeBase()));

    const XkFunction::Parameter cast = Compiled(QStringLiteral("n as real"));
    EXPECT_EQ(cast->TypeEx()->Family(), RealFamily);
    EXPECT_EQ(cast->ExplicitCast, 1);

    const XkFunction::Parameter range = Compiled(QStringLiteral("1 to 10"));
    ASSERT_EQ(range->Kind, ParserNode::KindType);
    EXPECT_EQ(range->TypeEx()->Family(), IntegerFamily);
    EXPECT_EQ(range->TypeEx()->Cardinality(), 10);
    EXPECT_EQ(t.Error(QStringLiteral("3 to 1")).toStdString(), "Lower limit cannot be greater than upper limit.");
    EXPECT_EQ(t.Error(QStringLiteral("-2000000000 to 2000000000")).toStdString(), "Too many elements.");
}
} // namespace
