// Consolidated totals: variables marked "Sum" or "Vector" inside sibling
// submodels get a generated total one level up, kept in step at the end of
// every change and deleted with its last contributor; undo restores the
// settings without rewriting anything; generated texts the parser refuses
// leave the placeholder.
#include "kernel/variables/XkTotals.h"

#include "foundation/XkTransaction.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkPredefinedTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>

namespace {
// A model with the submodel P holding the submodels A and B (made in that
// order, so B's variable has the larger element id), each with a variable
// "x"; the totals come into P.
class XkTotalsTest : public ::testing::Test
{
protected:
    XkTotalsTest()
    {
        t.Complete();
        root = MakeSubmodel(*t.Submodel(XkNamedSubmodel::ModelId), QStringLiteral("P"));
        a = MakeSubmodel(*root, QStringLiteral("A"));
        b = MakeSubmodel(*root, QStringLiteral("B"));
        xa = MakeVariable(*a, QStringLiteral("x"));
        xb = MakeVariable(*b, QStringLiteral("x"));
        previousWarning = XkTransaction::c_ShowWarning;
        XkTransaction::c_ShowWarning = [this](const QString&, const QString& text) { warnings.append(text); };
    }
    ~XkTotalsTest() override
    {
        XkTransaction::c_ShowWarning = previousWarning;
        // The totals' error records name the contributors, which the model
        // deletes before its records.
        t.model->ErrorInfo().Clear();
    }

    XkNamedObject* MakeSubmodel(XkNamedObject& parent, const QString& name)
    {
        auto* submodel = new XkNamedSubmodel(*t.model, &parent, 0, -1);
        submodel->SetName(t.English(), name);
        return submodel;
    }
    XkNamedVariable* MakeVariable(XkNamedObject& parent, const QString& name, quint32 flags = 0)
    {
        auto* variable = new XkNamedVariable(*t.model, &parent, flags);
        variable->SetName(t.English(), name);
        return variable;
    }
    XkUndoManager& Manager() { return t.model->UndoManager(); }
    XkTotals& Totals() { return t.model->Totals(); }

    // One edit: a transaction around a change of the model, so that the
    // totals are brought up to date inside the transaction. Deleting a
    // total undoably needs the stored form of variables, which the model
    // part provides; edits that delete one run unrecorded.
    template <typename Edit> void Transaction(Edit edit, bool record = true)
    {
        // Switching recording clears the history.
        if (!record)
            Manager().Enable(false);
        {
            XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Edit")));
            XkModel::LocalChange change(*t.model);
            edit();
        }
        if (!record)
            Manager().Enable(true);
    }
    void Undo()
    {
        XkModel::LocalChange change(*t.model);
        Manager().UndoTo(nullptr);
    }

    // The total named "x" in P, or null.
    XkNamedVariable* Total()
    {
        XkNamedObject* found = t.Child(root, QStringLiteral("x"));
        return found && found->ObjectType() == XkNamedObject::VariableObject ? &found->CastToVariable() : nullptr;
    }
    QString Text(const XkNamedVariable& variable)
    {
        XkTokenlist list(variable, true, false);
        variable.Definition().GetTokensDeep(list);
        list.Finalize();
        return XkTokens(list)->AsText(t.English(), XkNameFormat::InputDefinitionFormat()).trimmed();
    }
    // A variable's name as typed in the total's equation.
    QString NameInTotal(const XkNamedVariable& variable, const XkNamedVariable& total)
    {
        XkFormattingTokenlist list(total, t.English(), XkNameFormat::InputDefinitionFormat());
        list.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), variable, false);
        return list.AsText(&total, total.Parent()).trimmed();
    }

    XkPredefinedTestModel t;
    XkNamedObject* root = nullptr;
    XkNamedObject* a = nullptr;
    XkNamedObject* b = nullptr;
    XkNamedVariable* xa = nullptr;
    XkNamedVariable* xb = nullptr;
    QStringList warnings;
    std::function<void(const QString&, const QString&)> previousWarning;
};
} // namespace

