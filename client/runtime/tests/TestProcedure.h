// A request-queue procedure that the test drives: its work waits until the
// test lets it go, then posts the given results one by one, telling the test
// after each, and ends with the given failure (or none).
#pragma once

#include "client/runtime/Execution/MessageQueueProcedure.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

class CTestProcedure final : public CQmrtMessageQueueProcedure {
public:
    CTestProcedure(IQmxxInterface* environment, std::vector<CZorPtr<IZorBase>> results, CZorPtr<IZorRc> failure)
        : CQmrtMessageQueueProcedure(environment), results_(std::move(results)), failure_(std::move(failure))
    {
        EXPECT_FALSE(ZorWinCreateEvent(false, started_));
        EXPECT_FALSE(ZorWinCreateEvent(false, gate_));
        for (size_t k = 0; k < results_.size(); ++k) {
            CZorPtr<IZorEvent> posted;
            EXPECT_FALSE(ZorWinCreateEvent(false, posted));
            posted_.push_back(posted);
        }
    }

    // Refuses every request; counts them.
    CZorPtr<IZorRc> PostRequest(IZorBase*) override
    {
        ++requests_;
        return ZorRcNew(0x7e57, ZorErrInvalidCall);
    }

    void Let() { EXPECT_FALSE(gate_->Set()); }
    bool StopAsked() { return IsStopped(); }
    int Requests() const { return requests_.load(); }
    // Whether Process has begun (or the k-th result was posted), waiting up
    // to the time-out for it.
    bool WaitStarted(int64_t timeout = kWait) { return WaitFor(started_.Get(), timeout); }
    bool WaitPosted(size_t k, int64_t timeout = kWait) { return WaitFor(posted_.at(k).Get(), timeout); }

    static constexpr int64_t kWait = 10000000;

protected:
    CZorPtr<IZorRc> Process() override
    {
        EXPECT_FALSE(started_->Set());
        ZorWaitParams wait;
        wait.infinite = true;
        EXPECT_FALSE(XZorWinWaitFor::Wait(wait, gate_.Get()));
        for (size_t k = 0; k < results_.size(); ++k) {
            PostResult(results_[k].Get());
            EXPECT_FALSE(posted_[k]->Set());
        }
        return failure_;
    }

private:
    ~CTestProcedure() override = default;

    static bool WaitFor(IZorEvent* event, int64_t timeout)
    {
        ZorWaitParams wait;
        wait.timeout = timeout;
        return !XZorWinWaitFor::Wait(wait, event) && wait.signalled;
    }

    const std::vector<CZorPtr<IZorBase>> results_;
    const CZorPtr<IZorRc> failure_;
    CZorPtr<IZorEvent> started_;
    CZorPtr<IZorEvent> gate_;
    std::vector<CZorPtr<IZorEvent>> posted_;
    std::atomic<int> requests_{0};
};
