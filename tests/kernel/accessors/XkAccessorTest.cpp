// The accessor core: one begin and one end per model change, the bundling
// strategy with undo, the legend keys and the constant-accessor test.
#include "kernel/accessors/XkAccessor.h"

#include "foundation/XkTransaction.h"
#include "foundation/XkUndoServices.h"
#include "kernel/accessors/XkModelAccessors.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/units/XkLocale.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class AccessorTestOwner : public XkModelOwner
{
public:
    AccessorTestOwner()
        : m_Manager(m_Window, nullptr)
    {
        m_Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return m_Manager; }

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
};

// Counts what the core asks of its owner and of the variables.
class FakeAccessor final : public XkAccessor
{
public:
    FakeAccessor(XkModel& model, XkUndoManager& manager)
        : m_Model(model)
        , m_Manager(manager)
    { }
    ~FakeAccessor() override { m_Model.UnregisterChangedAccessor(*this); }
    XkModel& Model() const override { return m_Model; }
    bool Hidden() const override { return false; }
    XkUndoManager& UndoManager() const override { return m_Manager; }
    void ForAllVariables(VariableVisitor&) override { }
    QList<const XkNamedObject*> ShownObjects() const override { return Shown; }
    void OnBeginChange() override { ++Begins; }
    void OnEndChange() override
    {
        ++Ends;
        XkAccessor::OnEndChange();
    }

    QList<const XkNamedObject*> Shown;
    int Begins = 0;
    int Ends = 0;
    int BundledMore = 0;
    int Unbundled = 0;

protected:
    bool BundleMoreVariables(XkUndoManager&) override
    {
        ++BundledMore;
        return false;
    }
    void UnbundleVariables(XkUndoManager&) override { ++Unbundled; }

private:
    XkModel& m_Model;
    XkUndoManager& m_Manager;
};

class XkAccessorTest : public ::testing::Test
{
protected:
    XkAccessorTest()
        : model(std::make_unique<XkModel>(owner, directory, false))
        , manager(window, nullptr)
    {
        model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    }
    ~XkAccessorTest() override
    {
        accessor.reset();
        model->BeginChange();
        model->PrepareToDie();
        model->EndChange(true);
    }

    AccessorTestOwner owner;
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model;
    XkNullUndoWindow window;
    XkUndoManager manager;
    std::unique_ptr<FakeAccessor> accessor = std::make_unique<FakeAccessor>(*model, manager);
};

} // namespace

TEST_F(XkAccessorTest, TwoRegistrationsInOneModelChangeBeginAndEndOnce)
{
    ASSERT_NE(XkModelAccessors::Of(*model), nullptr);
    EXPECT_FALSE(accessor->Loading());
    model->BeginChange();
    accessor->RegisterChange();
    accessor->RegisterChange();
    EXPECT_TRUE(XkModelAccessors::Of(*model)->HasChangedAccessors());
    model->EndChange(true);
    EXPECT_EQ(accessor->Begins, 1);
    EXPECT_EQ(accessor->Ends, 1);
    EXPECT_FALSE(accessor->ChangeRegistered());
    EXPECT_FALSE(XkModelAccessors::Of(*model)->HasChangedAccessors());
}

TEST_F(XkAccessorTest, TheBundlingStrategyChangesWithUndoAndUndoDoesNotRebundle)
{
    EXPECT_EQ(accessor->BundlingStrategy(), XkAccessorVariable::Relaxed);
    accessor->SetBundlingStrategy(XkAccessorVariable::Relaxed);
    EXPECT_TRUE(manager.UndoList().isEmpty());
    {
        XkTransaction transaction(manager, new XkParentCommand(QStringLiteral("Bundling")));
        accessor->SetBundlingStrategy(XkAccessorVariable::None);
    }
    EXPECT_EQ(accessor->BundlingStrategy(), XkAccessorVariable::None);
    EXPECT_EQ(accessor->Unbundled, 1);
    EXPECT_EQ(manager.UndoList().size(), 1);
    // The model's mutex is free again after the bracket.
    EXPECT_EQ(model->Mutex().HeldByThisThread(), 0);
    manager.UndoTo(nullptr);
    EXPECT_EQ(accessor->BundlingStrategy(), XkAccessorVariable::Relaxed);
    EXPECT_EQ(accessor->BundledMore, 0);
    EXPECT_EQ(accessor->Unbundled, 1);
    EXPECT_EQ(model->Mutex().HeldByThisThread(), 0);
    // Back from None any strategy bundles more.
    manager.RedoTo(nullptr);
    EXPECT_EQ(accessor->BundlingStrategy(), XkAccessorVariable::None);
    accessor->SetBundlingStrategy(XkAccessorVariable::Strict);
    EXPECT_EQ(accessor->BundledMore, 1);
}

TEST_F(XkAccessorTest, LegendKeysCountFromOneAndModelVariablesAreNotListed)
{
    EXPECT_EQ(accessor->GetLegendModels().Key(0), QStringLiteral("1) "));
    EXPECT_EQ(accessor->GetLegendModels().Key(9), QStringLiteral("10) "));
    XkNamedVariable variable(*model, nullptr);
    accessor->Shown = { &variable };
    accessor->GetLegendModels().SetStale();
    EXPECT_EQ(accessor->GetLegendModels().Count(), 0);
    EXPECT_EQ(accessor->GetLegendModels()[variable], -1);
    // A static variable of the model is a constant; none at all too.
    EXPECT_TRUE(accessor->IsConstantAccessor());
    accessor->Shown = { nullptr };
    EXPECT_FALSE(accessor->IsConstantAccessor());
    accessor->Shown.clear();
    EXPECT_TRUE(accessor->IsConstantAccessor());
}
