// Rearranging a variable's element definitions along one dimension:
// inserting (with and without copying a neighbour), deleting, moving and
// re-counting positions, each undone and redone through the recorded replay
// units; and the smaller members of the vector.
#include "kernel/variables/XkElementRearrange.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// The variable x laid out over two dimensions of one element definition per
// element: `rows` outer positions times `columns` positions of dimension 1.
// Element definition i holds the number 11 + i. Edits run in transactions
// of the model's undo manager.
class XkElementRearrangeTest : public ::testing::Test
{
protected:
    XkElementRearrangeTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
    }
    ~XkElementRearrangeTest() override
    {
        Def().ElementPart().SetDefinitions({});
        Def().DimensionPart().Definitions().clear();
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        t.model->DeleteUnusedUnknownObjects();
    }

    VD& Def() { return x->VariableDefinition(); }
    VD::ElementDefinitions& Elements() { return Def().ElementPart(); }
    XkUndoManager& Manager() { return t.model->UndoManager(); }

    void Layout(int rows, int columns)
    {
        Def().ElementPart().SetDefinitions({});
        Def().DimensionPart().Definitions().clear();
        Def().DimensionPart().Allocate(2);
        Def().DimensionPart().Definitions()[0]->SetLastValidCardinality(rows);
        Def().DimensionPart().Definitions()[1]->SetLastValidCardinality(columns);
        Elements().Acquire(rows * columns);
        for (int i = 0; i < rows * columns; ++i)
            Elements().SetTokens(i, XkVariableTestParse(*x, QString::number(11 + i), t.English()));
        texts.clear();
        for (int i = 0; i < rows * columns; ++i)
            texts.append(XkSetTokensCommand::SerializedDefinition(Elements().At(i)));
    }

    // The texts of the element definitions, "_" for placeholders; every
    // index must equal its position unless the rotation left them.
    QStringList Texts(bool indicesFollow = true)
    {
        QStringList list;
        for (int i = 0; i < Elements().Count(); ++i) {
            const VD::ElementDefinition& element = Elements().At(i);
            if (indicesFollow) {
                EXPECT_EQ(element.Index(), i);
            }
            list.append(element.IsEmptyOrPlaceholder() ? QStringLiteral("_")
                                                       : XkSetTokensCommand::SerializedDefinition(element));
        }
        return list;
    }
    // The texts of the layout by their original numbers.
    QStringList Expect(std::initializer_list<int> originals) const
    {
        QStringList list;
        for (int i : originals)
            list.append(i < 0 ? QStringLiteral("_") : texts.at(i));
        return list;
    }
    int Extent(int dimension) { return Def().DimensionPart().Definitions()[size_t(dimension)]->LastValidCardinality(); }

    // Runs the change as one undoable edit; true when it left an entry in
    // the history.
    bool Edit(const std::function<void(XkUndoManager&)>& change)
    {
        const qsizetype before = Manager().UndoList().size();
        {
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
            XkPtr<XkUndoUnit> step(new EditStep(change));
            transaction.Execute(*step);
        }
        return Manager().UndoList().size() > before;
    }
    QList<XkPtr<XkUndoUnit>> Recorded()
    {
        const XkPtr<XkUndoUnit>& entry = Manager().UndoList().front();
        return entry->CastToParent() ? entry->CastToParent()->Children() : QList<XkPtr<XkUndoUnit>> { entry };
    }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    class EditStep : public XkUndoUnit
    {
    public:
        explicit EditStep(std::function<void(XkUndoManager&)> change)
            : m_Change(std::move(change))
        { }
        void Do(XkUndoManager& manager) override { m_Change(manager); }

    private:
        std::function<void(XkUndoManager&)> m_Change;
    };

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* x = nullptr;
    QStringList texts;
};
} // namespace

TEST_F(XkElementRearrangeTest, InsertingCopiesANeighbourOnlyAtEitherEnd)
{
    struct Row
    {
        const char* name;
        int first;
        bool grow;
        std::initializer_list<int> after;
    };
    // Two outer blocks of three: 0 1 2 | 3 4 5.
    const Row rows[] = {
        { "front with copying", 0, true, { 0, 0, 1, 2, 3, 3, 4, 5 } },
        { "end with copying", 3, true, { 0, 1, 2, 2, 3, 4, 5, 5 } },
        { "middle never copies", 1, true, { 0, -1, 1, 2, 3, -1, 4, 5 } },
        { "front without copying", 0, false, { -1, 0, 1, 2, -1, 3, 4, 5 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Layout(2, 3);
        ASSERT_TRUE(Edit([&](XkUndoManager& manager) {
            Elements().AdjustInsert(manager, Def(), 1, row.first, 1, false, row.grow);
        }));
        EXPECT_EQ(Texts(), Expect(row.after));
        EXPECT_EQ(Extent(1), 4);
        Undo();
        EXPECT_EQ(Texts(), texts);
        EXPECT_EQ(Extent(1), 3);
        Redo();
        EXPECT_EQ(Texts(), Expect(row.after));
    }

    // Along the outer dimension a whole block of three is new.
    Layout(2, 3);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustInsert(manager, Def(), 0, 1, 1, false, false); }));
    EXPECT_EQ(Texts(), Expect({ 0, 1, 2, -1, -1, -1, 3, 4, 5 }));
    EXPECT_EQ(Extent(0), 3);
}

