// The reference a selected block of a variable's cells becomes while an
// expression is edited: the plain form (name and one subscript per
// dimension) and the form written for an element definition, whose
// subscripts follow the edited element through its index variables.
#include "kernel/variables/XkSelectionText.h"

#include "../typedefs/XkListTypeTestSupport.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using VD = XkVariableDefinition;

// The list types Region (North South East West) and Month (Jan to Jun) and
// the variables A and B laid out over them by each test.
class XkSelectionTextTest : public ::testing::Test
{
protected:
    XkSelectionTextTest()
        : lists(QStringLiteral("North South East West"))
    {
        region = lists.list;
        XkListTestNode* monthTop
            = lists.Node(XkNamedObject::TypeObject, lists.fixture.globals, QStringLiteral("Month"), 0);
        month = XkPtr<XkElementListType>(new XkElementListType(monthTop));
        for (const char* name : { "Jan", "Feb", "Mar", "Apr", "May", "Jun" })
            month->EditElements().Append(
                *lists.Node(XkNamedObject::ElementObject, monthTop, QString::fromLatin1(name), 0));
        a = Variable("A");
        b = Variable("B");
    }
    ~XkSelectionTextTest() override
    {
        indexes.clear();
        a.reset();
        b.reset();
        month = {};
        region = {};
    }

    std::unique_ptr<XkNamedVariable> Variable(const char* name)
    {
        auto variable = std::make_unique<XkNamedVariable>(lists.fixture.model, lists.fixture.root);
        variable->SetName(lists.fixture.english, QString::fromLatin1(name));
        return variable;
    }
    // Value dimensions over the types; with history the first is the
    // explicit time dimension. kinds (one per dimension) make dimension
    // definitions, an index name gives one an index variable.
    void Layout(XkNamedVariable& variable, const std::vector<const XkType*>& types, bool history = false,
        const std::vector<VD::DimDefType>& kinds = {}, const QStringList& indexNames = {})
    {
        VD& definition = variable.VariableDefinition();
        definition.SetExplicitHistory(history);
        QVector<XkDimension> list;
        for (const XkType* type : types)
            list.append(XkDimension(*type));
        XkDimensions dimensions(list);
        definition.SetValueDimensions(dimensions, false);
        if (kinds.empty())
            return;
        definition.DimensionPart().Allocate(int(kinds.size()));
        for (int i = 0; i < int(kinds.size()); ++i) {
            VD::DimensionDefinition& dimension = *definition.DimensionPart().Definitions()[std::size_t(i)];
            dimension.SetKind(kinds[std::size_t(i)]);
            if (i == 0 && history)
                dimension.SetTimeMode(0xA1);
            const QString name = indexNames.value(i);
            if (!name.isEmpty()) {
                indexes.push_back(std::make_unique<XkNamedIndex>(dimension));
                indexes.back()->SetName(lists.fixture.english, name);
                dimension.SetIndexVariable(indexes.back().get());
            }
        }
    }
    static XkExpressionSelectInfo Selection(const std::vector<std::pair<int, int>>& entries)
    {
        XkExpressionSelectInfo selection;
        for (const auto& [first, last] : entries)
            selection.Append(first, last);
        return selection;
    }
    QString Text(const XkTokenlist& list) { return list.PlainText(); }
    QString Plain(const XkExpressionSelectInfo& selection)
    {
        XkFormattingTokenlist list(*b, lists.fixture.english, XkNameFormat::InputDefinitionFormat());
        a->VariableDefinition().SelectSubarrayText(list, selection);
        return Text(list);
    }
    QString InContext(const XkExpressionSelectInfo& selection, const QVector<int>& positions)
    {
        XkFormattingTokenlist list(*b, lists.fixture.english, XkNameFormat::InputDefinitionFormat());
        a->VariableDefinition().SelectSubarrayText(
            list, selection, b->VariableDefinition().DimensionPart(), positions, -1, -1);
        return Text(list);
    }

    XkListTestModel lists;
    XkPtr<XkElementListType> region;
    XkPtr<XkElementListType> month;
    std::unique_ptr<XkNamedVariable> a;
    std::unique_ptr<XkNamedVariable> b;
    std::vector<std::unique_ptr<XkNamedIndex>> indexes;
};

