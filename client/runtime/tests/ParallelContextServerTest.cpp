/*
 * Drives a CQmrtParallelContextServer on the test's own thread, one synchronous call at a time.
 * Each call is built from a call id and a parameter object, passed to Execute, checked to have
 * been answered, and then read for its return code and result. The server's open section persists
 * between calls, so an evaluation depends on the open calls made before it. The fake model entry
 * counts compiles, can be made to fail them, and exposes the model for checks.
 */
#include "client/runtime/Execution/ParallelServer/ParallelContextServer.h"

#include "client/runtime/Execution/Atomic/Optimization/OptRsData.h"
#include "client/runtime/tests/WorkerTestSupport.h"
#include "core/common/Interaction/InterThread/ItCall.h"
#include "core/common/ReturnCode/SiteId.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/runtime/FakeModel.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace qmrt_worker_test;

// The context server driven on the test's thread, as its worker drives it.
class ParallelContextServerTest : public ZorLeakCheckTest {
protected:
    // The fake model has one symbol with a 100-day price series, volatility 1.0 and fixed interest
    // rates, so an open can compile and a data-mode evaluation returns records.
    ParallelContextServerTest()
    {
        entry_.Model().SetSymbols({u"A"});
        entry_.Model().SetPriceSeries(u"A", DailySeries(100));
        QmrtFakePoint point;
        point.volatility = 1.0;
        entry_.Model().SetDefaultPoint(point);
        entry_.Model().SetInterestRates(0.05, 0.02);
    }

    // A null return code means success, which is why tests check a success with ASSERT_FALSE. Any
    // result object is written into result.
    CZorPtr<IZorRc> Run(uint64_t id, IZorBase* params, CZorPtr<IZorBase>& result)
    {
        CZorPtr<CZorRpcItCall> call;
        EXPECT_FALSE(CZorRpcItCall::Create(id, params, call));
        server_->Execute(call->AsClientCall());
        EXPECT_TRUE(call->IsAnswered()) << "every call is answered, or its caller waits for ever";
        return call->GetResult(result);
    }
    CZorPtr<IZorRc> Run(uint64_t id, IZorBase* params)
    {
        CZorPtr<IZorBase> result;
        return Run(id, params, result);
    }

    // Members are initialized in declaration order, so environment_ already exists when server_ is
    // built from its pointer.
    QmrtFakeModelEntry entry_;
    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    CZorPtr<CQmrtParallelContextServer> server_ = ZorNew<CQmrtParallelContextServer>(environment_.Get());
};

TEST_F(ParallelContextServerTest, EvaluateParametersAreCheckedInTheirOrder)
{
    const auto values = Values({});
    const auto one = ArrayOf({Integer(1)});
    // The capture is held in an optional so reset() can end it before the evaluations that
    // succeed.
    std::optional<ZorTraceCapture> traces(std::in_place);  // each refused evaluation is traced
    // Before any open, a one-element array and a null both fail at the same site. Two-parameter
    // data mode fails at a different site because no section is open yet.
    EXPECT_TRUE(FailedWith(Run(QmrtCallEvaluate, one.Get()), 0x730e04d5b45f6a8a, ZorErrInvalidArgument, 0));
    EXPECT_TRUE(FailedWith(Run(QmrtCallEvaluate, nullptr), 0x730e04d5b45f6a8a, ZorErrInvalidArgument, 0));
    EXPECT_TRUE(FailedWith(Run(QmrtCallEvaluate, DataParams(values).Get()), 0xc8cd8c4a23034e66,
                           ZorErrInvalidArgument, 0));

    ASSERT_FALSE(Run(QmrtCallOpenContext, OpenParams(0, 60).Get()));
    // The same one-element array is still refused after a section is open. A fit call with no
    // order is then refused at a third site.
    EXPECT_TRUE(FailedWith(Run(QmrtCallEvaluate, one.Get()), 0x730e04d5b45f6a8a, ZorErrInvalidArgument, 0));
    const auto fitWithoutOrder = ArrayOf({Integer(1), CZorPtr<IZorBase>(values.Get())});
    EXPECT_TRUE(FailedWith(Run(QmrtCallEvaluate, fitWithoutOrder.Get()), 0xcf582d5e08bb82f5,
                           ZorErrInvalidArgument, 0));
    // Five refused evaluations give five traces.
    EXPECT_EQ(traces->Count(), 5u);
    traces.reset();

    // Kind 0 with two parameters: data mode, one record per day.
    CZorPtr<IZorBase> result;
    ASSERT_FALSE(Run(QmrtCallEvaluate, DataParams(values).Get(), result));
    const auto dates = CZorPtr<IZorObjectMap>::Query(result);
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->GetCount(), 31u) << "days 30 to 60";
    ASSERT_FALSE(Run(QmrtCallEvaluate, FitParams(values, 1).Get(), result));
    // The fit weight of 31 equals the 31 daily records returned above.
    EXPECT_EQ(CZorPtr<IQmrtOptRsData>::Query(result)->GetWeight(), 31.0);
}

