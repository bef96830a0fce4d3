/*
 * Tests the project callback's broker commands on a project with a trading folder. They cover
 * replacing the broker's manual instructions with a calculation's results, polling the broker
 * process on timer ticks, enabling the calculate command, and booking a done instruction into the
 * portfolio. CScriptedProcess is handed to the callback as its broker process and gives out
 * messages queued by the test. BrokerProject builds the storage root, a trading folder holding a
 * broker and an optional portfolio, and a callback whose edits go on a real command stack, so
 * tests can Undo and Redo them. Tick sends the timer command, which is when the callback fetches
 * from a broker process it holds.
 */
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/StrategyModels.h"
#include "desktop/tests/TradingNodes.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/ReturnCode/SiteId.h"
#include "explorer/Commands/Commands.h"
#include "explorer/MainWindow/CommandIds.h"
#include "testing/LeakCheck.h"
#include "testing/explorer/LinkingControl.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// Hands out the messages the test queued, one per fetch, the last one
// together with the finished flag.
class CScriptedProcess final : public CZorBaseImpl<CZorObject, IQmrtMessageBox> {
public:
    std::vector<CZorPtr<IZorBase>> messages;
    // Counts every call, including those made when the queue is already empty, so a test can tell
    // whether the callback polled at all.
    int fetches = 0;

    // Accepts any request and returns a null rc, which is success.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase*) override { return nullptr; }
    // Pops the front message and sets done once the queue is empty. With two queued messages the
    // first fetch gives done false and the second done true; on an empty queue it gives a null
    // message and done true.
    void FetchMessage(CZorPtr<IZorBase>& message, bool& done) override
    {
        ++fetches;
        message = nullptr;
        if (!messages.empty()) {
            message = messages.front();
            messages.erase(messages.begin());
        }
        done = messages.empty();
    }
    void Stop() override {}

private:
    // The private destructor means instances are only released through their reference count.
    ~CScriptedProcess() override = default;
};

// Builds and freezes an array of instructions; an empty list gives an empty array, which tests
// send as a result with no instructions.
CZorPtr<IZorBase> InstructionArray(std::initializer_list<CZorPtr<IQmrtPortInstruction>> instructions)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const auto& instruction : instructions)
        XZorArray::Append(b, instruction.Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return CZorPtr<IZorBase>(out.Get());
}



} // namespace

// A project with its strategy, a realtime-trading folder with the broker
// and a portfolio, held by a callback with a real command stack.
struct BrokerProject {
    // With withPort false, port stays null; the build-error test relies on that, and Cash and
    // Stock must not be called then.
    explicit BrokerProject(bool withPort = true)
    {
        EXPECT_FALSE(XQmdeStorageRoot::Init(p.tree.Storage()));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(p.tree.Storage())->SetObject(p.project.Get()));
        trading = p.tree.Add(ZorNew<CQmdeNodeTrading>(nullptr), p.project.Get());
        broker = p.tree.Add(Broker(), trading.Get());
        if (withPort)
            port = p.tree.Add(ZorNew<CQmdeNodePort>(nullptr), trading.Get());
        callback = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control.Get()),
                                                static_cast<IZorUiExpCommands*>(commands.Get()), p.tree.Storage(),
                                                nullptr);
    }
    ~BrokerProject()
    {
        callback.Reset();
        commands->Clear();
    }

    // Cash and Stock add their nodes under the portfolio; Manual adds an instruction node under
    // the broker.
    CZorPtr<IZorStnKey> Cash(double amount) { return p.tree.Add(ZorNew<CQmdeNodeCash>(nullptr, amount), port.Get()); }
    CZorPtr<IZorStnKey> Stock(std::u16string_view symbol, double shares)
    {
        return p.tree.Add(ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(symbol).Get(), shares, false), port.Get());
    }
    CZorPtr<IZorStnKey> Manual(std::u16string_view symbol, int32_t side, uint64_t shares, double proceeds)
    {
        return p.tree.Add(InstructionNode(Instruction(symbol, side, shares, proceeds)), broker.Get());
    }
    bool Enabled()
    {
        ZorUiCommandState state;
        // The command state is queried with no node, and only its enabled flag is returned.
        callback->GetCommandState(nullptr, kQmdeCmdCalculateInstructions, state);
        return state.enabled;
    }
    void Tick() { callback->OnCommand(ZorUiExpCmdTimerTick, nullptr); }

    ModelProject p;
    CZorPtr<IZorStnKey> trading, broker, port;
    const CZorPtr<CLinkingControl> control = ZorNew<CLinkingControl>();
    const CZorPtr<CZorUiExpCommands> commands = ZorNew<CZorUiExpCommands>();
    CZorPtr<CQmdeProjectCallback> callback;
};

