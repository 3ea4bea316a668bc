// Undoable edits of a variable's stored data: setting, clearing and filling
// elements with their inverses, and the block commands that clear, restore
// and rotate element definitions and value elements.
#include "kernel/variables/XkVariableCommands.h"

#include "foundation/XkTransaction.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
using VD = XkVariableDefinition;

// A model with the named type real and the data variable x holding the
// reals 1 ... 6 in one dimension. Edits run in transactions of the model's
// undo manager.
class XkVariableCommandsTest : public ::testing::Test
{
protected:
    XkVariableCommandsTest()
    {
        t.Complete();
        root = t.Submodel(XkNamedSubmodel::ModelId);
        XkVariableTestRealType(*root, t.English());
        x = new XkNamedVariable(*t.model, root);
        x->SetName(t.English(), QStringLiteral("x"));
        Distribute(QStringLiteral("0"));
        SetValues({ 1, 2, 3, 4, 5, 6 });
        x->SetFlag(XkNamedObject::c_DataVariable, true);
    }
    ~XkVariableCommandsTest() override
    {
        x->SetFlag(XkNamedObject::c_DataVariable, false);
        Distribute(QStringLiteral("0"));
        t.model->ErrorInfo().Clear();
        t.model->DeleteUnusedUnknownObjects();
    }

    XkUndoManager& Manager() { return t.model->UndoManager(); }

    void Distribute(const QString& text)
    {
        XkVariableTestDistribute(*x, text, t.English());
        if (x->VariableDefinition().TypePart().HasTokens())
            x->VariableDefinition().TypePart().Compile(x->VariableDefinition());
    }

    void SetValues(std::initializer_list<double> numbers)
    {
        XkDimensions dims(
            QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, int(numbers.size())), false) });
        XkValue value = XkRealType::NativeBase()->CreateValue(dims);
        unsigned int i = 0;
        for (double number : numbers)
            value->AssignElement(i++, XkReal(number));
        x->SetValue(value);
    }

    // The elements as text: empty ones as "-".
    QString Values() const
    {
        QStringList texts;
        const XkValue& value = x->FirstValue();
        for (int i = 0; i < value->CompactElementCount(); ++i) {
            const XkValueElement element = value->ValueElement(unsigned(i));
            texts.append(element->IsEmpty() ? QStringLiteral("-") : QString::number(double(element->Real())));
        }
        return texts.join(QLatin1Char(' '));
    }

    static XkValueElement Real(double number)
    {
        const XkReal real(number);
        return XkRealType::NativeBase()->CreateValueElement(&real);
    }

    static XkValueElements Reals(std::initializer_list<double> numbers)
    {
        XkValueElements elements(int(numbers.size()));
        unsigned int i = 0;
        for (double number : numbers)
            elements.Set(i++, Real(number));
        return elements;
    }

    // Runs the command as one undoable edit; true when the edit left an
    // entry in the history.
    bool Edit(XkUndoUnit* command)
    {
        XkPtr<XkUndoUnit> held(command);
        const qsizetype before = Manager().UndoList().size();
        {
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
            transaction.Execute(*held);
        }
        return Manager().UndoList().size() > before;
    }
    // The inverses the newest entry holds, newest first.
    QList<XkPtr<XkUndoUnit>> Recorded() const
    {
        const XkPtr<XkUndoUnit>& entry = t.model->UndoManager().UndoList().front();
        return entry->CastToParent() ? entry->CastToParent()->Children() : QList<XkPtr<XkUndoUnit>> { entry };
    }
    void Undo() { Manager().UndoTo(nullptr); }
    void Redo() { Manager().RedoTo(nullptr); }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedVariable* x = nullptr;
};
} // namespace

