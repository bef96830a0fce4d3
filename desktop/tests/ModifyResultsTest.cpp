/*
 * Tests for the undoable commands that set or clear results: on a model, on the first strategy
 * under a project top, and the delete command that clears results from every tree at once. Do
 * swaps the command's held results with the node's, and Undo swaps them back. After each step the
 * command therefore holds the results the tree does not. control_ records each node it is asked to
 * refresh.
 */
#include "desktop/Commands/ModifyResults.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/tests/BackgroundProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"

using namespace qmde_test;

namespace {

using ResultCommandsTest = BackgroundProjectTest;

TEST_F(ResultCommandsTest, ModelResultsAreExchangedWithTheSpareField)
{
    const auto earlier = p.RunResults(0);
    p.Store(earlier);
    const auto later = p.RunResults(0);
    const auto* earlierResults = static_cast<IQmrtAtomicResults*>(earlier.Get());
    const auto* laterResults = static_cast<IQmrtAtomicResults*>(later.Get());

    // A null new value makes Do clear the model's results and Undo put the earlier ones back.
    const auto clear = ZorNew<CQmdeCmdModifyAtomicResults>(control_->AsBase(), Storage(), p.model.Get(), nullptr);
    EXPECT_TRUE(clear->Do());
    EXPECT_FALSE(ResultsOf(p.Model()));
    EXPECT_TRUE(clear->Undo());
    EXPECT_EQ(ResultsOf(p.Model()).Get(), earlierResults);

    const auto put = ZorNew<CQmdeCmdModifyAtomicResults>(control_->AsBase(), Storage(), p.model.Get(),
                                                         later->AsBase());
    EXPECT_TRUE(put->Do());
    EXPECT_TRUE(put->Undo());
    EXPECT_EQ(ResultsOf(p.Model()).Get(), earlierResults);
    EXPECT_TRUE(put->Do());
    EXPECT_EQ(ResultsOf(p.Model()).Get(), laterResults);
    EXPECT_TRUE(put->Undo()) << "the spare field holds the earlier results";
    EXPECT_EQ(ResultsOf(p.Model()).Get(), earlierResults);
    // Six steps ran (Do and Undo for clear; Do, Undo, Do, Undo for put), and each refreshed the
    // model once.
    EXPECT_EQ(control_->refreshed, std::vector<uint64_t>(6, p.model->GetId()));
}

TEST_F(ResultCommandsTest, ProjectResultsGoToTheFirstStrategyUnderTheTop)
{
    const auto results = ProjectRunResults(p.project.Get(), 0);
    const auto put = ZorNew<CQmdeCmdModifyProjectResults>(control_->AsBase(), Storage(), p.project.Get(),
                                                          results.Get());
    EXPECT_TRUE(put->Do());
    EXPECT_EQ(ProjectResultsOf(p.project.Get()).Get(), results.Get());
    EXPECT_TRUE(put->Undo());
    EXPECT_FALSE(ProjectResultsOf(p.project.Get()));
    // The results land on the strategy under the project, not on the project node, and Do and Undo
    // each refresh that strategy once.
    EXPECT_EQ(control_->refreshed, std::vector<uint64_t>(2, p.strategy->GetId()));

    const auto lone = p.tree.Kind(u"Lone", 0x5a17);
    // A top with no strategy under it gives the command nowhere to put results, so Do fails.
    const auto none = ZorNew<CQmdeCmdModifyProjectResults>(control_->AsBase(), Storage(), lone.Get(), nullptr);
    EXPECT_FALSE(none->Do());
}

TEST_F(ResultCommandsTest, DeleteOptimizationResultsClearsEveryTreeAsOneUndoableStep)
{
    // Reads whether the delete command is enabled, so the state can be checked before and after
    // each change.
    const auto stateOf = [&] {
        ZorUiCommandState state;
        callback_->GetCommandState(nullptr, kQmdeCmdDeleteResults, state);
        return state.enabled;
    };
    EXPECT_FALSE(stateOf());
    // Results only in the background copy.
    const auto top = Copy();
    const auto results = p.RunResults(0);
    // Results held only by the background copy are enough to enable the command.
    ModelUnder(top.Get())->SwapResults(static_cast<IQmrtAtomicResults*>(results.Get()), nullptr);
    EXPECT_TRUE(stateOf());
    callback_->OnCommand(kQmdeCmdDeleteResults, nullptr);
    EXPECT_FALSE(ResultsOf(ModelUnder(top.Get())));
    EXPECT_FALSE(stateOf());

    // Results in both trees come back with one undo.
    ASSERT_TRUE(control_->UndoLast());
    // After the undo, the project strategy and the model are also given results, so all three
    // trees hold some before the second delete.
    const auto projectResults = ProjectRunResults(p.project.Get(), 0);
    StrategyUnder(p.project.Get())->SwapProjectResults(projectResults.Get(), nullptr);
    p.Store(p.RunResults(0));
    const auto model = ResultsOf(p.Model());
    callback_->OnCommand(kQmdeCmdDeleteResults, nullptr);
    EXPECT_FALSE(ResultsOf(p.Model()));
    EXPECT_FALSE(ProjectResultsOf(p.project.Get()));
    EXPECT_FALSE(ResultsOf(ModelUnder(top.Get())));
    // A single undo restores every tree, so the delete was pushed as one command.
    ASSERT_TRUE(control_->UndoLast());
    EXPECT_EQ(ResultsOf(p.Model()).Get(), model.Get());
    EXPECT_EQ(ProjectResultsOf(p.project.Get()).Get(), projectResults.Get());
    EXPECT_EQ(ResultsOf(ModelUnder(top.Get())).Get(), static_cast<IQmrtAtomicResults*>(results.Get()));

    // While a run is held: disabled, and the command does nothing.
    const auto run = ZorNew<CScriptedRunProcess>();
    callback_->SetRunProcess(run.Get());
    // last is reset so that any command pushed while the run is held would show.
    control_->last.Reset();
    EXPECT_FALSE(stateOf());
    callback_->OnCommand(kQmdeCmdDeleteResults, nullptr);
    EXPECT_FALSE(control_->last);
    EXPECT_TRUE(ResultsOf(p.Model()));
    callback_->SetRunProcess(nullptr);
}

} // namespace
