// The strategy over real model nodes: its results judged against what the
// models below it report, with model results made as a run makes them.
#include "desktop/MainTree/NewProject/NewProject.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/StrategyModels.h"

#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace qmde_test;

namespace {

// Each test builds its own ModelProject, so the fixture adds nothing beyond its base.
class StrategyProjectTest : public ZorLeakCheckTest {};

// Looks up the node behind the project's strategy key and queries it for IQmdeNodeModelling; the
// pointer is null if the node lacks that interface.
CZorPtr<IQmdeNodeModelling> StrategyOf(ModelProject& p)
{
    return CZorPtr<IQmdeNodeModelling>::Query(p.Node(p.strategy.Get()));
}

// Runs the model and the strategy in the mode and stores both results as a
// finished run leaves them.
void StoreRun(ModelProject& p, uint8_t mode)
{
    // The model results are stored before the strategy input is built, so the identity read from
    // that input matches the input a run in this mode would hand over.
    p.Store(p.RunResults(mode));
    CZorPtr<IQmrtProjectInput> input;
    ASSERT_FALSE(StrategyOf(p)->BuildProjectInput(mode, input));
    CZorPtr<IZorBlockInteger> identity;
    input->GetIdentity(identity);
    // The stored strategy results carry that identity and take mode != 0 as their run flag, which
    // is what lets the tests below accept them for mode 0 and reject them for mode 1.
    StrategyOf(p)->SwapProjectResults(CompleteResults(identity.Get(), mode != 0, u"Strategy")->AsBase(), nullptr);
}

} // namespace

TEST_F(StrategyProjectTest, ResultsOfAFinishedRunAreCurrentAndPassedOn)
{
    ModelProject p;
    StoreRun(p, 0);
    const auto strategy = StrategyOf(p);
    bool outdated = true;
    // Results that were just stored are current in mode 0 and not outdated, so the strategy row
    // shows no overlay (image 0).
    EXPECT_TRUE(strategy->AreResultsCurrent(0, true, &outdated));
    EXPECT_FALSE(outdated);
    EXPECT_EQ(p.Node(p.strategy.Get())->GetOverlayImage(0), 0u);
    // Results stored for mode 0 are not current when asked about mode 1, and the out flag is set
    // to outdated.
    EXPECT_FALSE(strategy->AreResultsCurrent(1, true, &outdated)) << "another mode";
    EXPECT_TRUE(outdated);

    CZorPtr<IQmrtProjectInput> input;
    // The project input built from the project top hands on the strategy's held results as its
    // previous results; the pointer comparison shows that the very same object is passed on.
    ASSERT_FALSE(XQmdeProjectInput::BuildModellingInput(p.project.Get(), 0, input));
    CZorPtr<IQmrtProjectResults> previous;
    input->GetPreviousResults(previous);
    CZorPtr<IQmrtProjectResults> held;
    strategy->GetProjectResults(held);
    EXPECT_EQ(previous.Get(), held.Get());
    outdated = true;
    // The call returns true while leaving outdated false: models are present, but none of them
    // needs a run.
    EXPECT_TRUE(XQmdeProjectInput::HasRunnableModels(p.project.Get(), &outdated));
    EXPECT_FALSE(outdated) << "nothing to run";
}

TEST_F(StrategyProjectTest, DueModelResultsKeepTheStrategyCurrentButOutdated)
{
    ModelProject p;
    StoreRun(p, 0);
    // Moving the clock to kModelTestDue keeps the results current but marks them outdated, and the
    // row gets the not-current overlay.
    p.clock.Set(kModelTestDue);
    bool outdated = false;
    EXPECT_TRUE(StrategyOf(p)->AreResultsCurrent(0, true, &outdated));
    EXPECT_TRUE(outdated);
    const auto node = p.Node(p.strategy.Get());
    EXPECT_EQ(node->GetOverlayImage(0), CQmdeNodeModelling::kNotCurrentOverlay);
    // Once a run is active, the running overlay replaces the not-current one.
    StrategyOf(p)->SetRunActive(1);
    EXPECT_EQ(node->GetOverlayImage(0), CQmdeNodeModelling::kRunningOverlay);
    outdated = false;
    EXPECT_TRUE(XQmdeProjectInput::HasRunnableModels(p.project.Get(), &outdated));
    EXPECT_TRUE(outdated) << "due points are something to run";
}

