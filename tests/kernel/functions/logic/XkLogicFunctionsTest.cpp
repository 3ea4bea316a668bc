// The comparisons, delta and gestep, "if", "select era" and the logical
// operators compiled from text: their grouping, the kinds and units each
// accepts with its messages, the code a call leaves, special values, arrays,
// and that a folded constant is what the code computes at run time.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/logic/XkComparisonOps.h"
#include "kernel/functions/logic/XkConditionalOps.h"
#include "kernel/functions/logic/XkLogicFunctions.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

constexpr int c_LogicTestTrue = 1;
constexpr int c_LogicTestFalse = 0;
constexpr int c_LogicTestEmpty = int(0x80000001);
constexpr int c_LogicTestIndefinite = 0x7FFFFFFF;

XkFunction::Operation LogicTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation = nullptr;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

int32_t LogicTestIntAt(const XkFunction::OpCodes& code, int offset)
{
    int32_t n = 0;
    std::memcpy(&n, code.Data() + offset, sizeof n);
    return n;
}

// A one-dimensional array over 1..n of a kind's stored elements.
template <class T> XkValue LogicTestArray(const XkType& type, std::initializer_list<T> elements)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(int(elements.size()))));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    XkValue value(new XkArrayValue<T>(type, dimensions));
    std::copy(elements.begin(), elements.end(), static_cast<T*>(value->AddressCompact()));
    return value;
}

class XkLogicFunctionsTest : public ::testing::Test
{
protected:
    XkLogicFunctionsTest()
    {
        const XkLogicalType& logical = *XkLogicalType::NativeBase();
        t.Real(QStringLiteral("x"), 3.0);
        t.Real(QStringLiteral("e"), XkReal::NativeEmpty);
        t.Real(QStringLiteral("inf"), XkReal::NativePlusInfinity);
        t.Real(QStringLiteral("ind"), XkReal::NativeIndefinite);
        t.Integer(QStringLiteral("n"), 7);
        t.Variable(QStringLiteral("len"), RealsIn(1.0)->CreateValueFromReal(2.0));
        t.Variable(QStringLiteral("km"), RealsIn(1000.0)->CreateValueFromReal(5e-4));
        t.Variable(QStringLiteral("s"), XkStringType::NativeBase()->CreateValue(QStringLiteral("t")));
        t.Variable(QStringLiteral("p"), logical.CreateValue(XkLogical::True));
        t.Variable(QStringLiteral("f"), logical.CreateValue(XkLogical::False));
        t.Variable(QStringLiteral("u"), logical.CreateValue(XkLogical::Indefinite));
        t.Variable(QStringLiteral("em"), logical.CreateValue(XkLogical::Empty));
        t.Variable(QStringLiteral("v"), LogicTestArray<XkReal>(*XkRealType::NativeBase(), { 10.0, 20.0, 30.0, 0.0 }));
        t.Variable(QStringLiteral("c"),
            LogicTestArray<XkLogical>(logical, { XkLogical::True, XkLogical::False, XkLogical::Indefinite,
                                                   XkLogical::Empty }));
        t.Variable(QStringLiteral("la"),
            LogicTestArray<XkLogical>(logical, { XkLogical::True, XkLogical::True, XkLogical::False, XkLogical::True }));
        t.Variable(QStringLiteral("lb"),
            LogicTestArray<XkLogical>(logical, { XkLogical::True, XkLogical::False, XkLogical::True, XkLogical::True }));
        t.Variable(QStringLiteral("lc"),
            LogicTestArray<XkLogical>(
                logical, { XkLogical::True, XkLogical::True, XkLogical::True, XkLogical::Indefinite }));
    }

