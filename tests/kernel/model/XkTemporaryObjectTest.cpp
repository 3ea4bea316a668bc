// Temporary objects and typed values: the special texts, the compile forms'
// errors and their exception kinds, time spans, type expressions and the
// value under the pointer.
#include "kernel/model/XkTemporaryObject.h"

#include "XkTypedTextTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkUnitTestUnits.h"

#include <gtest/gtest.h>

namespace {
// The message of a compile form's exception of exactly the kind E; empty
// when the form raises nothing, "other kind" for any other exception.
template <class E, class F> QString TypedTextError(F form)
{
    try {
        form();
    } catch (const E& error) {
        if (typeid(error) != typeid(E))
            return QStringLiteral("other kind");
        return error.Message();
    } catch (...) {
        return QStringLiteral("other kind");
    }
    return QString();
}
} // namespace

TEST(XkTemporaryObject, IsFoundByNoLookupAndTakesNamesFromItsParent)
{
    XkTypedTextTestModel f;
    f.x.Real(QStringLiteral("a"), 2.5);
    XkTemporaryObject& temporary = f.Temporary();
    EXPECT_EQ(temporary.ObjectType(), XkNamedObject::TemporaryObject);
    EXPECT_EQ(temporary.Parent(), &f.Root());
    EXPECT_EQ(temporary.Flags(), 0u);
    EXPECT_EQ(temporary.PredefinedId(), -1);
    EXPECT_TRUE(temporary.Names().isEmpty());
    for (auto it = f.x.m.table.ChildIndex().Begin(&f.Root()); !it.AtEnd(); ++it)
        EXPECT_NE(*it, &temporary);
    EXPECT_THROW(temporary.Text(f.English(), XkNameFormat::InputDefinitionFormat(), XkNumberTemplate(), false),
        XkSystemException);
    // A typed text resolves names as if written in the parent.
    EXPECT_EQ(double(temporary.CompileScalar(QStringLiteral("a * 2"), f.English())->Real()), 5.0);
}

TEST(XkTemporaryObject, SpecialTextsAnswerWithoutCompiling)
{
    XkTypedTextTestModel f;
    XkTemporaryObject& t = f.Temporary();
    const XkType& integer = *XkIntegerType::NativeBase();
    EXPECT_TRUE(t.CompileScalar(QString(), f.English(), integer)->IsEmpty());
    EXPECT_TRUE(t.CompileScalar(QStringLiteral("?"), f.English(), integer)->IsIndefinite());
    EXPECT_EQ(&t.CompileScalar(QStringLiteral("?"), f.English(), integer)->Type(), &integer);
    EXPECT_EQ(double(t.CompileScalar(QStringLiteral("+?"), f.English())->Real()), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(t.CompileScalar(QStringLiteral("-?"), f.English())->Real()), XkReal::NativeMinusInfinity);
    EXPECT_TRUE(t.CompileTimeSpan(QString(), f.English(), *XkRealType::NativeBase())->IsEmpty());
    // With blanks around it the text is no special text: the compiler reads
    // it and finds no value.
    EXPECT_FALSE(
        TypedTextError<XkUserException>([&] { t.CompileScalar(QStringLiteral(" +? "), f.English()); }).isEmpty());
}

TEST(XkTemporaryObject, CompileScalarHarmonisesToTheTypeAndReportsUserErrors)
{
    XkTypedTextTestModel f;
    f.x.Variable(QStringLiteral("pending"), XkValue());
    XkTemporaryObject& t = f.Temporary();
    const XkType& real = *XkRealType::NativeBase();
    bool converted = true;
    const XkValue three = t.CompileScalar(QStringLiteral("1 + 2"), f.English(), real, converted);
    EXPECT_EQ(&three->Type(), &real);
    EXPECT_EQ(double(three->Real()), 3.0);
    // Without a type the value is taken as computed.
    EXPECT_EQ(t.CompileScalar(QStringLiteral("1 + 2"), f.English())->Type().Family(), IntegerFamily);

    const struct
    {
        const char* text;
        const char* message;
    } failures[] = {
        { "1 2", "End of definition expected." },
        { "1.5 2", "End of definition expected." },
        { "(1 + 2))", "End of definition expected." },
    };
    // A variable whose value is not known while typing has no value to give.
    EXPECT_FALSE(
        TypedTextError<XkUserException>([&] { t.CompileScalar(QStringLiteral("pending"), f.English()); }).isEmpty());
    for (const auto& failure : failures) {
        const QString text = QString::fromUtf8(failure.text);
        EXPECT_EQ(TypedTextError<XkUserException>([&] { t.CompileScalar(text, f.English(), real); }),
            QString::fromUtf8(failure.message))
            << failure.text;
        EXPECT_EQ(TypedTextError<XkUserException>([&] { t.CompileScalar(text, f.English()); }),
            QString::fromUtf8(failure.message))
            << failure.text;
    }
}

