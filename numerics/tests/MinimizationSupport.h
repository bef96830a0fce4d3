// Helpers of the minimizer tests: events to meet a run half-way and a body
// run on a thread of the library's own, both waited for with generous
// time-outs so that a loaded machine only makes the tests slower.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Threads/Thread.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Minimization/MinNd/MinNdInterfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

inline constexpr int64_t kZorTestGenerousMicroseconds = 30'000'000;

// A manual-reset event.
class ZorTestEvent {
public:
    ZorTestEvent() { EXPECT_FALSE(ZorWinCreateEvent(false, event_)); }

    void Set() { EXPECT_FALSE(event_->Set()); }
    // True when set within the time-out.
    bool Wait(int64_t microseconds = kZorTestGenerousMicroseconds)
    {
        ZorWaitParams params{microseconds, false};
        const CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(params, event_.Get());
        return !rc && params.signalled;
    }

private:
    CZorPtr<IZorEvent> event_;
};

// Runs a body on its own thread; Join waits for its end.
class ZorTestThread {
public:
    explicit ZorTestThread(std::function<void()> body)
    {
        ZorThreadParams params;
        params.runnable = ZorNew<CBody>(std::move(body));
        EXPECT_FALSE(ZorWinStartThread(params, thread_));
    }
    ~ZorTestThread() { Join(); }
    ZorTestThread(const ZorTestThread&) = delete;
    ZorTestThread& operator=(const ZorTestThread&) = delete;

    // True when the thread has ended within the time-out.
    bool Join(int64_t microseconds = kZorTestGenerousMicroseconds)
    {
        if (!thread_)
            return true;
        CZorPtr<IZorWaitable> waitable;
        thread_->GetWaitable(waitable);
        ZorWaitParams params{microseconds, false};
        const CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(params, waitable.Get());
        if (rc || !params.signalled)
            return false;
        thread_.Reset();
        return true;
    }

private:
    class CBody final : public CZorBaseImpl<CZorObject, IZorProcedure> {
    public:
        // A class of its own, so that its last release does not trace.
        uint64_t GetClassId() override { return 0x7531598c62d46800; }
        explicit CBody(std::function<void()> body) : body_(std::move(body)) {}
        void Run() override { body_(); }
        void Stop() override {}

    private:
        ~CBody() override = default;
        std::function<void()> body_;
    };

    CZorPtr<IZorThread> thread_;
};

inline CZorPtr<IZorBlockReal> ZorTestRealBlock(const std::vector<double>& values)
{
    XZorBlockReal::Builder b;
    XZorBlockReal::New(b, values.size());
    for (uint64_t i = 0; i < values.size(); ++i)
        b->Set(i, values[i]);
    CZorPtr<IZorBlockReal> out;
    XZorBlockReal::Freeze(b, out);
    return out;
}

inline std::vector<double> ZorTestRealValues(IZorBlockReal* block)
{
    std::vector<double> values;
    for (uint64_t i = 0; block && i < block->GetCount(); ++i)
        values.push_back(block->Get(i));
    return values;
}

// f(x) = sum of w_i (x_i - c_i)^2 with constraints given as functions of the
// point, reporting exact derivatives; it records every evaluation.
class CZorTestQuadratic final : public CZorBaseImpl<CZorObject, IZorLabMinNdFunction> {
public:
    // A class of its own, so that its last release does not trace.
    uint64_t GetClassId() override { return 0x2fff07b07215a441; }
    static constexpr uint64_t kFailSite = ZOR_SITE("MinimizationSupport.h:Fail");
    using Constraint = std::function<double(const std::vector<double>&)>;

    struct Evaluation {
        std::vector<double> point;
        uint64_t order;
    };

    CZorTestQuadratic(std::vector<double> weights, std::vector<double> minimum)
        : scale(weights.size(), 1.0), center(weights.size(), 0.0), weights_(std::move(weights)),
          minimum_(std::move(minimum))
    {
    }

    uint64_t GetDimension() override { return weights_.size(); }
    void GetScale(CZorPtr<IZorBlockReal>& c, CZorPtr<IZorBlockReal>& s, double& f0Out, double& fsOut) override
    {
        c = ZorTestRealBlock(center);
        s = ZorTestRealBlock(scale);
        f0Out = f0;
        fsOut = fs;
    }
    uint64_t GetDerivativeOrder() override { return 2; }
    uint64_t ConstraintCount() override { return constraints.size(); }
    double ConstraintValue(uint64_t i, IZorBlockReal* point) override
    {
        return constraints.at(i)(ZorTestRealValues(point));
    }
    CZorPtr<IZorRc> Evaluate(IZorBlockReal* point, uint64_t order, IZorLabMinNdValueCallback* callback) override
    {
        if (blockUntilStopped) {
            started.Set();
            EXPECT_TRUE(stopped.Wait());
        }
        const std::vector<double> x = ZorTestRealValues(point);
        evaluations.push_back({x, order});
        if (evaluations.size() == failAt)
            return ZorRcNew(kFailSite, ZorErrInvalidCall);
        double f = 0.0;
        for (size_t i = 0; i < weights_.size(); ++i)
            f += weights_[i] * (x.at(i) - minimum_[i]) * (x.at(i) - minimum_[i]);
        callback->SetValue(f);
        for (uint64_t i = 0; order >= 1 && i < weights_.size(); ++i)
            callback->SetGradient(2.0 * weights_[i] * (x[i] - minimum_[i]), i);
        for (uint64_t i = 0; order >= 2 && i < weights_.size(); ++i)
            for (uint64_t j = i; j < weights_.size(); ++j)
                callback->SetHessian(i == j ? 2.0 * weights_[i] : 0.0, i, j);
        return nullptr;
    }
    void Stop() override
    {
        ++stops;
        stopped.Set();
    }

    std::vector<Constraint> constraints;
    std::vector<double> scale;
    std::vector<double> center;
    double f0 = 0.0;
    double fs = 1.0;
    std::vector<Evaluation> evaluations;
    // The evaluation, counted from 1, that fails.
    size_t failAt = 0;
    bool blockUntilStopped = false;
    std::atomic<int> stops{0};
    ZorTestEvent started;
    ZorTestEvent stopped;

private:
    ~CZorTestQuadratic() override = default;

    std::vector<double> weights_;
    std::vector<double> minimum_;
};