    XkConstPtr<XkType> RealsIn(double scale)
    {
        return XkConstPtr<XkType>(new XkRealType(XkUnit(m_Metre, scale, 0.0, false), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
    }

    XkFunction::Parameter Compile(const QString& text, bool wholeArrays = false)
    {
        XkFunction::ExpressionDimensions dims;
        dims.VectorOperationAllowed = wholeArrays;
        dims.MayAddDimensions = wholeArrays;
        const XkToken* cursor = t.Tokens(text);
        try {
            XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
            EXPECT_EQ(cursor->Type(), XkToken::EndToken) << text.toStdString();
            return node;
        } catch (const XkException& error) {
            ADD_FAILURE() << text.toStdString() << ": " << error.Message().toStdString();
            throw;
        }
    }
    // The 32-bit code of a scalar result of the integer stack's kinds: the
    // folded constant, or what the code computes.
    int Code(const QString& text)
    {
        XkFunction::Parameter node = Compile(text);
        const int family = node->TypeEx()->Family();
        EXPECT_TRUE(family == LogicalFamily || family == IntegerFamily) << text.toStdString();
        if (node->IsConstant())
            return family == LogicalFamily ? int(node->Value()->Logical()) : int(node->Value()->Integer());
        int result = -1;
        node->AddReturn();
        context.Execute(nullptr, &result, node->Code());
        return result;
    }
    // The elements of an array result of a kind stored as S.
    template <class S> std::vector<S> Elements(const QString& text, int count)
    {
        XkFunction::Parameter node = Compile(text, true);
        EXPECT_FALSE(node->IsConstant()) << text.toStdString();
        XkFunction::OpCodes code = node->Code();
        XkCompilerTestRun(context, code);
        const auto* elements = reinterpret_cast<const S*>(context.pointerStack.Pop());
        EXPECT_NE(elements, nullptr);
        return elements ? std::vector<S>(elements, elements + count) : std::vector<S>();
    }
    std::vector<int> Codes(const QString& text, int count)
    {
        std::vector<int> codes;
        for (const XkLogical code : Elements<XkLogical>(text, count))
            codes.push_back(int(code));
        return codes;
    }
    // The size of the code that reads an operand.
    int LoadedSize(const QString& text)
    {
        XkFunction::ExpressionDimensions dims;
        XkFunction::Parameter node = Compile(text);
        node->LoadIfVariable(dims, t.Definition(), XkFunction::LoadElement);
        return node->Code().Size();
    }
    std::string Error(const char* text) { return t.Error(QString::fromUtf8(text)).toStdString(); }

    XkUnitDefinition m_Metre { XkUnit::c_MetreId };
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
};

// ---- Comparisons ---------------------------------------------------------------------------

TEST_F(XkLogicFunctionsTest, ComparisonsGiveThreeValuedAnswersFoldedAndComputedAlike)
{
    // Each text is computed from variables; where a constant form exists it
    // folds to the same code.
    const struct
    {
        const char* computed;
        const char* folded;
        int expected;
    } cases[] = {
        { "x < 3.0", "3.0 < 3.0", c_LogicTestFalse },
        { "x >= 3.0", "3.0 >= 3.0", c_LogicTestTrue },
        { "x = 3.0", "3.0 = 3.0", c_LogicTestTrue },
        { "x <> 3.0", "3.0 <> 3.0", c_LogicTestFalse },
        { "x > 3.0", "3.0 > 3.0", c_LogicTestFalse },
        { "x <= 3.0", "3.0 <= 3.0", c_LogicTestTrue },
        // A missing real counts as 0; infinities are only indefinitely equal.
        { "e = 0.0", nullptr, c_LogicTestTrue },
        { "e < 1.0", nullptr, c_LogicTestTrue },
        { "inf = inf", nullptr, c_LogicTestIndefinite },
        { "inf > 5.0", nullptr, c_LogicTestTrue },
        { "5.0 = inf", nullptr, c_LogicTestFalse },
        { "ind < 1.0", nullptr, c_LogicTestIndefinite },
        // An integer meets a real as a real.
        { "n = 7.0", "7 = 7.0", c_LogicTestTrue },
        { "n < 7", "7 < 7", c_LogicTestFalse },
        // Texts in code-unit order, case-sensitive.
        { "s < \"u\"", "\"B\" < \"a\"", c_LogicTestTrue },
        { "s = \"T\"", "\"abc\" = \"ABC\"", c_LogicTestFalse },
        { "p > f", "(1 = 1) > (1 = 2)", c_LogicTestTrue },
        // The right operand is read in the left one's unit.
        { "km < len", nullptr, c_LogicTestTrue },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computed);
        EXPECT_FALSE(Compile(QString::fromUtf8(c.computed))->IsConstant());
        EXPECT_EQ(Code(QString::fromUtf8(c.computed)), c.expected);
        if (c.folded) {
            EXPECT_TRUE(Compile(QString::fromUtf8(c.folded))->IsConstant()) << c.folded;
            EXPECT_EQ(Code(QString::fromUtf8(c.folded)), c.expected) << c.folded;
        }
    }
    // "<>" binds tighter than "=": (1 <> 2) = true.
    EXPECT_EQ(Code(QStringLiteral("1 <> 2 = (1 = 1)")), c_LogicTestTrue);
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(XkBuiltInFunction::EqualId));
}

