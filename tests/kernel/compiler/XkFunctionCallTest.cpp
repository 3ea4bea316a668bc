// Call compilation: argument counts, the vector attempt over whole arrays and
// its fallback to element-wise compilation, call nodes and argument vectors.
#include "kernel/compiler/XkFunctionCall.h"

#include "../model/XkModelTestSupport.h"
#include "XkCompilerTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/language/XkTokens.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
using CallNode = XkFunction::Parameter::RParameter;

// A function that records how it was asked to compile.
class CallTestFunction : public XkFunction
{
public:
    unsigned MinParCount() const override { return minimum; }
    unsigned MaxParCount() const override { return maximum; }
    bool HasVectorOp() const override { return vector; }
    bool PreloadVariables() const override { return preload; }
    Parameter Compile(ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters,
        unsigned vectorMask) const override
    {
        lastMask = vectorMask;
        nestingSeen = c_Nesting;
        ++compiles;
        if (fail)
            ThrowTypeMismatch(location);
        return Parameter(location, XkInteger(int(parameters.size())));
    }

    unsigned minimum = 0;
    unsigned maximum = 40;
    bool vector = true;
    bool preload = true;
    bool fail = false;
    mutable unsigned lastMask = ~0u;
    mutable int compiles = 0;
    mutable int nestingSeen = -1;
};

// An uncompiled argument that yields a value and counts its compilations;
// it may forbid further dimensions.
class CallTestNode : public XkFunction::Parameter::ExpressionNode
{
public:
    CallTestNode(XkValue value, int* compileCount, bool forbidDimensions = false)
        : m_Value(std::move(value))
        , m_CompileCount(compileCount)
        , m_ForbidDimensions(forbidDimensions)
    { }
    XkFunction::Parameter Compile(
        XkFunction::ExpressionDimensions& dims, XkDefinition&, const XkSourceLocation& location) override
    {
        ++*m_CompileCount;
        if (m_ForbidDimensions)
            dims.MayAddDimensions = false;
        return XkFunction::Parameter(location, m_Value);
    }
    XkPtr<ExpressionNode> Clone() const override
    {
        return XkPtr<ExpressionNode>(new CallTestNode(m_Value, m_CompileCount, m_ForbidDimensions));
    }

private:
    XkValue m_Value;
    int* m_CompileCount;
    bool m_ForbidDimensions;
};

XkValue CallTestArrayOver(const XkType& keys)
{
    return XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(keys) }));
}

class XkFunctionCallTest : public ::testing::Test
{
protected:
    XkFunction::Parameter Scalar(double x) { return XkFunction::Parameter(XkSourceLocation(), XkReal(x)); }
    XkFunction::Parameter Array() { return XkFunction::Parameter(XkSourceLocation(), CallTestArrayOver(*m_Keys)); }
    XkFunction::Parameter NodeOf(XkValue value, bool forbidDimensions = false)
    {
        return XkFunction::Parameter(XkSourceLocation(),
            XkPtr<XkFunction::Parameter::ExpressionNode>(
                new CallTestNode(std::move(value), &nodeCompiles, forbidDimensions)));
    }
    XkFunction::Parameter CompileCall(XkFunction::Parameters& arguments)
    {
        return function.CompileFromNode(dims, fixture.Def, XkSourceLocation(), arguments);
    }

    XkModel model;
    XkModelTest::TestObject fixture { model, QStringLiteral("x") };
    CallTestFunction function;
    XkFunction::ExpressionDimensions dims;
    int nodeCompiles = 0;
    XkConstPtr<XkType> m_Keys = XkIntegerType::Create(1, 1, 3);

    void SetUp() override
    {
        dims.VectorOperationAllowed = true;
        dims.MayAddDimensions = true;
    }
};

void CallTestExpectCompileError(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no compile error";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), message);
    }
}
} // namespace

TEST_F(XkFunctionCallTest, ArgumentCountsOutsideTheSignatureAreCompileErrors)
{
    function.minimum = 2;
    function.maximum = 2;
    XkFunction::Parameters three { Scalar(1), Scalar(2), Scalar(3) };
    CallTestExpectCompileError([&] { CompileCall(three); }, QStringLiteral("Too many parameters."));
    XkFunction::Parameters one { Scalar(1) };
    CallTestExpectCompileError([&] { CompileCall(one); }, QStringLiteral("Too few parameters."));
    EXPECT_EQ(function.compiles, 0);
}

