// One broker calculation on the real runtime: a small linear model over
// two symbols' self-test price tables is optimized to current results, then
// "&Calculate Broker Instructions" runs the trading procedure on its own
// thread, the timer ticks bring its instructions under the broker node, and
// "&Done" books one into the portfolio, each step undoable.
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/SettingsFile.h"
#include "desktop/tests/TradingNodes.h"

#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/Quotes/QuotesInterface.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Random/RandomSource.h"
#include "explorer/Commands/Commands.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/explorer/LinkingControl.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/OptimizationDriver.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/SelfTestPrices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// 2012-03-01 12:00 UTC, after the model's history and inside the tables.
constexpr int64_t kNow = 383'918'400'000'000;
// Bound on both waits: TickUntilDone reads it as microseconds, giving the broker calculation 120
// seconds of ticks, and the optimization driver gets the same figure as its limit.
constexpr int64_t kRunLimit = 120'000'000;
// Handed to the strategy node's constructor next to its default port parameters.
constexpr uint64_t kSolutions = 2;
// Handed to the model's CQmdeAtomicConfig.
constexpr uint64_t kIterations = 100;
// The portfolio's opening cash; after "&Done" the test expects kCash plus the instruction's
// proceeds, so a purchase with proceeds of -2500 leaves 97500.
constexpr double kCash = 100000;



// Builds a project on a runtime set to two cores with freshly written price tables, then drives
// the project's callback through the broker commands; the key fields let the test read each branch
// of the tree afterwards.
class BrokerInstructionsRunTest : public QmrtRuntimeTest {
protected:
    // The quotes' shared cache makes its lock once and keeps it for the
    // process; one made before the count is no object of this test.
    static void SetUpTestSuite()
    {
        // The object and its result code go out of scope at once; only the creation matters here.
        CZorPtr<IZorRc> rc;
        (void)ZorNew<CQmquInterface>(nullptr, nullptr, rc);
    }
    void SetUp() override
    {
        // The base runtime setup runs before anything here saves settings or writes prices.
        QmrtRuntimeTest::SetUp();
        CZorPtr<IZorString> folder;
        QmxxGetHistoricalSelfTestCsvPath(folder, false);
        // Emptying the self-test CSV folder means the tables read later are only the ones written
        // below, not ones left by an earlier run with other symbols or dates.
        std::filesystem::remove_all(std::filesystem::path(zor::platform::Utf16ToUtf8(XZorString::View(folder))));
        // As with the other status-returning calls here, false means no error; the runtime is set
        // to two cores.
        ASSERT_FALSE(QmrtSaveCoreSize(2));
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        prices_.symbols = {u"AAA", u"BBB"};
        // The tables start before the model's 2010 window and end after the fixed clock, so both
        // the fitted history and the prices quoted at the clock's time exist.
        prices_.first = {2009, 1, 5};
        prices_.last = {2012, 6, 29};
        ASSERT_FALSE(QmrtWriteSelfTestPrices(*environment, prices_));
    }
    void TearDown() override
    {
        // The callback and the undo history are let go before the runtime's teardown, so what they
        // hold of the tree is gone while the runtime still exists.
        callback_.Reset();
        commands_->Clear();
        QmrtRuntimeTest::TearDown();
        qmde_test::ForgetSettings();
    }

