// Analysis options, interactive input, rolling forecasts and the
// new-document horizon.
#include "kernel/model/XkAnalysisOptions.h"

#include "XkEvaluatorTestSupport.h"
#include "foundation/XkThreadHandOver.h"
#include "foundation/XkTransaction.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkScalarValue.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace XkModelTest;

TEST(XkAnalysisOptions, AnUnfixedSeedDoesNotCount)
{
    XkAnalysisOptions a;
    XkAnalysisOptions b;
    a.InitialSeed = 1;
    b.InitialSeed = 2;
    EXPECT_EQ(a, b);
    a.FixInitialSeed = b.FixInitialSeed = true;
    EXPECT_NE(a, b);
    b.InitialSeed = 1;
    b.MaxSamplesPerVariable = 7;
    EXPECT_NE(a, b);
}

TEST(XkAnalysisOptions, ApplyingReadingBackAndUndo)
{
    EvaluatorFixture f;
    f.Owner.Manager.Enable(true);
    XkModel& model = *f.Model;

    // Equal options record nothing.
    model.SetAnalysisOptions(model.CurrentAnalysisOptions());
    EXPECT_TRUE(f.Owner.Manager.UndoList().isEmpty());

    const XkAnalysisOptions before = model.CurrentAnalysisOptions();
    XkAnalysisOptions options = before;
    options.SensitivityOptimizationMode = 1;
    options.MaxRuns = 100000; // beyond 16 bits
    options.UncertaintyMaxRuns = 70000;
    options.FixInitialSeed = true;
    options.InitialSeed = 42;
    options.IntegratorIndex = 3;
    {
        XkTransactionCloser closer(f.Owner.Manager);
        new XkStandardTransaction(f.Owner.Manager, QStringLiteral("Options"));
        model.SetAnalysisOptions(options);
    }
    const XkAnalysisOptions after = model.CurrentAnalysisOptions();
    EXPECT_EQ(after.MaxRuns, 100000);
    EXPECT_EQ(after.UncertaintyMaxRuns, 70000);
    EXPECT_EQ(after.InitialSeed, 42);
    // Any index but 0, 1 and 2 is Euler, held as -1.
    EXPECT_EQ(after.IntegratorIndex, -1);
    EXPECT_EQ(model.Integrator().IntegratorIndex(), -1);
    ASSERT_EQ(f.Owner.Manager.UndoList().size(), 1);

    f.Owner.Manager.UndoTo(nullptr);
    EXPECT_EQ(model.CurrentAnalysisOptions(), before);
    EXPECT_EQ(model.CurrentAnalysisOptions().MaxRuns, before.MaxRuns);
}

TEST(XkAnalysisOptions, RawSettingStoresASeedThatDoesNotCount)
{
    EvaluatorFixture f;
    XkAnalysisOptions options = f.Model->CurrentAnalysisOptions();
    options.InitialSeed = options.InitialSeed + 5;
    f.Model->RawSetAnalysisOptions(options);
    EXPECT_EQ(f.Model->CurrentAnalysisOptions().InitialSeed, options.InitialSeed);
}

TEST(XkModelIntegratorIndex, TheSameIndexMarksNothing)
{
    EvaluatorFixture f;
    f.Model->BeginChange();
    // A new model integrates by RK-4.
    f.Model->SetIntegratorIndex(2);
    EXPECT_FALSE(f.Model->ChangeFlag(XkModel::InstructionsChanged));
    f.Model->SetIntegratorIndex(-1);
    EXPECT_TRUE(f.Model->ChangeFlag(XkModel::InstructionsChanged));
    EXPECT_TRUE(f.Model->ChangeFlag(XkModel::RestartEvaluation));
    f.Model->EndChange(true);
    EXPECT_EQ(f.Model->IntegratorIndex(), -1);
}

// --- Interactive input ----------------------------------------------------------------

namespace {
// Records how interactive input is cleared and the caption of the
// transaction it is applied in.
class InputVariables : public XkModelVariablesSeam
{
public:
    explicit InputVariables(XkUndoManager& manager)
        : m_Manager(manager)
    { }
    void ClearInteractiveInput(bool apply) override
    {
        Cleared.append(apply);
        XkTransaction* transaction = m_Manager.CurrentTransaction();
        Captions.append(transaction && transaction->Command() ? transaction->Command()->GetDescription() : QString());
    }
    QList<bool> Cleared;
    QStringList Captions;

private:
    XkUndoManager& m_Manager;
};
} // namespace

