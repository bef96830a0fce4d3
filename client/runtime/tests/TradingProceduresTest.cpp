/*
 * Tests three runtime trading procedures: trading instructions, the realtime utility and symbol
 * statistics. Each one is started through the runtime interface as a message box: the test posts
 * requests to it and fetches messages until the box reports finished. The fixture fixes the clock
 * at one trading moment and builds inputs over a fake model entry. It drains boxes by polling
 * them, and it answers each utility request from a fresh utility process.
 */
#include "client/runtime/Interface/RuntimeInterface.h"
#include "client/runtime/Port/PortInstruction.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "client/runtime/Realtime/RealtimeUtilityProcedure.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "testing/RcCheck.h"
#include "testing/runtime/RuntimeTest.h"
#include "testing/runtime/TradingInputs.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The same moment feeds both the scoped clock and every input, so the inputs are built at the time
// the clock reads.
constexpr int64_t kTradingNow = 9000 * kQmrtTestDay;

// The tests multiply 50.0 by the share count: 4 shares give 200 and 10 shares give 500. The 0.2 is
// the deviation expected for a position.
const QmrtTestStock kTradedAaa{u"AAA", 50.0, 0.10, 0.2};

class TradingProceduresTest : public QmrtRuntimeTest {
protected:
    CZorPtr<IQmrtTradingInput> Input(const QmrtTradingScenario& scenario)
    {
        return QmrtTestTradingInput(entry_.Model(), scenario, kTradingNow);
    }

    // Every message up to the fetch that tells finished with none.
    static std::vector<CZorPtr<IZorBase>> Messages(IQmrtMessageBox& process)
    {
        std::vector<CZorPtr<IZorBase>> messages;
        // Polling is capped at 20000 fetches with 1 ms sleeps between empty ones, about 20 s in
        // all. A message is kept even when finished is also set, and the loop stops only on a
        // fetch with no message.
        for (int k = 0; k < 20000; ++k) {
            CZorPtr<IZorBase> message;
            bool finished = false;
            process.FetchMessage(message, finished);
            if (message)
                messages.push_back(message);
            else if (finished)
                return messages;
            else
                XZorSystem::SleepMicroseconds(1000);
        }
        // The failure is non-fatal, so the caller still checks whatever arrived.
        ADD_FAILURE() << "never finished";
        return messages;
    }

    CZorPtr<IQmrtMessageBox> Utility()
    {
        CZorPtr<IQmrtMessageBox> process;
        // A null return code means success.
        EXPECT_FALSE(runtime_->StartRealtimeUtility(process));
        return process;
    }

    // The one message a utility request is answered with.
    CZorPtr<IZorBase> Ask(std::vector<CZorPtr<IZorBase>> request)
    {
        // Each request gets its own utility process, so one case cannot disturb the next.
        const auto process = Utility();
        EXPECT_FALSE(process->PostRequest(QmrtTestArray(request).Get()));
        const auto messages = Messages(*process);
        EXPECT_EQ(messages.size(), 1u);
        // If no message arrives, null is returned and the caller's Query and ASSERT_TRUE fail
        // instead of reading past the vector.
        return messages.empty() ? nullptr : messages[0];
    }

    // Declared first, so the clock is fixed before the model entry and the runtime are built.
    ZorScopedClock clock_{kTradingNow};
    QmrtFakeModelEntry entry_;
    CZorPtr<IQmxxInterface> environment_;
    // Runs during construction, after environment_, which is declared before it.
    CZorPtr<IQmrtInterface> runtime_ = [this] {
        CZorPtr<IQmrtInterface> out;
        EXPECT_FALSE(QmrtGetInterface(environment_, out));
        return out;
    }();
};

