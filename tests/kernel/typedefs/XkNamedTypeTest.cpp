// Named types: the built-in types of a model, permissions, clones, the work
// queued for after a refresh, the walks of list trees and the grid paste of
// element names.
#include "kernel/typedefs/XkNamedType.h"

#include "foundation/XkUndo.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkTypedefsTestSupport.h"
#include "kernel/types/XkIntegerType.h"

#include <gtest/gtest.h>

namespace {
using NamedTypeTestCell = XkNamedType::PasteCell;

NamedTypeTestCell NamedTypeTestText(const QString& text)
{
    NamedTypeTestCell cell;
    cell.CellKind = NamedTypeTestCell::TextCell;
    cell.Text = text;
    return cell;
}

// A sheet whose rows are the given lines, cells left to right; an empty text
// leaves the cell out.
XkNamedType::PasteSheet NamedTypeTestSheet(const QList<QStringList>& lines)
{
    XkNamedType::PasteSheet sheet;
    sheet.FirstRow = 3;
    sheet.FirstColumn = 2;
    sheet.LastRow = sheet.FirstRow + int(lines.size()) - 1;
    int columns = 0;
    for (int row = 0; row < lines.size(); ++row) {
        columns = std::max(columns, int(lines[row].size()));
        for (int column = 0; column < lines[row].size(); ++column) {
            if (!lines[row][column].isEmpty())
                sheet.Cells.insert(
                    qMakePair(sheet.FirstRow + row, sheet.FirstColumn + column), NamedTypeTestText(lines[row][column]));
        }
    }
    sheet.LastColumn = sheet.FirstColumn + columns - 1;
    return sheet;
}

class NamedTypeTestUnit : public XkUndoUnit
{
public:
    NamedTypeTestUnit(QList<int>& log, int number, XkNamedType* requeueOn = nullptr)
        : m_Log(log)
        , m_Number(number)
        , m_RequeueOn(requeueOn)
    { }
    void Do(XkUndoManager&) override
    {
        m_Log.append(m_Number);
        if (m_RequeueOn)
            m_RequeueOn->RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedTypeTestUnit(m_Log, m_Number + 100)));
    }

private:
    QList<int>& m_Log;
    int m_Number;
    XkNamedType* m_RequeueOn;
};
} // namespace

TEST(XkNamedType, RegisterMakesTheThirteenBuiltInTypesUnderGlobalsOnce)
{
    XkTypedefsTestModel t;
    XkNamedType::Register(t.m.model, QDate(2026, 6, 15));
    const char* const names[] = { "mixed", "integer", "real", "text", "logical", "month list", "day list", "basis list",
        "horizon", "samples", "quarter list", "error", "role list" };
    for (int id = 0; id < XkNamedType::c_PredefinedCount; ++id) {
        SCOPED_TRACE(names[id]);
        XkNamedType* type = t.BuiltInType(id);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->PredefinedId(), id);
        EXPECT_EQ(type->Parent(), t.m.globals);
        EXPECT_EQ(t.Name(type), QString::fromLatin1(names[id]));
        const bool fixed = id <= 4 || id == 11;
        EXPECT_EQ(type->Flags() & 0x304, fixed ? 0x304u : 0x300u);
        if (fixed) {
            // The word itself, standing for the unbounded type of its kind.
            const XkRTypeDefinition& definition = type->TypeDefinition();
            ASSERT_TRUE(definition.HasTokens());
            EXPECT_EQ(definition.GetTokens().At(0).ObjectPtr(), type);
            ASSERT_TRUE(definition.Welldefined());
            EXPECT_EQ(definition.TypePtr(), definition.TypePtr()->Base());
        }
    }
    EXPECT_EQ(t.BuiltInType(1)->NameText(t.m.english, ShortNameForm), "int");
    const XkRTypeDefinition& roles = t.BuiltInType(XkNamedType::RoleListId)->TypeDefinition();
    // "[ ]" is compiled as it is set; the text is written from the list.
    EXPECT_FALSE(roles.HasTokens());
    ASSERT_TRUE(roles.Welldefined());
    EXPECT_TRUE(roles.TypePtr()->IsBaseList());
    EXPECT_EQ(roles.TypePtr()->Cardinality(), 0);

    const int created = int(t.m.owner.created.size());
    XkNamedType* integer = t.BuiltInType(1);
    XkNamedType::Register(t.m.model, QDate(2026, 6, 15));
    EXPECT_EQ(int(t.m.owner.created.size()), created);
    EXPECT_EQ(t.BuiltInType(1), integer);
}