TEST_F(XkVariableCommandsTest, SettingAnElementRecordsItsOldValueAndNothingWhenUnchanged)
{
    EXPECT_FALSE(Edit(new XkNamedVariable::SetDataElementCommand(*x, 2, Real(3), false)))
        << "the element already holds 3";
    EXPECT_TRUE(Edit(new XkNamedVariable::SetDataElementCommand(*x, 2, Real(30), false)));
    EXPECT_EQ(Values(), QStringLiteral("1 2 30 4 5 6"));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6"));
    Redo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 30 4 5 6"));

    // Lists and runs: the whole list is compared; an equal one records nothing.
    EXPECT_FALSE(Edit(new XkNamedVariable::SetDataElementsCommand(*x, { 0, 5 }, Reals({ 1, 6 }), false)));
    EXPECT_TRUE(Edit(new XkNamedVariable::SetDataElementsCommand(*x, { 5, 0 }, Reals({ 60, 1 }), false)));
    EXPECT_TRUE(Edit(new XkNamedVariable::SetSuccessiveDataElementsCommand(*x, 3, Reals({ 40, 50 }), false)));
    EXPECT_EQ(Values(), QStringLiteral("1 2 30 40 50 60"));
    Undo();
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 30 4 5 6"));
}

TEST_F(XkVariableCommandsTest, ClearingResetsOnlyDifferingElementsToTheDefault)
{
    // Without a default, cleared elements are empty.
    SetValues({ 1, 2, 3, 4, 5, 6 });
    EXPECT_TRUE(Edit(new XkNamedVariable::ClearDataElementsCommand(*x, { 1, 4 }, false)));
    EXPECT_EQ(Values(), QStringLiteral("1 - 3 4 - 6"));
    EXPECT_FALSE(Edit(new XkNamedVariable::ClearDataElementsCommand(*x, { 1, 4 }, false)));

    // A scalar default of 0 makes them 0; elements already 0 are not recorded.
    Distribute(QStringLiteral("0 as real default 0"));
    SetValues({ 1, 0, 3, 0, 5, 6 });
    ASSERT_FALSE(x->VariableDefinition().TypePart().DefaultElementValue().IsNull());
    EXPECT_TRUE(Edit(new XkNamedVariable::ClearDataElementsCommand(*x, { 0, 1, 2, 3 }, false)));
    EXPECT_EQ(Values(), QStringLiteral("0 0 0 0 5 6"));
    const XkNamedVariable::UnclearDataElementsCommand* inverse = nullptr;
    for (const XkPtr<XkUndoUnit>& unit : Recorded())
        if (auto* found = dynamic_cast<const XkNamedVariable::UnclearDataElementsCommand*>(unit.Get()))
            inverse = found;
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->Indices(), (XkIndexList { 0, 2 }));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 0 3 0 5 6"));
    Redo();
    EXPECT_EQ(Values(), QStringLiteral("0 0 0 0 5 6"));

    // A run where one element differs is reset and recorded whole.
    SetValues({ 0, 0, 7, 0, 5, 6 });
    EXPECT_FALSE(Edit(new XkNamedVariable::ClearSuccessiveDataElementsCommand(*x, 0, 2, false)));
    EXPECT_TRUE(Edit(new XkNamedVariable::ClearSuccessiveDataElementsCommand(*x, 1, 3, false)));
    EXPECT_EQ(Values(), QStringLiteral("0 0 0 0 5 6"));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("0 0 7 0 5 6"));
}

TEST_F(XkVariableCommandsTest, FillingAndItsUndoAndRedo)
{
    EXPECT_TRUE(Edit(new XkNamedVariable::FillDataElementsCommand(*x, { 0, 3, 4 }, Real(4), false)));
    EXPECT_EQ(Values(), QStringLiteral("4 2 3 4 4 6"));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6"));
    Redo();
    EXPECT_EQ(Values(), QStringLiteral("4 2 3 4 4 6"));
    EXPECT_FALSE(Edit(new XkNamedVariable::FillDataElementsCommand(*x, { 0, 3 }, Real(4), false)));
}

TEST_F(XkVariableCommandsTest, TheWholeStorageIsReplacedFromItsStart)
{
    const XkReal numbers[] = { XkReal(9), XkReal(8), XkReal(7), XkReal(6), XkReal(5), XkReal(4) };
    const XkValueElementVector vector(numbers, 6);
    EXPECT_TRUE(Edit(new XkNamedVariable::SetSuccessiveDataValueElementsCommand(*x, 0, vector)));
    EXPECT_EQ(Values(), QStringLiteral("9 8 7 6 5 4"));
    EXPECT_FALSE(Edit(new XkNamedVariable::SetSuccessiveDataValueElementsCommand(*x, 0, vector)));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6"));
}

