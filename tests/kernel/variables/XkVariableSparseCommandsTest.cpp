// Undoable edits of a variable's sparse layout: storing and forgetting key
// tuples, following list changes of a sparse dimension, and restoring or
// recreating a saved layout.
#include "kernel/variables/XkVariableSparseCommands.h"

#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// The variable x whose value dimensions are one sparse dimension over the
// integers 0 ... 9, storing the keys 1 and 3, and one element definition
// per stored tuple. Edits run in transactions of the model's undo manager.
class XkVariableSparseCommandsTest : public ::testing::Test
{
protected:
    XkVariableSparseCommandsTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        keys = XkIntegerType::Create(0, 1, 10);
        XkDimensions dims(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
        int offset = 0;
        for (const int key : { 1, 3 })
            dims.Unshared().AddUsedSparseKeys(Tuple(key), offset);
        Def().RecordSparseDimensions(dims);
        VD::ElementDefinitions::DefinitionVector elements;
        for (int i = 0; i < 2; ++i)
            elements.push_back(std::make_unique<VD::ElementDefinition>(Def(), i));
        Def().ElementPart().SetDefinitions(std::move(elements));
    }
    ~XkVariableSparseCommandsTest() override
    {
        Def().ElementPart().SetDefinitions({});
        Def().DimensionPart().SetValueDimensions(XkDimensions());
        t.model->ErrorInfo().Clear();
    }

    VD& Def() { return x->VariableDefinition(); }
    XkUndoManager& Manager() { return t.model->UndoManager(); }
    const XkDimensions& Dims() { return Def().DimensionPart().ValueDimensions(); }

    XkValueElements Tuple(int key) const
    {
        XkValue element = keys->CreateValue();
        element.MakeUnshared();
        *element = XkInteger(key);
        XkValueElements tuple;
        tuple.Append(element);
        return tuple;
    }

    // The stored keys in offset order, e.g. "1 3".
    QString Stored()
    {
        QStringList texts(Dims()->Offsets()->Count());
        for (int key = 0; key < 10; ++key) {
            const int offset = Dims()->Offsets()->Offset(Tuple(key));
            if (offset >= 0)
                texts[offset] = QString::number(key);
        }
        return texts.join(QLatin1Char(' '));
    }

    // Element definitions in order, and whether each knows its position.
    int ElementCount() { return int(Def().ElementPart().Definitions().size()); }
    bool IndicesArePositions()
    {
        const auto& elements = Def().ElementPart().Definitions();
        for (size_t i = 0; i < elements.size(); ++i) {
            if (elements[i]->Index() != int(i))
                return false;
        }
        return true;
    }

    // Runs the command as one undoable edit.
    QString Edit(XkUndoUnit* command)
    {
        XkPtr<XkUndoUnit> held(command);
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        return transaction.Execute(*held) ? QString() : QStringLiteral("failed");
    }
    // The compiler error of a command run on its own.
    QString Error(XkUndoUnit* command)
    {
        XkPtr<XkUndoUnit> held(command);
        try {
            held->Do(Manager());
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return {};
    }
    // The inverse the newest entry holds.
    XkUndoUnit* Recorded()
    {
        const XkPtr<XkUndoUnit>& entry = Manager().UndoList().front();
        return entry->CastToParent() ? entry->CastToParent()->Children().front().Get() : entry.Get();
    }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* x = nullptr;
    XkConstPtr<XkType> keys;
};
} // namespace

TEST_F(XkVariableSparseCommandsTest, InsertingATupleGrowsTheElementsAndUndoesToTheFormerLayout)
{
    auto* insert = new XkVarUndoCmd::InsertSparseCommand(*x, Tuple(2));
    XkPtr<XkUndoUnit> held(insert);
    EXPECT_EQ(Edit(held.Get()), QString());
    EXPECT_EQ(insert->Offset(), 1) << "the tuples stay in key order";
    EXPECT_EQ(Stored(), QStringLiteral("1 2 3"));
    EXPECT_EQ(ElementCount(), 3);
    EXPECT_TRUE(IndicesArePositions());

    Undo();
    EXPECT_EQ(Stored(), QStringLiteral("1 3"));
    EXPECT_EQ(ElementCount(), 2);
    EXPECT_TRUE(IndicesArePositions());
    Redo();
    EXPECT_EQ(Stored(), QStringLiteral("1 2 3"));
}

