// Type expressions and subset expressions: ranges with and without step,
// category prefixes and where they are allowed, cast types, subsets of each
// kind, and the messages of malformed texts.
#include "XkExpressionTestSupport.h"
#include "kernel/compiler/XkSubsetExpression.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetType.h"

#include <gtest/gtest.h>

namespace {
struct TypeExprOutcome
{
    XkConstPtr<XkType> type;
    QString error;
    int stop = -1;
};

class XkTypeExpressionTest : public ::testing::Test
{
protected:
    XkTypeExpressionTest()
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
        t.Real(QStringLiteral("x"), 1.0);
    }

    TypeExprOutcome Read(const QString& text, bool dimension, bool cast = false)
    {
        TypeExprOutcome outcome;
        const XkToken* cursor = t.Tokens(text);
        try {
            outcome.type = XkFunction::GetTypeExprEx(
                t.Definition(), cursor, cast, dimension, false, XkConstPtr<XkType>(), OwnCategory);
        } catch (const XkCompilerException& error) {
            outcome.error = error.Message();
        }
        outcome.stop = t.Position(cursor);
        return outcome;
    }

    XkExpressionTestModel t;
};

TEST_F(XkTypeExpressionTest, RangesGiveTheirTypesOrMessages)
{
    const struct
    {
        const char* text;
        bool dimension;
        const char* error;
        int family;
        int cardinality; // -1: not countable
    } cases[] = {
        { "1 to 10", true, "", IntegerFamily, 10 },
        { "0 to 10 step 2", true, "", IntegerFamily, 6 },
        { "10 to 1", false, "Lower limit cannot be greater than upper limit.", 0, 0 },
        { "0.0 to 1.0", true, "Expected step.", 0, 0 },
        { "0.0 to 1.0", false, "", RealFamily, -1 },
        { "0.0 to 1.0 step 0.25", true, "", RealFamily, 5 },
        { "0.0 to 1.0 step 0.3", true, "Interval must contain a whole number of steps.", 0, 0 },
        // Ten steps of 0.1 miss 1 by rounding only.
        { "0.0 to 1.0 step 0.1", true, "", RealFamily, 11 },
        { "1 to 10 step 0", false, "Step size must be greater than zero.", 0, 0 },
        { "1 to 10 step 4", false, "Interval must contain a whole number of steps.", 0, 0 },
        // An integer limit meeting a real one makes the range real.
        { "0 to 1.5 step 0.5", true, "", RealFamily, 4 },
        { "1 to 4000000", true, "", IntegerFamily, 4000000 },
        { "1 to 4000001", true, "Too many elements.", 0, 0 },
        // Outside a dimension no limit applies, but a count beyond what an
        // element count holds is refused.
        { "-2000000000 to 2000000000", false, "Too many elements.", 0, 0 },
        { "x", true, "Dimension expected.", 0, 0 },
        { "3", true, "Dimension expected.", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypeExprOutcome outcome = Read(QString::fromUtf8(c.text), c.dimension);
        EXPECT_EQ(outcome.error.toStdString(), c.error);
        if (*c.error || !outcome.type)
            continue;
        EXPECT_EQ(outcome.type->Family(), c.family);
        EXPECT_EQ(outcome.type->Countable(), c.cardinality >= 0);
        if (c.cardinality >= 0) {
            EXPECT_EQ(outcome.type->Cardinality(), c.cardinality);
        }
        EXPECT_EQ(t.tokens.at(outcome.stop).Type(), XkToken::EndToken);
    }
}

TEST_F(XkTypeExpressionTest, CategoryPrefixes)
{
    const struct
    {
        const char* text;
        bool dimension;
        bool cast;
        const char* error;
        XkTypeCategory category;
    } cases[] = {
        { "intervals 1 to 10", true, false,
            "Intervals type specification not allowed on integer type with step equal to one", OwnCategory },
        { "intervals 0 to 10 step 2", true, false, "", Intervals },
        { "stages locked 0 to 10 step 2", true, false, "", LockedStages },
        { "locked stages 0 to 10 step 2", true, false, "", LockedStages },
        { "locked 0 to 10 step 2", true, false, "", LockedStages },
        { "fixpoints 1 to 10", true, false, "", Fixpoints },
        { "intervals 0.0 to 1.0", false, false, "Intervals type specification not allowed here", OwnCategory },
        { "stages 1 to 3", false, true, "Stages type specification not allowed here", OwnCategory },
        { "locked 1 to 3", false, true, "Locked stages type specification not allowed here", OwnCategory },
        { "fixpoints 1 to 3", false, true, "", Fixpoints },
        // Without a horizon to compare with, a real range in no unit may be
        // stages.
        { "stages 0.0 to 10.0 step 2.0", true, false, "", Stages },
        // Stages need a real type.
        { "stages 0 to 10 step 2", true, false, "stages requires real type", OwnCategory },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypeExprOutcome outcome = Read(QString::fromUtf8(c.text), c.dimension, c.cast);
        EXPECT_EQ(outcome.error.toStdString(), c.error);
        if (!*c.error && outcome.type) {
            EXPECT_EQ(outcome.type->TypeCategory(), c.category);
        }
    }
}

TEST_F(XkTypeExpressionTest, CastTypes)
{
    t.Type(QStringLiteral("real"), XkConstPtr<XkType>(XkRealType::NativeBase()));
    // A real constant names the unbounded reals in its unit, but only when it
    // is exactly one of that unit.
    const TypeExprOutcome one = Read(QStringLiteral("1.0"), false, true);
    ASSERT_TRUE(one.type) << one.error.toStdString();
    EXPECT_EQ(one.type->Family(), RealFamily);
    EXPECT_FALSE(one.type->Countable());
    EXPECT_EQ(
        Read(QStringLiteral("1000.0"), false, true).error.toStdString(), "Explicit type cannot have explicit scale.");
    EXPECT_EQ(Read(QStringLiteral("\"a\""), false, true).error.toStdString(), "Type cast expected.");
    EXPECT_EQ(Read(QStringLiteral("x"), false, true).error.toStdString(), "Type cast expected.");

    // "*" after "to" leaves a cast's range open upwards.
    const TypeExprOutcome open = Read(QStringLiteral("0 to *"), false, true);
    ASSERT_TRUE(open.type) << open.error.toStdString();
    EXPECT_EQ(open.type->Family(), IntegerFamily);
    EXPECT_FALSE(open.type->Countable());

    const TypeExprOutcome named = Read(QStringLiteral("real"), false, true);
    EXPECT_EQ(named.type.Get(), XkRealType::NativeBase());

    // Through the parser: the cast and the type expression as an operand.
    EXPECT_EQ(
        t.Error(QStringLiteral("x as stages 1 to 3")).toStdString(), "Stages type specification not allowed here");
    EXPECT_EQ(t.Error(QStringLiteral("x as 0.0 to 2.0")), QString());
    XkFunction::ExpressionDimensions dims;
    const XkToken* cursor = t.Tokens(QStringLiteral("[1, 2, 4]"));
    const XkFunction::Parameter node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
    ASSERT_EQ(node->Kind, XkFunction::Parameter::RParameter::KindType);
    EXPECT_EQ(node->TypeEx()->Cardinality(), 3);
}

TEST_F(XkTypeExpressionTest, Subsets)
{
    const struct
    {
        const char* text;
        const char* error;
        int family;
        int cardinality;
    } cases[] = {
        { "[1, 2, 4]", "", IntegerFamily, 3 },
        { "[3, 1, 2]", "Subset elements must be ordered.", 0, 0 },
        { "[1, 1]", "Subset elements must be ordered.", 0, 0 },
        // An integer list meeting a real becomes real, and the other way round.
        { "[1, 2.5]", "", RealFamily, 2 },
        { "[0.5, 2]", "", RealFamily, 2 },
        { "[1.5, 1]", "Subset elements must be ordered.", 0, 0 },
        { "[]", "Value expected.", 0, 0 },
        { "[1 else 2]", "List separator , expected.", 0, 0 },
        { "[\"a\", \"b\"]", "", StringFamily, 2 },
        { "subset intervals [\"a\", \"b\"]", "This type supports only fixpoints.", 0, 0 },
        { "subset fixpoints [\"a\", \"b\"]", "", StringFamily, 2 },
        { "subset 1 to 10 [2, 5]", "", IntegerFamily, 2 },
        { "subset 1 to 10 [2, 2.5]", "Type or unit mismatch.", 0, 0 },
        { "subset 1 to 10 [2, 20]", "Value is outside superset", 0, 0 },
        { "subset 1 to 10 2", "Expected [.", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypeExprOutcome outcome = Read(QString::fromUtf8(c.text), false);
        EXPECT_EQ(outcome.error.toStdString(), c.error);
        if (*c.error || !outcome.type)
            continue;
        EXPECT_TRUE(outcome.type->IsSubset());
        EXPECT_EQ(outcome.type->Family(), c.family);
        EXPECT_EQ(outcome.type->Cardinality(), c.cardinality);
        EXPECT_EQ(t.tokens.at(outcome.stop).Type(), XkToken::EndToken);
    }

    // The integer became a real, in order.
    const TypeExprOutcome mixed = Read(QStringLiteral("[1, 2.5]"), false);
    ASSERT_TRUE(mixed.type);
    const auto* reals = dynamic_cast<const XkSubsetType<XkReal>*>(mixed.type.Get());
    ASSERT_NE(reals, nullptr);
    ASSERT_EQ(reals->Elements().size(), 2);
    EXPECT_EQ(double(reals->Elements().at(0)), 1.0);
    EXPECT_EQ(double(reals->Elements().at(1)), 2.5);
}

TEST_F(XkTypeExpressionTest, ListElementRangesAndSubsets)
{
    // colours: red, green, blue, grey.
    XkNamedType& colours = t.Type(QStringLiteral("colours"), XkConstPtr<XkType>());
    const XkPtr<XkElementListType> list(new XkElementListType(&colours));
    std::vector<std::unique_ptr<XkNamedElement>> elements;
    for (const char* name : { "red", "green", "blue", "grey" }) {
        elements.push_back(std::make_unique<XkNamedElement>(colours, XkEnumeration(int(elements.size())), 0, -1));
        elements.back()->SetName(t.m.english, QString::fromUtf8(name));
        list->EditElements().Append(*elements.back());
        elements.back()->SetListType(*list);
    }
    colours.TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));

    const TypeExprOutcome range = Read(QStringLiteral("green to blue"), true);
    ASSERT_TRUE(range.type) << range.error.toStdString();
    EXPECT_EQ(range.type->Family(), EnumerationFamily);
    EXPECT_EQ(range.type->Cardinality(), 2);
    EXPECT_EQ(range.type->Base(), list.Get());
    EXPECT_EQ(Read(QStringLiteral("blue to green"), true).error.toStdString(),
        "Lower limit cannot be greater than upper limit.");
    EXPECT_EQ(Read(QStringLiteral("red to blue step 2"), true).error.toStdString(), "Step not supported for lists.");
    EXPECT_EQ(Read(QStringLiteral("colours"), true).type.Get(), list.Get());

    const TypeExprOutcome subset = Read(QStringLiteral("[red, grey]"), true);
    ASSERT_TRUE(subset.type) << subset.error.toStdString();
    EXPECT_EQ(subset.type->Family(), EnumerationFamily);
    EXPECT_EQ(subset.type->Cardinality(), 2);
    EXPECT_EQ(Read(QStringLiteral("subset intervals [red, grey]"), false).error.toStdString(),
        "This type supports only fixpoints.");
    // The given type is read with the category in force, which refuses it
    // first.
    EXPECT_EQ(Read(QStringLiteral("subset intervals colours [red]"), false).error.toStdString(),
        "Intervals type specification not allowed for this type");
    const TypeExprOutcome given = Read(QStringLiteral("subset colours [green, grey]"), false);
    ASSERT_TRUE(given.type) << given.error.toStdString();
    EXPECT_EQ(given.type->Cardinality(), 2);
    EXPECT_EQ(Read(QStringLiteral("[grey, red]"), false).error.toStdString(), "Subset elements must be ordered.");
    for (auto& element : elements)
        element->SetListType(*XkPtr<XkElementListType>(new XkElementListType(&colours)));
    colours.TypeDefinition().SetType(XkConstPtr<XkType>());
    // The definition's terms name the elements, which go before the fixture.
    t.Tokens(QString());
}