TEST_F(XkLogicFunctionsTest, ComparisonsRefuseKindsAndUnitsThatDoNotMeet)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        // A computed or non-zero integer needs a dimensionless real; 0 and
        // 0.0 take the other operand's unit.
        { "2 < len", "Type or unit mismatch." },
        { "0 < len", "" },
        { "0.0 <= len", "" },
        { "1.5 <= len", "Type or unit mismatch." },
        { "n < len", "Type or unit mismatch." },
        { "3 = \"x\"", "Real or integer expected." },
        { "\"x\" = 3", "Text expected." },
        { "p = 1", "Logical expected." },
        { "1 = p", "Real or integer expected." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error(c.text), c.error) << c.text;
}

TEST_F(XkLogicFunctionsTest, AComparisonEntryCarriesItsRelationAndArrayStorage)
{
    XkFunction::Parameter scalar = Compile(QStringLiteral("x <= 3.0"));
    const int32_t at = scalar->Code().Size() - 9;
    EXPECT_EQ(LogicTestOperationAt(scalar->Code(), at), (CmpScalarScalarOp<XkReal, XkReal, XkLogical>));
    EXPECT_EQ(scalar->Code().Data()[at + 8], char(XkValue::LessThanOrEqualFun));

    XkFunction::Parameter array = Compile(QStringLiteral("v < 15.0"), true);
    EXPECT_EQ(LogicTestOperationAt(array->Code(), array->Code().Size() - 25),
        (CmpArrayScalarOp<XkReal, XkReal, XkLogical>));
    EXPECT_EQ(Codes(QStringLiteral("v < 15.0"), 4),
        (std::vector<int> { c_LogicTestTrue, c_LogicTestFalse, c_LogicTestFalse, c_LogicTestTrue }));
    EXPECT_EQ(Codes(QStringLiteral("e = v"), 4),
        (std::vector<int> { c_LogicTestFalse, c_LogicTestFalse, c_LogicTestFalse, c_LogicTestTrue }));

    // Mixed elements of different kinds stay mixed, and so does the result.
    t.Variable(QStringLiteral("mv"),
        LogicTestArray<XkValue>(*XkMixedType::NativeBase(),
            { XkRealType::NativeBase()->CreateValue(XkReal(2.0)), XkStringType::NativeBase()->CreateValue(QStringLiteral("a")) }));
    XkFunction::Parameter mixed = Compile(QStringLiteral("mv = 2.0"), true);
    EXPECT_EQ(mixed->TypeEx()->Family(), MixedFamily);
    const std::vector<XkValue> answers = Elements<XkValue>(QStringLiteral("mv = 2.0"), 2);
    ASSERT_FALSE(answers[0].IsNull());
    EXPECT_EQ(int(answers[0]->Logical()), c_LogicTestTrue);
}

// ---- Delta and step -------------------------------------------------------------------------

TEST_F(XkLogicFunctionsTest, DeltaAndStepAnswerWithIntegers)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "delta(3)", 0 },
        { "delta(0)", 1 },
        { "gestep(0)", 1 },
        { "gestep(-0.5)", 0 },
        { "delta(1 > 2)", 1 },
        { "gestep(\"a\")", 1 },
        { "delta(\"a\")", 0 },
        { "delta(2, 2.0)", 1 },
        { "gestep(\"b\", \"a\")", 1 },
        { "gestep(\"a\", \"b\")", 0 },
        { "delta(\"A\", \"a\")", 0 },
        { "delta(inf, inf)", c_LogicTestIndefinite },
        { "gestep(inf, 5.0)", 1 },
        { "delta(ind, 1.0)", c_LogicTestIndefinite },
        { "delta(e, 0.0)", 1 },
        { "gestep(e)", 1 },
        { "delta(n, 7)", 1 },
        { "gestep(x)", 1 },
        { "delta(em, f)", 0 },
        { "gestep(em, f)", c_LogicTestIndefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XkFunction::Parameter node = Compile(QString::fromUtf8(c.text));
        EXPECT_EQ(node->TypeEx()->Family(), IntegerFamily);
        EXPECT_EQ(Code(QString::fromUtf8(c.text)), c.expected);
    }
    EXPECT_TRUE(Compile(QStringLiteral("delta(2, 3)"))->IsConstant());
    XkFunction::Parameter computed = Compile(QStringLiteral("gestep(x)"));
    EXPECT_EQ(LogicTestOperationAt(computed->Code(), computed->Code().Size() - 8), &GEStepOp<XkReal>);
    EXPECT_EQ(Error("delta(2, len)"), "Type or unit mismatch.");
    EXPECT_EQ(Error("delta(1, \"a\")"), "Real or integer expected.");
    EXPECT_EQ(Error("delta(p, 1)"), "Logical expected.");
    EXPECT_EQ(Error("delta()"), "Too few parameters.");
    EXPECT_EQ(Error("delta(1, 2, 3)"), "Too many parameters.");
}