TEST_F(TradingProceduresTest, InstructionsArriveAsOneArray)
{
    const auto input = Input({.stocks = {kTradedAaa}, .items = {{u"$", 10000}}});
    CZorPtr<IQmrtMessageBox> process;
    ASSERT_FALSE(runtime_->StartTradingInstructions(input.Get(), process));
    // The desktop posts the input it started with.
    EXPECT_FALSE(process->PostRequest(input.Get()));
    const auto messages = Messages(*process);
    ASSERT_EQ(messages.size(), 1u);
    const auto instructions = CZorPtr<IZorArray>::Query(messages[0]);
    ASSERT_TRUE(instructions);
    ASSERT_EQ(instructions->GetCount(), 1u);
    const auto buy = ZorArrayGetAs<IQmrtPortInstruction>(instructions.Get(), 0);
    EXPECT_EQ(buy->GetShares(), 100u);
    // 100 shares at 50 come to 5000, and the proceeds are negative by 4.1 more.
    EXPECT_NEAR(buy->GetProceeds(), -5004.1, 1e-9);
}

TEST_F(TradingProceduresTest, InstructionsWithoutProjectResultsAreAFailureNotAnEmptyArray)
{
    // Both scenarios lack usable project results. Each must end with a single return code, not an
    // empty instruction array, even though no request is posted.
    for (const QmrtTradingScenario& scenario :
         {QmrtTradingScenario{.stocks = {kTradedAaa}, .items = {{u"$", 10000}}, .projectResults = false},
          QmrtTradingScenario{.stocks = {kTradedAaa}, .items = {{u"$", 10000}}, .cycleZero = false}}) {
        CZorPtr<IQmrtMessageBox> process;
        const ZorTraceCapture traces;  // the missing results are traced where they are looked for
        ASSERT_FALSE(runtime_->StartTradingInstructions(Input(scenario).Get(), process));
        const auto messages = Messages(*process);
        ASSERT_EQ(messages.size(), 1u);
        const auto rc = CZorPtr<IZorRc>::Query(messages[0]);
        ASSERT_TRUE(rc);
        EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
        EXPECT_GE(traces.Count(), 1u);
    }
}

TEST_F(TradingProceduresTest, UtilityAnswersEachCommand)
{
    // 1000 in cash plus 10 × 50 in AAA gives the 1500 total, and 50 / 1500 is the expected rate.
    const auto input = Input({.stocks = {kTradedAaa}, .items = {{u"$", 1000}, {u"AAA", 10}}});
    const CZorPtr<IZorBase> inputObject(input.Get());
    const CZorPtr<IZorBase> item(ZorNew<CQmrtSymbolPortItem>(XZorString::Of(u"AAA").Get(), 4.0)->AsBase());

    // Command 1 takes the input, command 2 also takes the input, and command 3 also takes an item.
    const auto total = CZorPtr<IZorReal>::Query(Ask({QmrtTestInteger(1), inputObject}));
    ASSERT_TRUE(total);
    EXPECT_NEAR(total->GetValue(), 1500.0, 1e-9);

    const auto portfolio = CZorPtr<IQmrtSymbolPortValue>::Query(Ask({QmrtTestInteger(2), inputObject}));
    ASSERT_TRUE(portfolio);
    EXPECT_NEAR(portfolio->GetRate(), 50.0 / 1500, 1e-12);

    const auto position = CZorPtr<IQmrtSymbolPortValue>::Query(Ask({QmrtTestInteger(3), inputObject, item}));
    ASSERT_TRUE(position);
    EXPECT_NEAR(position->GetValue(), 200.0, 1e-9);
    EXPECT_NEAR(position->GetDeviation(), 0.2, 1e-15);
}

