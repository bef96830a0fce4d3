// Whole optimizations over the real model library: a small linear model
// reading self-test price tables through the CSV database, compiled and
// evaluated on a cluster of two workers, the test playing the desktop.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/tests/SelfTestSupport.h"
#include "core/common/Object/Object.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Random/RandomSource.h"
#include "core/common/Values/Reals.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/RcCheck.h"
#include "network/TimeSeries/CsvStorage.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/OptimizationDriver.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int64_t kRunLimit = 120'000'000;
constexpr uint64_t kSolutions = 3;
constexpr uint64_t kDiscreteBudget = 100;
constexpr double kDrift = 0.1;
constexpr double kScale = 2.0;

CZorPtr<IZorBlockInteger> Key(int64_t value)
{
    auto key = CZorBlockInteger::New(1);
    key->Set(0, value);
    return CZorPtr<IZorBlockInteger>(key.Get());
}

// The Id's value in a map of real values; NaN when it has none.
double RealOf(IZorObjectMap* values, const char16_t* id)
{
    CZorPtr<IZorBase> value;
    if (values)
        values->Get(value, QmxxStringOf(id).Get(), nullptr);
    const auto real = CZorPtr<IZorReal>::Query(value);
    return real ? real->GetValue() : std::nan("");
}

class EndToEndOptimizationTest : public QmrtSelfTestFolder<QmrtRuntimeTest> {
protected:
    void SetUp() override
    {
        QmrtSelfTestFolder<QmrtRuntimeTest>::SetUp();
        ASSERT_FALSE(QmrtSaveCoreSize(2));
        prices_.symbols = {u"AAA", u"BBB"};
        prices_.first = {2009, 1, 5};
        prices_.last = {2012, 6, 29};
        prices_.drift = kDrift;
        model_.symbols = prices_.symbols;
        model_.start = {2010, 1, 4};
        model_.end = {2011, 12, 30};
        model_.scale = kScale;
    }

    void TearDown() override
    {
        ZorDbCsvReleaseStdConfiguration();
        QmrtSelfTestFolder<QmrtRuntimeTest>::TearDown();
    }

    void WriteTables() { ASSERT_FALSE(QmrtWriteSelfTestPrices(*environment_, prices_)); }

    CZorPtr<IQmrtProjectInput> Input(IQmrtAtomicResults* previous, IQmrtProjectResults* project = nullptr)
    {
        QmrtTestAtomicFields atomic;
        atomic.modelKey = Key(41);
        atomic.sourceIdentity = Key(41);
        atomic.sources = QmrtLinearModelSources(model_, u"Linear");
        atomic.config.QueryFrom(ZorNew<CQmrtTestAtomicConfig>(kDiscreteBudget)->AsBase());
        atomic.previousResults.Assign(previous);
        QmrtTestProjectFields fields;
        fields.identity = Key(5);
        fields.atomicInputs = QmrtTestArray({CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(atomic)->AsBase())});
        fields.name = QmxxStringOf(u"Strategy");
        const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
        fields.config = CZorPtr<IQmrtProjectConfig>(ZorNew<CQmrtProjectConfig>(kSolutions, params->AsBase(), 7).Get());
        fields.previousResults.Assign(project);
        return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
    }

    // One optimization from what the desktop holds, driven to its end.
    QmrtDriveLog Run(IQmrtAtomicResults* previous = nullptr, IQmrtProjectResults* project = nullptr,
                     std::function<void(IZorBase*)> onResults = {})
    {
        const ZorScopedFixedSeed seed;
        const ZorScopedClock clock(Now());
        CZorPtr<IQmrtInterface> entry;
        EXPECT_FALSE(QmrtGetInterface(environment_, entry));
        CZorPtr<IQmrtMessageBox> process;
        const CZorPtr<IZorRc> rc = entry->StartOptimization(process);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        if (!process)
            return {};
        QmrtDriveOptions options;
        options.limit = kRunLimit;
        options.onResults = std::move(onResults);
        const QmrtDriveLog log = QmrtDriveOptimization(
            *process, Input(previous, project).Get(),
            [this](IQmrtAtomicResults* results) { return Input(results); }, options);
        EXPECT_FALSE(log.timedOut) << "the run did not finish";
        EXPECT_EQ(log.changedAfterPosting, 0u) << "posted results were changed";
        for (const auto& failure : log.failures)
            ADD_FAILURE() << ZorRcTextUtf8(failure);
        return log;
    }

    // 2012-03-01 12:00 UTC, after the model's history.
    static int64_t Now()
    {
        XZorDateFields fields;
        fields.year = 2012;
        fields.month = 3;
        fields.day = 1;
        fields.hour = 12;
        int64_t time = 0;
        XZorDateFields::ToTime(fields, 0, time);
        return time;
    }

    CZorPtr<IQmxxInterface> environment_ = [] {
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        return environment;
    }();
    QmrtSelfTestPrices prices_;
    QmrtLinearModel model_;
};

