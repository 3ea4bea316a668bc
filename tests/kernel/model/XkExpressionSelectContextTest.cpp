// The reference inserted into an edited definition when the user picks an
// object, a table header or cells: what each kind of edited definition
// accepts, and "?" for everything it cannot refer to.
#include "kernel/model/XkExpressionSelectContext.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/typedefs/XkTypedefsTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkSelectionText.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// The list Region (North South East West); the variable A laid out over
// Region and a three-step integer range; the variable B whose definition is
// being edited.
class XkExpressionSelectContextTest : public ::testing::Test
{
protected:
    XkExpressionSelectContextTest()
    {
        region = t.List(QStringLiteral("Region"), { "North", "South", "East", "West" });
        a = Variable("A");
        b = Variable("B");
        QVector<XkDimension> dimensions { XkDimension(*region->TypeDefinition().Type()),
            XkDimension(*XkIntegerType::Create(1, 1, 3)) };
        XkDimensions layout(dimensions);
        a->VariableDefinition().SetValueDimensions(layout, false);
        b->VariableDefinition().DimensionPart().Allocate(2);
    }
    ~XkExpressionSelectContextTest() override
    {
        a.reset();
        b.reset();
    }

    std::unique_ptr<XkNamedVariable> Variable(const char* name)
    {
        auto variable = std::make_unique<XkNamedVariable>(t.m.model, t.m.root);
        variable->SetName(t.m.english, QString::fromLatin1(name));
        return variable;
    }
    static XkExpressionSelectInfo Pick(
        const XkNamedObject& object, const QVector<XkExpressionSelectInfo::Dimension>& entries)
    {
        return XkExpressionSelectInfo(entries, &object);
    }
    QString Text(const XkExpressionSelectContext& context, const XkExpressionSelectInfo& info) const
    {
        return context.Text(info, t.m.english, XkNameFormat::InputDefinitionFormat()).simplified();
    }
    VD::DimensionDefinition& EditedDimension() { return *b->VariableDefinition().DimensionPart().Definitions()[1]; }

    XkTypedefsTestModel t;
    XkNamedType* region = nullptr;
    std::unique_ptr<XkNamedVariable> a;
    std::unique_ptr<XkNamedVariable> b;
};

using Entry = XkExpressionSelectInfo::Dimension;

TEST_F(XkExpressionSelectContextTest, AnObjectPickedOnADiagramIsWrittenByName)
{
    EXPECT_EQ(Text(b->GetSelectContext(), Pick(*a, {})), QStringLiteral("A"));
    EXPECT_EQ(Text(XkExpressionSelectContext(EditedDimension()), Pick(*region, {})), QStringLiteral("Region"));
    // Nothing picked at all.
    EXPECT_EQ(Text(b->GetSelectContext(), XkExpressionSelectInfo()), QStringLiteral("?"));
}

TEST_F(XkExpressionSelectContextTest, ADimensionDefinitionTakesOneWholeDimensionAsTheDimensionFunction)
{
    const XkExpressionSelectContext context(EditedDimension());
    const struct
    {
        const char* what;
        QVector<Entry> entries;
        const char* text;
    } rows[] = {
        { "second header", { { 0, -1, false, false }, { 0, 2, true, true } }, "dimension(2,A)" },
        { "first header", { { 0, 3, true, true }, { 0, -1, false, false } }, "dimension(1,A)" },
        { "two headers", { { 0, 3, true, true }, { 0, 2, true, true } }, "?" },
        { "part of a dimension", { { 0, -1, false, false }, { 1, 1, true, false } }, "?" },
        { "nothing selected", { { 0, -1, false, false }, { 0, -1, false, false } }, "?" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(Text(context, Pick(*a, row.entries)), QString::fromLatin1(row.text)) << row.what;
    // A type definition is edited the same way.
    XkNamedType* other = t.Type(*t.m.root, QStringLiteral("T"));
    EXPECT_EQ(Text(XkExpressionSelectContext(other->TypeDefinition()), Pick(*a, rows[0].entries)),
        QStringLiteral("dimension(2,A)"));
}

TEST_F(XkExpressionSelectContextTest, AVariableDefinitionTakesTheCellsAsASubarray)
{
    XkExpressionSelectInfo cells(QVector<Entry> {}, a.get());
    cells.Append(1, 1);
    cells.Append(0, 2);
    XkFormattingTokenlist expected(*b, t.m.english, XkNameFormat::InputDefinitionFormat());
    a->VariableDefinition().SelectSubarrayText(expected, cells);
    expected.Finalize();
    const QString subarray = expected.AsText(b.get(), b->Parent()).simplified();
    EXPECT_TRUE(subarray.startsWith(QStringLiteral("A("))) << qPrintable(subarray);
    EXPECT_EQ(Text(b->GetSelectContext(), cells), subarray);
}

TEST_F(XkExpressionSelectContextTest, ListElementsArePickedAsSubscriptsOrForAUnitAsOneElement)
{
    XkExpressionSelectInfo one(QVector<Entry> {}, region);
    one.Append(1, 1);
    XkExpressionSelectInfo span(QVector<Entry> {}, region);
    span.Append(1, 2);

    // A unit is defined over one element: a span is marked as doubtful.
    // Picked references are written without white space.
    XkNamedUnit unit(*t.m.root, 200, 0, -1);
    EXPECT_EQ(Text(unit.GetSelectContext(), one), QStringLiteral("South"));
    EXPECT_EQ(Text(unit.GetSelectContext(), span), QStringLiteral("?South"));

    // Other definitions get the list's own subscript text.
    const QString subscript = Text(b->GetSelectContext(), span);
    EXPECT_TRUE(subscript.contains(QStringLiteral("South"))) << qPrintable(subscript);
    EXPECT_NE(subscript, QStringLiteral("?"));

    // An element of a type that is no list cannot be referred to.
    XkNamedType* range = t.Type(*t.m.root, QStringLiteral("Steps"));
    range->TypeDefinition().SetType(XkIntegerType::Create(1, 1, 3));
    XkExpressionSelectInfo step(QVector<Entry> {}, range);
    step.Append(0, 0);
    EXPECT_EQ(Text(b->GetSelectContext(), step), QStringLiteral("?"));
}
} // namespace
