// "Optimize Now" on a small offline project run by the real runtime: a
// linear model over self-test price tables, driven tick by tick on the
// window layer's manual clock until the results are current.
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Object.h"
#include "desktop/Application/Application.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/OfflineRun.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/runtime/OptimizationDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace qmde_test;

namespace {

class OptimizeNowTest : public ZorTestFolder<ZorLeakChecked<SeriesLockMade>> {
protected:
    IZorStnStorage* Storage() { return open_.Storage(); }
    CZorPtr<IQmdeNodeModelling> Strategy()
    {
        return CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(p.strategy.Get()));
    }
    // The results the background copy holds: its fresh input carries them
    // to the process.
    std::vector<CZorPtr<IZorBase>> CopiedResults()
    {
        std::vector<CZorPtr<IZorBase>> out;
        const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetBackgroundTop(Storage());
        if (!top)
            return out;
        const CZorPtr<IZorArray> keys = QmdeModelKeys(top.Get());
        for (uint64_t i = 0, n = keys ? keys->GetCount() : 0; i < n; ++i) {
            CZorPtr<IQmrtAtomicResults> results;
            const auto model = QmdeNodeOf<IQmdeNodeModel>(ZorArrayGetAs<IZorStnKey>(keys.Get(), i).Get());
            if (model && !model->GetResults(results) && results)
                out.emplace_back(results.Get());
        }
        const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(XQmdeTreeNodeControl::FindModellingKey(top.Get()).Get());
        CZorPtr<IQmrtProjectResults> projectResults;
        if (strategy)
            strategy->GetProjectResults(projectResults);
        if (projectResults)
            out.emplace_back(projectResults.Get());
        return out;
    }
    static uint64_t Overlay(IZorStnKey* key) { return ZorUiExpNodeOf(key)->GetOverlayImage(0); }

    OpenModelProject open_;
    ModelProject& p = open_.p;
    const CZorPtr<CCallbackControlRecorder>& control_ = open_.control;
    CZorPtr<CQmdeProjectCallback>& callback_ = open_.callback;
    OfflineRun run_{open_};
};

TEST_F(OptimizeNowTest, ARunEndsWithCurrentResultsInTheProjectTree)
{
    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    ASSERT_TRUE(callback_->HoldsRunProcess());
    EXPECT_EQ(control_->progressBars, std::vector<bool>{true});
    CZorPtr<IZorString> caption;
    callback_->GetProgressCaption(caption);
    EXPECT_EQ(XZorString::View(caption), u"Optimization Progress:");
    EXPECT_EQ(Overlay(p.model.Get()), CQmdeNodeModel::kRunningOverlay);
    EXPECT_EQ(Overlay(p.strategy.Get()), CQmdeNodeModelling::kRunningOverlay);
    EXPECT_FALSE(p.Model()->AreResultsCurrent(0, nullptr)) << "nothing computed yet";

    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    bool due = true;
    EXPECT_TRUE(p.Model()->AreResultsCurrent(0, &due));
    EXPECT_FALSE(due);
    EXPECT_EQ(Overlay(p.model.Get()), CQmdeNodeModel::kResultsValidOverlay);
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
    CZorPtr<IQmrtProjectResults> results;
    Strategy()->GetProjectResults(results);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->IsComplete());
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage())) << "the merge removed the copy";
    EXPECT_FALSE(callback_->CanOptimize());
    EXPECT_EQ(control_->progressBars, (std::vector<bool>{true, false}));
    EXPECT_EQ(callback_->GetProgress(), 0.0);
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
}

// Results handed to the process are never changed afterwards, neither by
// the process building its next results nor by the desktop, even with the
// project file written on every tick.
TEST_F(OptimizeNowTest, PostedResultsKeepTheirBytesWhileTheProjectIsSavedEveryTick)
{
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(callback_->HoldsRunProcess());
    std::vector<std::pair<CZorPtr<IZorBase>, std::optional<std::vector<unsigned char>>>> posted;
    uint64_t changed = 0;
    uint64_t saves = 0;
    const auto note = [&] {
        for (const auto& results : CopiedResults()) {
            const auto known = [&](const auto& entry) { return entry.first.Get() == results.Get(); };
            if (std::none_of(posted.begin(), posted.end(), known))
                posted.emplace_back(results, QmrtStoredBytes(results.Get()));
        }
    };
    note();
    ASSERT_TRUE(run_.TickUntilTheRunEnds([&] {
        EXPECT_FALSE(ZorUiExpWriteProjectFile(Path("Project.vlm").c_str(), kQmdeFileVersion, Storage()));
        ++saves;
        for (const auto& [results, bytes] : posted) {
            if (!bytes || QmrtStoredBytes(results.Get()) != bytes)
                ++changed;
        }
        note();
    }));
    EXPECT_GE(posted.size(), 3u) << "model and project results were posted";
    EXPECT_GT(saves, posted.size());
    EXPECT_EQ(changed, 0u);
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
}

} // namespace