TEST_F(XkElementRearrangeTest, DeletingAndUndoingGivesTheSameTextsBack)
{
    Layout(2, 4);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustDelete(manager, Def(), 1, 1, 2, false, false); }));
    EXPECT_EQ(Texts(), Expect({ 0, 3, 4, 7 }));
    EXPECT_EQ(Extent(1), 2);
    // Newest first: the re-insertion runs before the four texts come back.
    const QList<XkPtr<XkUndoUnit>> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 5);
    EXPECT_NE(dynamic_cast<XkVarUndoCmd::XkInsertElementCommand*>(recorded.front().Get()), nullptr);
    Undo();
    EXPECT_EQ(Texts(), texts);
    EXPECT_EQ(Extent(1), 4);
    Redo();
    EXPECT_EQ(Texts(), Expect({ 0, 3, 4, 7 }));

    // A deletion that follows a list change keeps no texts: its undo brings
    // placeholders back.
    Layout(1, 4);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustDelete(manager, Def(), 1, 0, 1, true, false); }));
    EXPECT_EQ(Recorded().size(), 1);
    Undo();
    EXPECT_EQ(Texts(), Expect({ -1, 1, 2, 3 }));
}

TEST_F(XkElementRearrangeTest, MovingRotatesEveryBlockAndRecordsTheInverseMove)
{
    Layout(2, 4);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustMove(manager, Def(), 1, 0, 3, 1, false); }));
    EXPECT_EQ(Texts(), Expect({ 3, 0, 1, 2, 7, 4, 5, 6 }));
    const auto* inverse = dynamic_cast<XkVarUndoCmd::XkMoveElementCommand*>(Recorded().front().Get());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->To(), 0);
    EXPECT_EQ(inverse->From(), 1);
    EXPECT_EQ(inverse->Count(), 3);
    Undo();
    EXPECT_EQ(Texts(), texts);

    // Forward: positions 0 and 1 come to stand before 3.
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustMove(manager, Def(), 1, 3, 0, 2, false); }));
    EXPECT_EQ(Texts(), Expect({ 2, 0, 1, 3, 6, 4, 5, 7 }));
    Undo();
    EXPECT_EQ(Texts(), texts);

    // With the keep flag only the definitions that moved lose their types.
    Layout(1, 4);
    const XkConstPtr<XkType> type = XkIntegerType::Create(1, 1, 4);
    for (int i = 0; i < 4; ++i)
        Elements().At(i).SetCompiledType(type);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustMove(manager, Def(), 1, 1, 2, 1, true); }));
    EXPECT_EQ(Texts(), Expect({ 0, 2, 1, 3 }));
    EXPECT_TRUE(Elements().At(0).CompiledType());
    EXPECT_TRUE(Elements().At(3).CompiledType());
}

TEST_F(XkElementRearrangeTest, ReCountingADimensionSpreadsAndCompactsTheBlocks)
{
    // Equal counts: nothing happens, nothing is recorded.
    Layout(2, 2);
    EXPECT_FALSE(Edit([&](XkUndoManager&) { Elements().Adjust(Def(), 1, { 2, 2 }); }));
    EXPECT_EQ(Texts(), texts);

    // Dimension 1 grows from 2 to 3: each block gets a new last position.
    Def().DimensionPart().Definitions()[1]->SetLastValidCardinality(3);
    ASSERT_TRUE(Edit([&](XkUndoManager&) { Elements().Adjust(Def(), 1, { 2, 2 }); }));
    EXPECT_EQ(Elements().Count(), 6);
    EXPECT_EQ(Texts(), Expect({ 0, 1, -1, 2, 3, -1 }));

    // Shrinking from 3 to 2 keeps the leading positions of every block. Its
    // undo re-acquires the old length with the removed texts at the end,
    // and the re-adjustment that follows spreads them back.
    Layout(2, 3);
    Def().DimensionPart().Definitions()[1]->SetLastValidCardinality(2);
    ASSERT_TRUE(Edit([&](XkUndoManager&) { Elements().Adjust(Def(), 1, { 2, 3 }); }));
    EXPECT_EQ(Texts(), Expect({ 0, 1, 3, 4 }));
    Undo();
    EXPECT_EQ(Texts(), Expect({ 0, 1, 3, 4, 2, 5 }));
    Def().DimensionPart().Definitions()[1]->SetLastValidCardinality(3);
    Elements().Adjust(Def(), 1, { 2, 2 });
    EXPECT_EQ(Texts(), texts);
}

