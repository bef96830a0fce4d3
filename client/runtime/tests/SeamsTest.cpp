/*
 * Tests the switches that make runs repeatable and small. A scoped fixed seed makes every new
 * normal source draw the same first value. A saved core-size setting is read again by the
 * environment on each processor-count query. Settings saved in a test are forgotten in TearDown.
 */
#include "core/common/Values/Random/NormalRand.h"
#include "core/common/Values/Random/RandomSource.h"
#include "platform/System/ProcessorCount.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "testing/LeakCheck.h"
#include "testing/StdSettings.h"
#include "testing/runtime/SelfTestPrices.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The switches through which tests make a run repeatable and small.
class SeamsTest : public ZorLeakCheckTest {
protected:
    // Without this, a saved core size would carry over into later tests.
    void TearDown() override { ZorTestForgetSettings(); }

    static std::pair<double, double> FirstDraws()
    {
        XZorNormalRand a;
        a.Init(0.0, 1.0);
        XZorNormalRand b;
        b.Init(0.0, 1.0);
        // Two sources are created one after the other; their first draws match only while a fixed
        // seed is in force.
        return {a.Next(), b.Next()};
    }

    static void SaveCoreSize(int64_t size) { ASSERT_FALSE(QmrtSaveCoreSize(size)); }
};

TEST_F(SeamsTest, TheFixedSeedRepeatsEveryNewSourceAndEntropyIsTheDefault)
{
    {
        const ZorScopedFixedSeed fixed;
        const auto [first, second] = FirstDraws();
        EXPECT_EQ(first, second);
    }
    const auto [first, second] = FirstDraws();
    EXPECT_NE(first, second);
}

TEST_F(SeamsTest, TheWorkerCountFollowsTheCoreSizeSettingAtEveryCall)
{
    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    // The platform count is clamped to at least 1, so a report of zero still gives a usable
    // expectation.
    const uint64_t processors = std::max<uint64_t>(zor::platform::ProcessorCount(), 1);

    SaveCoreSize(1);
    EXPECT_EQ(environment->GetProcessorCount(), 1u);
    SaveCoreSize(2);
    EXPECT_EQ(environment->GetProcessorCount(), std::min<uint64_t>(processors, 2));
    // A size of 0 yields the full processor count, while 2 above was capped by the processors
    // available.
    SaveCoreSize(0);
    EXPECT_EQ(environment->GetProcessorCount(), processors);
}

} // namespace