TEST_F(XkVariableSparseCommandsTest, StoringAStoredTupleOrForgettingAnUnusedOneChangesNothing)
{
    const qsizetype history = Manager().UndoList().size();
    EXPECT_EQ(
        Error(new XkVarUndoCmd::InsertSparseCommand(*x, Tuple(3))), QStringLiteral("Sparse keys 3 already defined."));
    EXPECT_EQ(Error(new XkVarUndoCmd::RemoveSparseCommand(*x, Tuple(2))), QStringLiteral("Sparse keys 2 not defined."));
    EXPECT_EQ(Stored(), QStringLiteral("1 3"));
    EXPECT_EQ(ElementCount(), 2);
    EXPECT_EQ(Manager().UndoList().size(), history);

    // A stored one goes with its element definition; undoing brings both
    // back, the definition of the other tuple untouched.
    const VD::ElementDefinition* kept = Def().ElementPart().Definitions()[1].get();
    EXPECT_EQ(Edit(new XkVarUndoCmd::RemoveSparseCommand(*x, Tuple(1))), QString());
    EXPECT_EQ(Stored(), QStringLiteral("3"));
    ASSERT_EQ(ElementCount(), 1);
    EXPECT_EQ(Def().ElementPart().Definitions()[0].get(), kept);
    Undo();
    EXPECT_EQ(Stored(), QStringLiteral("1 3"));
    ASSERT_EQ(ElementCount(), 2);
    EXPECT_EQ(Def().ElementPart().Definitions()[1].get(), kept);
    EXPECT_TRUE(IndicesArePositions());
    Redo();
    EXPECT_EQ(ElementCount(), 1);
}

TEST_F(XkVariableSparseCommandsTest, ListChangesMoveTheStoredKeysAndTheirInversesMoveThemBack)
{
    struct Row
    {
        const char* name;
        std::function<XkUndoUnit*()> make;
        const char* after;
    };
    const Row rows[] = {
        { "insert 2 at 2", [&] { return new XkVarUndoCmd::AdjustInsertKeysCommand(*x, 0, 2, 2); }, "1 5" },
        { "delete 1 at 0", [&] { return new XkVarUndoCmd::AdjustDeleteKeysCommand(*x, 0, 0, 1); }, "0 2" },
        { "move 2 from 3 to 0", [&] { return new XkVarUndoCmd::AdjustMoveKeysCommand(*x, 0, 0, 3, 2); }, "0 3" },
        { "shift by 3", [&] { return new XkVarUndoCmd::AdjustShiftKeys(*x, 0, 3, Tuple(0), Tuple(9)); }, "4 6" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Edit(row.make()), QString());
        EXPECT_EQ(Stored(), QString::fromLatin1(row.after));
        Undo();
        EXPECT_EQ(Stored(), QStringLiteral("1 3"));
        Redo();
        EXPECT_EQ(Stored(), QString::fromLatin1(row.after));
        Undo();
    }

    // The inverse of a move of 2 keys from 5 to 1 moves 4 keys from 3 to 1;
    // a shift is undone by the opposite shift.
    EXPECT_EQ(Edit(new XkVarUndoCmd::AdjustMoveKeysCommand(*x, 0, 1, 5, 2)), QString());
    auto* move = dynamic_cast<XkVarUndoCmd::AdjustMoveKeysCommand*>(Recorded());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->Position(), 1);
    EXPECT_EQ(move->FromPosition(), 3);
    EXPECT_EQ(move->Count(), 4);
    Undo();
    EXPECT_EQ(Edit(new XkVarUndoCmd::AdjustShiftKeys(*x, 0, 3, Tuple(0), Tuple(9))), QString());
    auto* shift = dynamic_cast<XkVarUndoCmd::AdjustShiftKeys*>(Recorded());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->Shift(), -3);
}

