/*
 * Tests the message box that CQmrtInterface::StartProcedure hands back for a procedure. Requests
 * are posted to the box, and results come out one at a time through FetchMessage. A stop or a
 * release reaches the work through the environment that every procedure of one fixture shares. The
 * work of each CTestProcedure waits until Let is called, so the tests decide when results are
 * posted. The fixture keeps every procedure so TearDown can let it go, and the tests also cover a
 * refused thread start and the release of a box whose work is still held.
 */
#include "client/runtime/Execution/MessageBoxProcess.h"

#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/TestProcedure.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "testing/RcCheck.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/ThreadStartFailure.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Processes started through one entry object, over test procedures whose
// work waits until the test lets it go.
class MessageBoxProcessTest : public QmrtRuntimeTest {
protected:
    void TearDown() override
    {
        // A test that failed half-way must not leave a run waiting for ever.
        for (const auto& procedure : procedures_)
            procedure->Let();
        QmrtRuntimeTest::TearDown();
    }

    // The procedure is built on the entry's own environment, so a Stop on any box of this fixture
    // is seen by this procedure and by StopLevel.
    CZorPtr<CTestProcedure> Procedure(std::vector<CZorPtr<IZorBase>> results = {}, CZorPtr<IZorRc> failure = nullptr)
    {
        CZorPtr<IQmxxInterface> environment;
        entry_->GetEnvironment(environment);
        auto procedure = ZorNew<CTestProcedure>(environment.Get(), std::move(results), std::move(failure));
        procedures_.push_back(procedure);
        return procedure;
    }

    // Both checks are non-fatal, so the returned box may be null after a failed start.
    CZorPtr<IQmrtMessageBox> Start(const CZorPtr<CTestProcedure>& procedure)
    {
        CZorPtr<IQmrtMessageBox> process;
        EXPECT_FALSE(entry_->StartProcedure(procedure->AsBase(), process));
        EXPECT_TRUE(process);
        return process;
    }

    // Fetches until a message comes or the procedure is finished.
    static CZorPtr<IZorBase> NextMessage(IQmrtMessageBox& process, bool& finished)
    {
        CZorPtr<IZorBase> message;
        // 10000 tries with a 1 ms sleep between them bound the wait at roughly ten seconds before
        // the test is failed.
        for (int k = 0; k < 10000; ++k) {
            process.FetchMessage(message, finished);
            if (message || finished)
                return message;
            XZorSystem::SleepMicroseconds(1000);
        }
        ADD_FAILURE() << "no message";
        return message;
    }

    uint64_t StopLevel()
    {
        CZorPtr<IQmxxInterface> environment;
        entry_->GetEnvironment(environment);
        return environment->GetStopLevel();
    }

    // There is one environment per fixture, made before any procedure. Every procedure and box
    // built here shares it, which is why stopping one box finishes its sibling.
    CZorPtr<CQmrtInterface> entry_ = [] {
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        return ZorNew<CQmrtInterface>(environment.Get());
    }();
    std::vector<CZorPtr<CTestProcedure>> procedures_;
    CZorPtr<IZorBase> first_ = CZorPtr<IZorBase>(ZorNew<CZorInteger>(1)->AsBase());
    CZorPtr<IZorBase> second_ = CZorPtr<IZorBase>(ZorNew<CZorInteger>(2)->AsBase());
};

TEST_F(MessageBoxProcessTest, PostingSucceedsEvenWhenTheProcedureRefuses)
{
    const auto procedure = Procedure();
    const auto process = Start(procedure);
    // PostRequest returns a null code although the test procedure refuses the request, and the
    // procedure still counts it.
    EXPECT_FALSE(process->PostRequest(first_.Get()));
    EXPECT_EQ(procedure->Requests(), 1);
}

TEST_F(MessageBoxProcessTest, ResultsArriveOneAtATimeInOrder)
{
    const auto procedure = Procedure({first_, second_});
    const auto process = Start(procedure);
    // Both outputs start at values FetchMessage must overwrite, so an empty fetch is seen to be
    // really empty.
    bool finished = true;
    CZorPtr<IZorBase> message = first_;
    process->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_FALSE(finished);

    procedure->Let();
    // Waits until the first result has been posted into the slot.
    ASSERT_TRUE(procedure->WaitPosted(0));
    // The second result waits for the slot until the first is fetched.
    EXPECT_FALSE(procedure->WaitPosted(1, 0));
    EXPECT_EQ(NextMessage(*process, finished).Get(), first_.Get());
    ASSERT_TRUE(procedure->WaitPosted(1));
    EXPECT_EQ(NextMessage(*process, finished).Get(), second_.Get());
    // A third fetch after both results reports the procedure finished.
    NextMessage(*process, finished);
    EXPECT_TRUE(finished);
}