TEST_F(ParallelContextServerTest, AnUnknownCallIsAnsweredNotLeftWaiting)
{
    const ZorTraceCapture traces;  // each unknown call is traced
    EXPECT_EQ(Run(QmrtCallHasContext, nullptr)->GetErrorId(), ZorErrInvalidCall);
    // An arbitrary id and a listed id that the server does not accept both get ZorErrInvalidCall.
    EXPECT_EQ(Run(0x77, nullptr)->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(ParallelContextServerTest, AnOpenWithMissingOrWrongParametersLeavesNoSection)
{
    // A section is open first, so the evaluation after each bad open shows that the bad open
    // removed it.
    ASSERT_FALSE(Run(QmrtCallOpenContext, OpenParams(0, 60).Get()));
    const auto good = OpenParams(0, 60);
    const auto element = [&](uint64_t i) {
        CZorPtr<IZorBase> out;
        good->Get(out, i);
        return out;
    };
    // Copies the valid parameters and substitutes one element, so each case breaks exactly one
    // rule.
    const auto replaced = [&](uint64_t at, CZorPtr<IZorBase> by) {
        XZorArray::Builder b;
        XZorArray::Copy(b, good.Get());
        b->Set(at, by.Get());
        CZorPtr<IZorArray> out;
        XZorArray::Freeze(b, out);
        return out;
    };
    XZorArray::Builder six;
    XZorArray::Copy(six, good.Get());
    // The valid array has seven elements, so removing index 6 leaves six.
    XZorArray::RemoveAt(six, 6);
    CZorPtr<IZorArray> sixElements;
    XZorArray::Freeze(six, sixElements);
    struct Case {
        const char* what;
        CZorPtr<IZorBase> params;
    };
    const Case cases[] = {
        {"no parameters", nullptr},
        {"no array", Integer(7)},
        {"six elements", CZorPtr<IZorBase>(sixElements.Get())},
        {"no configuration", CZorPtr<IZorBase>(replaced(0, nullptr).Get())},
        {"an assignment that is no map", CZorPtr<IZorBase>(replaced(1, Integer(1)).Get())},
        {"no sources", CZorPtr<IZorBase>(replaced(2, element(0)).Get())},
        {"no counter", CZorPtr<IZorBase>(replaced(3, nullptr).Get())},
        {"no start", CZorPtr<IZorBase>(replaced(5, Integer(0)).Get())},
        {"no end", CZorPtr<IZorBase>(replaced(6, nullptr).Get())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZorTraceCapture traces;  // the refused open and the evaluation without a section are traced
        EXPECT_TRUE(FailedWith(Run(QmrtCallOpenContext, c.params.Get()),
                               ZOR_SITE("ParallelContextServer.cpp:OpenParameters"), ZorErrInvalidArgument, 0));
        EXPECT_TRUE(FailedWith(Run(QmrtCallEvaluate, DataParams(Values({})).Get()), 0xc8cd8c4a23034e66,
                               ZorErrInvalidArgument, 0));
        EXPECT_EQ(traces.Count(), 2u);
    }
    // Only the first, valid open compiled, so no refused open ever reached the compiler.
    EXPECT_EQ(entry_.CompileCount(), 1);
}

TEST_F(ParallelContextServerTest, AFailedCompileAnswersTheOpenAndEveryEvaluation)
{
    const CZorPtr<IZorRc> failure = ZorRcNew(0x5e, ZorErrBadData);
    entry_.FailCompile(failure);
    // The open returns the compile's own return-code object, not a copy, and the later evaluation
    // returns that same object.
    EXPECT_EQ(Run(QmrtCallOpenContext, OpenParams(0, 60).Get()).Get(), failure.Get());
    EXPECT_EQ(entry_.LastRunFlags(), 0x1001Fu) << "everything but the graph lines";
    EXPECT_EQ(Run(QmrtCallEvaluate, FitParams(Values({}), 0).Get()).Get(), failure.Get());

    entry_.FailCompile(nullptr);
    // The optional third open parameter, 12, reaches the model as its counter.
    ASSERT_FALSE(Run(QmrtCallOpenContext, OpenParams(0, 60, 12).Get()));
    EXPECT_EQ(entry_.Model().GetCounter(), 12u) << "the section's cache counter";
}

} // namespace