TEST(XkNamedType, ANewModelMakesItsBuiltInTypesAndElements)
{
    XkTestModelOwner owner;
    XkElementDirectory directory;
    XkModel model(owner, directory, true);
    XkSymbolTable& table = model.SymbolTable();
    int types = 0;
    for (int id = 0; id < XkSymbolTable::c_PredefinedTypes; ++id)
        types += table.PredefinedType(id) != nullptr;
    int elements = 0;
    for (int id = 0; id < XkSymbolTable::c_PredefinedElements; ++id)
        elements += table.PredefinedElement(id) != nullptr;
    EXPECT_EQ(types, 13);
    EXPECT_EQ(elements, 28);
    const XkNamedObject* january = table.PredefinedElement(0);
    ASSERT_NE(january, nullptr);
    EXPECT_EQ(january->ListTypePtr(), static_cast<XkNamedType*>(table.PredefinedType(5))->TypePtr());
    EXPECT_EQ(static_cast<XkNamedType*>(table.PredefinedType(XkNamedType::HorizonId))
                  ->TypeDefinition()
                  .GetTokens()
                  .At(0)
                  .TokenText(),
        XkNamedType::HorizonText(QDate::currentDate().year()));
}

TEST(XkNamedType, HorizonWaitsUnparsedForTheYearOfTodayAndSamplesHoldTheOneSample)
{
    XkTypedefsTestModel t;
    XkNamedType::Register(t.m.model, QDate(2026, 12, 31));

    const XkRTypeDefinition& horizon = t.BuiltInType(XkNamedType::HorizonId)->TypeDefinition();
    ASSERT_EQ(horizon.GetTokens().Count(), 1);
    EXPECT_EQ(horizon.GetTokens().At(0).Type(), XkToken::UnparsedToken);
    EXPECT_EQ(horizon.GetTokens().At(0).TokenText(), "date(2026) to date(2027) step 1 month");
    EXPECT_EQ(t.BuiltInType(XkNamedType::HorizonId)->ObjectListIdx(), ParsingList);
    EXPECT_FALSE(horizon.Welldefined());

    const XkRTypeDefinition& samples = t.BuiltInType(XkNamedType::SamplesId)->TypeDefinition();
    EXPECT_FALSE(samples.HasTokens());
    ASSERT_TRUE(samples.Welldefined());
    EXPECT_EQ(samples.TypePtr()->Family(), IntegerFamily);
    EXPECT_EQ(samples.TypePtr()->Cardinality(), 1);
    XkInteger sample;
    samples.TypePtr()->ValueAt(0, sample);
    EXPECT_EQ(int(sample), 1);
}

TEST(XkNamedType, PermissionsFollowTheIdAndTheListAbove)
{
    XkTypedefsTestModel t;
    XkNamedType::Register(t.m.model, QDate(2026, 6, 15));
    const struct
    {
        int id;
        bool setText;
        bool remove;
    } rows[] = { { 0, false, false }, { 1, false, false }, { 5, false, false }, { 8, true, false }, { 9, false, false },
        { 11, false, false }, { 12, true, false } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(t.BuiltInType(row.id)->RawCanSetDefinitionText(), row.setText);
        EXPECT_EQ(t.BuiltInType(row.id)->RawCanDelete(), row.remove);
    }

    XkNamedType* plain = t.Type(*t.m.root, "plain");
    EXPECT_TRUE(plain->RawCanSetDefinitionText());
    EXPECT_TRUE(plain->RawCanDelete());

    // A group of a list is a subrange below the type that owns the elements.
    XkNamedType* regions = t.List("regions", { "a", "G=p,q", "z" });
    auto* group = static_cast<XkNamedType*>(t.m.table.FindChild(regions, XkObjectName(t.m.english, "G"), true));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->TypeDefinition().IsDescendantOfBaseList());
    EXPECT_FALSE(group->RawCanSetDefinitionText());
    EXPECT_FALSE(group->RawCanDelete());
    // The same subrange held by a type elsewhere is an ordinary user type.
    XkNamedType* elsewhere = t.Type(*t.m.root, "elsewhere");
    elsewhere->TypeDefinition().SetType(group->TypeDefinition().Type());
    EXPECT_TRUE(elsewhere->RawCanDelete());
    EXPECT_TRUE(regions->TypeDefinition().IsPartOfBaseList());
    EXPECT_TRUE(group->TypeDefinition().IsPartOfBaseList());
    EXPECT_FALSE(elsewhere->TypeDefinition().IsPartOfBaseList());
}