TEST_F(XkVariableSparseCommandsTest, KeysAtTheEndOfAnIntegerRangeComeBackOnUndo)
{
    // An insertion is adjusted before the dimension takes the longer type:
    // the last keys move past the end of the range 0 ... 9, and the undo
    // must find them there.
    XkDimensions dims(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    int offset = 0;
    for (const int key : { 0, 8, 9 })
        dims.Unshared().AddUsedSparseKeys(Tuple(key), offset);
    Def().RecordSparseDimensions(dims);
    VD::ElementDefinitions::DefinitionVector elements;
    for (int i = 0; i < 3; ++i)
        elements.push_back(std::make_unique<VD::ElementDefinition>(Def(), i));
    Def().ElementPart().SetDefinitions(std::move(elements));
    // Keys past the range are shown by their values.
    const auto stored = [&] {
        QStringList texts;
        for (const auto& [tuple, position] : Dims()->Offsets()->Tuples())
            texts.append(QString::number(int(tuple.At(0)->Integer())));
        return texts.join(QLatin1Char(' '));
    };
    struct Row
    {
        const char* name;
        std::function<XkUndoUnit*()> make;
        const char* after;
    };
    const Row rows[] = {
        { "insert 2 at the front", [&] { return new XkVarUndoCmd::AdjustInsertKeysCommand(*x, 0, 0, 2); }, "2 10 11" },
        { "insert 1 before the last", [&] { return new XkVarUndoCmd::AdjustInsertKeysCommand(*x, 0, 9, 1); },
            "0 8 10" },
        { "shift by 3", [&] { return new XkVarUndoCmd::AdjustShiftKeys(*x, 0, 3, Tuple(0), Tuple(9)); }, "3 11 12" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Edit(row.make()), QString());
        EXPECT_EQ(stored(), QString::fromLatin1(row.after));
        Undo();
        EXPECT_EQ(stored(), QStringLiteral("0 8 9"));
        Redo();
        EXPECT_EQ(stored(), QString::fromLatin1(row.after));
        Undo();
        EXPECT_EQ(stored(), QStringLiteral("0 8 9"));
    }
}

TEST_F(XkVariableSparseCommandsTest, SavedLayoutsComeBackAndRecreatedDimensionsAskForValidation)
{
    XkPtr<XkUndoUnit> restore(new SetSparseOffsetsCommand(*x));
    XkPtr<XkUndoUnit> recreate(new XkVarUndoCmd::RecreateSparseDimensionsCommand(*x, Dims()));

    // The dimension is made dense; restoring makes it sparse with its keys.
    Def().RecordSparseDimensions(XkDimensions(QVector<XkDimension> { XkDimension(*keys) }));
    ASSERT_FALSE(Dims()->IsSparse());
    restore->Do(Manager());
    ASSERT_TRUE(Dims()->IsSparse());
    EXPECT_EQ(Dims()->SparsePositions(), QVector<int>({ 0 }));
    EXPECT_EQ(&Dims()->At(0).Type(), keys.Get());
    EXPECT_EQ(Stored(), QStringLiteral("1 3"));

    Def().SetFlag(XkDefinition::DefinitionChanged, false);
    Def().DimensionPart().SetFlag(VD::c_ValidateDimensions, false);
    recreate->Do(Manager());
    EXPECT_EQ(Dims().Count(), 1);
    EXPECT_EQ(Dims()->SparsePositions(), QVector<int>({ 0 }));
    EXPECT_TRUE(Def().DimensionPart().TestFlag(VD::c_ValidateDimensions));
    EXPECT_TRUE(Def().TestFlag(XkDefinition::DefinitionChanged));
}
