// Returns and results: closing a node's code for storing at the target, and
// marking optimisation objectives.
#include "kernel/compiler/XkFunctionReturn.h"

#include "../model/XkModelTestSupport.h"
#include "XkCompilerTestSupport.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkObjectiveValue.h"
#include "kernel/types/XkMixedType.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {
using ReturnNode = XkFunction::Parameter::RParameter;

XkFunction::Operation ReturnTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

bool ReturnTestEndsWithEnd(const XkFunction::OpCodes& code)
{
    return code.Size() >= 8 && ReturnTestOperationAt(code, code.Size() - 8) == nullptr;
}

class XkFunctionReturnTest : public ::testing::Test
{
protected:
    XkModel model;
    XkFunction::RuntimeContext context { model };
};
} // namespace

TEST_F(XkFunctionReturnTest, ScalarReturnsStoreAtTheTargetAndAdvanceIt)
{
    XkFunction::Parameter integer(XkSourceLocation(), XkInteger(42));
    integer->AddReturn();
    EXPECT_EQ(ReturnTestOperationAt(integer->Code(), 12), RetScalarOp<XkInteger>);
    EXPECT_TRUE(ReturnTestEndsWithEnd(integer->Code()));
    int32_t stored[2] = { 0, 0 };
    context.Execute(nullptr, stored, integer->Code());
    EXPECT_EQ(stored[0], 42);
    EXPECT_EQ(context.destination, static_cast<void*>(stored + 1));

    XkFunction::Parameter text(XkSourceLocation(), QStringLiteral("abc"));
    text->AddReturn();
    QString storedText;
    context.Execute(nullptr, &storedText, text->Code());
    EXPECT_EQ(storedText, QStringLiteral("abc"));

    XkFunction::Parameter real(XkSourceLocation(), XkReal(2.5));
    real->AddReturn();
    double storedReal = 0;
    context.Execute(nullptr, &storedReal, real->Code());
    EXPECT_EQ(storedReal, 2.5);
}

TEST_F(XkFunctionReturnTest, ArrayReturnCarriesTheStoredElementCount)
{
    XkFunction::Parameter array(XkSourceLocation(), XkCompilerTestRealArray(3));
    array->AddReturn();
    EXPECT_EQ(ReturnTestOperationAt(array->Code(), 24), RetRealArrayOp);
    int32_t count = 0;
    std::memcpy(&count, array->Code().Data() + 32, 4);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(ReturnTestEndsWithEnd(array->Code()));
}

TEST_F(XkFunctionReturnTest, AnIntegerReturnedAsRealBecomesARealValue)
{
    XkFunction::Parameter three(XkSourceLocation(), XkInteger(3));
    three->AddReturnScalarReal();
    EXPECT_EQ(three->ConstValue->Type().Family(), RealFamily);
    EXPECT_EQ(double(three->ConstValue->Real()), 3.0);
    EXPECT_EQ(ReturnTestOperationAt(three->Code(), 12), RetIntAsRealOp);
    double stored = 0;
    context.Execute(nullptr, &stored, three->Code());
    EXPECT_EQ(stored, 3.0);

    struct Row
    {
        const char* name;
        XkInteger integer;
        quint64 realBits;
    };
    const Row rows[] = {
        { "empty", XkInteger::Empty, XkReal::c_EmptyBits },
        { "minus infinity", XkInteger::MinusInfinity, XkReal::c_MinusInfinityBits },
        { "plus infinity", XkInteger::PlusInfinity, XkReal::c_PlusInfinityBits },
        { "indefinite", XkInteger::Indefinite, XkReal::c_IndefiniteBits },
        { "invalid", XkInteger(XkElementCode::Invalid), XkReal::c_IndefiniteBits },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter special(XkSourceLocation(), row.integer);
        special->AddReturnScalarReal();
        EXPECT_EQ(std::bit_cast<quint64>(double(special->ConstValue->Real())), row.realBits);
    }
}

TEST_F(XkFunctionReturnTest, ARealReturnedAsMixedKeepsTheRealInsideAMixedValue)
{
    XkFunction::Parameter real(XkSourceLocation(), XkReal(1.5));
    real->AddReturnScalarMixed();
    EXPECT_EQ(ReturnTestOperationAt(real->Code(), 16), RetMixedScalarOp<XkReal>);
    ASSERT_EQ(real->ConstValue->Type().Family(), MixedFamily);
    const XkValue held = real->ConstValue->Specific();
    ASSERT_FALSE(held.IsNull());
    EXPECT_EQ(double(held->Real()), 1.5);
    EXPECT_TRUE(ReturnTestEndsWithEnd(real->Code()));
}

TEST_F(XkFunctionReturnTest, CodeWithoutBytesGetsNoReturnAndNoEnd)
{
    XkFunction::Parameter constant(XkSourceLocation(), XkInteger(3));
    constant->CompiledCode = nullptr;
    constant->AddReturn();
    constant->AddReturnScalarReal();
    constant->AddReturnScalarMixed();
    EXPECT_FALSE(constant->HasCodeBytes());
    EXPECT_EQ(constant->ConstValue->Type().Family(), IntegerFamily);
}

TEST_F(XkFunctionReturnTest, ReturnsNeedAValue)
{
    XkFunction::Parameter placeholder { XkSourceLocation() };
    placeholder->Code() += LiteralValOp<XkInteger>;
    EXPECT_THROW(placeholder->AddReturn(), XkCompilerException);
    EXPECT_THROW(placeholder->AddReturnScalarReal(), XkCompilerException);
}

TEST(XkFunctionReturn, OptimiseAcceptsNumbersAndLogicalsButNotTexts)
{
    XkModelTest::ModelFixture fixture;
    XkModelTest::TestObject variable(*fixture.Model, QStringLiteral("profit"));

    XkFunction::Parameter logical(XkSourceLocation(), XkLogical::True);
    logical->AddOptimize(variable, true);
    EXPECT_EQ(ReturnTestOperationAt(logical->Code(), 12), OptimizeOp);
    EXPECT_EQ(logical->Code().Size(), 12 + 24);
    EXPECT_EQ(logical->Code().LastOwned(), 20);
    EXPECT_FALSE(logical->Code().CanShareCode());
    EXPECT_FALSE(ReturnTestEndsWithEnd(logical->Code()));

    XkFunction::Parameter text(XkSourceLocation(), QStringLiteral("x"));
    try {
        text->AddOptimize(variable, false);
        FAIL() << "text accepted";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot optimise text."));
    }

    XkFunction::Parameter error(XkSourceLocation(), XkError::DivZero);
    EXPECT_THROW(error->AddOptimize(variable, false), XkSystemException);
}