TEST_F(XkElementRearrangeTest, SwapRemoveAndTermLookup)
{
    Layout(1, 6);
    // Every second definition from 0: steps 0 .. 2 are positions 0, 2, 4.
    // The rotation leaves the indices to its caller.
    Elements().Swap(0, 1, 3, 0, 2);
    EXPECT_EQ(Texts(false), Expect({ 2, 1, 4, 3, 0, 5 }));
    EXPECT_EQ(Elements().At(0).Index(), 2);
    Elements().Swap(0, 2, 3, 0, 2);
    EXPECT_EQ(Texts(), texts);
    EXPECT_THROW(Elements().Swap(0, 1, 4, 0, 2), XkSystemException);
    EXPECT_EQ(Texts(), texts);

    EXPECT_THROW(Elements().Remove(6), XkSystemException);
    Elements().Remove(1);
    EXPECT_EQ(Texts(), Expect({ 0, 2, 3, 4, 5 }));

    EXPECT_EQ(Elements().FindFirstTerm(*x), nullptr);
    Elements().SetDefinitions({});
    EXPECT_EQ(Elements().FindFirstTerm(*x), nullptr);
}

TEST_F(XkElementRearrangeTest, ASparseDimensionRearrangesWholeRowsOfStoredKeys)
{
    // Three stored key tuples, each owning a row of two element
    // definitions: 0 1 | 2 3 | 4 5.
    Layout(3, 2);
    Def().DimensionPart().Definitions()[0]->SetKind(VD::DimSparse);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustMove(manager, Def(), 0, 0, 2, 1, false); }));
    EXPECT_EQ(Texts(), Expect({ 4, 5, 0, 1, 2, 3 }));
    Undo();
    EXPECT_EQ(Texts(), texts);

    // A new stored tuple is a new row; the other dimension runs inside
    // every row.
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustInsert(manager, Def(), 0, 1, 1, true, false); }));
    EXPECT_EQ(Texts(), Expect({ 0, 1, -1, -1, 2, 3, 4, 5 }));
    Undo();
    EXPECT_EQ(Texts(), texts);
    ASSERT_TRUE(Edit([&](XkUndoManager& manager) { Elements().AdjustInsert(manager, Def(), 1, 1, 1, true, false); }));
    EXPECT_EQ(Texts(), Expect({ 0, -1, 1, 2, -1, 3, 4, -1, 5 }));
}

TEST_F(XkElementRearrangeTest, ADataVariableKeepsOneDefinitionAndItsValueFollowsTheNewCount)
{
    // x holds 1 2 3 over three elements; its dimension now reads a type of
    // four, so the value gains an empty fourth element.
    XkVariableTestIntegerType(*root, t.English(), QStringLiteral("Products"), 4);
    Def().DimensionPart().Allocate(1);
    VD::DimensionDefinition& dimension = *Def().DimensionPart().Definitions()[0];
    XkParser parser(QStringLiteral("Products"), t.English(), x);
    XkTokens tokens(dimension);
    for (XkToken token = parser.GetToken(dimension.ParserHint());; token = parser.GetToken(dimension.ParserHint())) {
        tokens.Append(token);
        if (token.Type() == XkToken::EndToken)
            break;
    }
    dimension.SetTokens(tokens, true);
    dimension.Compile(Def());
    ASSERT_TRUE(dimension.NotifiedType());
    ASSERT_EQ(dimension.LastValidCardinality(), 4);
    XkDimensions dims(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 3), false) });
    XkValue value = XkIntegerType::Create(0, 1, 100)->CreateValue(dims);
    for (int i = 0; i < 3; ++i)
        value->AssignElement(unsigned(i), XkInteger(i + 1));
    x->SetValue(value);
    x->SetFlag(XkNamedObject::c_DataVariable, true);
    const int elementsBefore = Elements().Count();

    ASSERT_TRUE(Edit([&](XkUndoManager&) { Elements().Adjust(Def(), 0, { 3 }); }));
    EXPECT_EQ(Elements().Count(), elementsBefore);
    const auto shown = [&] {
        QStringList list;
        for (int i = 0; i < x->FirstValue()->CompactElementCount(); ++i)
            list.append(x->FirstValue()->EmptyElement(unsigned(i))
                    ? QStringLiteral("-")
                    : QString::number(x->FirstValue()->ValueElement(unsigned(i))->Integer()));
        return list.join(QLatin1Char(' '));
    };
    EXPECT_EQ(shown(), QStringLiteral("1 2 3 -"));
    Undo();
    EXPECT_EQ(shown(), QStringLiteral("1 2 3"));

    x->SetFlag(XkNamedObject::c_DataVariable, false);
    dimension.ClearTokens();
    t.model->UnregisterFromObjectLists(*x);
}
