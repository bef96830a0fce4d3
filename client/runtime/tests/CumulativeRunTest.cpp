// The cumulative part of whole optimization runs over the real worker
// cluster with the scripted model, the test playing the desktop.
#include "client/runtime/Execution/OptimizationProcedure/OptimizationProcedure.h"

#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/AtomicPointSupport.h"
#include "core/common/Object/Comparable.h"
#include "testing/RcCheck.h"
#include "testing/runtime/OptimizationDriver.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace qmrt_point_test;

constexpr int64_t kRunLimit = 120'000'000;

// What the desktop holds when it posts the first input.
struct Stored {
    CZorPtr<IQmrtAtomicResults> atomic;
    CZorPtr<IQmrtProjectResults> project;
};

// What a desktop sees of one run.
struct Seen {
    std::vector<CZorPtr<IQmrtAtomicResults>> results;
    std::vector<CZorPtr<IQmrtProjectData>> projects;
    std::vector<CZorPtr<IZorRc>> failures;
    bool finished = false;
};

CZorPtr<IZorBlockInteger> Identity(int64_t value)
{
    auto block = CZorBlockInteger::New(2);
    block->Set(0, value);
    block->Set(1, 17);
    return CZorPtr<IZorBlockInteger>(block.Get());
}

CZorPtr<IQmrtCumulativeData> Cycle(IQmrtProjectData* data, uint64_t index)
{
    CZorPtr<IQmrtCumulativeData> cycle;
    data->GetCycle(index, cycle);
    return cycle;
}