    // Project: Strategy: Model1: Linear; Realtime Trading: Quotes,
    // Portfolio: $, Broker.
    void MakeProject()
    {
        QmrtLinearModel model;
        model.symbols = prices_.symbols;
        model.start = {2010, 1, 4};
        model.end = {2011, 12, 30};
        model.scale = 2.0;
        // The storage's root keys must exist before the project node can be set as the object of
        // its project root key, which is where the callback and the input builder start.
        EXPECT_FALSE(XQmdeStorageRoot::Init(tree_.Storage()));
        top_ = tree_.Add(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(), nullptr));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(tree_.Storage())->SetObject(top_.Get()));
        strategy_ = tree_.Add(ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0,
                                                         CQmdeNodeModelling::NewDefaultPortParams().Get(), kSolutions,
                                                         nullptr, true, 7),
                              top_.Get());
        const auto config = ZorNew<CQmdeAtomicConfig>(kIterations);
        model_ = tree_.Add(ZorNew<CQmdeNodeModel>(nullptr, XZorString::Of(u"Model1").Get(), nullptr, 0.2, nullptr,
                                                  nullptr, nullptr, nullptr, config->AsBase(), true, nullptr, 0),
                           strategy_.Get());
        // With one model of constant forecast the strategy gives the model
        // no weight, and a symbol earns the model's risk-free rate: above
        // the cash's nothing, so the calculation buys.
        tree_.Source(u"Linear", QmrtLinearModelText(model) + u"RiskFreeRate( ) = { 0.03; };\n", model_.Get());
        // The trading branch is a sibling of the strategy under the project; the quotes source,
        // the portfolio and the broker all hang from it.
        const auto trading = tree_.Add(ZorNew<CQmdeNodeTrading>(nullptr), top_.Get());
        // What the trading branch quotes: the symbols and their prices.
        tree_.Source(u"Quotes",
                     u"StockSymbols = set { \"AAA\", \"BBB\" };\n"
                     u"StockPriceTimeSeries( Symbol ) = { Database.Csv( ).Execute( Statement: "
                     u"\"Select * from SelfTest/Stock/Price/\" + Symbol ); };\n",
                     trading.Get());
        port_ = tree_.Add(ZorNew<CQmdeNodePort>(nullptr), trading.Get());
        tree_.Add(ZorNew<CQmdeNodeCash>(nullptr, kCash), port_.Get());
        broker_ = tree_.Add(Broker(), trading.Get());
        // Made last, when the whole tree exists; control_ collects the error texts read after the
        // run, and commands_ records the undo steps the test replays.
        callback_ = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()),
                                                 static_cast<IZorUiExpCommands*>(commands_.Get()), tree_.Storage(),
                                                 nullptr);
    }

    // The optimization as the desktop runs it, leaving the model's and the
    // strategy's results in their nodes.
    void Optimize()
    {
        // A fixed seed keeps the optimization's results the same from run to run.
        const ZorScopedFixedSeed seed;
        CZorPtr<IQmrtProjectInput> first;
        // The first input is built from the project before the model has any results.
        ASSERT_FALSE(XQmdeProjectInput::BuildModellingInput(top_.Get(), 0, first));
        CZorPtr<IQmxxInterface> environment;
        CZorPtr<IQmrtInterface> entry;
        ASSERT_FALSE(QmrtGetInterface(environment, entry));
        CZorPtr<IQmrtMessageBox> process;
        ASSERT_FALSE(entry->StartOptimization(process));
        const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(model_.Get()));
        QmrtDriveOptions options;
        options.limit = kRunLimit;
        // Each time the driver hands back atomic results, the lambda swaps them into the model
        // node and builds a fresh input from the updated project, which the driver passes on; the
        // project results of the run are gathered in the log.
        const QmrtDriveLog log = QmrtDriveOptimization(
            *process, first.Get(),
            [&](IQmrtAtomicResults* results) {
                model->SwapResults(results, nullptr);
                CZorPtr<IQmrtProjectInput> input;
                EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(top_.Get(), 0, input));
                return input;
            },
            options);
        process.Reset();
        // The run must end by itself within the limit, not be cut off.
        ASSERT_TRUE(log.finished && !log.timedOut);
        for (const auto& failure : log.failures)
            ADD_FAILURE() << ZorRcTextUtf8(failure);
        // The last project results are the final ones; once swapped into the strategy, its results
        // count as current, which is what Enabled checks.
        ASSERT_FALSE(log.projectResults.empty());
        CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(strategy_.Get()))
            ->SwapProjectResults(log.projectResults.back().Get(), nullptr);
    }

    bool Enabled()
    {
        ZorUiCommandState state;
        callback_->GetCommandState(nullptr, kQmdeCmdCalculateInstructions, state);
        return state.enabled;
    }
    // Timer ticks until the calculation has ended.
    void TickUntilDone()
    {
        // Deadline of kRunLimit microseconds from now.
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(kRunLimit);
        while (callback_->HoldsBrokerProcess() && std::chrono::steady_clock::now() < end) {
            // Each tick lets the callback take what the calculation has produced so far; the loop
            // sleeps 10 ms between ticks.
            callback_->OnCommand(ZorUiExpCmdTimerTick, nullptr);
            XZorSystem::SleepMicroseconds(10000);
        }
        // EXPECT rather than ASSERT, so the test goes on to report any error texts the run left.
        EXPECT_FALSE(callback_->HoldsBrokerProcess()) << "the calculation did not end";
    }

    // Members are built in declaration order, so the clock is fixed before anything else in the
    // fixture exists and stays fixed until all of it is gone.
    const ZorScopedClock clock_{kNow};
    QmrtSelfTestPrices prices_;
    NodeTree tree_;
    CZorPtr<IZorStnKey> top_, strategy_, model_, port_, broker_;
    const CZorPtr<CLinkingControl> control_ = ZorNew<CLinkingControl>();
    const CZorPtr<CZorUiExpCommands> commands_ = ZorNew<CZorUiExpCommands>();
    CZorPtr<CQmdeProjectCallback> callback_;
};

