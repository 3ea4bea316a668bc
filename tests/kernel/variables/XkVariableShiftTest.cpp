// Shifting a variable's data along one dimension when table cells are
// inserted or deleted: value elements, element definitions and sparse
// entries, each undone exactly; and the emptiness tests asked beforehand.
#include "kernel/variables/XkVariableShift.h"

#include "foundation/XkTransaction.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;
using Tuples = XkNamedVariable::ShiftTuples;

// The variable x of a model. Shifts run in transactions of the model's undo
// manager.
class XkVariableShiftTest : public ::testing::Test
{
protected:
    XkVariableShiftTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
    }
    ~XkVariableShiftTest() override
    {
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        Def().ElementPart().SetDefinitions({});
        Def().DimensionPart().SetValueDimensions(XkDimensions());
        XkVariableTestDistribute(*x, QStringLiteral("0"), t.English());
        t.model->ErrorInfo().Clear();
        t.model->DeleteUnusedUnknownObjects();
    }

    VD& Def() { return x->VariableDefinition(); }
    XkUndoManager& Manager() { return t.model->UndoManager(); }

    // x becomes a data variable holding the reals 1 ... rows * columns.
    void Values(int rows, int columns)
    {
        XkDimensions dims(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, rows), false),
            XkDimension(*XkIntegerType::Create(1, 1, columns), false) });
        XkValue value = XkRealType::NativeBase()->CreateValue(dims);
        for (int i = 0; i < rows * columns; ++i)
            value->AssignElement(unsigned(i), XkReal(i + 1));
        x->SetValue(value);
        x->SetFlag(XkNamedObject::c_DataVariable, true);
    }
    // The elements in rows, empty ones as "-": "1 2 | 3 4".
    QString Shown(int columns) const
    {
        QStringList texts;
        const XkValue& value = x->FirstValue();
        for (int i = 0; i < value->CompactElementCount(); ++i) {
            if (i > 0 && i % columns == 0)
                texts.append(QStringLiteral("|"));
            const XkValueElement element = value->ValueElement(unsigned(i));
            texts.append(element->IsEmpty() ? QStringLiteral("-") : QString::number(double(element->Real())));
        }
        return texts.join(QLatin1Char(' '));
    }

    bool Edit(const std::function<void()>& change)
    {
        const qsizetype before = Manager().UndoList().size();
        {
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Shift")));
            XkPtr<XkUndoUnit> step(new EditStep(change));
            transaction.Execute(*step);
        }
        return Manager().UndoList().size() > before;
    }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    class EditStep : public XkUndoUnit
    {
    public:
        explicit EditStep(std::function<void()> change)
            : m_Change(std::move(change))
        { }
        void Do(XkUndoManager&) override { m_Change(); }

    private:
        std::function<void()> m_Change;
    };

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkVariableShiftTest, ValueElementsShiftAlongOneDimensionAndUndoExactly)
{
    // Two rows of four; the caller's bounds cover both rows unless a tuple
    // fixes one. Tuples carry one leading component before the dimensions.
    struct Row
    {
        const char* name;
        int start;
        int count;
        bool insert;
        QVector<int> tuple;
        QVector<int> lower;
        QVector<int> upper;
        const char* after;
    };
    const Row rows[] = {
        { "insert empties the block, the last ones are lost", 1, 2, true, { 9, -1, -1 }, { 0, 0 }, { 1, 3 },
            "1 - - 2 | 5 - - 6" },
        { "delete empties the end", 1, 2, false, { 9, -1, -1 }, { 0, 0 }, { 1, 3 }, "1 4 - - | 5 8 - -" },
        { "a tuple fixes its row", 0, 1, true, { 9, 1, -1 }, { 0, 0 }, { 1, 3 }, "1 2 3 4 | - 5 6 7" },
        { "lower above upper touches nothing", 0, 1, true, { 9, -1, -1 }, { 1, 0 }, { 0, 3 }, "1 2 3 4 | 5 6 7 8" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Values(2, 4);
        const Tuples tuples { row.tuple };
        const bool recorded = Edit([&] {
            x->ShiftValueElements(1, row.start, row.count, row.insert, tuples, 2, 1, row.lower, row.upper, { 2, 4 });
        });
        EXPECT_EQ(Shown(4), QString::fromLatin1(row.after));
        if (!recorded)
            continue;
        Undo();
        EXPECT_EQ(Shown(4), QStringLiteral("1 2 3 4 | 5 6 7 8"));
        Redo();
        EXPECT_EQ(Shown(4), QString::fromLatin1(row.after));
    }

    // A count of 0 records nothing.
    Values(2, 4);
    EXPECT_FALSE(Edit([&] {
        x->ShiftValueElements(1, 1, 0, true, Tuples { { -1, -1 } }, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 });
    }));
    // Along the first dimension a whole row moves.
    EXPECT_TRUE(Edit([&] {
        x->ShiftValueElements(0, 0, 1, true, Tuples { { -1, -1 } }, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 });
    }));
    EXPECT_EQ(Shown(4), QStringLiteral("- - - - | 1 2 3 4"));
}