TEST_F(XkFunctionCallTest, ScalarArgumentsCompileElementWise)
{
    XkFunction::Parameters arguments { Scalar(1), Scalar(2) };
    const XkFunction::Parameter result = CompileCall(arguments);
    EXPECT_EQ(function.lastMask, 0u);
    EXPECT_FALSE(dims.VectorOperationCompiled);
    EXPECT_EQ(int(result->ConstValue->Integer()), 2);
}

TEST_F(XkFunctionCallTest, ArraysOverTheSameElementsMakeAVectorOperation)
{
    XkFunction::Parameters arguments { Array(), Scalar(2), NodeOf(CallTestArrayOver(*m_Keys)) };
    CompileCall(arguments);
    EXPECT_EQ(function.lastMask, 0b101u);
    EXPECT_TRUE(dims.VectorOperationCompiled);
    EXPECT_EQ(nodeCompiles, 1);
    EXPECT_EQ(arguments[2]->Kind, CallNode::KindValue);
}

TEST_F(XkFunctionCallTest, GivenUpAttemptsCompileElementWiseAfresh)
{
    function.preload = false;
    const XkConstPtr<XkType> otherKeys = XkIntegerType::Create(1, 1, 4);
    struct Row
    {
        const char* name;
        std::function<XkFunction::Parameters()> arguments;
        int nodeCompiles;
    };
    const Row rows[] = {
        { "arrays over different elements",
            [&] {
                return XkFunction::Parameters { Array(), NodeOf(CallTestArrayOver(*otherKeys)) };
            },
            2 },
        { "a node that forbids dimensions",
            [&] {
                return XkFunction::Parameters { NodeOf(CallTestArrayOver(*m_Keys), true), Array() };
            },
            2 },
        { "33 arguments",
            [&] {
                XkFunction::Parameters arguments { Array(), NodeOf(CallTestArrayOver(*m_Keys)) };
                while (arguments.size() < 33)
                    arguments.append(Scalar(1));
                return arguments;
            },
            1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        nodeCompiles = 0;
        dims.VectorOperationCompiled = false;
        dims.MayAddDimensions = true;
        XkFunction::Parameters arguments = row.arguments();
        CompileCall(arguments);
        EXPECT_EQ(function.lastMask, 0u);
        EXPECT_FALSE(dims.VectorOperationCompiled);
        EXPECT_EQ(nodeCompiles, row.nodeCompiles);
        for (const XkFunction::Parameter& argument : arguments)
            EXPECT_EQ(argument->Kind, CallNode::KindValue);
    }
}

TEST_F(XkFunctionCallTest, ElementWiseCompilationPreloadsArraysAsTheirElement)
{
    function.vector = false;
    XkFunction::Parameters arguments { Array() };
    CompileCall(arguments);
    EXPECT_EQ(arguments[0]->ConstValue->DimensionCount(), 0);
    EXPECT_EQ(dims.DimensionCount(), 1);

    // A context that takes no dimensions has no element to give.
    XkFunction::ExpressionDimensions scalarOnly(false, false);
    XkFunction::Parameters again { Array() };
    CallTestExpectCompileError([&] { function.CompileFromNode(scalarOnly, fixture.Def, XkSourceLocation(), again); },
        QStringLiteral("Too many dimensions."));
}

TEST_F(XkFunctionCallTest, CallNodesCompileLaterAndCountTheNesting)
{
    XkFunction::Parameters arguments { Scalar(1), NodeOf(XkRealType::NativeBase()->CreateValue(XkReal(2.0))) };
    const XkFunction::Parameter call = function.CompileToNode(XkSourceLocation(), arguments);
    ASSERT_EQ(call->Kind, CallNode::KindNode);
    EXPECT_EQ(call->PropertyBits, CallNode::FreshValue);

    const XkFunction::Parameter copy = call.Clone();
    EXPECT_NE(copy->Node.Get(), call->Node.Get());
    const auto& copied = static_cast<const XkFunction::FunctionNode&>(*copy->Node);
    EXPECT_NE(copied.Arguments()[0].Get(), arguments[0].Get());
    EXPECT_EQ(&copied.Function(), &function);

    XkFunction::Parameter compiled = call;
    compiled.CompileIfNode(dims, fixture.Def);
    EXPECT_EQ(function.nestingSeen, 1);
    EXPECT_EQ(XkFunction::c_Nesting, 0);
    EXPECT_EQ(compiled->Kind, CallNode::KindValue);

    function.fail = true;
    XkFunction::Parameter failing = copy;
    EXPECT_THROW(failing.CompileIfNode(dims, fixture.Def), XkCompilerException);
    EXPECT_EQ(XkFunction::c_Nesting, 0);
}

TEST_F(XkFunctionCallTest, KeepMixedSurvivesNodeCompilation)
{
    XkFunction::Parameter argument = NodeOf(XkRealType::NativeBase()->CreateValue(XkReal(2.0)));
    argument->KeepMixed = 1;
    argument.CompileNode(dims, fixture.Def);
    EXPECT_EQ(argument->Kind, CallNode::KindValue);
    EXPECT_EQ(argument->KeepMixed, 1);
}

TEST_F(XkFunctionCallTest, ArgumentVectorsCopyDeeplyAndCountConstants)
{
    XkFunction::Parameters arguments { Scalar(1), Scalar(2) };
    arguments[1]->PropertyBits |= CallNode::ReadsModelData;
    EXPECT_FALSE(arguments.Constant());
    EXPECT_EQ(arguments.ConstantCount(), 1);
    const XkFunction::Parameters copy = arguments.Clone();
    ASSERT_EQ(copy.size(), 2);
    EXPECT_NE(copy[0].Get(), arguments[0].Get());
    EXPECT_EQ(copy[1]->PropertyBits, arguments[1]->PropertyBits);

    XkReal real;
    arguments.ValueAt(0, real);
    EXPECT_EQ(double(real), 1.0);
    XkFunction::Parameters none { XkFunction::Parameter(XkSourceLocation()) };
    QString text = QStringLiteral("x");
    none.ValueAt(0, text);
    EXPECT_TRUE(text.isEmpty());
}

namespace {
// Reserved words and names for the token scanners: "(" ")" "," come with the
// test model; "[" "]" "|" are added here.
class XkFunctionCallScanTest : public ::testing::Test
{
protected:
    XkFunctionCallScanTest()
    {
        for (const auto& [name, id] : { std::pair { "[", 4 }, std::pair { "]", 5 }, std::pair { "|", 26 } })
            t.m.table.PredefinedKeyword(id)
                = t.Termless(XkNamedObject::ReservedWordObject, QString::fromUtf8(name), id);
        a = t.Defined(QStringLiteral("a"));
        b = t.Defined(QStringLiteral("b"));
        f = t.Termless(XkNamedObject::FunctionObject, QStringLiteral("f"), -1);
    }

    static XkToken Name(XkNamedObject* object)
    {
        return XkToken(XkToken::WhiteSpaceAndAttrib::NoSpace(), *object, false);
    }
    XkToken Word(int id) const { return Name(t.Keyword(id)); }
    static QList<XkToken> Ended(QList<XkToken> tokens)
    {
        tokens.append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
        return tokens;
    }

    XkDefinitionTestModel t;
    XkNamedObject* a = nullptr;
    XkNamedObject* b = nullptr;
    XkNamedObject* f = nullptr;
};
} // namespace

TEST_F(XkFunctionCallScanTest, AListElementStopsBeforeItsSeparatorOutsideBrackets)
{
    const QList<XkToken> names = Ended({ Name(a), Word(6), Name(b) });
    const XkToken* cursor = names.constData();
    QList<XkToken> element;
    GetListElement(element, cursor);
    ASSERT_EQ(element.size(), 2);
    EXPECT_EQ(element[0].Rep(), names[0].Rep());
    EXPECT_EQ(element[1].Type(), XkToken::EndToken);
    EXPECT_EQ(cursor, names.constData() + 1);

    // f(a, b) | a: the whole call, its comma included, then the "|".
    const QList<XkToken> call = Ended({ Name(f), Word(0), Name(a), Word(6), Name(b), Word(1), Word(26), Name(a) });
    cursor = call.constData();
    element.clear();
    GetListElement(element, cursor);
    ASSERT_EQ(element.size(), 7);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(element[i].Rep(), call[i].Rep());
    EXPECT_EQ(cursor, call.constData() + 6);
}

TEST_F(XkFunctionCallScanTest, CrossedBracketsAreUnmatched)
{
    const QList<XkToken> crossed = Ended({ Word(0), Word(4), Word(1), Word(5) });
    const XkToken* cursor = crossed.constData();
    QList<XkToken> list;
    try {
        GetToMatchingPar(list, cursor, XkKeyword::RightPar);
        FAIL() << "no exception";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unmatched parenthesis."));
        EXPECT_EQ(error.Location().From().Rep(), crossed[0].Rep());
    }
}