TEST_F(MessageBoxProcessTest, AfterStopEveryFetchIsFinishedWithoutTheHeldMessage)
{
    const auto procedure = Procedure({first_});
    const auto process = Start(procedure);
    procedure->Let();
    ASSERT_TRUE(procedure->WaitPosted(0));

    // The work may have ended already; the stop reaches it through the
    // environment all the same.
    process->Stop();
    EXPECT_EQ(StopLevel(), 1u);
    // Two fetches show that the finished state persists and that the held result is never handed
    // out.
    for (int k = 0; k < 2; ++k) {
        CZorPtr<IZorBase> message = first_;
        bool finished = false;
        process->FetchMessage(message, finished);
        EXPECT_FALSE(message);
        EXPECT_TRUE(finished);
    }
}

TEST_F(MessageBoxProcessTest, StoppingOneProcessFinishesItsSibling)
{
    // The two boxes share the fixture's environment, so the sibling is finished without its work
    // ever being let go.
    const auto process = Start(Procedure());
    const auto sibling = Start(Procedure({first_}));
    process->Stop();

    CZorPtr<IZorBase> message;
    bool finished = false;
    sibling->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_TRUE(finished);
}

TEST_F(MessageBoxProcessTest, FailingWorkDeliversItsCodeWithFinished)
{
    const CZorPtr<IZorRc> failure = ZorRcNew(0xfa11, ZorErrBadData);
    const auto procedure = Procedure({}, failure);
    const auto process = Start(procedure);
    procedure->Let();

    bool finished = false;
    EXPECT_EQ(NextMessage(*process, finished).Get(), static_cast<IZorBase*>(failure.Get()));
    // The code and the finished flag may come in one fetch or in two, so a second fetch is made
    // only when needed.
    if (!finished) {
        EXPECT_FALSE(NextMessage(*process, finished));
    }
    EXPECT_TRUE(finished);
}

TEST_F(MessageBoxProcessTest, ThreadThatDoesNotStartFailsAndLeavesTheSlotEmpty)
{
    const auto procedure = Procedure();
    // Starting a box first makes process non-null, so the failed start below must be seen to reset
    // it.
    CZorPtr<IQmrtMessageBox> process = Start(Procedure());
    {
        const QmrtThreadStartFailure refuse;
        const ZorTraceCapture traces;  // the failed start is traced and its reason written out
        EXPECT_TRUE(FailedWith(entry_->StartProcedure(procedure->AsBase(), process), QmrtTestThreadStartSite,
                               ZorErrSystemCall, 11));
        EXPECT_EQ(traces.Count(), 2u);
    }
    EXPECT_FALSE(process);
}

TEST_F(MessageBoxProcessTest, ReleaseReturnsWhileTheWorkIsHeldAndAsksItToStop)
{
    // The live object count taken here must be reached again once the released box and its work
    // are freed.
    const int64_t live = ZorLiveObjectCount();
    {
        const auto procedure = Procedure({first_});
        CZorPtr<IQmrtMessageBox> process = Start(procedure);
        ASSERT_TRUE(procedure->WaitStarted());

        // Dropping the last reference returns at once even though the work still waits for Let,
        // and it asks the work to stop.
        process.Reset();
        EXPECT_TRUE(procedure->StopAsked());
        EXPECT_EQ(StopLevel(), 1u);
        procedure->Let();
        // Drops the fixture's own references so that nothing keeps the procedure alive past this
        // block.
        procedures_.clear();
    }
    // The count is compared only after QmrtWaitForReleasedProcesses reports, within the timeout,
    // that the released processes are done.
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
    EXPECT_EQ(ZorLiveObjectCount(), live);
}

TEST_F(MessageBoxProcessTest, ReleaseAfterFinishedLeavesTheStopLevelAlone)
{
    const auto procedure = Procedure();
    CZorPtr<IQmrtMessageBox> process = Start(procedure);
    procedure->Let();
    bool finished = false;
    EXPECT_FALSE(NextMessage(*process, finished));
    ASSERT_TRUE(finished);

    process.Reset();
    EXPECT_FALSE(procedure->StopAsked());
    EXPECT_EQ(StopLevel(), 0u);
}

} // namespace
