/*
 * Tests the undo/redo stack CZorUiExpCommands with scripted commands that log each Do and Undo and
 * can be told to fail or to refuse undo. The fixture's Run turns a string of steps into stack
 * calls, so each case states a history in a few letters. The parameterised suite checks IsModified
 * after such scripts. The other tests cover which commands run in which order, overflow of the
 * history, commands that cannot be undone, a failing Do or Undo, Clear, the listener and a null
 * command.
 */
#include "explorer/Commands/Commands.h"
#include "explorer/tests/RecordingProjectCallback.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs "d<n>" for every Do and "u<n>" for every Undo it runs.
class CScriptedCommand final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    CScriptedCommand(int id, std::vector<std::string>* log, bool canUndo = true, bool doWorks = true,
                     bool undoWorks = true)
        : id_(id), log_(log), canUndo_(canUndo), doWorks_(doWorks), undoWorks_(undoWorks)
    {
    }
    bool Do() override
    {
        log_->push_back("d" + std::to_string(id_));
        return doWorks_;
    }
    bool Undo() override
    {
        log_->push_back("u" + std::to_string(id_));
        return undoWorks_;
    }
    bool CanUndo() override { return canUndo_; }

private:
    ~CScriptedCommand() override = default;
    int id_;
    std::vector<std::string>* log_;
    bool canUndo_, doWorks_, undoWorks_;
};

class CommandsTest : public ZorLeakCheckTest {
protected:
    bool Execute(bool canUndo = true, bool doWorks = true, bool undoWorks = true)
    {
        // Ids count up from 1 across a test, so "d3" in the log is the Do of the third command
        // created.
        auto command = ZorNew<CScriptedCommand>(++lastId, &log, canUndo, doWorks, undoWorks);
        return stack->Execute(command.Get());
    }
    // x execute, u undo, r redo, s mark saved.
    void Run(const std::string& script)
    {
        for (char step : script) {
            switch (step) {
            // Only successful executes go through a script; failing or non-undoable commands are
            // created with Execute directly.
            case 'x': EXPECT_TRUE(Execute()); break;
            case 'u': stack->Undo(); break;
            case 'r': stack->Redo(); break;
            case 's': stack->MarkSaved(); break;
            default: FAIL() << step;
            }
        }
    }
    // Counts undos until CanUndo turns false, which is the number of entries left below the
    // position.
    int UndoAll()
    {
        int undone = 0;
        while (stack->CanUndo()) {
            stack->Undo();
            ++undone;
        }
        return undone;
    }

    std::vector<std::string> log;
    int lastId = 0;
    CZorPtr<IZorUiExpCommands> stack = ZorNew<CZorUiExpCommands>();
};

struct ModifiedCase {
    const char* script;
    bool modified;
};

class CommandsModifiedTest : public CommandsTest, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(CommandsModifiedTest, SavedStateFollowsUndoAndRedo)
{
    Run(GetParam().script);
    EXPECT_EQ(stack->IsModified(), GetParam().modified);
}

// Read each script as a position and a marker: "xxsu" saves at 2 and then moves the position to 1,
// so the stack is modified; a further "r" brings the position back to 2 and it is not.
INSTANTIATE_TEST_SUITE_P(Scripts, CommandsModifiedTest,
                         ::testing::Values(ModifiedCase{"", false}, ModifiedCase{"x", true},
                                           ModifiedCase{"xu", false}, ModifiedCase{"xur", true},
                                           ModifiedCase{"xxsu", true}, ModifiedCase{"xxsur", false},
                                           // the marker sat at the truncation point and is lost
                                           ModifiedCase{"xxsxu", true},
                                           // the marker lay in the dropped redo part
                                           ModifiedCase{"xxsux", true},
                                           // saved before any edit: 0 survives truncation
                                           ModifiedCase{"sxu", false}));

TEST_F(CommandsTest, UndoAndRedoRunTheRightCommands)
{
    Run("xxxuur");
    // Redo reruns Do of the command just undone, so command 2 logs "d2" a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"d1", "d2", "d3", "u3", "u2", "d2"}));
    EXPECT_TRUE(stack->CanUndo());
    EXPECT_TRUE(stack->CanRedo());
    Run("x"); // drops the redo part (command 3)
    EXPECT_FALSE(stack->CanRedo());
    // Commands 1, 2 and 4 remain below the position; undoing all three brings the change count
    // back to 0.
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(stack->GetChangeCount(), 0u);
}

