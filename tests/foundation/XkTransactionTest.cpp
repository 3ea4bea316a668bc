#include "foundation/XkTransaction.h"

#include "XkUndoFakes.h"
#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"

#include <gtest/gtest.h>

namespace {

// Installs a warning display that records what it was asked to show.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        XkTransaction::c_ShowWarning
            = [this](const QString& title, const QString& text) { m_Shown.append(title + ": " + text); };
    }
    ~WarningRecorder() { XkTransaction::c_ShowWarning = nullptr; }

    QStringList m_Shown;
};

class ParseError : public XkUserException, public XkParseOrCompileError
{
public:
    using XkUserException::XkUserException;
};

// A step that throws what it is given.
template <class Exception> class ThrowingStep : public XkCommand
{
public:
    void Do(XkUndoManager&) override { throw Exception(QStringLiteral("bad input")); }
};

class TransactionTest : public ::testing::Test
{
protected:
    TransactionTest() { m_Window.m_MainManager = &m_Manager; }

    // One edit with the given steps, run the usual way.
    void Edit(const QString& description, const QStringList& steps, const QString& failing = QString())
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkStandardTransaction(m_Manager, description);
        for (const QString& step : steps) {
            TraceUnit unit(step, &m_Log);
            unit.m_FailingName = failing;
            if (!transaction->Execute(unit))
                break;
        }
    }

    QStringList m_Log;
    WarningRecorder m_Warnings;
    FakeWindow m_Window;
    RecordingOwner m_Owner;
    XkUndoManager m_Manager { m_Window, &m_Owner };
};

} // namespace

TEST_F(TransactionTest, SuccessfulEditBecomesOneUndoEntry)
{
    Edit("Move", { "A", "B" });
    ASSERT_EQ(m_Manager.UndoList().size(), 1);
    EXPECT_EQ(m_Manager.GetLastUndoDescription(), "Move");
    EXPECT_EQ(m_Owner.Log(), QStringList({ "Opening", "Closing(true)", "UndoStateChange" }));
    EXPECT_EQ(m_Manager.CurrentTransaction(), nullptr);
    EXPECT_EQ(m_Manager.GetOpenParentState(), 2);
}

TEST_F(TransactionTest, SecondTransactionWhileOneIsCurrentFailsAndLeavesTheFirst)
{
    XkTransactionCloser closer(m_Manager);
    auto* move = new XkStandardTransaction(m_Manager, "Move");
    try {
        new XkStandardTransaction(m_Manager, "Paste");
        FAIL() << "nested transaction was accepted";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(
            error.Message().contains("SetCurrentTransaction: Cannot nest transactions. Existing transaction: \"Move\". "
                                     "New transaction: \"Paste\". Created on main undomanager."))
            << qPrintable(error.Message());
    }
    EXPECT_EQ(m_Manager.CurrentTransaction(), move);
}

TEST_F(TransactionTest, NestingOnAManagerOfAPrivateDiagramNamesTheDummyManager)
{
    FakeWindow window;
    XkUndoManager dummy(window, nullptr);
    XkTransactionCloser closer(dummy);
    new XkUndoTransaction(dummy);
    try {
        new XkUndoTransaction(dummy);
        FAIL() << "nested transaction was accepted";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains("Existing transaction: \"\". New transaction: \"\". "
                                             "Created on dummy undomanager."));
    }
}