TEST_F(XkTypeExpressionTest, ExpectedTypeHarmonisesTheLimits)
{
    auto read = [&](const char* text, const XkType& expected) {
        TypeExprOutcome outcome;
        const XkToken* cursor = t.Tokens(QString::fromUtf8(text));
        try {
            outcome.type
                = XkFunction::GetTypeExpr(t.Definition(), cursor, true, XkConstPtr<XkType>(&expected), OwnCategory);
        } catch (const XkCompilerException& error) {
            outcome.error = error.Message();
        }
        return outcome;
    };
    const TypeExprOutcome reals = read("1 to 3 step 1", *XkRealType::NativeBase());
    ASSERT_TRUE(reals.type) << reals.error.toStdString();
    EXPECT_EQ(reals.type->Family(), RealFamily);
    EXPECT_EQ(reals.type->Cardinality(), 3);
    EXPECT_EQ(read("1 to 3", *XkStringType::NativeBase()).error.toStdString(), "Type or unit mismatch.");
    EXPECT_EQ(read("[\"a\"]", *XkIntegerType::NativeBase()).error.toStdString(), "Type or unit mismatch.");
}

TEST_F(XkTypeExpressionTest, UnitTypeIsNoDimension)
{
    // The fixture owns them: its tokens and definition refer to them until
    // it goes.
    t.objects.push_back(
        std::make_unique<XkTermlessTestObject>(t.m.model, XkNamedObject::FunctionObject, t.m.globals, 0, 2));
    t.objects.back()->SetName(t.m.english, QStringLiteral("@"));
    t.objects.push_back(std::make_unique<XkTermlessTestObject>(t.m.model, XkNamedObject::UnitObject, t.m.globals));
    t.objects.back()->SetName(t.m.english, QStringLiteral("metre"));
    EXPECT_EQ(Read(QStringLiteral("@ metre"), true).error.toStdString(), "Countable type expected.");
    EXPECT_EQ(Read(QStringLiteral("@ x"), false).error.toStdString(), "Unit name expected.");
}

TEST_F(XkTypeExpressionTest, CreateSubsetConvertsMissingValuesToEmpty)
{
    const QVector<XkValue> values { XkIntegerType::NativeBase()->CreateValue(XkInteger(2)), XkValue() };
    const XkPtr<XkType> subset
        = XkSubsetExpression::CreateSubset<XkInteger>(*XkIntegerType::NativeBase(), values, Fixpoints);
    const auto* integers = dynamic_cast<const XkSubsetType<XkInteger>*>(subset.Get());
    ASSERT_NE(integers, nullptr);
    EXPECT_EQ(int(integers->Elements().at(0)), 2);
    EXPECT_EQ(integers->Elements().at(1), XkInteger::Empty);
    EXPECT_THROW(XkSubsetExpression::CreateSubset(MixedFamily, *XkIntegerType::NativeBase(), values, Fixpoints),
        XkSystemException);
}
} // namespace