TEST_F(XkTotalsTest, ASingleSumContributorGivesATotalOfItsBareName)
{
    Transaction([&] { xa->SetConsolidate(ConsolidateSum); });

    XkNamedVariable* total = Total();
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->IsTotal());
    EXPECT_FALSE(xa->IsTotal());
    EXPECT_EQ(Text(*total), NameInTotal(*xa, *total));
    XkNamedVariable* reported = nullptr;
    EXPECT_EQ(xa->ConsolidateInfo(reported), QList<XkNamedVariable*>({ xa }));
    EXPECT_EQ(reported, total);
    EXPECT_EQ(total->ConsolidateInfo(reported), QList<XkNamedVariable*>({ xa }));
    EXPECT_EQ(reported, total);
    // A total is the system's: the user can neither redefine nor delete it.
    QString reason;
    EXPECT_FALSE(total->CanSetDefinition(&reason, false, AskOwnerMode));
    EXPECT_EQ(reason, QStringLiteral("Cannot modify total of consolidation."));
    EXPECT_FALSE(total->CanDelete(reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot delete total of consolidation."));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST_F(XkTotalsTest, SumContributorsAreSummedLargestElementIdFirstAndAnUnchangedSumIsNotWrittenAgain)
{
    Transaction([&] {
        xa->SetConsolidate(ConsolidateSum);
        xb->SetConsolidate(ConsolidateSum);
    });
    XkNamedVariable* total = Total();
    ASSERT_NE(total, nullptr);
    ASSERT_GT(xb->ElementId(), xa->ElementId());
    EXPECT_EQ(Text(*total), QStringLiteral("sum(%1, %2)").arg(NameInTotal(*xb, *total), NameInTotal(*xa, *total)));

    // Both contributors touched again: the total is dirty, but its equation
    // already reads the same, so nothing is recorded.
    const qsizetype entries = Manager().UndoList().size();
    {
        XkTransaction transaction(Manager(), new XkParentCommand(QStringLiteral("Touch")));
        XkModel::LocalChange change(*t.model);
        Totals().InsertArg(*xa);
        ASSERT_TRUE(Totals().SumPtr(*total)->IsDirty());
    }
    EXPECT_FALSE(Totals().SumPtr(*total)->IsDirty());
    EXPECT_EQ(Manager().UndoList().size(), entries);
}

TEST_F(XkTotalsTest, VectorContributorsGiveAVectorOverTheirParents)
{
    Transaction([&] {
        xa->SetConsolidate(ConsolidateVector);
        xb->SetConsolidate(ConsolidateVector);
    });
    XkNamedVariable* total = Total();
    ASSERT_NE(total, nullptr);
    // Parents outside any list keep the contributors' order.
    EXPECT_EQ(
        Text(*total), QStringLiteral("vector([B, A], %1, %2)").arg(NameInTotal(*xb, *total), NameInTotal(*xa, *total)));
}

TEST_F(XkTotalsTest, MixedSettingsGiveTheInconsistencyPlaceholderOverTheContributors)
{
    Transaction([&] {
        xa->SetConsolidate(ConsolidateSum);
        xb->SetConsolidate(ConsolidateVector);
    });
    XkNamedVariable* total = Total();
    ASSERT_NE(total, nullptr);
    const QString text = Text(*total);
    EXPECT_TRUE(text.contains(QStringLiteral("Inconsistent settings for consolidated variables")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("(%1, %2)").arg(NameInTotal(*xb, *total), NameInTotal(*xa, *total))))
        << text.toStdString();
}

TEST_F(XkTotalsTest, TheTotalGoesWithItsLastContributor)
{
    Transaction([&] {
        xa->SetConsolidate(ConsolidateSum);
        xb->SetConsolidate(ConsolidateSum);
    });
    ASSERT_NE(Total(), nullptr);

    Transaction([&] { xa->SetConsolidate(ConsolidateNone); }, false);
    XkNamedVariable* total = Total();
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(Text(*total), NameInTotal(*xb, *total));
    EXPECT_EQ(Totals().ArgPtr(*xa), nullptr);

    Transaction([&] { xb->SetConsolidate(ConsolidateNone); }, false);
    EXPECT_EQ(Total(), nullptr);
    EXPECT_EQ(Totals().SumCount(), 0);
    EXPECT_EQ(Totals().ArgCount(), 0);
}

TEST_F(XkTotalsTest, UndoRestoresTheSettingAndTakesTheMadeTotalAwayWithoutRewriting)
{
    Transaction([&] { xa->SetConsolidate(ConsolidateVector); });
    ASSERT_NE(Total(), nullptr);
    ASSERT_EQ(Totals().ArgCount(), 1);

    Undo();
    EXPECT_EQ(xa->Consolidate(), ConsolidateNone);
    EXPECT_EQ(Totals().ArgCount(), 0);
    EXPECT_FALSE(Totals().Dirty());
    EXPECT_EQ(Total(), nullptr);

    Manager().RedoTo(nullptr);
    EXPECT_EQ(xa->Consolidate(), ConsolidateVector);
}

TEST_F(XkTotalsTest, WhileUndoingOnlyTheDirtyMarksAreCleared)
{
    Transaction([&] {
        xa->SetConsolidate(ConsolidateSum);
        xb->SetConsolidate(ConsolidateSum);
    });
    XkNamedVariable* total = Total();
    ASSERT_NE(total, nullptr);
    const QString text = Text(*total);

    // What the undone commands do, then the update of an undo or redo: the
    // recorded text changes restore the equation, so nothing is written,
    // and a total left without contributors is not collected.
    xa->RawSetConsolidate(ConsolidateNone);
    Totals().Update(false);
    EXPECT_FALSE(Totals().Dirty());
    EXPECT_FALSE(Totals().SumPtr(*total)->IsDirty());
    EXPECT_EQ(Text(*total), text);
    xb->RawSetConsolidate(ConsolidateNone);
    Totals().Update(false);
    EXPECT_EQ(total->ObjectListIdx(), -1);
    EXPECT_TRUE(total->IsTotal());
}

TEST_F(XkTotalsTest, AGeneratedTextTheParserRefusesLeavesThePlaceholder)
{
    // A contributor whose parent has no name is written as an empty name,
    // which the parser refuses; the update still ends cleanly.
    for (const int type : { ConsolidateSum, ConsolidateVector }) {
        SCOPED_TRACE(type);
        auto* nameless = new XkNamedSubmodel(*t.model, root, 0, -1);
        XkNamedVariable* contributor = MakeVariable(*nameless, QStringLiteral("x"));
        Transaction([&] {
            contributor->SetConsolidate(type);
            xb->SetConsolidate(type);
        });
        XkNamedVariable* total = Total();
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(Text(*total), QStringLiteral("\u00ABexpression\u00BB"));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        EXPECT_FALSE(Manager().UndoList().isEmpty());
        Transaction([&] { contributor->SetConsolidate(ConsolidateNone); }, false);
        Transaction([&] { xb->SetConsolidate(ConsolidateNone); }, false);
        ASSERT_EQ(Total(), nullptr);
    }
}

TEST_F(XkTotalsTest, RenamingAContributorMovesItToATotalOfTheNewName)
{
    Transaction([&] { xa->SetConsolidate(ConsolidateSum); });
    ASSERT_NE(Total(), nullptr);

    Transaction([&] { xa->SetName(t.English(), QStringLiteral("y")); }, false);
    EXPECT_EQ(Total(), nullptr);
    XkNamedObject* renamed = t.Child(root, QStringLiteral("y"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_TRUE(renamed->CastToVariable().IsTotal());
    EXPECT_EQ(Totals().SumCount(), 1);
}

TEST_F(XkTotalsTest, VariablesWithoutAPlaceForATotalGetNone)
{
    // Directly in the model: no grandparent; it may still be marked.
    XkNamedVariable* top = MakeVariable(*t.Submodel(XkNamedSubmodel::ModelId), QStringLiteral("top"));
    EXPECT_FALSE(top->CanConsolidate());
    EXPECT_TRUE(xa->CanConsolidate());
    // Inside a template: the instances carry the setting, the template
    // itself makes no total.
    XkNamedObject* inner = MakeSubmodel(*root, QStringLiteral("T"));
    XkNamedVariable* templated = MakeVariable(*inner, QStringLiteral("z"));
    templated->SetFlag(XkNamedObject::c_TemplateChild, true);
    // A name taken in the grandparent by something other than a variable.
    XkNamedObject* clash = MakeSubmodel(*root, QStringLiteral("w"));
    XkNamedVariable* clashing = MakeVariable(*b, QStringLiteral("w"));
    Transaction([&] {
        top->SetConsolidate(ConsolidateSum);
        templated->SetConsolidate(ConsolidateSum);
        clashing->SetConsolidate(ConsolidateSum);
    });
    EXPECT_EQ(top->Consolidate(), ConsolidateSum);
    EXPECT_EQ(Totals().ArgCount(), 3);
    EXPECT_EQ(Totals().SumCount(), 0);
    EXPECT_EQ(t.Child(root, QStringLiteral("z")), nullptr);
    EXPECT_EQ(t.Child(root, QStringLiteral("w")), clash);
    EXPECT_EQ(Totals().ArgPtr(*clashing)->Sum(), nullptr);
}