// ---- if ---------------------------------------------------------------------------------------

TEST_F(XkLogicFunctionsTest, IfChoosesByTheClassOfItsCondition)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "if(p, 1, 2)", 1 },
        { "if(f, 1, 2)", 2 },
        { "if(f, 1)", c_LogicTestEmpty },
        { "if(u, 1)", c_LogicTestIndefinite },
        { "if(em, 1, 2)", c_LogicTestEmpty },
        // Without a fourth argument an indefinite condition gives the
        // indefinite value, not the third argument.
        { "if(u, 1, 2)", c_LogicTestIndefinite },
        { "if(u, 1, 2, 3)", 3 },
        { "if(em, 1, 2, 3)", c_LogicTestEmpty },
        { "if x > 2.0 then n else 0", 7 },
        { "if x > 5.0 then n else 0 except 9", 0 },
        { "if ind > 5.0 then n else 0 except 9", 9 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A text result without a branch is the empty text.
    XkFunction::Parameter text = Compile(QStringLiteral("if(u, \"a\")"));
    EXPECT_EQ(text->TypeEx()->Family(), StringFamily);
    text->AddReturn();
    QString result = QStringLiteral("unset");
    context.Execute(nullptr, &result, text->Code());
    EXPECT_TRUE(result.isEmpty());
    // Integer and real branches give a real.
    EXPECT_EQ(Compile(QStringLiteral("if(p, 1, x)"))->TypeEx()->Family(), RealFamily);
    EXPECT_EQ(Error("if(1, 2)"), "Type or unit mismatch.");
    EXPECT_EQ(Error("if(p, 1, 2, 3, 4)"), "Too many parameters.");
}

TEST_F(XkLogicFunctionsTest, IfLaysOutForwardJumpsSoThatOnlyTheChosenBranchRuns)
{
    // C, the selection entry, B2, a jump over B1, B1.
    XkFunction::Parameter node = Compile(QStringLiteral("if(p, x, 2.5)"));
    const XkFunction::OpCodes& code = node->Code();
    const int c = LoadedSize(QStringLiteral("p"));
    const int n1 = LoadedSize(QStringLiteral("x"));
    const int n2 = LoadedSize(QStringLiteral("2.5"));
    ASSERT_EQ(code.Size(), c + 24 + n2 + 12 + n1);
    EXPECT_EQ(LogicTestOperationAt(code, c), &IfScalarScalarOp<XkReal>);
    EXPECT_EQ(LogicTestIntAt(code, c + 8), n2 + 12);
    EXPECT_EQ(LogicTestIntAt(code, c + 12), 0);
    EXPECT_EQ(LogicTestIntAt(code, c + 16), -1);
    EXPECT_EQ(LogicTestIntAt(code, c + 20), n2 + 12 + n1);
    EXPECT_EQ(LogicTestOperationAt(code, c + 24 + n2), &JmpOp);
    EXPECT_EQ(LogicTestIntAt(code, c + 24 + n2 + 8), n1);

    // Four arguments: B3, a jump past B2 and B1, B2, a jump past B1, B1.
    XkFunction::Parameter four = Compile(QStringLiteral("if(p, x, 2.5, 1.5)"));
    const int n3 = LoadedSize(QStringLiteral("1.5"));
    EXPECT_EQ(LogicTestIntAt(four->Code(), c + 8), n3 + n2 + 24);
    EXPECT_EQ(LogicTestIntAt(four->Code(), c + 12), n3 + 12);
    EXPECT_EQ(LogicTestIntAt(four->Code(), c + 16), 0);
    EXPECT_EQ(LogicTestIntAt(four->Code(), c + 24 + n3 + 8), n2 + 12 + n1);
}

