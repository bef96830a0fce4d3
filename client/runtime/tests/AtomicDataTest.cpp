/*
 * Tests CQmrtAtomicData, the per-model results that a project input and a model index build. They
 * cover construction and its fallbacks, and the statistics that compare solution 0's best point
 * with the other solutions'. They also cover the round-robin completion cursor, error handling,
 * due times, streaming and copies, and merging with a refusal. The fixture registers the runtime
 * classes so that written objects can be read back by class id. Its helpers build model and
 * project inputs, points whose statistics are fixed apart from mean, growth and years, and data
 * holding one best point per chosen solution.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeClasses.h"
#include "client/runtime/tests/FrozenValues.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/InputRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using namespace qmrt_record_test;
using namespace qmrt_values_test;

// Default due time of every point; the due-time test sets a scoped clock to one tick before it and
// then to it exactly.
constexpr int64_t kDue = 800'000'000'000'000;

// Entry 0 holds the value and entry 1 its negation, so a key of 7 reads back 7 at index 0 and an
// identity of 9 reads back -9 at index 1.
CZorPtr<IZorBlockInteger> Block(int64_t value)
{
    return IntegerBlockOf({value, -value});
}

// What a solution's best point carries into the statistics.
struct PointFigures {
    // Defaults fill in whatever a case leaves out, so PointFigures{0.30} has growth 1.5 over 4
    // years.
    double mean = 0.5;
    double growth = 1.5;
    double years = 4;
};

class AtomicDataTest : public ZorLeakCheckTest {
protected:
    // Filled with the runtime classes by the constructor; the read-back helpers pass it in to
    // rebuild objects from their class ids.
    CZorPtr<IZorIntegerMap> registry_;

    AtomicDataTest() { QmrtRegisterClasses(registry_); }

    // Every model gets key block 7 and identity block 9; with withSources false the sources field
    // stays empty, which the data traces but still takes the key from.
    static CZorPtr<IQmrtAtomicInput> ModelInput(const char16_t* name, uint8_t runFlag, bool withSources = true)
    {
        QmrtTestAtomicFields fields;
        fields.modelKey = Block(7);
        fields.sourceIdentity = Block(9);
        if (withSources)
            fields.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(name)->AsBase());
        fields.runFlag = runFlag;
        return CZorPtr<IQmrtAtomicInput>(ZorNew<CQmrtTestAtomicInput>(std::move(fields)).Get());
    }

    // Without a solution count no configuration is set, and the data then has zero solutions.
    static CZorPtr<IQmrtProjectInput> ProjectInput(std::optional<uint64_t> solutions,
                                                   const std::vector<IZorBase*>& models)
    {
        QmrtTestProjectFields fields;
        fields.atomicInputs = ObjectArrayOf(models);
        if (solutions)
            fields.config.QueryFrom(ZorNew<CQmrtProjectConfig>(*solutions, nullptr, 1)->AsBase());
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    // Model "M" with `solutions` empty solutions.
    static CZorPtr<CQmrtAtomicData> Data(uint64_t solutions)
    {
        const auto model = ModelInput(u"M", 1);
        // Model index 0 selects the single model passed in.
        return ZorNew<CQmrtAtomicData>(ProjectInput(solutions, {model.Get()}).Get(), 0);
    }

    static CZorPtr<IZorObjectMap> Assignment(int64_t index)
    {
        return ObjectMapOf({{u"g", CZorPtr<IZorBase>(ZorNew<CZorInteger>(index)->AsBase())}});
    }

    static CZorPtr<CQmrtAtomicPoint> Point(uint64_t solution, int64_t index, const PointFigures& f,
                                           int64_t due = kDue)
    {
        // Only mean, growth and years vary. The 0.25 becomes the model row's deviation, and 1.08
        // and 0.12 become the index row's growth and deviation.
        const QmrtPointStatistics statistics{f.mean, 0.3, f.growth, 0.25, 1.08, 0.12, f.years};
        const auto reals = ObjectMapOf({{u"r", CZorPtr<IZorBase>(ZorNew<CZorReal>(f.mean)->AsBase())}});
        return ZorNew<CQmrtAtomicPoint>(Block(7).Get(), solution, Assignment(index).Get(), reals.Get(), 1, due,
                                        statistics);
    }

    static CZorPtr<IQmrtAtomicSolution> Solution(IQmrtAtomicData* data, uint64_t index)
    {
        CZorPtr<IQmrtAtomicSolution> solution;
        // The result is left empty if GetSolution gives nothing back.
        data->GetSolution(index, solution);
        return solution;
    }

    // One point per solution that has figures; the others stay empty.
    static CZorPtr<CQmrtAtomicData> WithBestPoints(const std::vector<std::optional<PointFigures>>& best)
    {
        // The solution count equals the vector's size; every added point uses assignment index 1.
        auto data = Data(best.size());
        for (uint64_t i = 0; i < best.size(); ++i)
            if (best[i])
                Solution(data.Get(), i)->AddPoint(Point(i, 1, *best[i]).Get(), nullptr);
        return data;
    }
};

TEST_F(AtomicDataTest, ConstructorTakesTheModelInput)
{
    const auto first = ModelInput(u"First", 0);
    const auto second = ModelInput(u"Second", 1);
    // Model index 1 selects "Second", so its run flag 1 and its name are the ones expected below.
    const auto data = ZorNew<CQmrtAtomicData>(ProjectInput(3, {first.Get(), second.Get()}).Get(), 1);
    EXPECT_EQ(data->GetSolutionCount(), 3u);
    EXPECT_EQ(data->GetCurrentSolutionIndex(), 0u);
    EXPECT_TRUE(data->GetRunFlag());
    CZorPtr<IZorBlockInteger> block;
    data->GetModelKey(block);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Get(0), 7);
    data->GetSourceIdentity(block);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Get(1), -9);
    CZorPtr<IZorRc> error;
    data->GetError(error);
    EXPECT_FALSE(error);
    for (uint64_t i = 0; i < 3; ++i) {
        const auto solution = Solution(data.Get(), i);
        ASSERT_TRUE(solution);
        EXPECT_EQ(solution->CountLivePoints(), 0u);
    }
    // Each solution is an object of its own.
    EXPECT_NE(Solution(data.Get(), 0).Get(), Solution(data.Get(), 1).Get());

    // The name reaches the performance rows.
    Solution(data.Get(), 0)->AddPoint(Point(0, 1, {}).Get(), nullptr);
    CZorPtr<IQmrtPerformanceInfo> model;
    CZorPtr<IQmrtPerformanceInfo> index;
    {
        const ZorTraceCapture traces;  // no other solution has a point to compare with
        data->GetPerformance(model, index);
        EXPECT_EQ(traces.Count(), 1u);
    }
    ASSERT_TRUE(model);
    CZorPtr<IZorString> name;
    model->GetName(name);
    // "Second" rather than "First" confirms that the name comes from the model at the given index.
    EXPECT_EQ(Text(name), u"Second");
    EXPECT_TRUE(model->GetRunFlag());
    EXPECT_FALSE(model->IsDimmed());
}

TEST_F(AtomicDataTest, MissingInputsLeaveFieldsEmptyAndStatisticsAnswerNoBestPoint)
{
    const auto model = ModelInput(u"M", 0);
    const auto bare = ModelInput(u"M", 0, false);
    struct Case {
        const char* name;
        CZorPtr<IQmrtProjectInput> input;
        uint64_t index;
        uint64_t solutions;
        bool hasKey;
    };
    // A model index past the models still yields the configured three solutions but no key; with
    // no project input at all there are neither.
    const std::vector<Case> cases = {
        {"index beyond the models", ProjectInput(3, {model.Get()}), 1, 3, false},
        {"model without sources", ProjectInput(3, {bare.Get()}), 0, 3, true},
        {"no configuration", ProjectInput(std::nullopt, {model.Get()}), 0, 0, true},
        {"no project input", nullptr, 0, 0, false},
    };
    for (const auto& c : cases) {
        ZorTraceCapture traces;
        const auto data = ZorNew<CQmrtAtomicData>(c.input.Get(), c.index);
        EXPECT_GT(traces.Count(), 0u) << c.name;
        EXPECT_EQ(data->GetSolutionCount(), c.solutions) << c.name;
        CZorPtr<IZorBlockInteger> key;
        data->GetModelKey(key);
        EXPECT_EQ(static_cast<bool>(key), c.hasKey) << c.name;

        // With no best point, every statistic falls back to a fixed neutral value: no excess,
        // growth 1, and a rate deviation of 0.001.
        EXPECT_EQ(data->GetExcessMean(), 0) << c.name;
        EXPECT_EQ(data->GetOthersMean(), 0) << c.name;
        EXPECT_EQ(data->GetDeviation(), 0) << c.name;
        EXPECT_EQ(data->GetYearlyGrowth(), 1) << c.name;
        EXPECT_EQ(data->GetRateDeviation(), 0.001) << c.name;
        EXPECT_EQ(data->GetIndexGrowth(), 1.0) << c.name;
        EXPECT_EQ(data->GetIndexDeviation(), 0) << c.name;
        CZorPtr<IQmrtPerformanceInfo> modelRow;
        CZorPtr<IQmrtPerformanceInfo> indexRow;
        data->GetPerformance(modelRow, indexRow);
        EXPECT_FALSE(modelRow) << c.name;
        EXPECT_FALSE(indexRow) << c.name;
        CZorPtr<IZorObjectMap> generic;
        EXPECT_FALSE(data->GetBestVariables(&generic, nullptr)) << c.name;
        // In all these cases CheckDue returns the solution count.
        EXPECT_EQ(data->CheckDue(), c.solutions) << c.name;
        // Even without name or solutions the object can be stored.
        EXPECT_FALSE(Written(data->AsBase()).empty()) << c.name;
    }
}

TEST_F(AtomicDataTest, MeansCompareSolutionZeroWithTheOthers)
{
    struct Case {
        std::vector<std::optional<PointFigures>> best;
        double others;
        double excess;
        // A single solution, and solution 0 without a best point, are traced.
        bool traced;
    };
    // Example from the first case: others (0.10 + 0.20) / 2 = 0.15, so the excess is 0.30 - 0.15 =
    // 0.15. In the second case 0.10 - 0.15 is negative and the excess is floored at 0.
    const std::vector<Case> cases = {
        {{PointFigures{0.30}, PointFigures{0.10}, PointFigures{0.20}}, 0.15, 0.15, false},
        {{PointFigures{0.10}, PointFigures{0.10}, PointFigures{0.20}}, 0.15, 0.0, false},
        // A solution without points takes no part in the average.
        {{PointFigures{0.30}, std::nullopt, PointFigures{0.20}}, 0.20, 0.10, false},
        {{PointFigures{0.30}, std::nullopt, std::nullopt}, 0.0, 0.30, false},
        {{PointFigures{0.30}}, 0.0, 0.30, true},
        {{std::nullopt, PointFigures{0.10}, PointFigures{0.20}}, 0.15, 0.0, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const ZorTraceCapture traces;
        const auto data = WithBestPoints(cases[i].best);
        EXPECT_DOUBLE_EQ(data->GetOthersMean(), cases[i].others) << i;
        EXPECT_DOUBLE_EQ(data->GetExcessMean(), cases[i].excess) << i;
        EXPECT_EQ(traces.Count() != 0, cases[i].traced) << i;
    }
}

TEST_F(AtomicDataTest, YearlyGrowthAndPerformanceRows)
{
    const auto none = std::nullopt;
    using Rate = QmrtYearlyRate;
    struct Case {
        const char* name;
        std::vector<std::optional<PointFigures>> best;
        double growth;
        // Rows exactly when the rate is given.
        Rate rate;
        // Solution 0 without a point, no other solution with one, and a
        // growth that cannot be computed are traced.
        bool traced;
    };
    // In the first case solution 0's growth of 2.25 is divided by the geometric mean of the
    // others, sqrt(1.0 × 0.4). The result is then raised to 1 / years: (2.25 / 0.632)^0.5 ≈ 1.89.
    // With no other points, 2.25^0.5 = 1.5.
    const std::vector<Case> cases = {
        // Other growths 1.0 and 0.2; the latter counts as 0.4.
        {"relative to the others", {PointFigures{0.5, 2.25, 2}, PointFigures{0.1, 1.0}, PointFigures{0.1, 0.2}},
         std::pow(2.25 / std::sqrt(0.4), 0.5), Rate::Given, false},
        {"nothing lost", {PointFigures{0.5, 0.0, 2}, PointFigures{0.1, 1.0}, PointFigures{0.1, 2.0}}, 0.0, Rate::Given,
         false},
        {"lost more than all", {PointFigures{0.5, -0.5, 2}, PointFigures{0.1, 1.0}}, 0.0, Rate::Given, false},
        {"no other points", {PointFigures{0.5, 2.25, 2}, none, none}, 1.5, Rate::Given, true},
        // As written the formula gives 0.5^inf, a rate of -100 %.
        {"no point in solution 0", {none, PointFigures{0.1, 2.0}, PointFigures{0.1, 2.0}}, 1.0, Rate::NoBestPoint,
         true},
        {"no years", {PointFigures{0.5, 1.5, 0}, PointFigures{0.1, 1.0}}, 1.0, Rate::NoYears, true},
        // Even a growth of 0 or less has no rate without years.
        {"nothing left over no years", {PointFigures{0.5, 0.0, 0}, PointFigures{0.1, 1.0}}, 1.0, Rate::NoYears, true},
        {"years not a number", {PointFigures{0.5, 1.5, std::nan("")}, PointFigures{0.1, 1.0}}, 1.0, Rate::NoYears,
         true},
        {"overflowing", {PointFigures{0.5, 2.0, 1e-300}, PointFigures{0.1, 1.0}}, 1.0, Rate::NotFinite, true},
        {"growth not a number", {PointFigures{0.5, std::nan(""), 2}, PointFigures{0.1, 1.0}}, 1.0, Rate::NotFinite,
         true},
    };
    for (const auto& c : cases) {
        const ZorTraceCapture traces;
        const auto data = WithBestPoints(c.best);
        EXPECT_DOUBLE_EQ(data->GetYearlyGrowth(), c.growth) << c.name;
        EXPECT_EQ(data->GetYearlyRate(), c.rate) << c.name;
        CZorPtr<IQmrtPerformanceInfo> model;
        CZorPtr<IQmrtPerformanceInfo> index;
        data->GetPerformance(model, index);
        // The rows exist exactly when the rate is Given; every other outcome leaves both empty.
        const bool rows = c.rate == Rate::Given;
        ASSERT_EQ(static_cast<bool>(model), rows) << c.name;
        ASSERT_EQ(static_cast<bool>(index), rows) << c.name;
        if (!rows)
            continue;
        // The model's rate is growth minus one; for example, the no-other-points case gives 1.5 -
        // 1 = 0.5.
        EXPECT_DOUBLE_EQ(model->GetRate(), c.growth - 1) << c.name;
        EXPECT_EQ(model->GetDeviation(), 0.25) << c.name;
        CZorPtr<IZorString> name;
        index->GetName(name);
        EXPECT_EQ(Text(name), u"Index") << c.name;
        EXPECT_EQ(index->GetRate(), 1.08 - 1) << c.name;
        EXPECT_EQ(index->GetDeviation(), 0.12) << c.name;
        EXPECT_TRUE(index->GetRunFlag()) << c.name;
        // Only the cases with rows reach this check; among them, just "no other points" traces.
        EXPECT_EQ(traces.Count() != 0, c.traced) << c.name;
    }
}

TEST_F(AtomicDataTest, CompletingSolutionsWalksTheCursorRoundRobin)
{
    const auto data = Data(3);
    {
        ZorTraceCapture traces;
        // An index past the count is traced; the cursor and the solutions' validity stay as they
        // were.
        data->CompleteSolution(3);
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_EQ(data->GetCurrentSolutionIndex(), 0u);
    EXPECT_FALSE(Solution(data.Get(), 0)->IsValid(nullptr));

    data->CompleteSolution(0);
    data->CompleteSolution(1);
    // Completing a solution marks it valid and moves the cursor to the next index. After 2 it
    // wraps back to 0, and with every solution valid the data is complete.
    EXPECT_EQ(data->GetCurrentSolutionIndex(), 2u);
    EXPECT_TRUE(Solution(data.Get(), 1)->IsValid(nullptr));
    EXPECT_FALSE(Solution(data.Get(), 2)->IsValid(nullptr));
    data->CompleteSolution(2);
    EXPECT_EQ(data->GetCurrentSolutionIndex(), 0u);
    EXPECT_TRUE(data->IsComplete(nullptr));
}

TEST_F(AtomicDataTest, AnErrorIsReplacedButNeverCleared)
{
    const auto data = Data(2);
    const auto first = ZorRcNew(0x1111, ZorErrBadData);
    const auto second = ZorRcNew(0x2222, ZorErrInvalidCall);
    CZorPtr<IZorRc> held;
    // Setting null while no error is held stores nothing.
    data->SetError(nullptr);
    data->GetError(held);
    EXPECT_FALSE(held);
    data->SetError(first.Get());
    {
        const ZorTraceCapture traces;  // clearing a stored error is traced and ignored
        data->SetError(nullptr);
        EXPECT_EQ(traces.Count(), 1u);
    }
    data->GetError(held);
    EXPECT_EQ(held.Get(), first.Get());
    // A non-null error always replaces the held one.
    data->SetError(second.Get());
    data->GetError(held);
    EXPECT_EQ(held.Get(), second.Get());
}

TEST_F(AtomicDataTest, CompletenessDueTimesAndBestVariables)
{
    const auto data = Data(2);
    // Solution 0 gets two points; the one with mean 0.9 falls due exactly at kDue, and every other
    // point falls due 1000 later.
    const auto early = Point(0, 1, {0.9}, kDue);
    Solution(data.Get(), 0)->AddPoint(early.Get(), nullptr);
    Solution(data.Get(), 0)->AddPoint(Point(0, 2, {0.4}, kDue + 1000).Get(), nullptr);
    Solution(data.Get(), 1)->AddPoint(Point(1, 1, {0.2}, kDue + 1000).Get(), nullptr);
    CZorPtr<IZorObjectMap> generic;
    CZorPtr<IZorObjectMap> reals;
    // Just before kDue no point is due yet, so the answers below depend only on completion.
    ZorScopedClock clock(kDue - 1);

    // Not completed yet: every answer says work is left.
    bool needsWork = false;
    EXPECT_FALSE(data->IsComplete(&needsWork));
    EXPECT_TRUE(needsWork);
    EXPECT_FALSE(data->GetBestVariables(&generic, &reals));
    EXPECT_FALSE(generic);

    data->CompleteSolution(0);
    EXPECT_FALSE(data->IsComplete(&needsWork));
    // Once solution 0 is complete, its best variables come from the mean-0.9 point with assignment
    // 1, not from the 0.4 one.
    EXPECT_TRUE(data->GetBestVariables(&generic, &reals));
    EXPECT_EQ(ZorComparable::Compare(generic.Get(), Assignment(1).Get()), 0);
    CZorPtr<IZorBase> real;
    reals->Get(real, XZorString::Of(u"r").Get(), nullptr);
    ASSERT_TRUE(CZorPtr<IZorReal>::Query(real));
    EXPECT_EQ(CZorPtr<IZorReal>::Query(real)->GetValue(), 0.9);
    // With both outputs null the call still answers whether best variables exist.
    EXPECT_TRUE(data->GetBestVariables(nullptr, nullptr));

    data->CompleteSolution(1);
    EXPECT_TRUE(data->IsComplete(&needsWork));
    EXPECT_FALSE(needsWork);

    // Due but not yet latched: complete, with work to do.
    clock.Set(kDue);
    // The early point is now due, and until CheckDue latches it the data reads as complete yet in
    // need of work.
    EXPECT_TRUE(data->IsComplete(&needsWork));
    EXPECT_TRUE(needsWork);
    // CheckDue returns 2 here, and only the early point expires; solution 1's later point stays
    // live.
    EXPECT_EQ(data->CheckDue(), 2u);
    EXPECT_TRUE(early->IsExpired());
    EXPECT_EQ(Solution(data.Get(), 1)->CountLivePoints(), 1u);
    // Losing its best point leaves solution 0 incomplete, and GetBestVariables clears both
    // outputs.
    EXPECT_FALSE(data->IsComplete(&needsWork));
    EXPECT_TRUE(needsWork);
    EXPECT_FALSE(data->GetBestVariables(&generic, &reals));
    EXPECT_FALSE(generic);
    EXPECT_FALSE(reals);
}

TEST_F(AtomicDataTest, RoundTripsBitForBitWithoutACancellation)
{
    const auto data = WithBestPoints({PointFigures{0.3}, PointFigures{0.2}, std::nullopt});
    // A second point for solution 1 with mean 0.1, stored with a search state so the state is
    // streamed too.
    Solution(data.Get(), 1)->AddPoint(Point(1, 4, {0.1}).Get(),
                                      ZorNew<CZorLabMinDiscreteRestartPoint>(nullptr, nullptr, nullptr)->AsBase());
    data->CompleteSolution(0);
    data->SetError(ZorRcNew(0x3333, ZorErrBadData).Get());
    CZorPtr<IZorBase> read;
    ASSERT_TRUE(RoundTrips(data->AsBase(), registry_.Get(), read));
    const auto back = CZorPtr<IQmrtAtomicData>::Query(read);
    ASSERT_TRUE(back);
    // Completing solution 0 moved the cursor to 1. The excess is 0.3 - 0.2 = 0.1, since solution
    // 1's best is its 0.2 point and solution 2 has none.
    EXPECT_EQ(back->GetCurrentSolutionIndex(), 1u);
    EXPECT_DOUBLE_EQ(back->GetExcessMean(), 0.1);
    CZorPtr<IZorRc> error;
    CZorPtr<IQmrtAtomicResults>::Query(read)->GetError(error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetErrorId(), ZorErrBadData);

    // A cancellation is stored as no error, and so is read as none.
    const auto stopped = Data(2);
    stopped->SetError(ZorRcNew(0x4444, ZorErrCancelled).Get());
    const auto clean = Data(2);
    // Equal bytes show the cancellation left no trace in the stream.
    EXPECT_EQ(Written(stopped->AsBase()), Written(clean->AsBase()));
}

// A failed write or read names the field it stopped at, in the stored order;
// a failed read of the run flag is passed on as the stream gave it.
TEST_F(AtomicDataTest, FailuresNameTheFieldsSites)
{
    const auto data = WithBestPoints({PointFigures{0.3}, std::nullopt});
    data->SetError(ZorRcNew(0x3333, ZorErrBadData).Get());
    // The writes go in stored order: key, identity, name, solutions, stored solutions, cursor, run
    // flag, error and the end mark.
    const std::vector<uint64_t> writes = {
        0x5d823d232871c1ca, 0x24b89fcf88faa7c5, 0xf07a48437ec37f03, // key, source identity, name
        0xc1fbd5342e822747, 0x8ab139ed7b415393, 0x4a8fab729720ce00, // solutions, stored ones, cursor
        0x773458417d076a83, 0x779f2fb37c3201e0, 0x6c1af18fae9ba69c, // run flag, error, end
    };
    // The reads use the same order; the seventh entry, 0, belongs to the run flag, whose failure
    // carries the stream's own code.
    const std::vector<uint64_t> reads = {
        0x7c8bdc00e3c61183, 0xe43d6308218687fb, 0x3a887e17374b8971, 0x7e5d6c2812d544f7, 0x570849ad7aa09204,
        0x686ed74e764a48da, 0,                  0xdeccc90f5b1fffc9, 0x37fe07e6a2ffb3f5,
    };
    EXPECT_EQ(WriteFailureSites(data.Get()), writes);
    EXPECT_EQ(ReadFailureSites(data.Get(), &CQmrtAtomicData::Load, registry_.Get()), reads);
}

TEST_F(AtomicDataTest, ReaderChecksItsFields)
{
    const auto key = Block(1);
    const auto name = XZorString::Of(u"M");
    const auto solutions = ObjectArrayOf({});
    // A one-element array frozen from a mutable builder, giving solutions that pass the reader's
    // check.
    XZorArray::Builder sb;
    XZorArrayM::NewSized(sb, 1);
    CZorPtr<IZorArrayM> settable;
    XZorArray::FreezeM(sb, settable);
    struct Fields {
        IZorBase* key;
        IZorBase* identity;
        IZorBase* name;
        IZorBase* solutions;
        IZorBase* stored;
        IZorBase* error;
    };
    // Writes a record by hand in the stored order. The class id comes first, then the five given
    // fields and a cursor of 5. A true run flag, the given error and a null end object follow.
    const auto stored = [&](const Fields& f) {
        Writer w;
        EXPECT_FALSE(w.Out().WriteUInteger(CQmrtAtomicData::kClassId));
        EXPECT_FALSE(w.Out().WriteObject(f.key));
        EXPECT_FALSE(w.Out().WriteObject(f.identity));
        EXPECT_FALSE(w.Out().WriteObject(f.name));
        EXPECT_FALSE(w.Out().WriteObject(f.solutions));
        EXPECT_FALSE(w.Out().WriteObject(f.stored));
        EXPECT_FALSE(w.Out().WriteUInteger(5));
        EXPECT_FALSE(w.Out().WriteBool(true));
        EXPECT_FALSE(w.Out().WriteObject(f.error));
        EXPECT_FALSE(w.Out().WriteObject(nullptr));
        return w.Bytes();
    };
    IZorBase* const k = key.Get();
    IZorBase* const n = name.Get();
    IZorBase* const s = settable.Get();
    struct Case {
        const char* name;
        Fields fields;
        uint64_t site;
    };
    // Each case spoils one field and must be refused at that field's site; a read-only solutions
    // array is refused at the same site as a null one.
    const std::vector<Case> refused = {
        {"null model key", {nullptr, k, n, s, nullptr, nullptr}, 0xa0bb9ab7e232da3d},
        {"string model key", {n, k, n, s, nullptr, nullptr}, 0x131232f279409740},
        {"null identity", {k, nullptr, n, s, nullptr, nullptr}, 0xd71ed430838e1251},
        {"null name", {k, k, nullptr, s, nullptr, nullptr}, 0x5bb51c5275eaf135},
        {"block name", {k, k, k, s, nullptr, nullptr}, 0xd1aa231485fdb2aa},
        {"null solutions", {k, k, n, nullptr, nullptr, nullptr}, 0xcfb4d29c3382938c},
        {"read-only solutions", {k, k, n, solutions.Get(), nullptr, nullptr}, 0xcfb4d29c3382938c},
        {"string stored solutions", {k, k, n, s, n, nullptr}, 0x5922685c53fb4e39},
        {"string error", {k, k, n, s, nullptr, n}, 0x479307f8be08df64},
    };
    for (const auto& c : refused)
        EXPECT_TRUE(RefusedAt(stored(c.fields), registry_.Get(), c.site)) << c.name;

    // Null stored solutions are the usual case; a stored cancellation is dropped.
    const auto cancelled = ZorRcNew(0x5555, ZorErrCancelled);
    CZorPtr<IZorBase> read;
    // A cancellation stored as the error is read back as no error, while the run flag written as
    // true survives.
    ASSERT_FALSE(ReadBack(stored({k, k, n, s, nullptr, cancelled.Get()}), registry_.Get(), read));
    const auto results = CZorPtr<IQmrtAtomicResults>::Query(read);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->GetRunFlag());
    CZorPtr<IZorRc> error;
    results->GetError(error);
    EXPECT_FALSE(error);
    ZorTraceCapture traces;
    // The cursor is not checked against the count when read.
    EXPECT_EQ(CZorPtr<IQmrtAtomicData>::Query(read)->GetCurrentSolutionIndex(), 5u);
    CZorPtr<IQmrtAtomicSolution> storedSolution;
    // The stored solutions were null, so asking for stored solution 0 gives nothing.
    CZorPtr<IQmrtAtomicData>::Query(read)->GetStoredSolution(0, storedSolution);
    EXPECT_FALSE(storedSolution);
}

TEST_F(AtomicDataTest, ChangingACopyLeavesTheOriginalAsItWas)
{
    const auto original = WithBestPoints({PointFigures{0.3}, PointFigures{0.2}, PointFigures{0.1}});
    const auto state = ZorNew<CZorLabMinDiscreteRestartPoint>(nullptr, nullptr, nullptr);
    const auto kept = Point(1, 2, {0.25});
    Solution(original.Get(), 1)->AddPoint(kept.Get(), state->AsBase());
    const auto before = Written(original->AsBase());

    CZorPtr<IQmrtAtomicData> copy;
    // The copy writes the same bytes, yet until CopySolution it holds the very same solution
    // objects.
    original->Copy(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Written(copy.Get()), before);
    CZorPtr<IQmrtAtomicSolution> own;
    // CopySolution gives the copy its own solution 1 and puts it in place, only in the copy.
    copy->CopySolution(1, own);
    ASSERT_TRUE(own);
    EXPECT_EQ(Solution(copy.Get(), 1).Get(), own.Get());
    EXPECT_NE(Solution(original.Get(), 1).Get(), own.Get());
    EXPECT_EQ(Written(own.Get()), Written(Solution(original.Get(), 1).Get()));
    // What was not copied is shared: the other solutions, the points, the state.
    for (const uint64_t i : {0u, 2u})
        EXPECT_EQ(Solution(copy.Get(), i).Get(), Solution(original.Get(), i).Get()) << i;
    CZorPtr<IQmrtAtomicPoint> point;
    own->GetPoint(Assignment(2).Get(), point);
    EXPECT_EQ(point.Get(), static_cast<IQmrtAtomicPoint*>(kept.Get()));
    CZorPtr<IZorDataStreamable> copiedState;
    own->GetSearchState(copiedState);
    EXPECT_EQ(copiedState.Get(), static_cast<IZorDataStreamable*>(state.Get()));

    own->AddPoint(Point(1, 3, {0.6}).Get(), nullptr);
    copy->CompleteSolution(1);
    copy->SetError(ZorRcNew(0x6666, ZorErrBadData).Get());
    EXPECT_EQ(Written(original->AsBase()), before);
    CZorPtr<IZorRc> error;
    original->GetError(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(original->GetCurrentSolutionIndex(), 0u);
    EXPECT_EQ(Solution(original.Get(), 1)->CountLivePoints(), 2u);
    EXPECT_FALSE(Solution(original.Get(), 1)->IsValid(nullptr));
    // The copied solution has three live points: the best one with index 1, the kept one with 2,
    // and the new one with 3. The original's solution 1 keeps its two.
    EXPECT_EQ(own->CountLivePoints(), 3u);
    EXPECT_TRUE(own->IsValid(nullptr));

    CZorPtr<IQmrtAtomicSolution> fresh;
    ZorTraceCapture traces;
    // Index 3 is past the three solutions, so the call is traced and hands back nothing.
    copy->CopySolution(3, fresh);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AtomicDataTest, ACopyForANewRunDropsOnlyTheError)
{
    const auto failed = WithBestPoints({PointFigures{0.3}, PointFigures{0.2}});
    // The bytes are taken before the error is set, so matching them shows that the new-run copy
    // dropped only the error.
    const auto before = Written(failed->AsBase());
    failed->SetError(ZorRcNew(0x7777, ZorErrFileNotFound).Get());

    CZorPtr<IQmrtAtomicData> copy;
    failed->CopyForNewRun(copy);
    ASSERT_TRUE(copy);
    CZorPtr<IZorRc> error;
    CZorPtr<IQmrtAtomicResults>::Query(copy)->GetError(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(Written(copy.Get()), before);
    for (const uint64_t i : {0u, 1u})
        EXPECT_EQ(Solution(copy.Get(), i).Get(), Solution(failed.Get(), i).Get()) << i;
    // The failed results themselves still show why their run ended.
    failed->GetError(error);
    EXPECT_TRUE(error);
}

// Results read back from their bytes hold solutions equal to the
// original's, though not the same objects; a changed solution or another
// count is not equal; missing results hold none, as a refusal's record for a
// model that held none does.
TEST_F(AtomicDataTest, EqualSolutionsAreTheSameContentIndexByIndex)
{
    // Reading back from bytes yields new solution objects with equal content. Copying and then
    // extending solution 1 makes them unequal, as does a different solution count.
    const auto original = WithBestPoints({PointFigures{0.3}, PointFigures{0.2}});
    CZorPtr<IZorBase> read;
    ASSERT_TRUE(RoundTrips(original->AsBase(), registry_.Get(), read));
    const auto readBack = CZorPtr<IQmrtAtomicResults>::Query(read);
    CZorPtr<IQmrtAtomicData> changed;
    original->Copy(changed);
    CZorPtr<IQmrtAtomicSolution> own;
    changed->CopySolution(1, own);
    own->AddPoint(Point(1, 3, {0.6}).Get(), nullptr);
    // The refusal holds no solutions, although its configuration asks for two.
    const auto refusal = CQmrtAtomicData::NewRefused(
        ProjectInput(2, {ModelInput(u"M", 0).Get()}).Get(), 0, ZorRcNew(0x5252, ZorErrBadData).Get());
    ASSERT_EQ(refusal->GetSolutionCount(), 0u);
    const auto results = [](IZorBase* object) { return CZorPtr<IQmrtAtomicResults>::Query(object); };
    struct Case {
        const char* what;
        CZorPtr<IQmrtAtomicResults> a;
        CZorPtr<IQmrtAtomicResults> b;
        bool equal;
        bool same;
    };
    const Case cases[] = {
        {"itself", results(original->AsBase()), results(original->AsBase()), true, true},
        {"read back from its bytes", results(original->AsBase()), readBack, true, false},
        {"a copy with a changed solution", results(original->AsBase()), results(changed.Get()), false, false},
        {"another count", results(original->AsBase()), results(Data(3)->AsBase()), false, false},
        {"none and a record without solutions", nullptr, results(refusal->AsBase()), true, false},
        {"none and results", nullptr, results(original->AsBase()), false, false},
    };
    for (const Case& c : cases) {
        // Equality is checked in both argument orders. Sameness holds only when the solutions are
        // the very same objects, here only when results are compared with themselves.
        EXPECT_EQ(QmrtHoldEqualSolutions(c.a.Get(), c.b.Get()), c.equal) << c.what;
        EXPECT_EQ(QmrtHoldEqualSolutions(c.b.Get(), c.a.Get()), c.equal) << c.what;
        EXPECT_EQ(QmrtHoldSameSolutions(c.a.Get(), c.b.Get()), c.same) << c.what;
    }
}

// A refusal keeps what the model held, identity and all, with the
// refusal's error; a model that held nothing keeps the refusal's record.
TEST_F(AtomicDataTest, ARefusalKeepsWhatTheModelHeld)
{
    // Both solutions are completed, so the held results are complete before the refusal.
    const auto held = WithBestPoints({PointFigures{0.3}, PointFigures{0.2}});
    held->CompleteSolution(0);
    held->CompleteSolution(1);
    const auto before = Written(held->AsBase());
    QmrtTestAtomicFields other;
    other.modelKey = Block(7);
    // The refusal's model has identity 11 while the held results carry 9, so the kept identity
    // shows which side it came from.
    other.sourceIdentity = Block(11);
    other.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(u"M")->AsBase());
    const auto otherInput = CZorPtr<IQmrtAtomicInput>(ZorNew<CQmrtTestAtomicInput>(std::move(other)).Get());
    const auto refusal =
        CQmrtAtomicData::NewRefused(ProjectInput(5, {otherInput.Get()}).Get(), 0, ZorRcNew(0x5353, ZorErrBadData).Get());
    CZorPtr<IZorRc> refusalError;
    refusal->GetError(refusalError);

    const auto kept = QmrtKeptThroughRefusal(static_cast<IQmrtAtomicResults*>(held.Get()),
                                             static_cast<IQmrtAtomicResults*>(refusal.Get()));
    ASSERT_TRUE(kept);
    // The kept results are a new object sharing the held solutions, carrying the refusal's error
    // and the held identity.
    EXPECT_NE(kept.Get(), static_cast<IQmrtAtomicResults*>(held.Get()));
    EXPECT_TRUE(QmrtHoldSameSolutions(kept.Get(), held.Get()));
    CZorPtr<IZorRc> error;
    kept->GetError(error);
    EXPECT_EQ(error.Get(), refusalError.Get());
    CZorPtr<IZorBlockInteger> identity;
    kept->GetSourceIdentity(identity);
    CZorPtr<IZorBlockInteger> heldIdentity;
    held->GetSourceIdentity(heldIdentity);
    EXPECT_EQ(ZorComparable::Compare(identity.Get(), heldIdentity.Get()), 0);
    // Completeness carries over from the held results, even though the refusal itself reads as
    // incomplete.
    EXPECT_TRUE(kept->IsComplete(nullptr));
    EXPECT_EQ(Written(held->AsBase()), before) << "the held results stay as they were";

    // With nothing held, the refusal itself is returned.
    EXPECT_EQ(QmrtKeptThroughRefusal(nullptr, static_cast<IQmrtAtomicResults*>(refusal.Get())).Get(),
              static_cast<IQmrtAtomicResults*>(refusal.Get()));
    bool needsWork = false;
    // The refusal, with zero solutions, reads as incomplete with work still needed.
    EXPECT_FALSE(refusal->IsComplete(&needsWork));
    EXPECT_TRUE(needsWork);
}

} // namespace