TEST_F(XkVariableShiftTest, EmptinessTestsLookAtTheOverwrittenPositions)
{
    Values(2, 4);
    const Tuples all { { -1, -1 } };
    EXPECT_FALSE(x->IsEmptyValueElements(1, 2, 2, all, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }));
    EXPECT_TRUE(x->IsEmptyValueElements(1, 2, 0, all, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }));
    EXPECT_TRUE(x->IsEmptyValueElements(1, 2, 2, Tuples(), 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }));
    Edit([&] { x->ShiftValueElements(1, 0, 2, false, all, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }); });
    ASSERT_EQ(Shown(4), QStringLiteral("3 4 - - | 7 8 - -"));
    EXPECT_TRUE(x->IsEmptyValueElements(1, 2, 2, all, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }));
    EXPECT_FALSE(x->IsEmptyValueElements(1, 1, 2, all, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }));
    EXPECT_TRUE(x->IsEmptyDataValues(2, 2, 4, 1)) << "the second row's last two";
    EXPECT_FALSE(x->IsEmptySparseElements(0, { 0, 0 }, { 1, 3 }));
    EXPECT_THROW(x->IsEmptyValueElements(2, 0, 1, all, 2, 0, { 0, 0 }, { 1, 3 }, { 2, 4 }), XkSystemException);
}

TEST_F(XkVariableShiftTest, ElementDefinitionsShiftAsPlaceholders)
{
    VD::ElementDefinitions& elements = Def().ElementPart();
    elements.Acquire(4);
    QStringList before;
    for (int i = 0; i < 4; ++i) {
        elements.SetTokens(i, XkVariableTestParse(*x, QString::number(11 + i), t.English()));
        before.append(XkSetTokensCommand::SerializedDefinition(elements.At(i)));
    }
    const auto texts = [&] {
        QStringList list;
        for (int i = 0; i < elements.Count(); ++i)
            list.append(elements.At(i).IsEmptyOrPlaceholder()
                    ? QStringLiteral("_")
                    : XkSetTokensCommand::SerializedDefinition(elements.At(i)));
        return list;
    };
    const Tuples all { { -1 } };
    EXPECT_FALSE(x->IsEmptyCompactElements(0, 1, 1, all, 1, 0, { 0 }, { 3 }, { 4 }));
    ASSERT_TRUE(Edit([&] { x->ShiftCompactElements(0, 1, 1, true, all, 1, 0, { 0 }, { 3 }, { 4 }); }));
    EXPECT_EQ(texts(), (QStringList { before[0], "_", before[1], before[2] }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(elements.At(i).Index(), i);
    EXPECT_TRUE(x->IsEmptyCompactElements(0, 1, 1, all, 1, 0, { 0 }, { 3 }, { 4 }));
    Undo();
    EXPECT_EQ(texts(), before);
}

TEST_F(XkVariableShiftTest, SparseEntriesPushedPastTheEndOrDeletedGoAndTheRestMove)
{
    // One sparse dimension over the integers 0 ... 9 storing 1, 3 and 8,
    // one element definition per stored key.
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 10);
    const auto tuple = [&](int key) {
        XkValue element = keys->CreateValue();
        element.MakeUnshared();
        *element = XkInteger(key);
        XkValueElements result;
        result.Append(element);
        return result;
    };
    const auto stored = [&] {
        const XkDimensions& dims = Def().DimensionPart().ValueDimensions();
        QStringList texts(dims->Offsets()->Count());
        for (int key = 0; key < 10; ++key) {
            const int offset = dims->Offsets()->Offset(tuple(key));
            if (offset >= 0)
                texts[offset] = QString::number(key);
        }
        return texts.join(QLatin1Char(' '));
    };
    const auto layout = [&] {
        XkDimensions dims(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
        int offset = 0;
        for (const int key : { 1, 3, 8 })
            dims.Unshared().AddUsedSparseKeys(tuple(key), offset);
        Def().RecordSparseDimensions(dims);
        VD::ElementDefinitions::DefinitionVector elements;
        for (int i = 0; i < 3; ++i)
            elements.push_back(std::make_unique<VD::ElementDefinition>(Def(), i));
        Def().ElementPart().SetDefinitions(std::move(elements));
    };

    layout();
    // Inserting 2 at 2: the key 8 would pass the end, 3 moves to 5.
    ASSERT_TRUE(Edit([&] { x->ShiftSparseElements(0, { 2 }, { 3 }, true); }));
    EXPECT_EQ(stored(), QStringLiteral("1 5"));
    Undo();
    EXPECT_EQ(stored(), QStringLiteral("1 3 8"));

    // Deleting 1 and 2: the key 1 goes, 3 and 8 move down by 2.
    ASSERT_TRUE(Edit([&] { x->ShiftSparseElements(0, { 1 }, { 2 }, false); }));
    EXPECT_EQ(stored(), QStringLiteral("1 6"));
    Undo();
    EXPECT_EQ(stored(), QStringLiteral("1 3 8"));

    // Storing a tuple through the element part answers its offset; the
    // element definitions gain its row.
    int offset = -1;
    ASSERT_TRUE(Edit([&] { offset = Def().ElementPart().InsertSparse(tuple(5)); }));
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(stored(), QStringLiteral("1 3 5 8"));
    EXPECT_EQ(Def().ElementPart().Count(), 4);
    ASSERT_TRUE(Edit([&] { Def().ElementPart().RemoveSparse(tuple(3)); }));
    EXPECT_EQ(stored(), QStringLiteral("1 5 8"));
    EXPECT_EQ(Def().ElementPart().Count(), 3);
}

TEST_F(XkVariableShiftTest, AnInstanceVariableReceivesTheShiftOncePerSequence)
{
    auto* y = new XkNamedVariable(*t.model, root);
    y->SetName(t.English(), QStringLiteral("y"));
    XkVariableTestDistribute(*y, QStringLiteral("0"), t.English());
    XkDimensions dims(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, 4), false) });
    XkValue value = XkRealType::NativeBase()->CreateValue(dims);
    for (int i = 0; i < 4; ++i)
        value->AssignElement(unsigned(i), XkReal(i + 1));
    y->SetValue(value);
    y->SetFlag(XkNamedObject::c_DataVariable, true);

    const Tuples all { { -1 } };
    const QVector<int> sizes { 4 };
    XkShiftArguments arguments;
    arguments.dimension = 0;
    arguments.start = 0;
    arguments.count = 1;
    arguments.insert = true;
    arguments.tuples = &all;
    arguments.dimensionCount = 1;
    arguments.lower = { 0 };
    arguments.upper = { 3 };
    arguments.sizes = &sizes;
    ++XkNamedObject::c_CloneNotificationSeq;
    const XkNotifyShiftDataValuesFun notify(Def(), arguments);
    EXPECT_TRUE(Edit([&] {
        notify.Notify(y->VariableDefinition(), false);
        notify.Notify(y->VariableDefinition(), false);
    }));
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        const XkValueElement element = y->FirstValue()->ValueElement(unsigned(i));
        shown.append(element->IsEmpty() ? QStringLiteral("-") : QString::number(double(element->Real())));
    }
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("- 1 2 3"));

    y->SetFlag(XkNamedObject::c_DataVariable, false);
    XkVariableTestDistribute(*y, QStringLiteral("0"), t.English());
}