TEST(XkModelInteractiveInput, TheUserDecidesWhatHappensToChangedValues)
{
    EvaluatorFixture f;
    auto seam = std::make_unique<InputVariables>(f.Owner.Manager);
    InputVariables& variables = *seam;
    f.Model->Seams().Variables = std::move(seam);

    // Nothing to ask without interactive input.
    EXPECT_TRUE(f.Model->ClearInteractiveInputIfUserPermits(true));
    EXPECT_TRUE(f.Owner.Questions.isEmpty());

    f.Model->SetSetInteractiveInput();
    f.Owner.Reply = XkModelOwner::Cancel;
    EXPECT_FALSE(f.Model->ClearInteractiveInputIfUserPermits(true));
    ASSERT_EQ(f.Owner.Questions.size(), 1);
    EXPECT_EQ(
        f.Owner.Questions.at(0), QStringLiteral("Values are modified during analysis.\nApply changes to equations?"));
    EXPECT_TRUE(f.Owner.QuestionsWithCancel.at(0));
    EXPECT_TRUE(f.Model->HasInteractiveInput());

    f.Owner.Reply = XkModelOwner::Yes;
    EXPECT_TRUE(f.Model->ClearInteractiveInputIfUserPermits(false));
    ASSERT_EQ(variables.Cleared, QList<bool> { true });
    EXPECT_EQ(variables.Captions.at(0), QStringLiteral("Apply value changes to equations."));

    f.Model->SetSetInteractiveInput();
    f.Owner.Reply = XkModelOwner::No;
    EXPECT_TRUE(f.Model->ClearInteractiveInputIfUserPermits(false));
    EXPECT_EQ(variables.Cleared, (QList<bool> { true, false }));
}

TEST(XkModelDragEdit, OnlyTheLastEndTellsTheEvaluator)
{
    EvaluatorFixture f;
    // The objects are no variables: the variables' answers stay out.
    f.Model->Seams().Variables = std::make_unique<XkModelVariablesSeam>();
    f.Owner.Mode = 3;
    TestObject a(*f.Model, QStringLiteral("a"));
    TestObject b(*f.Model, QStringLiteral("b"));
    f.Model->EndDragEdit(a); // never begun
    EXPECT_FALSE(f.Model->HasInteractiveInput());
    f.Model->BeginDragEdit(a);
    f.Model->BeginDragEdit(b);
    f.Model->EndDragEdit(a);
    EXPECT_FALSE(f.Model->HasInteractiveInput());
    f.Model->EndDragEdit(b);
    EXPECT_TRUE(f.Model->HasInteractiveInput());
}

// --- Value sinks and the painting hand-shake --------------------------------------------

namespace {
class CountingSink : public XkModel::ValueSink
{
public:
    void OnValuesUpdated() override { ++Updates; }
    int Updates = 0;
};
} // namespace

TEST(XkModelValueSinks, RegisterUnregisterAndFire)
{
    EvaluatorFixture f;
    CountingSink first;
    CountingSink second;
    first.Unregister(); // never registered
    first.Register(f.Model->GetValueSinks().Head);
    second.Register(f.Model->GetValueSinks().Head);
    f.Model->UpdateTextDocumentValues();
    EXPECT_EQ(first.Updates + second.Updates, 2);
    second.Unregister();
    second.Unregister();
    f.Model->UpdateTextDocumentValues();
    EXPECT_EQ(first.Updates, 2);
    EXPECT_EQ(second.Updates, 1);
    EXPECT_EQ(f.Model->GetValueSinks().Head, &first);
    first.Unregister();
}

TEST(XkModelPainting, AWaitWithoutADiagramReturnsAtOnce)
{
    EvaluatorFixture f;
    std::unique_ptr<QThread> worker(XkHandOver::CreateThread([&] { f.Model->WaitDiagramPainted(); }));
    worker->start();
    EXPECT_TRUE(XkHandOver::Join(*worker, QDeadlineTimer(10000)));
    EXPECT_EQ(f.Model->DiagramPaintedSemaphore().available(), 0);
}

// --- Rolling forecasts and the new-document horizon --------------------------------------

namespace {
// An integer or real horizon of ordinals 0 to 9 with the values 2000 to
// 2009.
class FakeHorizon : public XkModelHorizonSeam
{
public:
    bool NumericalSubrange() const override { return true; }
    int Cardinality() const override { return 10; }
    int Family() const override { return FamilyCode; }
    int Ordinal(const XkValue&) const override { return StartFutureOrdinal; }
    XkValue StartFuture() const override { return StartFutureValue; }
    QString DefinitionText(const XkValue&) const override { return QStringLiteral("v"); }
    bool StepIsOne() const override { return true; }
    QString UnitText() const override { return QStringLiteral("mo"); }
    TimeBase Base() const override { return TimeBaseCode; }
    XkReal FirstReal() const override { return First; }
    XkReal LastReal() const override { return Last; }
    void SetStartFutureText(const QString& text) override { StartFutureTexts.append(text); }
    void SetHorizonText(const QString& text, bool) override { HorizonTexts.append(text); }
    void RollVariables(const XkValue&, const XkValue&, const XkValue&, bool, bool, bool) override { ++Rolls; }