TEST_F(XkLogicFunctionsTest, IfOverArraysChoosesElementByElement)
{
    // The condition holds true, false, indefinite and empty.
    EXPECT_EQ(Elements<XkInteger>(QStringLiteral("if(c, 1, 2)"), 4),
        (std::vector<XkInteger> { 1, 2, XkInteger::Indefinite, XkInteger::Empty }));
    EXPECT_EQ(Elements<XkInteger>(QStringLiteral("if(c, 1, 2, 3)"), 4),
        (std::vector<XkInteger> { 1, 2, 3, XkInteger::Empty }));
    const std::vector<XkReal> chosen = Elements<XkReal>(QStringLiteral("if(c, v, 0.5)"), 4);
    EXPECT_EQ(double(chosen[0]), 10.0);
    EXPECT_EQ(double(chosen[1]), 0.5);
    // A scalar condition with one array branch: the scalar branch fills the
    // result storage, whichever branch runs.
    for (const char* text : { "if(p, 0.5, v)", "if(f, 0.5, v)" }) {
        SCOPED_TRACE(text);
        const std::vector<XkReal> elements = Elements<XkReal>(QString::fromUtf8(text), 4);
        EXPECT_EQ(double(elements[3]), text[3] == 'p' ? 0.5 : 0.0);
        EXPECT_EQ(context.pointerStack.Count(), 0);
    }
}

TEST_F(XkLogicFunctionsTest, AConstantIfIsTheConstantItsCodeWouldCompute)
{
    const struct
    {
        const char* folded;
        const char* computed;
    } cases[] = {
        { "if(1 < 2, 5, 7)", "if(p, 5, 7)" },
        { "if(1 > 2, 5, 7)", "if(f, 5, 7)" },
        { "if(1 > 2, 5)", "if(f, 5)" },
        { "if(2.0 < ind, 5, 7)", "if(u, 5, 7)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folded);
        EXPECT_FALSE(Compile(QString::fromUtf8(c.computed))->IsConstant());
        EXPECT_EQ(Code(QString::fromUtf8(c.folded)), Code(QString::fromUtf8(c.computed)));
    }
    EXPECT_TRUE(Compile(QStringLiteral("if(1 < 2, 5, 7)"))->IsConstant());
}

// ---- Logic -------------------------------------------------------------------------------------

TEST_F(XkLogicFunctionsTest, LogicalOperatorsFollowThreeValuedLogic)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "f and u", c_LogicTestFalse },
        { "p and u", c_LogicTestIndefinite },
        { "p or u", c_LogicTestTrue },
        { "f or u", c_LogicTestIndefinite },
        { "p xor em", c_LogicTestTrue },
        { "em and em", c_LogicTestEmpty },
        { "p xor p", c_LogicTestFalse },
        { "not p", c_LogicTestFalse },
        { "not u", c_LogicTestIndefinite },
        { "not em", c_LogicTestEmpty },
        { "not x = 3.0", c_LogicTestFalse },
        { "and(p, p, f)", c_LogicTestFalse },
        { "or(f, f, p, u)", c_LogicTestTrue },
        { "xor(la)", c_LogicTestFalse },
        { "and(c)", c_LogicTestFalse },
        { "or(lc)", c_LogicTestTrue },
        { "1 = 1 and 1 = 2", c_LogicTestFalse },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_TRUE(Compile(QStringLiteral("1 = 1 or 1 = 2"))->IsConstant());
    EXPECT_EQ(Error("p and 1.5"), "Logical expected.");
    EXPECT_EQ(Error("not 1.5"), "Logical expected.");
    EXPECT_EQ(t.Error(QStringLiteral("1.5 and p")).left(32).toStdString(), "and does not support argument ty");
}