TEST_F(TradingProceduresTest, UtilityRefusesRequestsItCannotServe)
{
    const auto input = Input({.stocks = {kTradedAaa}, .items = {{u"$", 1000}}});
    const CZorPtr<IZorBase> inputObject(input.Get());
    const auto noInput = ZOR_SITE("RealtimeUtilityProcedure.cpp:NoTradingInput");
    struct Case {
        std::vector<CZorPtr<IZorBase>> request;
        uint64_t site, extCode;
    };
    // Commands 99 and 0 share one site. Command 1 with no input, or command 2 given an integer in
    // place of an input, fails at NoTradingInput. Command 3 without an item fails at NoItem, and
    // an empty request fails at NoCommand. The ext code is the command in each case, and 0 for the
    // empty request.
    const Case cases[] = {
        {{QmrtTestInteger(99), inputObject}, 0x7251030c24f6597e, 99},
        {{QmrtTestInteger(0)}, 0x7251030c24f6597e, 0},
        {{QmrtTestInteger(1)}, noInput, 1},
        {{QmrtTestInteger(2), QmrtTestInteger(5)}, noInput, 2},
        {{QmrtTestInteger(3), inputObject}, ZOR_SITE("RealtimeUtilityProcedure.cpp:NoItem"), 3},
        {{}, ZOR_SITE("RealtimeUtilityProcedure.cpp:NoCommand"), 0},
    };
    const ZorTraceCapture traces;  // the request without a command is traced
    for (const Case& c : cases)
        EXPECT_TRUE(FailedWith(CZorPtr<IZorRc>::Query(Ask(c.request)), c.site, ZorErrInvalidArgument, c.extCode));
    EXPECT_EQ(traces.Count(), 1u);
    // None of them needed the model.
    EXPECT_EQ(entry_.CompileCount(), 0);
}

TEST_F(TradingProceduresTest, UtilityDropsWhatIsNoArrayAndKeepsWaiting)
{
    const auto input = Input({.stocks = {kTradedAaa}, .items = {{u"$", 1000}}});
    const auto process = Utility();
    EXPECT_FALSE(process->PostRequest(XZorString::Of(u"1").Get()));
    // Long enough for the procedure to take the string and drop it.
    XZorSystem::SleepMicroseconds(50000);
    CZorPtr<IZorBase> message;
    // Starting at true proves that FetchMessage wrote false.
    bool finished = true;
    process->FetchMessage(message, finished);
    EXPECT_FALSE(message);
    EXPECT_FALSE(finished);

    // A valid request answered after the dropped string shows the procedure kept waiting.
    EXPECT_FALSE(process->PostRequest(QmrtTestArray({QmrtTestInteger(1), CZorPtr<IZorBase>(input.Get())}).Get()));
    const auto messages = Messages(*process);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(CZorPtr<IZorReal>::Query(messages[0]));
}

TEST_F(TradingProceduresTest, AStopWhileWaitingEndsWithoutAMessage)
{
    const auto process = Utility();
    // Stopped before any request is posted.
    process->Stop();
    EXPECT_TRUE(Messages(*process).empty());
}

TEST_F(TradingProceduresTest, SymbolStatsAnswerTheItemGivenAtTheStart)
{
    const auto input = Input({.stocks = {kTradedAaa}, .items = {{u"$", 1000}}});
    const auto item = ZorNew<CQmrtSymbolPortItem>(XZorString::Of(u"AAA").Get(), 10.0);
    CZorPtr<IQmrtMessageBox> process;
    ASSERT_FALSE(runtime_->StartSymbolStats(item.Get(), input.Get(), process));
    // Held in an optional so the capture ends through reset after its count is read, before the
    // message checks.
    std::optional<ZorTraceCapture> traces(std::in_place);  // the statistics take no request: traced, ignored
    EXPECT_FALSE(process->PostRequest(QmrtTestArray({QmrtTestInteger(2)}).Get()));
    const auto messages = Messages(*process);
    EXPECT_EQ(traces->Count(), 1u);
    traces.reset();
    ASSERT_EQ(messages.size(), 1u);
    const auto value = CZorPtr<IQmrtSymbolPortValue>::Query(messages[0]);
    ASSERT_TRUE(value);
    CZorPtr<IZorString> symbol;
    value->GetSymbol(symbol);
    EXPECT_EQ(XZorString::View(symbol), u"AAA");
    // 10 shares × 50 = 500.
    EXPECT_NEAR(value->GetValue(), 500.0, 1e-9);
}

} // namespace