TEST(XkTemporaryObject, CompileTimeSpanWantsATimeThatIsNoPointInTime)
{
    XkTypedTextTestModel f;
    XkTestUnits units;
    auto unbounded = [](const XkUnit& unit) {
        return XkRealType::Create(
            unit, XkReal::MinusInfinity, XkUnit(XkPtr<XkUnit::RUnit>()), XkInteger::PlusInfinity, Fixpoints);
    };
    const XkConstPtr<XkType> seconds = unbounded(units.second.AsNormal());
    const XkConstPtr<XkType> date = unbounded(units.second.DerivePointUnit());
    f.x.Variable(QStringLiteral("span"), seconds->CreateValueFromReal(XkReal(90.0)));
    f.x.Variable(QStringLiteral("moment"), date->CreateValueFromReal(XkReal(90.0)));
    XkTemporaryObject& t = f.Temporary();
    const XkType& real = *XkRealType::NativeBase();
    EXPECT_EQ(double(t.CompileTimeSpan(QStringLiteral("span"), f.English(), real)->Real()), 90.0);
    // Errors come as plain exceptions carrying the message only.
    EXPECT_EQ(TypedTextError<XkException>([&] { t.CompileTimeSpan(QStringLiteral("5"), f.English(), real); }),
        QStringLiteral("Time span expected."));
    EXPECT_EQ(TypedTextError<XkException>([&] { t.CompileTimeSpan(QStringLiteral("moment"), f.English(), real); }),
        QStringLiteral("Time span expected."));
    EXPECT_EQ(TypedTextError<XkException>([&] { t.CompileTimeSpan(QStringLiteral("span * span"), f.English(), real); }),
        QStringLiteral("Time span expected."));
    EXPECT_EQ(TypedTextError<XkException>([&] { t.CompileTimeSpan(QStringLiteral("1 2"), f.English(), real); }),
        QStringLiteral("End of definition expected."));
}

TEST(XkTemporaryObject, TypeExpressionsMayStartWithSubset)
{
    XkTypedTextTestModel f;
    XkTemporaryObject& t = f.Temporary();
    const XkConstPtr<XkType> range = t.CompileTypeExpression(QStringLiteral("1 to 10"), f.English());
    ASSERT_NE(range.Get(), nullptr);
    EXPECT_EQ(range->Family(), IntegerFamily);
    f.x.Real(QStringLiteral("x"), 1.0);
    EXPECT_EQ(TypedTextError<XkException>([&] { t.CompileTypeExpression(QStringLiteral("subset x"), f.English()); }),
        QStringLiteral("[ expected."));
    // "subset" itself is not kept: the list alone reads the same.
    EXPECT_EQ(
        TypedTextError<XkException>([&] { t.CompileTypeExpression(QStringLiteral("subset [1, 2]"), f.English()); }),
        TypedTextError<XkException>([&] { t.CompileTypeExpression(QStringLiteral("[1, 2]"), f.English()); }));
}

TEST(XkTemporaryObject, EvaluateTextWidensToWholeTokensAndNeverRaises)
{
    XkTypedTextTestModel f;
    f.x.Real(QStringLiteral("speed"), 4.0);
    XkTemporaryObject& t = f.Temporary();
    const QString text = QStringLiteral("speed + 125");
    QPair<int, int> range(9, 10);
    const XkValue number = t.EvaluateText(text, f.English(), range);
    EXPECT_EQ(range, qMakePair(8, 11));
    ASSERT_FALSE(number.IsNull());
    EXPECT_EQ(int(number->Integer()), 125);
    // A number and an operator are no expression: no value, no exception.
    range = qMakePair(8, 11);
    EXPECT_TRUE(t.EvaluateText(QStringLiteral("1 + "), f.English(), range = qMakePair(0, 3)).IsNull());
    EXPECT_TRUE(t.EvaluateText(QStringLiteral("((("), f.English(), range = qMakePair(0, 3)).IsNull());
}

TEST(XkTemporaryObject, EvaluateTakesTheConstantValueOfTokens)
{
    XkTypedTextTestModel f;
    f.x.Definition().SetText(QStringLiteral("2 * 21"), f.English(), ParseInput);
    EXPECT_EQ(int(f.x.owner->Evaluate(f.x.Definition().GetTokens())->Integer()), 42);
    f.x.Definition().SetText(QStringLiteral("2 * 21)"), f.English(), ParseInput);
    EXPECT_THROW(f.x.owner->Evaluate(f.x.Definition().GetTokens()), XkCompilerException);
}