TEST(XkNamedType, ListPlaceOfAGroup)
{
    XkTypedefsTestModel t;
    XkNamedType* regions = t.List("regions", { "a", "b", "G=p,q", "z" });
    auto* group = static_cast<XkNamedType*>(t.m.table.FindChild(regions, XkObjectName(t.m.english, "G"), true));
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(regions->HasOrdinal());
    EXPECT_EQ(regions->ElementTypePtr(), nullptr);
    EXPECT_TRUE(group->HasOrdinal());
    EXPECT_EQ(int(group->Ordinal()), 0);
    EXPECT_EQ(group->LevelInList(), 0);
    ASSERT_NE(group->ListSubrangeTypePtr(), nullptr);
    EXPECT_EQ(group->ListSubrangeTypePtr()->CastToListSubrange()->FirstCode(), 2);
    EXPECT_EQ(group->ListSubrangeTypePtr()->Cardinality(), 2);
    // The element type of a group is its level of the list.
    ASSERT_NE(group->ElementTypePtr(), nullptr);
    EXPECT_EQ(group->ElementTypePtr(), regions->TypePtr()->LevelPtr(0));
    EXPECT_EQ(group->ElementTypePtr()->ElementPtrAt(0), group);
    EXPECT_EQ(group->ListAncestorPtr(), regions);
    EXPECT_EQ(regions->ListAncestorPtr(), regions);
    EXPECT_EQ(regions->ListSubrangeTypePtr(), nullptr);
    // Ordered by the first element: p stands at position 2.
    EXPECT_EQ(group->ListOrder(), 2);
    EXPECT_EQ(regions->ListOrder(), 0);
    EXPECT_EQ(t.Type(*t.m.root, "untyped")->ListOrder(), -1);
}

TEST(XkNamedType, TreeWalksReachLeavesAndAncestors)
{
    XkTypedefsTestModel t;
    XkNamedType* regions = t.List("regions", { "a", "G=p,q", "z" });
    XkNamedObject* group = t.m.table.FindChild(regions, XkObjectName(t.m.english, "G"), true);
    XkNamedObject* p = XkFirstElementPtr(*group);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(t.Name(p), "p");
    EXPECT_EQ(t.Name(XkLastElementPtr(*group)), "q");
    EXPECT_EQ(t.Name(XkFirstElementPtr(*regions)), "a");
    EXPECT_EQ(t.Name(XkLastElementPtr(*regions)), "z");
    EXPECT_EQ(XkLastElementPtr(*p), p);
    EXPECT_EQ(XkLeafAt(*p, 1), nullptr);
    EXPECT_EQ(XkLeafAt(*regions, 4), nullptr);
    EXPECT_EQ(XkLeafAt(*t.m.root, 0), nullptr);
    EXPECT_EQ(XkGenerationDiff(*regions, *p), 2u);
    EXPECT_EQ(XkGenerationDiff(*p, *p), 0u);
    EXPECT_EQ(XkAncestorAt(*p, 2), regions);
    EXPECT_EQ(XkAncestorAt(*p, 0), p);
    // An element whose type was never given is not well defined.
    XkNamedType* untyped = t.Type(*t.m.root, "untyped");
    EXPECT_EQ(XkFirstElementPtr(*untyped), nullptr);
    EXPECT_EQ(XkLastElementPtr(*untyped), nullptr);
}

TEST(XkNamedType, CloneRepeatsNamesAndWaitsToParseTheTextInItsPlace)
{
    XkTypedefsTestModel t;
    XkNamedType* original = t.Type(*t.m.root, "amount");
    original->SetName(t.m.english, "amt", ShortNameForm);
    original->TypeDefinition().SetUnparsedText("1 to 5", t.m.english);
    original->SetFlag(XkNamedObject::c_Mutable | XkNamedObject::c_DataVariable, true);
    original->SetComponentParameter(InputComponentParameter, 3);
    XkNamedObject* place = t.m.Make(XkNamedObject::SubmodelObject, t.m.root, "place");

    auto* clone = static_cast<XkNamedType*>(original->Clone(*place));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PredefinedId(), -1);
    EXPECT_EQ(clone->Parent(), place);
    EXPECT_EQ(t.Name(clone), "amount");
    EXPECT_EQ(clone->NameText(t.m.english, ShortNameForm), "amt");
    EXPECT_TRUE(clone->TestFlag(XkNamedObject::c_Mutable));
    EXPECT_FALSE(clone->TestFlag(XkNamedObject::c_DataVariable));
    EXPECT_EQ(clone->ComponentParType(), InputComponentParameter);
    EXPECT_EQ(clone->ParameterNumber(), 3);
    EXPECT_EQ(clone->ObjectListIdx(), ParsingList);
    const XkTokens& tokens = clone->TypeDefinition().GetTokens();
    ASSERT_EQ(tokens.Count(), 1);
    EXPECT_EQ(tokens.At(0).Type(), XkToken::UnparsedToken);
    EXPECT_EQ(tokens.At(0).TokenText(), "1 to 5");

    XkNamedObject* scenario = t.m.Make(XkNamedObject::SubmodelObject, t.m.root, "scenario");
    auto* copy = static_cast<XkNamedType*>(original->CloneForArchive(*scenario));
    EXPECT_TRUE(copy->TestFlag(XkNamedObject::c_ScenarioObject));
    EXPECT_TRUE(copy->TestFlag(XkNamedObject::c_Mutable));
    EXPECT_EQ(copy->CreationTime(), original->CreationTime());
    EXPECT_EQ(t.Name(copy), "amount");
    EXPECT_FALSE(copy->TypeDefinition().HasTokens());
}

