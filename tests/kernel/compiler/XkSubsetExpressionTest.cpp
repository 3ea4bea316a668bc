// Subsets read from the values of a constant one-dimensional array, and the
// checks a stages subset must pass.
#include "kernel/compiler/XkSubsetExpression.h"

#include "XkCompilerTestSupport.h"
#include "XkExpressionTestSupport.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkSubsetType.h"

#include <gtest/gtest.h>

namespace {
struct SubsetExprTestOutcome
{
    XkConstPtr<XkType> type;
    QString error;
};

class XkSubsetExpressionTest : public ::testing::Test
{
protected:
    XkSubsetExpressionTest()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "subset", 52 }, { "intervals", 63 }, { "fixpoints", 64 }, { "stages", 69 }, { "locked", 70 } };
        for (const auto& word : words) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, word.id));
            t.objects.back()->SetName(t.m.english, QString::fromUtf8(word.name));
            t.m.table.PredefinedKeyword(word.id) = t.objects.back().get();
        }
    }

    // A real array variable holding the values (one dimension).
    XkNamedVariable& Reals(const QString& name, const QVector<double>& values)
    {
        const XkValue array = XkCompilerTestRealArray(int(values.size()));
        double* elements = XkCompilerTestReals(array);
        for (qsizetype i = 0; i < values.size(); ++i)
            elements[i] = values.at(i);
        return t.Variable(name, array);
    }

    // The subset read from the token after "subset".
    SubsetExprTestOutcome Read(const QString& text, XkTypeCategory category = OwnCategory)
    {
        SubsetExprTestOutcome outcome;
        const XkToken* cursor = t.Tokens(text);
        try {
            outcome.type = XkFunction::GetSubsetExpr(t.Definition(), cursor, XkConstPtr<XkType>(), category, nullptr);
        } catch (const XkCompilerException& error) {
            outcome.error = error.Message();
        }
        return outcome;
    }

    XkExpressionTestModel t;
};

TEST_F(XkSubsetExpressionTest, ConstantArrayGivesItsValuesAsSubset)
{
    // Empty elements are no members; the order of the values does not matter.
    Reals(QStringLiteral("a"), { 3.0, 1.0, double(XkReal::Empty), 2.0 });
    const SubsetExprTestOutcome outcome = Read(QStringLiteral("a"));
    ASSERT_TRUE(outcome.type) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.type->IsSubset());
    EXPECT_EQ(outcome.type->Family(), RealFamily);
    const auto* reals = dynamic_cast<const XkSubsetType<XkReal>*>(outcome.type.Get());
    ASSERT_NE(reals, nullptr);
    ASSERT_EQ(reals->Elements().size(), 3);
    EXPECT_EQ(double(reals->Elements().at(0)), 1.0);
    EXPECT_EQ(double(reals->Elements().at(2)), 3.0);
    // The array's definition is a source of the subset's.
    EXPECT_TRUE(t.Definition().Sources().contains(&t.variables.back()->Definition()));
}

TEST_F(XkSubsetExpressionTest, ArraysThatCannotBecomeSubsets)
{
    Reals(QStringLiteral("a"), { 1.0, 2.0 });
    XkNamedVariable& flowing = Reals(QStringLiteral("s"), { 1.0, 2.0 });
    flowing.SetFlows(true, false);
    XkNamedVariable& random = Reals(QStringLiteral("r"), { 1.0, 2.0 });
    random.VariableDefinition().SetPropertyBits(0x800);
    XkNamedVariable& data = Reals(QStringLiteral("d"), { 1.0, 2.0 });
    data.VariableDefinition().SetPropertyBits(0x100);
    data.SetFlag(XkNamedObject::c_DataVariable, true);
    t.Real(QStringLiteral("x"), 1.0);
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(2)));
    const XkDimensions square(QVector<XkDimension> { XkDimension(*keys), XkDimension(*keys) });
    t.Variable(QStringLiteral("m"), XkValue(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), square)));
    t.Variable(QStringLiteral("e"),
        XkValue(new XkArrayValue<XkValue>(
            *XkMixedType::NativeBase(), XkDimensions(QVector<XkDimension> { XkDimension(*keys) }))));

    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "x + 1", "Array expected." },
        { "s", "Only constant arrays can be converted to subset type" },
        { "r", "Only constant arrays can be converted to subset type" },
        // Data that read the model are still constant.
        { "d", "" },
        { "x", "Only one-dimensional arrays can be converted to subset type" },
        { "m", "Only one-dimensional arrays can be converted to subset type" },
        { "e", "Data type not supported for conversion to subset type" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(QString::fromUtf8(c.text)).error.toStdString(), c.error);
    }
}

TEST_F(XkSubsetExpressionTest, StagesSubsetMustBeRealAndFitTheHorizon)
{
    EXPECT_EQ(Read(QStringLiteral("[1, 2, 3]"), Stages).error.toStdString(), "stages requires real type");
    EXPECT_EQ(Read(QStringLiteral("[1.0, 2.5]"), Stages).error.toStdString(), "");
    // A horizon not compiled yet stops the subset.
    t.Type(QStringLiteral("horizon"), XkConstPtr<XkType>());
    t.m.table.PredefinedType(8) = t.types.back().get();
    EXPECT_EQ(Read(QStringLiteral("[1.0, 2.5]"), Stages).error.toStdString(), "Name horizon is not welldefined.");
    t.types.back()->TypeDefinition().SetType(XkRealType::NativeBase());
    EXPECT_EQ(Read(QStringLiteral("[1.0, 2.5]"), Stages).error.toStdString(), "");
    t.m.table.PredefinedType(8) = nullptr;
}
} // namespace