TEST_F(CommandsTest, OverflowDropsTheOldestAndShiftsTheMarker)
{
    // Saved in the middle of the history (a marker at the position would be
    // lost by the next execute), then redone past it.
    Run("xxxxxuusrr");
    // Brings the total to 526 executes. The history keeps 525 entries (526 executes leave 525
    // undos in the next test), so command 1 is dropped and every position shifts down by one.
    for (int i = 5; i < 526; ++i)
        Run("x");
    EXPECT_TRUE(stack->CanUndo());
    // 525 entries less 523 undos leaves the position at 2, which is the shifted marker, with
    // commands 2 and 3 still below it.
    for (int i = 0; i < 523; ++i)
        stack->Undo();
    EXPECT_FALSE(stack->IsModified()) << "a marker of 3 becomes 2";
    EXPECT_EQ(log.back(), "u4");
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_EQ(log.back(), "u2") << "command 1 was dropped";
}

TEST_F(CommandsTest, OverflowLosesAMarkerOfZero)
{
    // A marker of 0 cannot shift below zero, so dropping the oldest entry loses it and IsModified
    // stays true even with everything undone.
    Run("s");
    for (int i = 0; i < 526; ++i)
        Run("x");
    EXPECT_EQ(UndoAll(), 525);
    EXPECT_TRUE(stack->IsModified());
}

TEST_F(CommandsTest, CommandThatCannotBeUndoneForgetsTheHistory)
{
    Run("xxs");
    // A non-undoable command empties both directions but still counts as a change: 2 + 1 = 3.
    EXPECT_TRUE(Execute(/*canUndo=*/false));
    EXPECT_FALSE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());
    EXPECT_TRUE(stack->IsModified());
    EXPECT_EQ(stack->GetChangeCount(), 3u);
}

TEST_F(CommandsTest, FailingDoLeavesNoEntry)
{
    Run("xxs");
    // The failed Do leaves the count at 2, yet the stack reports itself modified.
    EXPECT_FALSE(Execute(true, /*doWorks=*/false));
    EXPECT_FALSE(stack->CanRedo()) << "the position equals the length";
    EXPECT_TRUE(stack->IsModified());
    EXPECT_EQ(stack->GetChangeCount(), 2u);
    // The failed command left no entry, so the next undo reaches command 2.
    stack->Undo();
    EXPECT_EQ(log.back(), "u2");
    EXPECT_EQ(UndoAll(), 1);
}

TEST_F(CommandsTest, FailingUndoDropsItAndTheRedoPart)
{
    Run("x");
    // Command 2 runs its Do, but its Undo will fail.
    EXPECT_TRUE(Execute(true, true, /*undoWorks=*/false));
    Run("xuu"); // command 3 undone, command 2 fails to undo
    // The failed undo drops command 2's entry together with command 3 in the redo part; only
    // command 1 is left, and the count stays at 2.
    EXPECT_FALSE(stack->CanRedo());
    EXPECT_TRUE(stack->CanUndo());
    EXPECT_EQ(stack->GetChangeCount(), 2u);
    EXPECT_TRUE(stack->IsModified());
    EXPECT_EQ(UndoAll(), 1);
}

TEST_F(CommandsTest, ClearForgetsHistoryButKeepsTheCount)
{
    Run("xxu");
    // Clear drops the entries and reports unmodified, while the count stays at 1 (two executes,
    // one undo).
    stack->Clear();
    EXPECT_FALSE(stack->IsModified());
    EXPECT_FALSE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());
    EXPECT_EQ(stack->GetChangeCount(), 1u);
}

TEST_F(CommandsTest, ListenerHearsEveryChange)
{
    auto listener = ZorNew<CRecordingProjectCallback>();
    stack->SetListener(listener->AsBase());
    stack->Undo(); // nothing to undo: nothing told
    EXPECT_TRUE(listener->done.empty());

    Run("xur");
    // The failed execute still reaches the listener, as the fourth record.
    EXPECT_FALSE(Execute(true, /*doWorks=*/false));
    ASSERT_EQ(listener->done.size(), 4u);
    EXPECT_EQ(listener->done[0].second, ZorUiExpCommandExecuted);
    EXPECT_EQ(listener->done[1].second, ZorUiExpCommandUndone);
    EXPECT_EQ(listener->done[2].second, ZorUiExpCommandRedone);
    EXPECT_EQ(listener->done[3].second, ZorUiExpCommandExecuted) << "told also after a failure";
    // Redo runs command 1 again, so the first field of the redone record matches that of the
    // executed one.
    EXPECT_EQ(listener->done[0].first, listener->done[2].first);

    // With the listener removed, later executes add no record.
    stack->SetListener(nullptr);
    Run("x");
    EXPECT_EQ(listener->done.size(), 4u);
}

TEST_F(CommandsTest, NullCommandIsRefused)
{
    // The refusal emits exactly one trace.
    const ZorTraceCapture traces;
    EXPECT_FALSE(stack->Execute(nullptr));
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_FALSE(stack->IsModified());
}

} // namespace