TEST_F(StrategyProjectTest, EditsBelowTheStrategyMakeItsResultsNotCurrent)
{
    struct Case {
        const char* what;
        std::function<void(ModelProject&)> edit;
    };
    // Each case edits a fresh project after a stored run. Every edit changes what the strategy's
    // input is built from, so the stored results stop matching and are no longer passed on as
    // previous results.
    const Case cases[] = {
        {"a source below the model", [](ModelProject& p) { p.EditSource(p.main.Get(), u"x = 2;\r\n"); }},
        {"a source reached through a link", [](ModelProject& p) { p.EditSource(p.shared.Get(), u"s = 3;\r\n"); }},
        {"the model's iterations", [](ModelProject& p) { p.EditIterations(7); }},
        {"a second model", [](ModelProject& p) { p.tree.Add(ModelProject::NewModelNode(u"Model2"), p.strategy.Get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorTraceCapture traces;
        ModelProject p;
        StoreRun(p, 0);
        c.edit(p);
        const auto strategy = StrategyOf(p);
        bool outdated = false;
        EXPECT_FALSE(strategy->AreResultsCurrent(0, true, &outdated));
        EXPECT_TRUE(outdated);
        EXPECT_EQ(p.Node(p.strategy.Get())->GetOverlayImage(0), CQmdeNodeModelling::kNotCurrentOverlay);
        CZorPtr<IQmrtProjectInput> input;
        ASSERT_FALSE(strategy->BuildProjectInput(0, input));
        CZorPtr<IQmrtProjectResults> previous;
        input->GetPreviousResults(previous);
        EXPECT_FALSE(previous) << "results of another input are not passed on";
    }
}

TEST_F(StrategyProjectTest, AModelThatCannotBuildFailsTheStrategysInput)
{
    ZorTraceCapture traces;
    ModelProject p;
    // A link below the model that leads back to the model itself.
    p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, p.model.Get()), p.model.Get());
    CZorPtr<IQmrtProjectInput> input;
    // A model that cannot build its input fails the whole strategy input, with a return code
    // located at the site checked below, and no input is returned.
    const auto rc = XQmdeProjectInput::BuildModellingInput(p.project.Get(), 0, input);
    EXPECT_TRUE(FailedAt(rc, 0xc550fe80dfc99c6, QmdeErrSourceStructure)) << ZorRcTextUtf8(rc);
    EXPECT_FALSE(input);
    bool flag = false;
    // The call returns false yet sets the flag: there are models to run, but no input can be built
    // for them.
    EXPECT_FALSE(XQmdeProjectInput::HasRunnableModels(p.project.Get(), &flag));
    EXPECT_TRUE(flag);
}

TEST_F(StrategyProjectTest, ANewProjectHasModelsToRunAndNoCurrentResults)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    ASSERT_TRUE(QmdeInitNewProject(storage.Get(), u"Project1"));
    const auto top = XQmdeStorageRoot::GetProjectTop(storage.Get());
    // As opening the project links it.
    ASSERT_TRUE(XZorUiExpTreeControlInit::LinkSubtree(top.Get(), nullptr, nullptr));
    bool somethingToRun = false;
    // A fresh project has no stored results: the call returns false and sets the flag, and
    // building the input succeeds with exactly one atomic input.
    EXPECT_FALSE(XQmdeProjectInput::HasRunnableModels(top.Get(), &somethingToRun));
    EXPECT_TRUE(somethingToRun);
    CZorPtr<IQmrtProjectInput> input;
    const auto rc = XQmdeProjectInput::BuildModellingInput(top.Get(), 0, input);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    ASSERT_TRUE(input);
    CZorPtr<IZorArray> models;
    input->GetAtomicInputs(models);
    EXPECT_EQ(models->GetCount(), 1u) << "the new project's one model";
    storage->Clear();
}