TEST_F(BrokerInstructionsRunTest, InstructionsOfARealCalculationAreAppliedAndBookedUndoably)
{
    MakeProject();
    // No strategy results exist yet, so the command is off.
    EXPECT_FALSE(Enabled()) << "nothing optimized yet";
    Optimize();
    ASSERT_TRUE(Enabled()) << "the strategy's results are current";

    // The command starts the calculation on its own thread and leaves the callback holding its
    // process.
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdCalculateInstructions, nullptr));
    EXPECT_TRUE(callback_->HoldsBrokerProcess());
    // While the process is held the command stays off, so a second calculation cannot start.
    EXPECT_FALSE(Enabled()) << "while it runs";
    TickUntilDone();
    // Errors shown through the linking control become test failures here.
    for (const std::u16string& text : control_->errorTexts)
        ADD_FAILURE() << zor::platform::Utf16ToUtf8(text);

    // Cash only: the instructions buy the model's symbols.
    const std::vector<std::u16string> instructions = HeldChildren(broker_.Get());
    ASSERT_FALSE(instructions.empty());
    for (const std::u16string& label : instructions)
        EXPECT_TRUE(label.starts_with(u"AAA + ") || label.starts_with(u"BBB + ")) << zor::platform::Utf16ToUtf8(label);
    // One undo takes away every instruction the calculation added, and one redo brings them back
    // with the same labels in the same order.
    commands_->Undo();
    EXPECT_TRUE(HeldChildren(broker_.Get()).empty());
    commands_->Redo();
    EXPECT_EQ(HeldChildren(broker_.Get()), instructions);

    // "&Done" on the first: its shares join the portfolio, its cost leaves
    // the cash.
    const CZorPtr<IZorStnKey> first = ZorUiExpFirstChildKey(ZorUiExpNodeOf(broker_.Get()).Get());
    CZorPtr<IQmrtPortInstruction> instruction;
    CZorPtr<IQmdeNodeManualInstruction>::Query(ZorUiExpNodeOf(first.Get()))->GetInstruction(instruction);
    ASSERT_TRUE(instruction);
    CZorPtr<IZorString> symbol;
    instruction->GetSymbol(symbol);
    EXPECT_LT(instruction->GetProceeds(), 0) << "a purchase costs";
    const std::vector<std::u16string> before = HeldChildren(port_.Get());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdInstructionDone, first.Get()));
    // Built through CQmdeNodeCash so the expected label comes from the amount the cash node itself
    // keeps.
    const CZorPtr<CQmdeNodeCash> expectedCash = ZorNew<CQmdeNodeCash>(nullptr, kCash + instruction->GetProceeds());
    // The booked portfolio lists the cash first and then the new stock holding.
    const std::vector<std::u16string> booked{Held(u"$", expectedCash->GetAmount()),
                                             Held(ZorTestText(symbol), double(instruction->GetShares()))};
    EXPECT_EQ(HeldChildren(port_.Get()), booked);
    // Booking removes exactly that instruction from the broker.
    EXPECT_EQ(HeldChildren(broker_.Get()).size(), instructions.size() - 1);
    // A single undo puts back both the portfolio and the broker's instruction list.
    commands_->Undo();
    EXPECT_EQ(HeldChildren(port_.Get()), before);
    EXPECT_EQ(HeldChildren(broker_.Get()), instructions);
    commands_->Redo();
    EXPECT_EQ(HeldChildren(port_.Get()), booked);
}

} // namespace
