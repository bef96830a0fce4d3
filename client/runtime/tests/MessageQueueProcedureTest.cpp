/*
 * Drives a test procedure's own side of the message queue directly. Make lets the work go at once
 * and Run is then called on the test's thread, so whatever Run posts is in place before the
 * following fetch. The tests cover an empty fetch, a failure that ends the work, and a stop that
 * drops whatever the work would post.
 */
#include "client/runtime/Execution/MessageQueueProcedure.h"

#include "client/runtime/tests/TestProcedure.h"
#include "core/common/Values/Integers.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

// The procedure's own side of the mailbox, with Run on the test's thread.
class MessageQueueProcedureTest : public ZorLeakCheckTest {
protected:
    // Let is called before any Run, so Run on the test's thread never blocks waiting for it.
    CZorPtr<CTestProcedure> Make(std::vector<CZorPtr<IZorBase>> results, CZorPtr<IZorRc> failure)
    {
        auto procedure = ZorNew<CTestProcedure>(environment_.Get(), std::move(results), std::move(failure));
        procedure->Let();
        return procedure;
    }

    CZorPtr<IQmxxInterface> environment_ = [] {
        CZorPtr<IQmxxInterface> made;
        QmxxCreateInterface(made);
        return made;
    }();
    CZorPtr<IZorRc> failure_ = ZorRcNew(0x5175, ZorErrBadData);
    CZorPtr<IZorBase> result_ = CZorPtr<IZorBase>(ZorNew<CZorInteger>(7)->AsBase());
};

TEST_F(MessageQueueProcedureTest, NothingPostedGivesNoMessageAndNotFinished)
{
    const auto procedure = Make({result_}, nullptr);
    // The outputs start at non-default values so the fetch must clear both.
    CZorPtr<IZorBase> message = result_;
    bool finished = true;
    procedure->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_FALSE(finished);
}

TEST_F(MessageQueueProcedureTest, FailingWorkEndsWithItsCodeAndFinishedInOneFetch)
{
    const auto procedure = Make({}, failure_);
    procedure->Run();

    CZorPtr<IZorBase> message;
    bool finished = false;
    procedure->FetchMessage(message, finished);
    EXPECT_EQ(message.Get(), static_cast<IZorBase*>(failure_.Get()));
    EXPECT_TRUE(finished);
    // A second fetch keeps reporting finished, with no message.
    procedure->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_TRUE(finished);
}

TEST_F(MessageQueueProcedureTest, StopDropsLaterResultsAndStopsTheEnvironment)
{
    const auto procedure = Make({result_}, failure_);
    // Stop comes before Run and raises the shared environment's stop level to 1.
    procedure->Stop();
    EXPECT_TRUE(procedure->StopAsked());
    EXPECT_EQ(environment_->GetStopLevel(), 1u);

    // Neither the result nor the failure waits for a slot: both are dropped.
    procedure->Run();
    CZorPtr<IZorBase> message;
    bool finished = false;
    procedure->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_TRUE(finished);
}

} // namespace