TEST(XkNamedType, QueuedUnitsRunOnceInOrderAndLaterOnesWait)
{
    XkTypedefsTestModel t;
    XkNamedType* type = t.Type(*t.m.root, "queued");
    QList<int> log;
    type->RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedTypeTestUnit(log, 1, type)));
    type->RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedTypeTestUnit(log, 2)));
    type->DoWhenRefreshed();
    EXPECT_EQ(log, (QList<int> { 1, 2 }));
    type->DoWhenRefreshed();
    EXPECT_EQ(log, (QList<int> { 1, 2, 101 }));

    // A refresh of the definition does the queue once it is clean.
    type->RegisterDoWhenRefreshed(XkPtr<XkUndoUnit>(new NamedTypeTestUnit(log, 3)));
    type->TypeDefinition().SetType(XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(3)));
    type->TypeDefinition().BecomeDirtyIfTokensDeep();
    type->TypeDefinition().BecomeCleanIfTokensDeep();
    EXPECT_EQ(log, (QList<int> { 1, 2, 101, 3 }));
}

TEST(XkNamedType, ADefinitionThatGivesUpItsListLetsItsElementsGo)
{
    XkTypedefsTestModel t;
    XkNamedType* letters = t.List("letters", { "a", "G=b,c" });
    XkNamedObject* a = XkLeafAt(*letters, 0);
    XkNamedObject* group = t.m.table.FindChild(letters, XkObjectName(t.m.english, "G"), true);
    XkRTypeDefinition& definition = letters->TypeDefinition();
    EXPECT_EQ(definition.DetachElements(), nullptr);
    EXPECT_FALSE(definition.Welldefined());
    EXPECT_FALSE(definition.DefinesOwnElements());
    EXPECT_TRUE(a->InDeleteSet());
    EXPECT_TRUE(group->InDeleteSet());
}

// -- Grid paste ----------------------------------------------------------------------------

TEST(XkNamedType, PastingAColumnRenamesTheSelectedElementsAndCanExchangeNames)
{
    XkTypedefsTestModel t;
    XkNamedType* list = t.List("letters", { "a", "b", "c", "d" });
    XkNamedObject* b = XkLeafAt(*list, 1);
    XkNamedObject* c = XkLeafAt(*list, 2);
    XkNamedObject* d = XkLeafAt(*list, 3);

    const XkNamedType::PasteSheet column = NamedTypeTestSheet({ { "x" }, { "y" }, { "z" } });
    ASSERT_TRUE(list->CanPaste(column, *b, *d, true, false, false));
    EXPECT_FALSE(list->CanPaste(column, *b, *d, true, true, false)); // inserting is refused
    list->Paste(column, *b, *d, true, false, false);
    EXPECT_EQ(t.Name(b) + t.Name(c) + t.Name(d), "xyz");

    // Across the columns when the table lists the elements across.
    const XkNamedType::PasteSheet row = NamedTypeTestSheet({ { "z", "y" } });
    ASSERT_TRUE(list->CanPaste(row, *c, *d, false, false, false));
    list->Paste(row, *c, *d, false, false, false);
    EXPECT_EQ(t.Name(c) + t.Name(d), "zy");
    EXPECT_EQ(t.Name(XkLeafAt(*list, 0)), "a");
}