TEST_F(XkLogicFunctionsTest, LogicOverThreeArraysGivesEveryStepItsOwnStorage)
{
    // la and lb, then that and lc: each array step writes storage of its own.
    EXPECT_EQ(Codes(QStringLiteral("and(la, lb, lc)"), 4),
        (std::vector<int> { c_LogicTestTrue, c_LogicTestFalse, c_LogicTestFalse, c_LogicTestIndefinite }));
    EXPECT_EQ(Codes(QStringLiteral("or(p, lb, lc)"), 4),
        (std::vector<int> { c_LogicTestTrue, c_LogicTestTrue, c_LogicTestTrue, c_LogicTestTrue }));
    EXPECT_EQ(Codes(QStringLiteral("not la"), 4),
        (std::vector<int> { c_LogicTestFalse, c_LogicTestFalse, c_LogicTestTrue, c_LogicTestFalse }));
    EXPECT_EQ(Codes(QStringLiteral("f or c"), 4),
        (std::vector<int> { c_LogicTestTrue, c_LogicTestFalse, c_LogicTestIndefinite, c_LogicTestFalse }));
}

// ---- Time, types and eras -----------------------------------------------------------------

// The built-in variable time over a horizon the test chooses, and
// countable types to compare with.
class XkLogicTimeTest : public XkLogicFunctionsTest
{
protected:
    XkLogicTimeTest()
        : m_Time(t.m.model, t.m.root, 0, XkBuiltInVariables::TimeId)
        , m_Horizon(*t.m.root, 0, XkNamedType::HorizonId)
    {
        m_Time.SetName(t.m.english, QStringLiteral("time"));
        m_Time.SetValue(XkRealType::NativeBase()->CreateValue(XkReal(0.0)));
        t.m.table.PredefinedVariable(XkBuiltInVariables::TimeId) = &m_Time;
        t.m.table.PredefinedType(XkNamedType::HorizonId) = &m_Horizon;
        Horizon(XkRealType::NativeBase());
        t.Type(QStringLiteral("Three"), Integers(1, 3));
        t.Type(QStringLiteral("One"), Integers(2, 2));
        t.Type(QStringLiteral("Truth"), XkConstPtr<XkType>(XkLogicalType::NativeBase()));
        t.Integer(QStringLiteral("k"), 2);
    }
    ~XkLogicTimeTest() override
    {
        t.tokens.clear();
        t.m.table.PredefinedVariable(XkBuiltInVariables::TimeId) = nullptr;
        t.m.table.PredefinedType(XkNamedType::HorizonId) = nullptr;
    }
    static XkConstPtr<XkType> Integers(int from, int to)
    {
        return XkConstPtr<XkType>(new XkIntegerType(XkInteger(from), XkInteger(1), XkInteger(to - from + 1)));
    }
    void Horizon(const XkConstPtr<XkType>& type) { m_Horizon.TypeDefinition().SetType(type); }

    XkNamedVariable m_Time;
    XkNamedType m_Horizon;
};

TEST_F(XkLogicTimeTest, TimeIsComparedWithTheWindowOfTheCurrentStep)
{
    // Step 5 of a run from 0 by 1: the window [4.5, 5.5).
    context.Reset(nullptr, 0, 0.0, 1.0);
    for (int step = 1; step <= 5; ++step)
        context.Advance(step, double(step), 1.0);
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "time = 5.4", c_LogicTestTrue },
        { "time = 5.5", c_LogicTestFalse },
        { "time = 4.5", c_LogicTestTrue },
        { "time < 5.5", c_LogicTestTrue },
        { "time < 5.4", c_LogicTestFalse },
        { "time <= 4.5", c_LogicTestTrue },
        { "time > 4.4", c_LogicTestTrue },
        { "time > 4.5", c_LogicTestFalse },
        { "time >= 5.4", c_LogicTestTrue },
        { "time >= 5.5", c_LogicTestFalse },
        { "time <> 5.4", c_LogicTestFalse },
        { "5.4 = time", c_LogicTestTrue },
        { "5.5 > time", c_LogicTestTrue },
        { "4.4 < time", c_LogicTestTrue },
        { "time = ind", c_LogicTestIndefinite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Compile(QString::fromUtf8(c.text))->IsConstant());
        EXPECT_EQ(Code(QString::fromUtf8(c.text)), c.expected);
    }
    // Right after a reset the window is [-0.5, 0.5); an empty x counts as 0.
    context.Reset(nullptr, 0, 0.0, 1.0);
    EXPECT_EQ(Code(QStringLiteral("time = 0")), c_LogicTestTrue);
    EXPECT_EQ(Code(QStringLiteral("time = 0.5")), c_LogicTestFalse);
    EXPECT_EQ(Code(QStringLiteral("time = e")), c_LogicTestTrue);
    // time against itself is decided while compiling.
    for (const char* text : { "time = time", "time <= time", "time >= time" })
        EXPECT_EQ(Code(QString::fromUtf8(text)), c_LogicTestTrue) << text;
    for (const char* text : { "time <> time", "time < time", "time > time" })
        EXPECT_EQ(Code(QString::fromUtf8(text)), c_LogicTestFalse) << text;
    EXPECT_TRUE(Compile(QStringLiteral("time < time"))->IsConstant());
    EXPECT_EQ(Error("time = \"a\""), "Type or unit mismatch.");
    // A type facing time compares the time variable's value with the set.
    EXPECT_EQ(Code(QStringLiteral("time = Three")), c_LogicTestFalse);
}

