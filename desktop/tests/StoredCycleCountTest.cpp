// A project file whose stored strategy results claim 2^40 cycles, as a
// damaged field would: the file opens, and Optimize Now computes the
// strategy's cycles at the run's own count, never laying out the stored one.
#include "client/runtime/Input/Project.h"
#include "desktop/Application/Application.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/OfflineRun.h"
#include "explorer/Project/ProjectFile.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace qmde_test;

namespace {

constexpr uint64_t kDamagedCycleCount = uint64_t{1} << 40;

class StoredCycleCountTest : public ZorTestFolder<ZorLeakChecked<SeriesLockMade>> {
protected:
    ~StoredCycleCountTest() override
    {
        if (read_)
            read_->Clear();
    }

    // The strategy of the project tree, or of the run's copy of it.
    static CZorPtr<IQmdeNodeModelling> StrategyIn(IZorStnStorage* storage, bool runCopy = false)
    {
        const CZorPtr<IZorStnKey> top =
            runCopy ? XQmdeStorageRoot::GetBackgroundTop(storage) : XQmdeStorageRoot::GetProjectTop(storage);
        return QmdeNodeOf<IQmdeNodeModelling>(XQmdeTreeNodeControl::FindModellingKey(top.Get()).Get());
    }

    static CZorPtr<IQmrtProjectData> ResultsOf(const CZorPtr<IQmdeNodeModelling>& strategy)
    {
        CZorPtr<IQmrtProjectResults> results;
        if (strategy)
            strategy->GetProjectResults(results);
        return CZorPtr<IQmrtProjectData>::Query(results);
    }

    OpenModelProject open_;
    ModelProject& p = open_.p;
    OfflineRun run_{open_};
    CZorPtr<IZorStnStorage> read_;
};

TEST_F(StoredCycleCountTest, AProjectFileClaimingTwoToTheFortyCyclesOpensAndRuns)
{
    // Every model optimized: the next run goes straight to the strategy's
    // cycles, starting from the strategy results it is handed.
    ASSERT_TRUE(open_.callback->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the first run did not end in time";
    const auto strategy = StrategyIn(open_.Storage());
    ASSERT_TRUE(strategy);
    CZorPtr<IQmrtProjectInput> input;
    ASSERT_FALSE(strategy->BuildProjectInput(0, input));
    CZorPtr<IZorBlockInteger> identity;
    CZorPtr<IZorString> name;
    input->GetIdentity(identity);
    input->GetName(name);
    CZorPtr<IQmrtProjectConfig> config;
    input->GetProjectConfig(config);
    ASSERT_TRUE(config);
    const uint64_t solutions = config->GetSolutionsPerModel();
    ASSERT_GE(solutions, 2u);

    // A project saved while a run was under way keeps the run's copy of the
    // tree, whose strategy results the next run starts from. Here they are
    // results of this very input as a run that failed leaves them (no
    // cycles), their count damaged.
    CZorPtr<IZorStnKey> copyTop;
    ASSERT_FALSE(open_.callback->CopyProjectForRun(0, copyTop));
    const auto copied = StrategyIn(open_.Storage(), true);
    ASSERT_TRUE(copied);
    const auto damaged = ZorNew<CQmrtProjectData>(kDamagedCycleCount, false, identity.Get(), name.Get());
    copied->SwapProjectResults(static_cast<IQmrtProjectResults*>(damaged.Get()), nullptr);
    const std::u16string path = Path("Damaged.vlm");
    ASSERT_FALSE(ZorUiExpWriteProjectFile(path.c_str(), kQmdeFileVersion, open_.Storage()));

    ASSERT_FALSE(ZorUiExpReadProjectFile(path.c_str(), open_.factory.Get(),
                                         [](uint64_t tag) { return tag == kQmdeFileVersion; }, read_));
    const auto readData = ResultsOf(StrategyIn(read_.Get(), true));
    ASSERT_TRUE(readData);
    ASSERT_EQ(readData->GetCycleCount(), kDamagedCycleCount);

    // The run starts from the results the file gave; passing them over is traced.
    copied->SwapProjectResults(readData.Get(), nullptr);
    std::optional<ZorTraceCapture> traces(std::in_place);
    ASSERT_TRUE(open_.callback->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
    EXPECT_EQ(traces->Count(), 1u);
    traces.reset();
    for (const auto& [caption, text] : open_.control->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    const auto merged = StrategyIn(open_.Storage());
    const auto data = ResultsOf(merged);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetCycleCount(), solutions);
    EXPECT_TRUE(CZorPtr<IQmrtProjectResults>::Query(data)->IsComplete());
    EXPECT_TRUE(merged->AreResultsCurrent(0, true, nullptr));
}

} // namespace
