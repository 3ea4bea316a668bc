// Expressions of a whole model as its variables hold them after
// compilation: the precedence of prefix operators over variables, and the
// typed values that need a value known now.
#include "XkModelEditingTestSupport.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkTemporaryObject.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkRealType.h"

#include <gtest/gtest.h>

namespace {
class XkModelExpressionsTest : public XkModelEditingTest
{
};
} // namespace

TEST_F(XkModelExpressionsTest, PrefixOperatorsBindAsTheirPrecedenceSays)
{
    ASSERT_NE(Create(QStringLiteral("a = 2")), nullptr);
    ASSERT_NE(Create(QStringLiteral("c = 2.5")), nullptr);
    const struct
    {
        const char* line;
        const char* value;
    } cases[] = {
        { "p1 = -a^2", "-4" }, // -(a ^ 2), an integer power of integers
        { "p2 = -2^2", "-4" },
        { "p3 = (-a)^2", "4" },
        { "p4 = -a*3", "-6" }, // (-a) * 3
        { "p5 = 2.0^-a", "0.25" },
        { "p6 = -a^2^2", "-16" }, // -(a ^ (2 ^ 2))
        { "p7 = -a", "-2" },
        { "p8 = 1 - -a", "3" },
        { "p9 = -c*2", "-5.00" },
        { "p10 = 3 - a - 1", "0" }, // (3 - a) - 1
        { "p11 = 2^3^2", "512" }, // 2 ^ (3 ^ 2)
        { "p12 = 8 / a * 2", "8.00" }, // (8 / a) * 2
        { "p13 = +a", "2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        XkNamedObject* made = Create(QString::fromUtf8(c.line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Error(*made), QString());
        EXPECT_EQ(Value(QString::fromUtf8(c.line).section(u' ', 0, 0)), QString::fromUtf8(c.value));
    }
}

TEST_F(XkModelExpressionsTest, TypeFunctionsAndUnitsOfTheCatalogueCompile)
{
    // The type "integer" is the function object of id 43 once the model is
    // complete; the units come from the catalogue.
    const struct
    {
        const char* line;
        const char* value;
    } cases[] = {
        { "q1 = integer(2.5)", "3" },
        { "q2 = integer(-2.5)", "-3" },
        { "q3 = 90 minutes mod 1 hour", "0:30:00.00" }, // 30 minutes
        { "q4 = 7 mod 3 + 7 rem 3", "2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        XkNamedObject* made = Create(QString::fromUtf8(c.line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Error(*made), QString());
        EXPECT_EQ(Value(QString::fromUtf8(c.line).section(u' ', 0, 0)), QString::fromUtf8(c.value));
    }
}

TEST_F(XkModelExpressionsTest, ATypedValueThatChangesDuringARunHasNoValueNow)
{
    XkTemporaryObject typing(Root());
    const XkType& real = *XkRealType::NativeBase();
    const auto message = [&](const QString& text, bool typed) {
        try {
            if (typed)
                typing.CompileScalar(text, English(), real);
            else
                typing.CompileScalar(text, English());
        } catch (const XkUserException& error) {
            return error.Message();
        }
        return QString();
    };
    for (const bool typed : { true, false }) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(message(QStringLiteral("time"), typed), QStringLiteral("Value expected."));
        EXPECT_EQ(message(QStringLiteral("time + 1 s"), typed), QStringLiteral("Value expected."));
        EXPECT_EQ(message(QStringLiteral("2 * 3"), typed), QString());
    }
}

TEST_F(XkModelExpressionsTest, ASparseEquationKeepsTheSpacingOfItsKeyArrows)
{
    ASSERT_NE(Create(QStringLiteral("Size = [small, medium, large]")), nullptr);
    const char* const lines[] = {
        "x = {i <= Size | small => 1 | medium=>2 | large  =>  3}",
        "y = {i <= text | \"A\"=>1}",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        XkNamedObject* made = Create(QString::fromUtf8(line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Error(*made), QString());
        EXPECT_EQ(Text(*made), QString::fromUtf8(line).section(QStringLiteral(" = "), 1));
    }
}

TEST_F(XkModelExpressionsTest, AUnitFactorMustNotChangeDuringARun)
{
    ASSERT_NE(Create(QStringLiteral("now = time")), nullptr);
    ASSERT_NE(Create(QStringLiteral("factor = 2")), nullptr);
    const struct
    {
        const char* line;
        const char* error;
    } cases[] = {
        { "u1 = unit 2 * time", "Static value expected." },
        { "u2 = unit 2 * now", "Static value expected." },
        { "u3 = unit now", "Static value expected." },
        { "u4 = unit factor * 1 m", "" },
        { "u5 = unit factor", "" },
        { "u6 = unit (factor + 1) m", "" },
        { "u7 = unit 'mean Julian year'", "" },
        { "u8 = unit 'time step'", "" },
        { "u9 = unit \"ten\"", "Real expected." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        XkNamedObject* unit = Create(QString::fromUtf8(c.line));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->ObjectType(), XkNamedObject::UnitObject);
        EXPECT_EQ(Error(*unit), QString::fromUtf8(c.error));
    }
}

TEST_F(XkModelExpressionsTest, ASourceEditedUnderAProductWithAShortenedUnitRecomputesIt)
{
    // The product's unit m km/s is shortened to m^2/s when the automatic
    // type is taken; editing a source retypes it again.
    ASSERT_NE(Create(QStringLiteral("cc = 3 m/s")), nullptr);
    ASSERT_NE(Create(QStringLiteral("k3 = 2 km")), nullptr);
    ASSERT_NE(Create(QStringLiteral("k4 = cc k3")), nullptr);
    EXPECT_EQ(Value(QStringLiteral("k4")), QStringLiteral("6.00 m km/s"));
    EXPECT_EQ(Edit(*Find(QStringLiteral("cc")), QStringLiteral("4 m/s")), QString());
    EXPECT_EQ(Value(QStringLiteral("k4")), QStringLiteral("8,000.00 m^2/s"));
    EXPECT_EQ(Edit(*Find(QStringLiteral("k3")), QStringLiteral("3 km")), QString());
    EXPECT_EQ(Value(QStringLiteral("k4")), QStringLiteral("12,000.00 m^2/s"));
}

TEST_F(XkModelExpressionsTest, ConditionalsOfTheCatalogueCompileWithTheirUnitsAndEras)
{
    // A zero in a unit the other branch cannot take is taken in that unit,
    // with a note on the definition; a plain zero is taken silently.
    for (const char* line : { "z1 = if(1 < 2, 5 m, 0 kg)", "z2 = if(1 < 2, 5 m, 0)" }) {
        SCOPED_TRACE(line);
        XkNamedObject* made = Create(QString::fromUtf8(line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Value(QString::fromUtf8(line).section(u' ', 0, 0)), QStringLiteral("5.00 m"));
        // The note is recorded against the part of the definition compiled.
        const XkNamedObjectErrorInfo* records = model->ErrorInfo().Find(made);
        const XkDefinitionErrorInfo* note = records && !records->IsEmpty() ? &records->begin()->second : nullptr;
        if (line[1] == '1') {
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->Category(), quint32(XkDefinitionErrorInfo::CompiletimeNote));
            EXPECT_TRUE(
                note->Message().endsWith(QStringLiteral(" for backward compatibility. Please review equation.")))
                << note->Message().toStdString();
        } else {
            EXPECT_EQ(note, nullptr);
        }
    }
    // The era: constants and initial values take the future value, and the
    // result may change during a run.
    ASSERT_NE(Create(QStringLiteral("era = 'select era'(1, 2)")), nullptr);
    // The era makes the model a simulation over its horizon, whose values
    // come from a run: its initial pass gives them here.
    model->Integrator().ExecuteInitialCode();
    EXPECT_EQ(Value(QStringLiteral("era")), QStringLiteral("2"));
    XkNamedObject* unit = Create(QStringLiteral("u = unit 'select era'(1, 2)"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Error(*unit), QStringLiteral("Static value expected."));
}

TEST_F(XkModelExpressionsTest, ListElementsCompareByOrdinalAndListsAsSets)
{
    ASSERT_NE(Create(QStringLiteral("Size = [small, medium, large]")), nullptr);
    ASSERT_NE(Create(QStringLiteral("Colour = [red, green]")), nullptr);
    const struct
    {
        const char* line;
        const char* value;
        const char* error;
    } cases[] = {
        { "c1 = small < large", "true", "" },
        { "c2 = large <= medium", "false", "" },
        { "c3 = medium < Size", "true", "" }, // a proper subset: three elements
        { "c4 = medium = Size", "false", "" },
        { "c5 = Size = Size", "true", "" },
        { "c6 = small = red", nullptr, "Type or unit mismatch." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        XkNamedObject* made = Create(QString::fromUtf8(c.line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Error(*made), QString::fromUtf8(c.error));
        if (c.value) {
            EXPECT_EQ(Value(QString::fromUtf8(c.line).section(u' ', 0, 0)).toLower(), QString::fromUtf8(c.value));
        }
    }
}

TEST_F(XkModelExpressionsTest, ArraysOverAListOrARangeHoldTheirElementsWhenMade)
{
    ASSERT_NE(Create(QStringLiteral("Size = [small, medium, large]")), nullptr);
    const struct
    {
        const char* line;
        const char* value;
    } cases[] = {
        { "a1 = {Size | 1, 2, 3}", "{ Size | 1, 2, 3 }" },
        { "a2 = {i = 1 to 3 | 4, 5, 6}", "{ 4, 5, 6 }" },
        { "a3 = data {Size | 7, 8, 9} as integer", "{ Size | 7, 8, 9 }" },
        { "a4 = a3(large)", "9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        XkNamedObject* made = Create(QString::fromUtf8(c.line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Error(*made), QString());
        EXPECT_EQ(Value(QString::fromUtf8(c.line).section(u' ', 0, 0)), QString::fromUtf8(c.value));
    }
}

// Lookup words place a real among the elements of an integer range as they
// do along a real axis; a list is looked up by its own elements.
TEST_F(XkModelExpressionsTest, LookupWordsPlaceARealAlongARangeOrARealAxis)
{
    const char* const sources[] = {
        "Size = [small, medium, large]",
        "onSize = data {Size | 1.0, 2.0, 3.0} as real",
        "onRange = data {i = 1 to 3 | 4.0, 5.0, 6.0} as real",
        "onCounts = data {i = 1 to 3 | 4, 5, 6} as integer",
        "onAxis = data {x = [1.0, 2.0, 4.0] | 10.0, 20.0, 40.0} as real",
    };
    for (const char* line : sources)
        ASSERT_NE(Create(QString::fromUtf8(line)), nullptr) << line;
    const struct
    {
        const char* line;
        const char* value;
        const char* error;
    } cases[] = {
        { "r1 = onRange(~ 1.5)", "4.50", "" },
        { "r2 = onRange(~ 2)", "5.00", "" },
        { "r3 = onRange(/~/ 0.5)", "3.50", "" }, // extrapolated below the first
        { "r4 = onRange(~ 0.5)", "4.00", "" }, // clamped below the first
        { "r5 = onRange(|~| 3.5)", "", "Subscript out of range." }, // no value above the last
        { "r6 = onRange(< 2.5)", "5.00", "" },
        { "r7 = onRange(> 2.5)", "6.00", "" },
        { "r8 = onCounts(< 2.5)", "5", "" },
        { "r9 = onAxis(~ 3.0)", "30.00", "" },
        { "r10 = onAxis(< 3.0)", "20.00", "" },
        { "r11 = onSize(~ medium)", "2.00", "" },
        { "r12 = onSize(~ 1.5)", "<none>", "Type or unit mismatch." }, // a real is no list element
        { "r13 = onCounts(~ 2.5)", "<none>", "Real value required for interpolation." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        XkNamedObject* made = Create(QString::fromUtf8(c.line));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Error(*made), QString::fromUtf8(c.error));
        EXPECT_EQ(Value(QString::fromUtf8(c.line).section(u' ', 0, 0)), QString::fromUtf8(c.value));
    }
}
