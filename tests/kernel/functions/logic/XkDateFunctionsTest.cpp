// The calendar function "date": the point in time its parts give, on which
// scale and in which type, the midnight of a given point, the refusal of a
// month that is no month, and its run-time operations.
#include "kernel/functions/logic/XkDateFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitModelTestSupport.h"

#include <QDate>
#include <QTime>

namespace {
class XkDateFunctionsTest : public XkUnitModelTest
{
protected:
    XkDateFunctionsTest()
    {
        Complete();
        XkModel::LocalChange change(*model);
        owner = std::make_unique<XkDefinedTestObject>(
            *model, XkNamedObject::VariableObject, Table().PredefinedSubmodel(XkNamedSubmodel::ModelId));
        owner->SetName(English(), QStringLiteral("result"));
    }
    ~XkDateFunctionsTest() override
    {
        tokens.clear();
        model->ErrorInfo().Clear();
        owner.reset();
    }

    // The expression compiled in the owner's definition.
    XkFunction::Parameter Compile(const QString& text)
    {
        {
            XkModel::LocalChange change(*model);
            owner->Def.SetText(text, English(), ParseInput);
        }
        tokens = owner->Def.GetTokens().List();
        const XkToken* cursor = tokens.constData();
        XkFunction::ExpressionDimensions dims;
        return XkFunction::GetExpr(dims, owner->Def, cursor, 0);
    }
    QString Error(const QString& text)
    {
        try {
            Compile(text);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    // Runs code that leaves one real.
    double Run(XkFunction::OpCodes& code)
    {
        XkFunction::RuntimeContext context(*model);
        code.End();
        context.Execute(nullptr, nullptr, code);
        return context.realStack.Pop();
    }

    std::unique_ptr<XkDefinedTestObject> owner;
    QList<XkToken> tokens;
};

TEST_F(XkDateFunctionsTest, PartsGiveAPointInTimeTypedByTheFinestPart)
{
    const XkSymbolTable& table = Table();
    const double seconds2024 = XkTime(QDate(2024, 3, 5)).Value();
    const struct
    {
        const char* text;
        double value;
        const XkRealType* type;
    } cases[] = {
        { "date(2024)", XkMonth(XkInteger(2024), XkEnumeration(0)).Value(), table.YearTimeType() },
        { "date(2024, 'month list'.March)", XkMonth(XkInteger(2024), XkEnumeration(2)).Value(),
            table.BuiltInTimeType(XkBuiltInTimeTypes::MonthTime) },
        { "date(2024, 'month list'.March, 5)", seconds2024, table.DayTimeType() },
        { "date(2024, 'month list'.March, 5, 6)", seconds2024 + 6 * 3600, table.HourTimeType() },
        { "date(2024, 'month list'.March, 5, 6, 7)", seconds2024 + 6 * 3600 + 7 * 60, table.MinuteTimeType() },
        { "date(2024, 'month list'.March, 5, 6, 7, 8.5)", seconds2024 + 6 * 3600 + 7 * 60 + 8.5,
            table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime) },
        // The midnight of a point, on the seconds scale, from either scale.
        { "date(date(2024, 'month list'.March, 5, 6, 7))", seconds2024,
            table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime) },
        { "date(date(2000, 'month list'.February))", XkTime(QDate(2000, 2, 1)).Value(),
            table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const XkFunction::Parameter result = Compile(QString::fromUtf8(c.text));
        ASSERT_TRUE(result->IsConstant());
        ASSERT_FALSE(result->ConstValue.IsNull());
        EXPECT_DOUBLE_EQ(double(result->ConstValue->Real()), c.value);
        EXPECT_EQ(&result->ConstValue->Type(), c.type);
    }
}

TEST_F(XkDateFunctionsTest, AMonthMustBeAnElementOfTheMonthList)
{
    EXPECT_EQ(Error(QStringLiteral("date(2024, 3, 5)")), QStringLiteral("Month name of 'month list' expected."));
    EXPECT_EQ(Error(QStringLiteral("date(2024, 'day list'.Monday)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(
        Error(QStringLiteral("date(2024, 'month list'.May, 5, 6, 7, 8, 9)")), QStringLiteral("Too many parameters."));
}

TEST_F(XkDateFunctionsTest, OperationsComputeFromTheStack)
{
    // date(2024, March, 5, 6): three integers after the year.
    XkFunction::OpCodes code;
    for (int part : { 2024, 2, 5, 6 }) {
        code += LiteralValOp<XkInteger>;
        code += int32_t(part);
    }
    code += DateSecondOp;
    code += int32_t(4);
    EXPECT_DOUBLE_EQ(Run(code), XkTime(QDate(2024, 3, 5), QTime(6, 0)).Value());

    XkFunction::OpCodes months;
    months += LiteralValOp<XkInteger>;
    months += int32_t(2001);
    months += DateMonthOp;
    months += int32_t(1);
    EXPECT_DOUBLE_EQ(Run(months), 12.0);

    XkFunction::OpCodes midnight;
    midnight += LiteralValOp<XkReal>;
    midnight += XkTime(QDate(2024, 3, 5), QTime(18, 30)).Value();
    midnight += DatePartSecondOp;
    EXPECT_DOUBLE_EQ(Run(midnight), XkTime(QDate(2024, 3, 5)).Value());

    XkFunction::OpCodes empty;
    empty += LiteralValOp<XkReal>;
    empty += XkReal::NativeEmpty;
    empty += DatePartMonthOp;
    EXPECT_TRUE(XkReal::IsEmptyCoded(Run(empty)));
}
} // namespace