TEST_F(XkVariableCommandsTest, EditsFailBeforeAnyChangeAndRecordNothingWhileHistoryIsOff)
{
    // Positions outside the value are refused, not written.
    XkPtr<XkUndoUnit> outside(new XkNamedVariable::SetDataElementCommand(*x, 6, Real(1), false));
    EXPECT_THROW(outside->Do(Manager()), XkSystemException);
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6"));

    Manager().Enable(false);
    XkPtr<XkUndoUnit> set(new XkNamedVariable::SetDataElementCommand(*x, 0, Real(10), false));
    set->Do(Manager());
    EXPECT_EQ(Values(), QStringLiteral("10 2 3 4 5 6"));
    EXPECT_TRUE(Manager().UndoList().isEmpty());
    Manager().Enable(true);

    // Without element definitions the edit fails before the value changes.
    x->VariableDefinition().ElementPart().Remove(0, x->VariableDefinition().ElementPart().Count());
    XkPtr<XkUndoUnit> fill(new XkNamedVariable::FillDataElementsCommand(*x, { 1 }, Real(0), false));
    EXPECT_THROW(fill->Do(Manager()), XkSystemException);
    EXPECT_EQ(Values(), QStringLiteral("10 2 3 4 5 6"));
    Distribute(QStringLiteral("0"));
}

TEST_F(XkVariableCommandsTest, BlocksOfValuesAreClearedCopiedAndRestored)
{
    // One dimension of extent 6, no inner or outer repetition.
    struct Row
    {
        unsigned int first;
        int count;
        bool copy;
        const char* after;
    };
    const Row rows[] = {
        { 3, 2, true, "1 2 3 3 3 6" }, // forward: the run takes index 2
        { 0, 2, true, "- - 3 4 5 6" }, // no index before 0: emptied
        { 3, -2, true, "1 4 4 4 5 6" }, // backward from just before 3: takes index 3
        { 6, -2, true, "1 2 3 4 - -" }, // no index after the extent: emptied
        { 2, 3, false, "1 2 - - - 6" }, { 2, 0, true, "1 2 3 4 5 6" }, // nothing visited
    };
    for (const Row& row : rows) {
        SetValues({ 1, 2, 3, 4, 5, 6 });
        const XkVariableBlock block { row.first, row.count, 1, 6, 1, row.copy };
        EXPECT_TRUE(Edit(new XkNamedVariable::ClearValuesCommand(*x, block))) << row.first << " " << row.count;
        EXPECT_EQ(Values(), QString::fromLatin1(row.after)) << row.first << " " << row.count;
        Undo();
        EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6")) << row.first << " " << row.count;
        Redo();
        EXPECT_EQ(Values(), QString::fromLatin1(row.after)) << row.first << " " << row.count;
    }

    // A 2 x 3 grid cleared along its second dimension: index 1 of both rows,
    // each copying index 0 of its row.
    SetValues({ 1, 2, 3, 4, 5, 6 });
    EXPECT_TRUE(Edit(new XkNamedVariable::ClearValuesCommand(*x, XkVariableBlock { 1, 1, 2, 3, 1, true })));
    EXPECT_EQ(Values(), QStringLiteral("1 1 3 4 4 6"));
}

TEST_F(XkVariableCommandsTest, SwappingRotatesAdjacentBlocksAndStridedClearsRestore)
{
    EXPECT_TRUE(Edit(new XkSwapValuesCommand(*x, 0, 2, 5, 0, 1)));
    EXPECT_EQ(Values(), QStringLiteral("3 4 5 1 2 6"));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6")) << "the inverse rotates with middle 3";
    Redo();
    EXPECT_EQ(Values(), QStringLiteral("3 4 5 1 2 6"));
    Undo();

    // Every second position from 1: steps 1 and 2 are positions 3 and 5.
    EXPECT_TRUE(Edit(new XkClearValuesCommand(*x, 1, 2, 1, 2)));
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 - 5 -"));
    Undo();
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6"));

    XkPtr<XkUndoUnit> outside(new XkSwapValuesCommand(*x, 0, 2, 7, 0, 1));
    EXPECT_THROW(outside->Do(Manager()), XkSystemException);
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6"));
}