TEST_F(TransactionTest, FailedStepShowsTheErrorAndRollsTheEditBack)
{
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkStandardTransaction(m_Manager, "Move");
        EXPECT_TRUE(transaction->Execute(TraceUnit("A", &m_Log)));
        TraceUnit failing("B", &m_Log);
        failing.m_FailingName = "B";
        EXPECT_FALSE(transaction->Execute(failing));
    }
    EXPECT_EQ(m_Warnings.m_Shown, QStringList({ XkAppName() + ": B failed" }));
    // The rollback ran the inverse of A.
    EXPECT_EQ(m_Log, QStringList({ "A", "~A" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());
    EXPECT_EQ(m_Owner.Log(),
        QStringList({ "Opening", "Closing(false)", "BeginRollback", "Opening", "Closing(true)", "EndRollback",
            "UndoStateChange" }));
}

TEST_F(TransactionTest, PassedOnUserErrorsLeaveTheOutcomeAsItWas)
{
    XkTransactionCloser closer(m_Manager);
    auto* transaction = new XkStandardTransaction(m_Manager, "Rename");
    transaction->SetPassOnUserErrors(true);
    EXPECT_THROW(transaction->Execute(ThrowingStep<XkUserException>()), XkUserException);
    EXPECT_TRUE(transaction->Succeeded());
    EXPECT_TRUE(m_Warnings.m_Shown.isEmpty());

    // Parse and compile errors follow their own flag.
    EXPECT_FALSE(transaction->Execute(ThrowingStep<ParseError>()));
    EXPECT_EQ(m_Warnings.m_Shown.size(), 1);
    transaction->SetPassOnParseAndCompileErrors(true);
    EXPECT_THROW(transaction->Execute(ThrowingStep<ParseError>()), ParseError);
}

TEST_F(TransactionTest, OtherExceptionsContinueAndTheCloserRollsBack)
{
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkStandardTransaction(m_Manager, "Move");
        TraceUnit step("A", &m_Log);
        transaction->Execute(step);
        EXPECT_THROW(transaction->Execute(ThrowingStep<XkSystemException>()), XkSystemException);
        EXPECT_FALSE(transaction->Succeeded());
    }
    EXPECT_EQ(m_Log, QStringList({ "A", "~A" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Warnings.m_Shown.isEmpty());
}

TEST_F(TransactionTest, EditThatRecordedOnlyHelpersLeavesNoEntry)
{
    Edit("Nothing", {});
    EXPECT_EQ(m_Owner.Log().mid(0, 2), QStringList({ "Opening", "Closing(false)" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());

    m_Window.m_HasView = true;
    m_Owner.Log().clear();
    Edit("Drops only", {});
    EXPECT_EQ(m_Owner.Log().mid(0, 2), QStringList({ "Opening", "Closing(false)" }));
    EXPECT_TRUE(m_Manager.UndoList().isEmpty());
}

TEST_F(TransactionTest, DoTransactionBracketsTheEditWithDropSetRecords)
{
    m_Window.m_HasView = true;
    Edit("Move", { "A" });
    const QList<XkPtr<XkUndoUnit>>& children = m_Manager.UndoList().first()->CastToParent()->Children();
    ASSERT_EQ(children.size(), 3);
    EXPECT_TRUE(static_cast<FakeDropSetRecord*>(children.at(0).Get())->m_EndFlag);
    EXPECT_EQ(children.at(1)->GetDescription(), "~A");
    EXPECT_FALSE(static_cast<FakeDropSetRecord*>(children.at(2).Get())->m_EndFlag);
}

TEST_F(TransactionTest, SuccessfulEditEmptiesTheRedoListAndAFailedOneKeepsIt)
{
    Edit("one", { "A" });
    Edit("two", { "B" });
    for (int i = 0; i < 2; ++i) {
        XkTransactionCloser closer(m_Manager);
        new XkUndoTransaction(m_Manager);
        m_Manager.UndoTo(nullptr);
    }
    EXPECT_EQ(m_Manager.RedoList().size(), 2);

    Edit("failed", { "C" }, "C");
    EXPECT_EQ(m_Manager.RedoList().size(), 2);
    Edit("three", { "D" });
    EXPECT_TRUE(m_Manager.RedoList().isEmpty());
    EXPECT_EQ(m_Manager.GetLastUndoDescription(), "three");
}

TEST_F(TransactionTest, UndoTransactionReportsAChangeAndNeverRollsBack)
{
    Edit("Move", { "A" });
    m_Owner.Log().clear();
    {
        XkTransactionCloser closer(m_Manager);
        new XkUndoTransaction(m_Manager);
        m_Manager.UndoTo(nullptr);
    }
    EXPECT_EQ(m_Owner.Log(), QStringList({ "Opening", "Closing(true)", "UndoStateChange" }));
    EXPECT_EQ(m_Manager.GetLastRedoDescription(), "Move");
}

TEST_F(TransactionTest, CloseComingInAgainFromAnOwnerDoesNothing)
{
    class ReclosingOwner : public RecordingOwner
    {
    public:
        void OnTransactionClosing(bool changed) override
        {
            RecordingOwner::OnTransactionClosing(changed);
            if (m_Transaction)
                m_Transaction->Close();
        }
        XkTransaction* m_Transaction = nullptr;
    };
    ReclosingOwner owner;
    m_Manager.AddOwner(&owner);
    XkTransactionCloser closer(m_Manager);
    owner.m_Transaction = new XkStandardTransaction(m_Manager, "Move");
    owner.m_Transaction->Close();
    EXPECT_EQ(owner.Log().count("Closing(false)"), 1);
    EXPECT_EQ(m_Manager.CurrentTransaction(), nullptr);
}

TEST_F(TransactionTest, DisabledManagerDoesNotRollBackAFailedEdit)
{
    m_Manager.Enable(false);
    Edit("Move", { "A", "B" }, "B");
    EXPECT_EQ(m_Log, QStringList({ "A" }));
    EXPECT_EQ(m_Owner.Log(), QStringList({ "Opening", "Closing(false)", "UndoStateChange" }));
}

TEST_F(TransactionTest, ConstructionStampsTheCreationTime)
{
    XkTransaction::c_CreatedTimeT = 0;
    Edit("Move", {});
    EXPECT_GT(XkTransaction::c_CreatedTimeT, 1600000000u);
}

TEST_F(TransactionTest, ModifyTransactionRestoresTheSelectionAroundTheEdit)
{
    QStringList selections;
    m_Window.m_SelectionLog = &selections;
    int a = 0, b = 0;
    const auto* objectA = reinterpret_cast<const XkSerializable*>(&a);
    const auto* objectB = reinterpret_cast<const XkSerializable*>(&b);
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkModifyTransaction(m_Manager, new FakeSelection({ objectA }), "Modify");
        transaction->Execute(TraceUnit("A", &m_Log));
        transaction->SetModified(new FakeSelection({ objectA, objectB }));
        transaction->SetAlternate(new FakeSelection());
    }
    const QList<XkPtr<XkUndoUnit>>& children = m_Manager.UndoList().first()->CastToParent()->Children();
    ASSERT_EQ(children.size(), 3);
    auto* closing = dynamic_cast<FakeSelectionRecord*>(children.at(0).Get());
    auto* opening = dynamic_cast<FakeSelectionRecord*>(children.at(2).Get());
    ASSERT_TRUE(closing && opening);
    EXPECT_FALSE(closing->Select());
    EXPECT_EQ(closing->Size(), 0);
    EXPECT_TRUE(opening->Select());
    EXPECT_EQ(opening->Size(), 2);
}

TEST_F(TransactionTest, CreateAndDragTransactionsAddTheirKeptRecordLast)
{
    int a = 0;
    const auto* object = reinterpret_cast<const XkSerializable*>(&a);
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkCreateTransaction(m_Manager, "Create");
        transaction->Execute(TraceUnit("A", &m_Log));
        transaction->SetCreated(new FakeSelection({ object }));
    }
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkDnDTransaction(m_Manager, new FakeSelection({ object }), "Drag");
        transaction->Execute(TraceUnit("B", &m_Log));
        transaction->SetCopySet(new FakeSelection());
    }
    const auto first = [](const XkPtr<XkUndoUnit>& entry) {
        return dynamic_cast<FakeSelectionRecord*>(entry->CastToParent()->Children().first().Get());
    };
    ASSERT_EQ(m_Manager.UndoList().size(), 2);
    FakeSelectionRecord* created = first(m_Manager.UndoList().at(1));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Size(), 1);
    EXPECT_FALSE(created->Select());
    FakeSelectionRecord* dragged
        = dynamic_cast<FakeSelectionRecord*>(m_Manager.UndoList().at(0)->CastToParent()->Children().last().Get());
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(dragged->Select());
    EXPECT_EQ(dragged->Size(), 1);
}