TEST_F(XkVariableShiftTest, WithTwoSparseDimensionsOnlyTheBoxOfTheOtherBoundsShifts)
{
    // Two sparse dimensions over 0 ... 4 storing (1,1) (1,3) (2,4) (3,2).
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 5);
    const auto tuple = [&](int first, int second) {
        XkValueElements result;
        for (const int key : { first, second }) {
            XkValue element = keys->CreateValue();
            element.MakeUnshared();
            *element = XkInteger(key);
            result.Append(element);
        }
        return result;
    };
    XkDimensions dims(QVector<XkDimension> { XkDimension(*keys, nullptr, true), XkDimension(*keys, nullptr, true) });
    int offset = 0;
    for (const auto& [first, second] :
        { std::pair { 1, 1 }, std::pair { 1, 3 }, std::pair { 2, 4 }, std::pair { 3, 2 } })
        dims.Unshared().AddUsedSparseKeys(tuple(first, second), offset);
    Def().RecordSparseDimensions(dims);
    VD::ElementDefinitions::DefinitionVector elements;
    for (int i = 0; i < 4; ++i)
        elements.push_back(std::make_unique<VD::ElementDefinition>(Def(), i));
    Def().ElementPart().SetDefinitions(std::move(elements));
    const auto stored = [&] {
        QStringList texts;
        for (int first = 0; first < 5; ++first)
            for (int second = 0; second < 5; ++second)
                if (Def().DimensionPart().ValueDimensions()->Offsets()->Offset(tuple(first, second)) >= 0)
                    texts.append(QStringLiteral("%1%2").arg(first).arg(second));
        return texts.join(QLatin1Char(' '));
    };

    // One position inserted at 1 of the second dimension for the first keys
    // 1 and 2: (2,4) would pass the end, (1,1) and (1,3) move up, (3,2)
    // lies outside the box.
    ASSERT_TRUE(Edit([&] { x->ShiftSparseElements(1, { 1, 1 }, { 2, 1 }, true); }));
    EXPECT_EQ(stored(), QStringLiteral("12 14 32"));
    Undo();
    EXPECT_EQ(stored(), QStringLiteral("11 13 24 32"));
}
