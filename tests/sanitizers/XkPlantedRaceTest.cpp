// Built only under the thread sanitizer: a race planted in the evaluator's
// run loop must be reported, or the sanitizer run proves nothing about the
// evaluator thread. The test passes when the sanitizer's report is printed.
#include "kernel/model/XkEvaluatorTestSupport.h"

#include <gtest/gtest.h>

using namespace XkModelTest;

namespace {

// Writes a plain integer from the evaluator thread when a run starts.
class RacingOwner : public ThreadOwner
{
public:
    void OnStart() override
    {
        ++Planted;
        ThreadOwner::OnStart();
    }

    int Planted = 0;
};

} // namespace

TEST(XkPlantedRace, AWriteOnTheEvaluatorThreadWithoutTheModelIsReported)
{
    XkElementDirectory directory;
    RacingOwner owner;
    XkModel model(owner, directory, false);
    owner.Model = &model;
    model.EndChange(true);
    model.SetUnderConstruction(false);
    model.Evaluator().SetAutoEvaluate(false);
    model.BeginChange();
    model.SetChangeFlag(XkModel::EvaluationStructureChanged);
    model.EndChange(true);
    model.StartEvaluator();
    // The same integer, written here without the model's mutex.
    ++owner.Planted;
    ASSERT_TRUE(owner.WaitFor(QStringLiteral("state 2")));
    model.BeginChange();
    model.PrepareToDie();
    model.EndChange(true);
}