class CumulativeRunTest : public QmrtPointTest {
protected:
    CZorPtr<IQmrtProjectInput> Input(const Stored& stored)
    {
        QmrtTestProjectFields fields;
        fields.identity = identity_;
        fields.atomicInputs = models_ ? QmrtTestArray({CZorPtr<IZorBase>(AtomicInput(stored.atomic.Get()))})
                                      : QmrtTestArray({});
        fields.name = XZorString::Of(u"Strategy");
        const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
        fields.config =
            CZorPtr<IQmrtProjectConfig>(ZorNew<CQmrtProjectConfig>(solutions_, params->AsBase(), 7).Get());
        fields.previousResults = stored.project;
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    // The shared desktop driver: the model's results and the project
    // results it holds go into every input it posts.
    Seen Drive(const Stored& stored)
    {
        Seen seen;
        const auto process = Start();
        if (!process)
            return seen;
        QmrtDriveOptions options;
        options.limit = kRunLimit;
        const QmrtDriveLog log = QmrtDriveOptimization(
            *process, Input(stored).Get(),
            [this](IQmrtAtomicResults* results) { return Input(Stored{CZorPtr<IQmrtAtomicResults>(results), nullptr}); },
            options);
        EXPECT_FALSE(log.timedOut) << "the run did not finish";
        EXPECT_EQ(log.changedAfterPosting, 0u) << "posted results were changed";
        seen.results = log.results;
        for (const auto& project : log.projectResults)
            seen.projects.push_back(CZorPtr<IQmrtProjectData>::Query(project));
        seen.failures = log.failures;
        seen.finished = log.finished;
        return seen;
    }

    // A run over the model's results and the stored project results; those
    // the run drops or passes over are traced once, which passedOver declares.
    Seen DriveOverStored(IQmrtAtomicResults* atomic, IQmrtProjectData* project, bool passedOver)
    {
        std::optional<ZorTraceCapture> traces;
        if (passedOver)
            traces.emplace();
        Seen seen = Drive(Stored{CZorPtr<IQmrtAtomicResults>(atomic), CZorPtr<IQmrtProjectResults>::Query(project)});
        if (traces) {
            EXPECT_EQ(traces->Count(), 1u);
        }
        return seen;
    }

    // A full run from nothing stored.
    Seen FullRun()
    {
        Script(ModelScript{});
        return Drive(Stored{});
    }

    CZorPtr<IZorBlockInteger> identity_ = Identity(5);
    uint64_t solutions_ = 3;
    bool models_ = true;
};

// Cycles run from the last solution index down to 0; each posted project data
// is a new object that adds one cycle to what the desktop held, and only
// cycle 0 carries the weights, the correlation and a validity span. With one
// solution the only cycle is 0, and its data is stored all the same.
TEST_F(CumulativeRunTest, CyclesRunFromTheLastSolutionDownToZero)
{
    for (const uint64_t solutions : {3u, 1u}) {
        SCOPED_TRACE(solutions);
        solutions_ = solutions;
        // A single solution per model is traced where the model data is built.
        std::optional<ZorTraceCapture> traces;
        if (solutions == 1)
            traces.emplace();
        const Seen seen = FullRun();
        if (traces) {
            EXPECT_GE(traces->Count(), 1u);
        }
        traces.reset();
        EXPECT_TRUE(seen.finished);
        EXPECT_TRUE(seen.failures.empty());
        EXPECT_EQ(seen.results.size(), solutions);
        ASSERT_EQ(seen.projects.size(), solutions);
        for (uint64_t k = 0; k < solutions; ++k) {
            const uint64_t newest = solutions - 1 - k;
            for (uint64_t c = 0; c < solutions; ++c)
                EXPECT_EQ(static_cast<bool>(Cycle(seen.projects[k].Get(), c)), c >= newest)
                    << "message " << k << ", cycle " << c;
            if (k != 0) {
                EXPECT_FALSE(ZorComparable::IsSame(seen.projects[k].Get(), seen.projects[k - 1].Get()));
            }
        }

        const auto last = CZorPtr<IQmrtProjectResults>::Query(seen.projects.back());
        CZorPtr<IZorRc> error;
        last->GetError(error);
        EXPECT_FALSE(error) << ZorRcTextUtf8(error);
        EXPECT_TRUE(last->IsComplete());
        CZorPtr<IZorBlockInteger> identity;
        last->GetIdentity(identity);
        EXPECT_EQ(ZorComparable::Compare(identity.Get(), identity_.Get()), 0);

        for (uint64_t c = 0; c < solutions; ++c) {
            SCOPED_TRACE(c);
            const auto cycle = Cycle(seen.projects.back().Get(), c);
            ASSERT_TRUE(cycle);
            EXPECT_EQ(cycle->GetCycleIndex(), c);
            EXPECT_EQ(cycle->IsDetailed(), c == 0);
            EXPECT_GT(cycle->GetYears(), 0.0);
            CZorPtr<IZorArray> symbols;
            cycle->GetSymbols(symbols);
            ASSERT_TRUE(symbols);
            EXPECT_EQ(symbols->GetCount(), 2u);
            CZorPtr<IZorBlockReal> weights;
            cycle->GetBlock(weights);
            CZorPtr<IZorLabMatrix> correlation;
            cycle->GetMatrix(correlation);
            int64_t span = -1;
            cycle->GetValiditySpan(span);
            if (c == 0) {
                ASSERT_TRUE(weights);
                EXPECT_EQ(weights->GetCount(), 1u);
                EXPECT_TRUE(correlation);
                // The scripted forecast is the same every day: its period is
                // the span of the evaluated days.
                EXPECT_GT(span, 50 * kDayMicroseconds);
            } else {
                EXPECT_FALSE(weights);
                EXPECT_FALSE(correlation);
                EXPECT_EQ(span, 0);
            }
        }
    }
}

// With cycles 2 and 1 stored for the same input identity only cycle 0 is
// computed, on a copy: the desktop's project data keeps what it had. Stored
// for another identity, every cycle is computed again.
TEST_F(CumulativeRunTest, StoredCyclesOfTheSameIdentityAreNotComputedAgain)
{
    const Seen first = FullRun();
    ASSERT_EQ(first.projects.size(), 3u);
    ASSERT_FALSE(first.results.empty());
    const CZorPtr<IQmrtProjectData> full = first.projects.back();

    struct Case {
        int64_t inputIdentity;
        size_t messages;
    };
    for (const Case c : {Case{5, 1}, Case{6, 3}}) {
        SCOPED_TRACE(c.inputIdentity);
        const auto partial = ZorNew<CQmrtProjectData>(3, false, Identity(5).Get(), XZorString::Of(u"Strategy").Get());
        ASSERT_FALSE(partial->SetCycle(nullptr, Cycle(full.Get(), 2).Get()));
        ASSERT_FALSE(partial->SetCycle(nullptr, Cycle(full.Get(), 1).Get()));
        identity_ = Identity(c.inputIdentity);
        Script(ModelScript{});
        // Stored cycles of another identity are traced as they are dropped.
        const Seen seen = DriveOverStored(first.results.back().Get(), partial.Get(), c.inputIdentity != 5);

        EXPECT_TRUE(seen.finished);
        EXPECT_TRUE(seen.results.empty()) << "every solution was optimized already";
        ASSERT_EQ(seen.projects.size(), c.messages);
        const auto last = seen.projects.back();
        const bool kept = c.inputIdentity == 5;
        for (const uint64_t k : {2u, 1u})
            EXPECT_EQ(ZorComparable::IsSame(Cycle(last.Get(), k).Get(), Cycle(full.Get(), k).Get()), kept) << k;
        ASSERT_TRUE(Cycle(last.Get(), 0));
        EXPECT_TRUE(Cycle(last.Get(), 0)->IsDetailed());
        EXPECT_TRUE(CZorPtr<IQmrtProjectResults>::Query(last)->IsComplete());
        CZorPtr<IZorBlockInteger> identity;
        CZorPtr<IQmrtProjectResults>::Query(last)->GetIdentity(identity);
        EXPECT_EQ(ZorComparable::Compare(identity.Get(), identity_.Get()), 0);

        EXPECT_FALSE(Cycle(partial.Get(), 0)) << "the desktop's project data is not changed";
        EXPECT_TRUE(ZorComparable::IsSame(Cycle(partial.Get(), 2).Get(), Cycle(full.Get(), 2).Get()));
    }
}

// Stored results of the same identity count only when they were made for as
// many cycles as the run has solutions; others are computed afresh, as for
// another identity, and never copied at their own count (a damaged project
// file may store any count, with no cycles at all).
TEST_F(CumulativeRunTest, StoredResultsOfAnotherCycleCountAreNotBuiltOn)
{
    const Seen first = FullRun();
    ASSERT_EQ(first.projects.size(), 3u);
    const CZorPtr<IQmrtProjectData> full = first.projects.back();

    struct Case {
        const char* what;
        uint64_t count;
        std::vector<uint64_t> stored;
        size_t messages;
    };
    const Case cases[] = {
        {"as many cycles, two stored", 3, {2, 1}, 1},
        {"one cycle more, all three stored", 4, {2, 1, 0}, 3},
        {"one cycle fewer, both stored", 2, {1, 0}, 3},
        {"2^40 cycles, none stored", uint64_t{1} << 40, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto partial =
            ZorNew<CQmrtProjectData>(c.count, false, Identity(5).Get(), XZorString::Of(u"Strategy").Get());
        for (const uint64_t k : c.stored)
            ASSERT_FALSE(partial->SetCycle(nullptr, Cycle(full.Get(), k).Get()));
        Script(ModelScript{});
        const bool builtOn = c.count == solutions_;
        // Results not built on are traced as they are passed over.
        const Seen seen = DriveOverStored(first.results.back().Get(), partial.Get(), !builtOn);

        EXPECT_TRUE(seen.finished);
        ASSERT_EQ(seen.projects.size(), c.messages);
        const auto last = seen.projects.back();
        EXPECT_TRUE(CZorPtr<IQmrtProjectResults>::Query(last)->IsComplete());
        for (uint64_t k = 0; k < solutions_; ++k)
            ASSERT_TRUE(Cycle(last.Get(), k)) << k;
        EXPECT_FALSE(Cycle(last.Get(), solutions_)) << "the results hold as many cycles as the run's solutions";
        for (const uint64_t k : c.stored) {
            if (k < solutions_) {
                EXPECT_EQ(ZorComparable::IsSame(Cycle(last.Get(), k).Get(), Cycle(full.Get(), k).Get()), builtOn)
                    << k;
            }
        }
    }
}

TEST_F(CumulativeRunTest, AStrategyWithoutModelsFinishesWithNoModelsFound)
{
    models_ = false;
    const Seen seen = Drive(Stored{});
    EXPECT_TRUE(seen.finished);
    ASSERT_EQ(seen.projects.size(), 1u);
    CZorPtr<IZorRc> error;
    CZorPtr<IQmrtProjectResults>::Query(seen.projects.back())->GetError(error);
    EXPECT_TRUE(FailedWith(error, 0xe23ffe7816032ce, 0x1cb16bc467d7f456, kQmrtErrNoModels));
    EXPECT_FALSE(Cycle(seen.projects.back().Get(), 2));
}

// The solution was optimized over 100 days; the cumulative evaluation sees
// a single day: too short to replay, so the five figures stay 0, and the
// cycle still succeeds.
TEST_F(CumulativeRunTest, AHistoryTooShortToReplayLeavesTheFiguresZero)
{
    solutions_ = 1;
    // The single solution, the history too short to replay and the one day
    // that fills fewer sections than there are workers are traced.
    const ZorTraceCapture traces;
    const Seen first = FullRun();
    ASSERT_EQ(first.results.size(), 1u);
    entry_.HandOutNew([](IZorAcSourceFactory*, CQmrtFakeModel& model) -> CZorPtr<IZorRc> {
        ApplyScript(model, ModelScript{});
        model.SetHistoricalPeriod(0, kDayMicroseconds);
        return nullptr;
    });
    const Seen seen = Drive(Stored{first.results.back(), nullptr});
    EXPECT_TRUE(seen.finished);
    ASSERT_EQ(seen.projects.size(), 1u);
    const auto results = CZorPtr<IQmrtProjectResults>::Query(seen.projects.back());
    CZorPtr<IZorRc> error;
    results->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(results->IsComplete());
    const auto cycle = Cycle(seen.projects.back().Get(), 0);
    ASSERT_TRUE(cycle);
    EXPECT_TRUE(cycle->IsDetailed());
    for (const double figure : {cycle->GetGrowth(), cycle->GetRateDeviation(), cycle->GetIndexGrowth(),
                                cycle->GetIndexDeviation(), cycle->GetYears()})
        EXPECT_EQ(figure, 0.0);
    EXPECT_GE(traces.Count(), 3u);
}

} // namespace