// The whole message sequence of a run from nothing stored, and what it
// finds: the forecast is Scale × a against tables that rise by the drift.
TEST_F(EndToEndOptimizationTest, AFullRunPostsItsMessagesInOrderAndFindsTheDrift)
{
    WriteTables();
    const QmrtDriveLog log = Run();
    EXPECT_TRUE(log.finished);

    // Progress first, at 0; after every results message, once its input was
    // posted again, a progress message; the three cycles come last.
    ASSERT_FALSE(log.progress.empty());
    EXPECT_EQ(log.progress.front(), 0.0);
    EXPECT_EQ(log.order.front(), 'p') << log.order;
    for (size_t k = 0; k < log.order.size(); ++k) {
        if (log.order[k] != 'p') {
            EXPECT_EQ(k + 1 < log.order.size() ? log.order[k + 1] : '-', 'p') << log.order << " at " << k;
        }
    }
    EXPECT_TRUE(log.order.ends_with("cpcpcp")) << log.order;
    for (size_t k = 0; k < log.progress.size(); ++k) {
        EXPECT_GE(log.progress[k], 0.0) << k;
        EXPECT_LE(log.progress[k], 1.0) << k;
        if (k > 0) {
            EXPECT_GE(log.progress[k], log.progress[k - 1]) << k;
        }
    }
    EXPECT_EQ(log.progress.back(), 1.0);

    // The model's results end with every solution done.
    ASSERT_GE(log.results.size(), kSolutions);
    const CZorPtr<IQmrtAtomicResults> results = log.results.back();
    CZorPtr<IZorRc> error;
    results->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(results->IsComplete(nullptr));
    const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetSolutionCount(), kSolutions);
    for (uint64_t j = 0; j < kSolutions; ++j) {
        CZorPtr<IQmrtAtomicSolution> solution;
        data->GetSolution(j, solution);
        EXPECT_TRUE(solution && solution->IsValid(nullptr)) << j;
    }

    // The cumulative part adds cycle 2, then 1, then 0, each its own message.
    ASSERT_EQ(log.projectResults.size(), 3u);
    for (uint64_t k = 0; k < 3; ++k) {
        const auto project = CZorPtr<IQmrtProjectData>::Query(log.projectResults[k]);
        ASSERT_TRUE(project);
        for (uint64_t c = 0; c < 3; ++c) {
            CZorPtr<IQmrtCumulativeData> cycle;
            project->GetCycle(c, cycle);
            EXPECT_EQ(static_cast<bool>(cycle), c >= 2 - k) << "message " << k << ", cycle " << c;
        }
    }
    const CZorPtr<IQmrtProjectResults> last = log.projectResults.back();
    last->GetError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(last->IsComplete());
    CZorPtr<IQmrtCumulativeData> zero;
    CZorPtr<IQmrtProjectData>::Query(last)->GetCycle(0, zero);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->IsDetailed());
    CZorPtr<IZorBlockReal> weights;
    zero->GetBlock(weights);
    ASSERT_TRUE(weights);
    EXPECT_EQ(weights->GetCount(), 1u);
    CZorPtr<IZorLabMatrix> correlation;
    zero->GetMatrix(correlation);
    ASSERT_TRUE(correlation);
    uint64_t rows = 0, columns = 0;
    correlation->GetSize(&rows, &columns);
    ASSERT_EQ(rows, 2u);
    ASSERT_EQ(columns, 2u);
    EXPECT_NEAR(correlation->Get(0, 0), 1.0, 1e-9);
    EXPECT_NEAR(correlation->Get(1, 1), 1.0, 1e-9);
    EXPECT_EQ(correlation->Get(0, 1), correlation->Get(1, 0));
    EXPECT_LE(std::abs(correlation->Get(0, 1)), 1.0);
    int64_t span = 0;
    last->GetValiditySpan(span);
    EXPECT_GT(span, 0);

    // The fit of a constant forecast to the realized rate telescopes the
    // noise: over two years a noise of at most 0.001 moves the rate by at
    // most 0.001, a by half of that.
    CZorPtr<IZorObjectMap> values;
    ASSERT_TRUE(results->GetBestVariables(nullptr, &values));
    EXPECT_NEAR(RealOf(values.Get(), kQmrtLinearModelReal), kDrift / kScale, 0.001);
}

} // namespace