TEST_F(XkLogicTimeTest, AnIntegerHorizonComparesTheCurrentTime)
{
    Horizon(Integers(1, 10));
    XkValue now = XkIntegerType::NativeBase()->CreateValue(XkInteger(3));
    context.Reset(now.Get(), 0, 3.0, 1.0);
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "time > 3", c_LogicTestFalse },
        { "time >= 3", c_LogicTestTrue },
        { "time < 4", c_LogicTestTrue },
        { "3 < time", c_LogicTestFalse },
        { "3 <= time", c_LogicTestTrue },
        { "time = n", c_LogicTestFalse },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(XkLogicTimeTest, ATypeIsComparedAsTheSetOfItsElements)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "k = Three", c_LogicTestFalse },
        { "k < Three", c_LogicTestTrue },
        { "Three < k", c_LogicTestFalse },
        { "k <= Three", c_LogicTestTrue },
        { "Three <= k", c_LogicTestFalse },
        { "Three >= k", c_LogicTestTrue },
        { "n < Three", c_LogicTestFalse },
        { "k = One", c_LogicTestTrue },
        { "n = One", c_LogicTestFalse },
        { "One <= k", c_LogicTestTrue },
        { "k >= One", c_LogicTestTrue },
        { "One < k", c_LogicTestFalse },
        { "One < Three", c_LogicTestTrue },
        { "Three > One", c_LogicTestTrue },
        { "One = Three", c_LogicTestFalse },
        { "Three = Three", c_LogicTestTrue },
        { "Three <= Three", c_LogicTestTrue },
        { "2 = One", c_LogicTestTrue },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_TRUE(Compile(QStringLiteral("2 < Three"))->IsConstant());
    EXPECT_FALSE(Compile(QStringLiteral("k < Three"))->IsConstant());
    EXPECT_EQ(t.Error(QStringLiteral("p = Truth")).left(27).toStdString(), "= does not support argument");
}

TEST_F(XkLogicTimeTest, SelectEraTakesTheHistoricalValueBeforeTheFirstFutureStep)
{
    XkFunction::Parameter node = Compile(QStringLiteral("'select era'(1, n)"));
    EXPECT_FALSE(node->IsConstant());
    EXPECT_FALSE(Compile(QStringLiteral("'select era'(1, 2)"))->IsConstant());
    node->AddReturn();
    const auto run = [&] {
        int result = -1;
        context.Execute(nullptr, &result, node->Code());
        return result;
    };
    // First future step 3: steps 0 to 2 are historical.
    context.Reset(nullptr, 3, 0.0, 1.0);
    EXPECT_EQ(run(), 1);
    context.Advance(1, 1.0, 1.0);
    context.Advance(2, 2.0, 1.0);
    EXPECT_EQ(run(), 1);
    context.Advance(3, 3.0, 1.0);
    EXPECT_EQ(run(), 7);
    context.Advance(4, 4.0, 1.0);
    EXPECT_EQ(run(), 7);
    // Constants and initial values are computed with a first future step 0.
    context.Reset(nullptr, 0, 0.0, 1.0);
    EXPECT_EQ(run(), 7);
    // An array argument: the scalar one fills the result storage.
    context.Reset(nullptr, 3, 0.0, 1.0);
    const std::vector<XkReal> historical = Elements<XkReal>(QStringLiteral("'select era'(0.5, v)"), 4);
    EXPECT_EQ(double(historical[2]), 0.5);
    EXPECT_EQ(Error("'select era'(1)"), "Too few parameters.");
}

} // namespace