TEST_F(XkVariableCommandsTest, BlocksOfElementDefinitionsAreClearedCopiedSwappedAndRestored)
{
    VD::ElementDefinitions& elements = x->VariableDefinition().ElementPart();
    elements.Acquire(6);
    ASSERT_EQ(elements.Count(), 6);
    for (int i = 0; i < 6; ++i)
        elements.SetTokens(i, XkVariableTestParse(*x, QString::number(11 + i), t.English()));
    auto texts = [&] {
        QStringList list;
        for (int i = 0; i < elements.Count(); ++i) {
            const VD::ElementDefinition& element = elements.At(i);
            list.append(element.IsEmptyOrPlaceholder() ? QStringLiteral("_")
                                                       : XkSetTokensCommand::SerializedDefinition(element));
        }
        return list;
    };
    const QStringList before = texts();
    ASSERT_EQ(before.size(), 6);
    ASSERT_NE(before[2], before[3]);
    ASSERT_NE(before[0], QStringLiteral("_"));

    // Forward from 3 copies index 2 into 3 and 4; from 0 there is nothing
    // to copy and the block becomes placeholders.
    EXPECT_TRUE(Edit(new XkNamedVariable::ClearElementsCommand(*x, XkVariableBlock { 3, 2, 1, 6, 1, true })));
    EXPECT_EQ(texts(), (QStringList { before[0], before[1], before[2], before[2], before[2], before[5] }));
    Undo();
    EXPECT_EQ(texts(), before);
    EXPECT_TRUE(Edit(new XkNamedVariable::ClearElementsCommand(*x, XkVariableBlock { 0, 2, 1, 6, 1, true })));
    EXPECT_EQ(texts(), (QStringList { "_", "_", before[2], before[3], before[4], before[5] }));
    Undo();
    EXPECT_EQ(texts(), before);

    // The rotation moves the definitions and renumbers them.
    EXPECT_TRUE(Edit(new XkSwapCommand(*x, 0, 2, 5, 0, 1)));
    EXPECT_EQ(texts(), (QStringList { before[2], before[3], before[4], before[0], before[1], before[5] }));
    for (int i = 0; i < elements.Count(); ++i)
        EXPECT_EQ(elements.At(i).Index(), i);
    Undo();
    EXPECT_EQ(texts(), before);

    EXPECT_TRUE(Edit(new XkClearCommand(*x, 0, 2, 1, 3)));
    EXPECT_EQ(texts(), (QStringList { before[0], "_", before[2], before[3], "_", before[5] }));
    Undo();
    EXPECT_EQ(texts(), before);
}

TEST_F(XkVariableCommandsTest, ACloneReceivesTheEditOnlyWhenItCanHoldIt)
{
    auto* y = new XkNamedVariable(*t.model, root);
    y->SetName(t.English(), QStringLiteral("y"));
    y->VariableDefinition().ElementPart().Acquire(1);
    y->SetValue(XkValue(x->FirstValue()->Clone()));
    auto yValues = [&] { return QString::number(double(y->FirstValue()->ValueElement(2u)->Real())); };
    // Carries the edit as the component's clones receive it, in one record.
    auto carry = [&](const XkNamedObjectSink::NotifyDefinitionFun& notify) {
        ++XkNamedObject::c_CloneNotificationSeq;
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
        notify.Notify(y->Definition(), false);
    };

    carry(XkNotifySetDataElemementFun(x->Definition(), 2, Real(30)));
    EXPECT_EQ(yValues(), QStringLiteral("3")) << "not a data variable";

    y->SetFlag(XkNamedObject::c_DataVariable, true);
    x->SetFlag(XkNamedObject::c_Mutable, true);
    carry(XkNotifySetDataElemementFun(x->Definition(), 2, Real(30)));
    EXPECT_EQ(yValues(), QStringLiteral("3")) << "nothing is carried from a mutable variable";
    x->SetFlag(XkNamedObject::c_Mutable, false);

    carry(XkNotifyFillDataElemementsFun(x->Definition(), { 2 }, Real(30)));
    EXPECT_EQ(yValues(), QStringLiteral("30"));
    Undo();
    EXPECT_EQ(yValues(), QStringLiteral("3"));

    // Another structure is skipped silently.
    SetValues({ 1, 2, 3 });
    carry(XkNotifyClearDataElemementsFun(x->Definition(), { 2 }));
    EXPECT_EQ(yValues(), QStringLiteral("3"));
}

