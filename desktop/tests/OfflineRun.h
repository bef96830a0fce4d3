// Real runs of the opened model project without the network: its model
// becomes the small linear model over self-test price tables, and the
// test ticks as the main window's timer does, on the window layer's manual
// clock, until the run ends.
#pragma once

#include "client/runtime/Execution/ProcessReaper.h"
#include "desktop/tests/OpenModelProject.h"
#include "desktop/tests/SettingsFile.h"
#include "desktop/tests/TimerTicks.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qmde_test {

struct OfflineRun {
    static constexpr int64_t kReleasedProcessesTimeout = 30000000;

    // Two workers, fresh tables of two symbols from 2009 to mid-2012, the
    // model fitted over 2010 and 2011, and the smallest run that still walks
    // every step: two solutions.
    explicit OfflineRun(OpenModelProject& open) : open_(open)
    {
        std::filesystem::remove_all(QmrtSelfTestTablesFolder());
        EXPECT_FALSE(QmrtSaveCoreSize(2));
        QmrtSelfTestPrices prices;
        prices.symbols = {u"AAA", u"BBB"};
        prices.first = {2009, 1, 5};
        prices.last = {2012, 6, 29};
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        EXPECT_FALSE(QmrtWriteSelfTestPrices(*environment, prices));

        QmrtLinearModel model;
        model.symbols = prices.symbols;
        model.start = {2010, 1, 4};
        model.end = {2011, 12, 30};
        model.scale = 2.0;
        open.p.EditSource(open.p.main.Get(), QmrtLinearModelText(model));
        open.p.EditStrategy({.optimizationTime = 2, .seed = 7});
        open.control->saveAnswer = true;
    }
    // Stops and lets go a run still held and waits for its thread; the settings the run read
    // are cached, and the cache is no object of the test's.
    ~OfflineRun()
    {
        if (open_.callback) {
            open_.callback->StopRun();
            open_.callback->SetRunProcess(nullptr);
        }
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
        qmde_test::ForgetSettings();
    }
    OfflineRun(const OfflineRun&) = delete;
    OfflineRun& operator=(const OfflineRun&) = delete;

    // False when the deadline passed first (the run is then stopped).
    bool TickUntilTheRunEnds(const std::function<void()>& everyTick = {})
    {
        return qmde_test::TickUntilTheRunEnds(*open_.callback, everyTick);
    }

private:
    OpenModelProject& open_;
    // 2012-03-01 12:00 UTC, after the model's history and before its points
    // are due; in place of the project's own clock.
    const ZorScopedClock clock_{QmrtTestTime(2012, 3, 1, 12)};
};

} // namespace qmde_test