class BrokerCommandsTest : public ZorLeakChecked<SeriesLockMade> {};

// The results replace both manual instructions and keep the source note after the new ones. A
// single Undo brings back the earlier children and Redo reapplies them, which shows it is one step
// on the stack.
TEST_F(BrokerCommandsTest, ResultsReplaceTheManualInstructionsInOneUndoableStep)
{
    BrokerProject w;
    w.Manual(u"OLD", 1, 5, -50);
    w.p.tree.Source(u"Note", u"n = 1;\r\n", w.broker.Get());
    w.Manual(u"OLDER", 2, 7, 70);
    const std::vector<std::u16string> before = HeldChildren(w.broker.Get());

    const auto process = ZorNew<CScriptedProcess>();
    process->messages.push_back(InstructionArray({Instruction(u"A", 1, 25), Instruction(u"B", 2, 10)}));
    w.callback->SetBrokerProcess(process.Get());
    // Setting a broker process counts as a running calculation, so the command is offered again
    // only after the process is finished with.
    EXPECT_FALSE(w.Enabled()) << "while a calculation runs";
    w.Tick();
    EXPECT_FALSE(w.callback->HoldsBrokerProcess()) << "finished with its last message";
    const std::vector<std::u16string> after{u"A + 25", u"B - 10", u"Note"};
    EXPECT_EQ(HeldChildren(w.broker.Get()), after);

    w.commands->Undo();
    EXPECT_EQ(HeldChildren(w.broker.Get()), before);
    w.commands->Redo();
    EXPECT_EQ(HeldChildren(w.broker.Get()), after);
}

TEST_F(BrokerCommandsTest, AnEmptyResultOnlyRemovesAndAnErrorLeavesTheTree)
{
    BrokerProject w;
    w.Manual(u"OLD", 1, 5, -50);
    const std::vector<std::u16string> before = HeldChildren(w.broker.Get());
    const auto failing = ZorNew<CScriptedProcess>();
    // A return code queued as the message is reported once through the control's error texts and
    // leaves the broker's children untouched.
    const CZorPtr<IZorRc> rc = ZorRcNew(ZOR_SITE("BrokerCommandsTest.cpp:Failed"), ZorErrBadData);
    failing->messages.push_back(CZorPtr<IZorBase>(rc.Get()));
    w.callback->SetBrokerProcess(failing.Get());
    w.Tick();
    EXPECT_EQ(w.control->errorTexts.size(), 1u);
    EXPECT_EQ(HeldChildren(w.broker.Get()), before);

    const auto empty = ZorNew<CScriptedProcess>();
    // An empty result removes the manual instructions and adds none; Undo then restores them.
    empty->messages.push_back(InstructionArray({}));
    w.callback->SetBrokerProcess(empty.Get());
    w.Tick();
    EXPECT_TRUE(HeldChildren(w.broker.Get()).empty());
    w.commands->Undo();
    EXPECT_EQ(HeldChildren(w.broker.Get()), before);
}

TEST_F(BrokerCommandsTest, ARunningOptimizationDelaysTheBrokerPoll)
{
    BrokerProject w;
    const auto run = ZorNew<CScriptedRunProcess>();
    const auto broker = ZorNew<CScriptedProcess>();
    broker->messages.push_back(InstructionArray({}));
    w.callback->SetRunProcess(run.Get());
    w.callback->SetBrokerProcess(broker.Get());
    // While a run process is set, the tick does not fetch from the broker; once the run is
    // cleared, the next tick fetches exactly once.
    w.Tick();
    EXPECT_EQ(broker->fetches, 0);
    w.callback->SetRunProcess(nullptr);
    w.Tick();
    EXPECT_EQ(broker->fetches, 1);
}