TEST_F(XkVariableCommandsTest, ScenariosHearOfNormalEditsThatCarryTheNotice)
{
    auto seam = std::make_unique<XkVariableTestScenarios>();
    XkVariableTestScenarios& scenarios = *seam;
    t.model->Seams().Archive = std::move(seam);
    const QStringList both { QStringLiteral("begin x"), QStringLiteral("end x") };

    EXPECT_TRUE(Edit(new XkNamedVariable::SetDataElementCommand(*x, 0, Real(10), false)));
    EXPECT_TRUE(scenarios.log.isEmpty()) << "table edits pass no notice";
    EXPECT_FALSE(Edit(new XkNamedVariable::SetDataElementCommand(*x, 0, Real(10), true)));
    EXPECT_TRUE(scenarios.log.isEmpty()) << "no change, no notice";

    struct Row
    {
        const char* name;
        std::function<XkUndoUnit*()> make;
    };
    const Row rows[] = {
        { "set", [&] { return new XkNamedVariable::SetDataElementCommand(*x, 1, Real(20), true); } },
        { "set list", [&] { return new XkNamedVariable::SetDataElementsCommand(*x, { 2 }, Reals({ 30 }), true); } },
        { "set run",
            [&] { return new XkNamedVariable::SetSuccessiveDataElementsCommand(*x, 3, Reals({ 40 }), true); } },
        { "clear", [&] { return new XkNamedVariable::ClearDataElementsCommand(*x, { 4 }, true); } },
        { "clear run", [&] { return new XkNamedVariable::ClearSuccessiveDataElementsCommand(*x, 5, 1, true); } },
        { "fill", [&] { return new XkNamedVariable::FillDataElementsCommand(*x, { 0 }, Real(7), true); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scenarios.log.clear();
        EXPECT_TRUE(Edit(row.make()));
        EXPECT_EQ(scenarios.log, both);
        Undo();
        Redo();
        EXPECT_EQ(scenarios.log, both) << "undo and redo send none";
    }

    // Only a scenario that asked for it hears the end.
    scenarios.log.clear();
    scenarios.answer = false;
    EXPECT_TRUE(Edit(new XkNamedVariable::SetDataElementCommand(*x, 1, Real(21), true)));
    EXPECT_EQ(scenarios.log, QStringList({ QStringLiteral("begin x") }));
}

TEST_F(XkVariableCommandsTest, StoredValuesOfTheArchiveAreClearedAndRestored)
{
    EXPECT_EQ(x->ArchiveVariable(), nullptr);
    EXPECT_TRUE(Edit(new XkArchiveVariable::ClearValueCommand(*x)));
    ASSERT_NE(x->ArchiveVariable(), nullptr) << "acquired first";

    // The stored value holds the variable's values once consistent.
    XkArchiveVariable& archive = *x->ArchiveVariable();
    archive.MakeConsistant({});
    archive.UpdateValue(0, nullptr);
    auto stored = [&] {
        QStringList texts;
        const XkValue& value = archive.StoredValue();
        for (int i = 0; i < value->CompactElementCount(); ++i) {
            const XkValueElement element = value->ValueElement(unsigned(i));
            texts.append(element->IsEmpty() ? QStringLiteral("-") : QString::number(double(element->Real())));
        }
        return texts.join(QLatin1Char(' '));
    };
    ASSERT_EQ(stored(), QStringLiteral("1 2 3 4 5 6"));

    EXPECT_TRUE(Edit(new XkArchiveVariable::ClearValuesCommand(*x, XkVariableBlock { 3, 2, 1, 6, 1, true })));
    EXPECT_EQ(stored(), QStringLiteral("1 2 3 3 3 6"));
    EXPECT_EQ(Values(), QStringLiteral("1 2 3 4 5 6")) << "the variable's own value stays";
    Undo();
    EXPECT_EQ(stored(), QStringLiteral("1 2 3 4 5 6"));

    EXPECT_TRUE(Edit(new XkArchiveVariable::ClearValueCommand(*x)));
    EXPECT_EQ(stored(), QStringLiteral("- - - - - -"));
    Undo();
    EXPECT_EQ(stored().section(QLatin1Char(' '), 0, 0), QStringLiteral("1")) << "the single element comes back";
    Redo();
    EXPECT_EQ(stored(), QStringLiteral("- - - - - -"));
}