TEST_F(XkSelectionTextTest, PlainFormWritesOneSubscriptPerDimension)
{
    Layout(*a, { region.Get(), month.Get() });
    const struct
    {
        std::vector<std::pair<int, int>> selection;
        const char* text;
    } cases[] = {
        { { { 0, 0 }, { 0, 2 } }, "A(North, Jan to Mar)" },
        { { { 0, 0 }, { 0, 5 } }, "A(North, *)" },
        { { { 0, 0 }, { 0, 6 } }, "A(North, ?)" },
        { { { 1, 1 }, { 3, 3 } }, "A(South, Apr)" },
        { { { -1, 0 }, { 2, 1 } }, "A(?, ?)" },
        { { { 0, 3 }, { 1, 4 } }, "A(*, Feb to May)" },
        // Fewer or more entries than dimensions: the name alone.
        { { { 0, 0 } }, "A" },
        { { { 0, 0 }, { 0, 0 }, { 0, 0 } }, "A" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plain(Selection(c.selection)), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(XkSelectionTextTest, PlainFormLeavesTheTimeDimensionOutAndNeedsKnownDimensions)
{
    EXPECT_EQ(Plain(Selection({ { 0, 0 } })), QStringLiteral("A"));
    Layout(*a, { month.Get(), region.Get() }, true, { VD::DimEachElement, VD::DimEachElement });
    EXPECT_EQ(Plain(Selection({ { 2, 2 }, { 0, 0 } })), QStringLiteral("A(North)"));
    Layout(*b, { month.Get() }, true, { VD::DimEachElement });
    XkFormattingTokenlist list(*a, lists.fixture.english, XkNameFormat::InputDefinitionFormat());
    b->VariableDefinition().SelectSubarrayText(list, Selection({ { 0, 0 } }));
    EXPECT_EQ(Text(list), QStringLiteral("B"));
}

TEST_F(XkSelectionTextTest, ContextFormFollowsTheEditedElementThroughItsIndex)
{
    Layout(*a, { region.Get() });
    Layout(*b, { region.Get() }, false, { VD::DimEachElement }, { QStringLiteral("i") });
    const struct
    {
        int contextPosition;
        int selected;
        const char* text;
    } cases[] = {
        { 0, 1, "A(i+1)" },
        { 0, 0, "A(i)" },
        { 1, 0, "A(i-1)" },
        { 0, 3, "A(i+3)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            InContext(Selection({ { c.selected, c.selected } }), { c.contextPosition }), QString::fromLatin1(c.text))
            << c.text;
    // A selection over several positions is written by its keys.
    EXPECT_EQ(InContext(Selection({ { 0, 2 } }), { 0 }), QStringLiteral("A(North to East)"));
}

TEST_F(XkSelectionTextTest, ContextFormByKindAndWithoutIndex)
{
    Layout(*a, { region.Get(), month.Get() });
    // One definition for all regions: only a selection from which the whole
    // type fits follows the index.
    Layout(*b, { region.Get() }, false, { VD::DimAllElements }, { QStringLiteral("i") });
    EXPECT_EQ(InContext(Selection({ { 0, 0 }, { 1, 1 } }), { 2 }), QStringLiteral("A(i, Feb)"));
    EXPECT_EQ(InContext(Selection({ { 1, 1 }, { 1, 1 } }), { 2 }), QStringLiteral("A(South, Feb)"));
}

TEST_F(XkSelectionTextTest, ContextFormWithoutIndexOrDimensionDefinitions)
{
    Layout(*a, { region.Get() });
    // Matched, but no index to write: the element itself.
    Layout(*b, { region.Get() }, false, { VD::DimEachElement });
    EXPECT_EQ(InContext(Selection({ { 2, 2 } }), { 0 }), QStringLiteral("A(East)"));
    // No dimension definitions: the plain form.
    std::unique_ptr<XkNamedVariable> c = Variable("C");
    Layout(*c, { region.Get() });
    XkFormattingTokenlist list(*c, lists.fixture.english, XkNameFormat::InputDefinitionFormat());
    a->VariableDefinition().SelectSubarrayText(
        list, Selection({ { 2, 2 } }), c->VariableDefinition().DimensionPart(), { 0 }, -1, -1);
    EXPECT_EQ(Text(list), QStringLiteral("A(East)"));
}

// Only one side has an explicit time dimension: subscripts are paired with
// the selection entry, position and dimension definition of the dimension
// they belong to, not with those at the same place in the shortened list.
TEST_F(XkSelectionTextTest, ContextFormPairsByDimensionWhenOnlyTheSelectedHasTime)
{
    Layout(*a, { month.Get(), region.Get() }, true, { VD::DimEachElement, VD::DimEachElement });
    Layout(*b, { region.Get() }, false, { VD::DimEachElement }, { QStringLiteral("i") });
    EXPECT_EQ(InContext(Selection({ { 4, 4 }, { 2, 2 } }), { 1 }), QStringLiteral("A(i+1)"));
}

TEST_F(XkSelectionTextTest, ContextFormPairsByDimensionWhenOnlyTheContextHasTime)
{
    Layout(*b, { month.Get(), region.Get() }, true, { VD::DimEachElement, VD::DimEachElement },
        { QString(), QStringLiteral("r") });
    Layout(*a, { region.Get() });
    // B stands at (Apr, South); A's South is r itself, East one further.
    EXPECT_EQ(InContext(Selection({ { 1, 1 } }), { 3, 1 }), QStringLiteral("A(r)"));
    EXPECT_EQ(InContext(Selection({ { 2, 2 } }), { 3, 1 }), QStringLiteral("A(r+1)"));
}

// A grid selected from inside a grid: one cell range relative to the edited
// cell, prefixed by the grid's name when the edited variable is another.
TEST_F(XkSelectionTextTest, ContextFormInsideAGridWritesACellRange)
{
    XkConstPtr<XkType> rows = XkIntegerType::Create(1, 1, 10);
    XkConstPtr<XkType> columns = XkIntegerType::Create(1, 1, 300);
    Layout(*a, { rows.Get(), columns.Get() });
    a->SetGrid(true);
    Layout(*b, { region.Get() }, false, { VD::DimEachElement });
    const XkExpressionSelectInfo selection = Selection({ { 2, 3 }, { 1, 1 } });
    for (XkNamedVariable* context : { a.get(), b.get() }) {
        XkFormattingTokenlist list(*context, lists.fixture.english, XkNameFormat::InputDefinitionFormat());
        a->VariableDefinition().SelectSubarrayText(
            list, selection, b->VariableDefinition().DimensionPart(), { 0 }, 4, 2);
        const bool own = context == a.get();
        ASSERT_EQ(list.Count(), own ? 1 : 3);
        if (!own) {
            EXPECT_EQ(list.At(0).ObjectPtr(), a.get());
            EXPECT_EQ(list.At(1).TokenText(), QStringLiteral("!"));
        }
        const XkToken& token = list.Last();
        ASSERT_EQ(token.Type(), XkToken::CellReferenceToken);
        const XkCellReference reference = token.Rep()->Reference();
        EXPECT_EQ(reference.BaseRow, 4);
        EXPECT_EQ(reference.BaseColumn, 2);
        EXPECT_EQ(reference.FirstRow, 2);
        EXPECT_EQ(reference.LastRow, 3);
        EXPECT_EQ(reference.FirstColumn, 1);
        EXPECT_EQ(reference.LastColumn, 1);
        EXPECT_TRUE(reference.Valid);
        EXPECT_EQ(reference.Unprefixed, own);
    }
    // A selection reaching column 256 lies outside the sheet.
    XkFormattingTokenlist list(*b, lists.fixture.english, XkNameFormat::InputDefinitionFormat());
    a->VariableDefinition().SelectSubarrayText(
        list, Selection({ { 2, 3 }, { 250, 256 } }), b->VariableDefinition().DimensionPart(), { 0 }, 4, 2);
    EXPECT_EQ(Text(list), QStringLiteral("A(3 to 4, 251 to 257)"));
}
} // namespace