    int FamilyCode = IntegerFamily;
    int StartFutureOrdinal = 0;
    XkValue StartFutureValue;
    TimeBase TimeBaseCode = NoTimeBase;
    XkReal First = XkReal::Empty;
    XkReal Last = XkReal::Empty;
    QStringList StartFutureTexts;
    QStringList HorizonTexts;
    int Rolls = 0;
};
} // namespace

TEST(XkModelRollForecast, HorizonTextsAndPositions)
{
    EXPECT_EQ(XkModel::HorizonDefinitionText("1", "9", IntegerFamily, true, "2", "mo"), QStringLiteral("1 to 9"));
    EXPECT_EQ(
        XkModel::HorizonDefinitionText("1", "9", IntegerFamily, false, "2", "mo"), QStringLiteral("1 to 9 step 2"));
    EXPECT_EQ(XkModel::HorizonDefinitionText("a", "b", RealFamily, true, "", "mo"), QStringLiteral("a to b step mo"));

    EvaluatorFixture f;
    int first = -1;
    int current = -1;
    int last = -1;
    EXPECT_FALSE(f.Model->CanRollForecast(first, current, last));
    auto seam = std::make_unique<FakeHorizon>();
    FakeHorizon& horizon = *seam;
    f.Model->Seams().Horizon = std::move(seam);
    // Without a value of "start future" the position is 0.
    ASSERT_TRUE(f.Model->CanRollForecast(first, current, last));
    EXPECT_EQ((QList<int> { first, current, last }), (QList<int> { 0, 0, 9 }));

    // A value beyond the horizon clamps to the last ordinal.
    horizon.StartFutureValue = XkValue(new XkScalarValue<XkReal>(*XkRealType::NativeBase(), XkReal(5000.0)));
    horizon.StartFutureOrdinal = 42;
    ASSERT_TRUE(f.Model->CanRollForecast(first, current, last));
    EXPECT_EQ(current, 9);

    // The same horizon without clearing changes nothing; moving only the
    // boundary rewrites "start future" only.
    f.Model->RollForecast(0, 9, 9, false, false, false);
    EXPECT_EQ(horizon.Rolls, 0);
    f.Model->RollForecast(0, 4, 9, false, false, false);
    EXPECT_EQ(horizon.Rolls, 1);
    EXPECT_EQ(horizon.StartFutureTexts, QStringList { "v" });
    EXPECT_TRUE(horizon.HorizonTexts.isEmpty());
    f.Model->RollForecast(1, 9, 9, false, false, false);
    EXPECT_EQ(horizon.HorizonTexts, QStringList { "v to v" });
    EXPECT_FALSE(XkModel::c_RollingForecast);
}

TEST(XkModelNewDocumentHorizon, AMonthHorizonMovedToTheCurrentYear)
{
    EvaluatorFixture f;
    auto seam = std::make_unique<FakeHorizon>();
    FakeHorizon& horizon = *seam;
    f.Model->Seams().Horizon = std::move(seam);
    horizon.FamilyCode = RealFamily;
    horizon.TimeBaseCode = XkModelHorizonSeam::MonthBase;
    // January 2010 to December 2012.
    horizon.First = XkReal(XkMonth(XkInteger(2010), XkEnumeration(0)).Value());
    horizon.Last = XkReal(XkMonth(XkInteger(2012), XkEnumeration(11)).Value());

    EXPECT_EQ(f.Model->NewDocumentHorizonAdjustment(), XkModel::StartAtCurrentYear);
    f.Model->UpdateNewDocumentHorizon(QDate(2024, 5, 17));
    EXPECT_EQ(horizon.HorizonTexts, QStringList { "date(2024) to date(2026) step mo" });

    // Already at the target: untouched. No adjustment: untouched.
    horizon.HorizonTexts.clear();
    f.Model->UpdateNewDocumentHorizon(QDate(2010, 3, 1));
    f.Model->RawSetNewDocumentHorizonAdjustment(XkModel::NoHorizonAdjustment);
    f.Model->UpdateNewDocumentHorizon(QDate(2024, 5, 17));
    EXPECT_TRUE(horizon.HorizonTexts.isEmpty());
}

TEST(XkModelNewDocumentHorizon, SettingTheCurrentAdjustmentRecordsNothing)
{
    EvaluatorFixture f;
    f.Owner.Manager.Enable(true);
    f.Model->SetNewDocumentHorizonAdjustment(XkModel::StartAtCurrentYear);
    EXPECT_TRUE(f.Owner.Manager.UndoList().isEmpty());
    f.Model->SetNewDocumentHorizonAdjustment(XkModel::StartAtCurrentMonth);
    EXPECT_EQ(f.Model->NewDocumentHorizonAdjustment(), XkModel::StartAtCurrentMonth);
    EXPECT_EQ(f.Owner.Manager.UndoList().size(), 1);
}
