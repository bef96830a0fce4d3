// The offline self-test example end to end on the real runtime: the file the
// build generated is opened, its model generates the price history of its
// two symbols into the self-test folder, and "Optimize Now" runs on that
// history until the strategy's results are current. The window layer's
// manual clock stands in for the main window's timer.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/System/Times/Date.h"
#include "desktop/Application/Application.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/tests/SelfTestExampleFixture.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/SettingsFile.h"
#include "desktop/tests/TimerTicks.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/desktop/OpenedProjectFile.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace qmde_test;

namespace {

class SelfTestExampleTest : public SelfTestExampleFixture {
protected:
    void SetUp() override { OpenExample(2); }
};

TEST_F(SelfTestExampleTest, GeneratedHistoryIsOptimizedToCurrentResults)
{
    const CZorPtr<IZorStnKey> modelKey = FirstOfClass(kQmdeNodeModelClassId);
    ASSERT_TRUE(modelKey);
    callback_->GenerateHistoricalData(modelKey.Get());
    ExpectNoErrorBox();
    ASSERT_TRUE(callback_->HoldsRunProcess());
    ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the history was not generated in time";
    ExpectNoErrorBox();
    for (const std::string symbol : {"ALPHA", "BRAVO"}) {
        // A header and two rows a trading day for about two years.
        const auto lines = QmrtTestTableLines(PriceTable(symbol));
        EXPECT_GT(lines.size(), 2u * 400u) << symbol;
    }

    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ExpectNoErrorBox();
    ASSERT_TRUE(callback_->HoldsRunProcess());
    ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the optimization did not end in time";
    ExpectNoErrorBox();
    const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(modelKey.Get()));
    EXPECT_TRUE(model->AreResultsCurrent(0, nullptr));
    const auto strategy = project_.Strategy();
    ASSERT_TRUE(strategy);
    EXPECT_TRUE(strategy->AreResultsCurrent(0, true, nullptr));
    CZorPtr<IQmrtProjectResults> results;
    strategy->GetProjectResults(results);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->IsComplete());
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(project_.storage.Get()));
}

// A run that failed for want of the history must not keep failing once the
// history is there: the next run tries again instead of carrying the first
// run's failure over.
TEST_F(SelfTestExampleTest, HistoryGeneratedAfterAFailedRunIsOptimized)
{
    const CZorPtr<IZorStnKey> modelKey = FirstOfClass(kQmdeNodeModelClassId);
    ASSERT_TRUE(modelKey);
    const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(modelKey.Get()));
    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the failing optimization did not end in time";
    control_->errorBoxes.clear();
    CZorPtr<IZorRc> error;
    model->GetResultsError(error);
    ASSERT_TRUE(error);
    ASSERT_EQ(error->GetErrorId(), ZorErrFileNotFound) << ZorRcTextUtf8(error);

    callback_->GenerateHistoricalData(modelKey.Get());
    ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the history was not generated in time";
    ExpectNoErrorBox();
    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    EXPECT_TRUE(callback_->HoldsRunProcess());
    ASSERT_TRUE(TickUntilTheRunEnds(*callback_)) << "the optimization did not end in time";
    ExpectNoErrorBox();
    model->GetResultsError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(model->AreResultsCurrent(0, nullptr));
}

} // namespace