TEST_F(BrokerCommandsTest, CalculationIsOfferedOnlyWhileTheStrategysResultsAreCurrent)
{
    BrokerProject w;
    EXPECT_FALSE(w.Enabled()) << "nothing was run";

    // The model's and the strategy's results as a finished run leaves them.
    w.p.Store(w.p.RunResults(0));
    const auto strategy = CZorPtr<IQmdeNodeModelling>::Query(w.p.Node(w.p.strategy.Get()));
    CZorPtr<IQmrtProjectInput> input;
    // Building the mode-0 input gives the identity that the strategy results must carry to count
    // as current.
    ASSERT_FALSE(strategy->BuildProjectInput(0, input));
    CZorPtr<IZorBlockInteger> identity;
    input->GetIdentity(identity);
    strategy->SwapProjectResults(CompleteResults(identity.Get(), false, u"Strategy")->AsBase(), nullptr);
    EXPECT_TRUE(w.Enabled());

    const auto process = ZorNew<CScriptedProcess>();
    process->messages.push_back(InstructionArray({}));
    w.callback->SetBrokerProcess(process.Get());
    EXPECT_FALSE(w.Enabled()) << "while a calculation runs";
    w.Tick();
    EXPECT_TRUE(w.Enabled()) << "once it ended";

    // A changed source makes the stored results another project's.
    w.p.EditSource(w.p.main.Get(), u"x = 2;\r\n");
    // The edit changes the project's identity, so the stored results no longer match and the
    // command is disabled.
    EXPECT_FALSE(w.Enabled());
}

TEST_F(BrokerCommandsTest, CalculationReportsBuildErrorsAndStartsNothing)
{
    BrokerProject w(false);
    // Without a portfolio no trading input can be built: one error box,
    // nothing started, the tree as it was.
    w.Manual(u"OLD", 1, 5, -50);
    ZorTraceCapture trace;
    // OnCommand returns true even though the build fails; the failure is shown as one error text
    // and no process is started.
    EXPECT_TRUE(w.callback->OnCommand(kQmdeCmdCalculateInstructions, nullptr));
    EXPECT_EQ(w.control->errorTexts.size(), 1u);
    EXPECT_FALSE(w.callback->HoldsBrokerProcess());
    EXPECT_EQ(HeldChildren(w.broker.Get()).size(), 1u);
}

// Each case builds a fresh project and books one manual instruction into the portfolio. For
// example, selling 40 of 100 A for 480.5 with 300 cash leaves $ 780.5 and A 60. The booking
// removes the instruction from the broker, and Undo restores both the portfolio and the
// instruction.
TEST_F(BrokerCommandsTest, DoneBooksTheInstructionIntoThePortfolio)
{
    struct Case {
        const char* name;
        bool withCash;
        std::vector<std::pair<std::u16string, double>> stocks; // after the cash item
        std::u16string symbol;
        int32_t side;
        uint64_t shares;
        double proceeds;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {"selling part", true, {{u"A", 100}}, u"A", 2, 40, 480.5, {Held(u"$", 780.5), Held(u"A", 60)}},
        {"buying a new symbol", true, {{u"A", 100}}, u"B", 1, 25, -102.25,
         {Held(u"$", 197.75), Held(u"A", 100), Held(u"B", 25)}},
        {"selling all", true, {{u"A", 100}}, u"A", 2, 100, 1200, {Held(u"$", 1500)}},
        {"the later of two matches", true, {{u"A", 100}, {u"A", 3}}, u"A", 1, 2, -20,
         {Held(u"$", 280), Held(u"A", 100), Held(u"A", 5)}},
        {"letter case differs", true, {{u"A", 100}}, u"a", 1, 1, -10,
         {Held(u"$", 290), Held(u"A", 100), Held(u"a", 1)}},
        {"no cash item", false, {{u"A", 100}}, u"A", 2, 10, 120, {Held(u"$", 120), Held(u"A", 90)}},
        {"no cash, no stock", false, {}, u"C", 1, 4, -8, {Held(u"$", -8), Held(u"C", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrokerProject w;
        if (c.withCash)
            w.Cash(300);
        for (const auto& [symbol, shares] : c.stocks)
            w.Stock(symbol, shares);
        // New stock goes after the last item, not after other children.
        w.p.tree.Source(u"Note", u"n = 1;\r\n", w.port.Get());
        std::vector<std::u16string> expected = c.expected;
        expected.push_back(u"Note");
        const std::vector<std::u16string> before = HeldChildren(w.port.Get());
        const auto instruction = w.Manual(c.symbol, c.side, c.shares, c.proceeds);
        ZorTraceCapture trace;
        // The command takes the instruction's key as its argument.
        EXPECT_TRUE(w.callback->OnCommand(kQmdeCmdInstructionDone, instruction.Get()));
        EXPECT_EQ(HeldChildren(w.port.Get()), expected);
        EXPECT_TRUE(HeldChildren(w.broker.Get()).empty());

        w.commands->Undo();
        EXPECT_EQ(HeldChildren(w.port.Get()), before);
        EXPECT_EQ(HeldChildren(w.broker.Get()).size(), 1u);
    }
}