TEST(XkNamedType, CellsOfOtherKindsAreRefused)
{
    XkTypedefsTestModel t;
    XkNamedType* list = t.List("letters", { "a", "b" });
    XkNamedObject* a = XkLeafAt(*list, 0);
    XkNamedObject* b = XkLeafAt(*list, 1);
    const struct
    {
        const char* name;
        int kind;
        const char* text;
        bool merged;
        bool accepted;
    } rows[] = {
        { "text", NamedTypeTestCell::TextCell, "n", false, true },
        { "raw text", NamedTypeTestCell::RawTextCell, "1.2.3", false, true },
        { "empty", NamedTypeTestCell::EmptyCell, "", false, true },
        { "number with text", NamedTypeTestCell::RealCell, "2.5", false, true },
        { "integer with text", NamedTypeTestCell::IntegerCell, "7", false, true },
        { "number without text", NamedTypeTestCell::RealCell, "", false, false },
        { "date", NamedTypeTestCell::TimeCell, "1.1.2026", false, false },
        { "time span", NamedTypeTestCell::TimeSpanCell, "2 d", false, false },
        { "logical", NamedTypeTestCell::LogicalCell, "true", false, false },
        { "error", NamedTypeTestCell::ErrorCell, "#N/A", false, false },
        { "logical under a merge", NamedTypeTestCell::LogicalCell, "true", true, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedType::PasteSheet sheet = NamedTypeTestSheet({ { "n1" }, { "n2" } });
        NamedTypeTestCell cell;
        cell.CellKind = row.kind;
        cell.Text = QString::fromLatin1(row.text);
        cell.Merged = row.merged;
        sheet.Cells[qMakePair(sheet.FirstRow + 1, sheet.FirstColumn)] = cell;
        EXPECT_EQ(list->CanPaste(sheet, *a, *b, true, false, false), row.accepted);
    }

    // A number pastes as it is written.
    XkNamedType::PasteSheet numbers = NamedTypeTestSheet({ { "n1" }, {} });
    NamedTypeTestCell number;
    number.CellKind = NamedTypeTestCell::RealCell;
    number.Text = "2.50";
    numbers.Cells[qMakePair(numbers.FirstRow + 1, numbers.FirstColumn)] = number;
    list->Paste(numbers, *a, *b, true, false, false);
    EXPECT_EQ(t.Name(b), "2.50");
}

TEST(XkNamedType, PastingTwoColumnsNamesGroupsFromTheLineOfTheirFirstElement)
{
    XkTypedefsTestModel t;
    XkNamedType* list = t.List("regions", { "G=p,q", "H=r,s" });
    auto* g = static_cast<XkNamedType*>(t.m.table.FindChild(list, XkObjectName(t.m.english, "G"), true));
    auto* h = static_cast<XkNamedType*>(t.m.table.FindChild(list, XkObjectName(t.m.english, "H"), true));
    ASSERT_TRUE(g && h);

    // The selection runs from group G to group H: one line per element.
    const XkNamedType::PasteSheet sheet
        = NamedTypeTestSheet({ { "North", "p1" }, { "ignored", "q1" }, { "South", "r1" }, { "", "s1" } });
    ASSERT_TRUE(list->CanPaste(sheet, *g, *h, true, false, false));
    list->Paste(sheet, *g, *h, true, false, false);
    EXPECT_EQ(t.Name(g), "North");
    EXPECT_EQ(t.Name(h), "South");
    QStringList leaves;
    for (int i = 0; i < 4; ++i)
        leaves << t.Name(XkLeafAt(*list, i));
    EXPECT_EQ(leaves, (QStringList { "p1", "q1", "r1", "s1" }));

    // Starting at an element, a second column would name something below it.
    XkNamedObject* p = XkLeafAt(*list, 0);
    XkNamedObject* q = XkLeafAt(*list, 1);
    EXPECT_FALSE(list->CanPaste(NamedTypeTestSheet({ { "x", "deeper" }, { "y" } }), *p, *q, true, false, false));
    EXPECT_TRUE(list->CanPaste(NamedTypeTestSheet({ { "x" }, { "y" } }), *p, *q, true, false, false));
}

TEST(XkNamedType, ASelectionWithoutOrdinalsOrTypeCannotBePasted)
{
    XkTypedefsTestModel t;
    XkNamedType* list = t.List("letters", { "a", "b" });
    XkNamedType* untyped = t.Type(*t.m.root, "untyped");
    XkNamedObject* a = XkLeafAt(*list, 0);
    const XkNamedType::PasteSheet sheet = NamedTypeTestSheet({ { "x" } });
    EXPECT_FALSE(untyped->CanPaste(sheet, *a, *a, true, false, false));
    EXPECT_FALSE(list->CanPaste(sheet, *untyped, *untyped, true, false, false));
    untyped->Paste(sheet, *a, *a, true, false, false);
    EXPECT_EQ(t.Name(a), "a");
}
