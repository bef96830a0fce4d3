/*
 * Tests the quote source. The symbol "$" is quoted at 1 without consulting the model, and other
 * symbols are priced at the exponential of the last point of their log price series. Missing or
 * empty series fail and are not cached. Quotes are shared between sources through a process-wide
 * holder for up to kMaximumAge, while a source lives, and an ask below the bid is kept. The
 * fixture sets a scoped clock to kStart and owns a test environment and a fake model whose series
 * and read counter drive each test. NewSource builds a source over them, and Quote names the
 * symbol to the model before asking.
 */
#include "client/runtime/Quotes/Quotes.h"
#include "client/runtime/Quotes/QuotesInterface.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Times/Date.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/runtime/FakeModel.h"
#include "testing/runtime/WorkerSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The clock's start; tests move it relative to this.
constexpr int64_t kStart = 9000LL * 86'400'000'000;
// A cached quote is still served at kStart + kMaximumAge and read again one tick later.
constexpr int64_t kMaximumAge = 1'500'000'000;

// The quote cache's holder makes its lock at its first use and keeps it for
// the process; made here, before any test of this program counts objects.
class QuoteHolderLock : public ::testing::Environment {
public:
    void SetUp() override
    {
        CZorPtr<IZorRc> rc;
        // A source without environment or model, made and dropped only so the holder's lock
        // exists; the returned code is ignored.
        ZorNew<CQmquInterface>(nullptr, nullptr, rc);
    }
};
// Registered during static initialization; gtest takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const gQuoteHolderLock =
    ::testing::AddGlobalTestEnvironment(new QuoteHolderLock);

class QuotesTest : public ZorLeakCheckTest {
protected:
    CZorPtr<CQmquInterface> NewSource()
    {
        CZorPtr<IZorRc> rc;
        auto source = ZorNew<CQmquInterface>(environment_.Get(), static_cast<IQmcxInterface*>(model_.Get()), rc);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return source;
    }

    CZorPtr<IZorRc> Quote(CQmquInterface& source, const char16_t* symbol, CZorPtr<IQmquQuote>& out)
    {
        const auto s = XZorString::Of(symbol);
        // The fake model is told the current symbol before each request.
        model_->SetCurrentSymbol(s.Get());
        return source.GetQuote(s.Get(), out);
    }

    double Mid(CQmquInterface& source, const char16_t* symbol)
    {
        CZorPtr<IQmquQuote> quote;
        const CZorPtr<IZorRc> rc = Quote(source, symbol, quote);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        // -1 when no quote came back, so a near-check against a price fails.
        return quote ? quote->GetMid() : -1;
    }

    // Members initialize in declaration order, so the clock is set before the environment and
    // model are made.
    ZorScopedClock clock_{kStart};
    CZorPtr<IQmxxInterface> environment_ = QmrtTestEnvironment();
    CZorPtr<CQmrtFakeModel> model_ = ZorNew<CQmrtFakeModel>();
};

TEST_F(QuotesTest, CashIsWorthOneWithoutAskingTheModel)
{
    const auto source = NewSource();
    CZorPtr<IQmquQuote> quote;
    ASSERT_FALSE(Quote(*source, u"$", quote));
    EXPECT_EQ(quote->GetAsk(), 1.0);
    EXPECT_EQ(quote->GetBid(), 1.0);
    EXPECT_EQ(quote->GetMid(), 1.0);
    EXPECT_EQ(quote->GetHalfSpread(), 0.0);
    CZorPtr<IZorString> symbol;
    quote->GetSymbol(symbol);
    EXPECT_EQ(XZorString::View(symbol), u"$");
    // No series read means the model was never consulted for cash.
    EXPECT_EQ(model_->SeriesReads(), 0);
    // Not even a model is needed.
    EXPECT_FALSE(XQmquQuotes::GetQuote(nullptr, nullptr, XZorString::Of(u"$").Get(), quote));
}

TEST_F(QuotesTest, AStockIsPricedAtTheLastPointOfItsLogSeries)
{
    // Points are (time, log price); exp(log 50) can differ from 50 by rounding, hence EXPECT_NEAR.
    model_->SetPriceSeries(u"AAA", {{0, std::log(40.0)}, {86400, std::log(50.0)}});
    const auto source = NewSource();
    CZorPtr<IQmquQuote> quote;
    ASSERT_FALSE(Quote(*source, u"AAA", quote));
    EXPECT_NEAR(quote->GetAsk(), 50.0, 1e-12);
    EXPECT_EQ(quote->GetAsk(), quote->GetBid());
    EXPECT_EQ(quote->GetHalfSpread(), 0.0);
}

TEST_F(QuotesTest, MissingOrEmptySeriesFailAndAreNotCached)
{
    const auto source = NewSource();
    CZorPtr<IQmquQuote> quote;
    std::optional<ZorTraceCapture> traces(std::in_place);  // the missing series is traced
    // The capture is reset right after, so only the trace of the missing series is counted.
    const CZorPtr<IZorRc> none = Quote(*source, u"NONE", quote);
    EXPECT_EQ(traces->Count(), 1u);
    traces.reset();
    EXPECT_TRUE(FailedWith(none, 0x63ebaba964f041a9, ZorErrFileNotFound, 0));
    EXPECT_EQ(NoteOf(none), u"NONE");

    model_->SetPriceSeries(u"EMPTY", {});
    const CZorPtr<IZorRc> empty = Quote(*source, u"EMPTY", quote);
    EXPECT_TRUE(FailedWith(empty, 0x7e472cbb7df4d83, ZorErrFileNotFound, 0));
    // Unlike the missing series, the empty one's failure carries an empty note.
    EXPECT_EQ(NoteOf(empty), u"");
    EXPECT_FALSE(quote);

    // The next request looks again.
    model_->SetPriceSeries(u"EMPTY", {{0, std::log(7.0)}});
    // The earlier failure was not cached, so the new series is read.
    EXPECT_NEAR(Mid(*source, u"EMPTY"), 7.0, 1e-12);

    // The series' own failure comes back unchanged.
    const auto failure = ZorRcNew(0x1234, ZorErrInvalidCall);
    model_->FailPriceSeries(u"BAD", failure);
    // The very same failure object is returned, not a wrapper.
    EXPECT_EQ(Quote(*source, u"BAD", quote).Get(), failure.Get());
}

TEST_F(QuotesTest, QuotesAreSharedForTwentyFiveMinutesWhileASourceLives)
{
    model_->SetPriceSeries(u"AAA", {{0, std::log(50.0)}});
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::QuoteCacheHolder), nullptr);
    {
        const auto first = NewSource();
        EXPECT_NE(ZorProcessReferenceGet(ZorProcessReference::QuoteCacheHolder), nullptr);
        EXPECT_NEAR(Mid(*first, u"AAA"), 50.0, 1e-12);
        EXPECT_EQ(model_->SeriesReads(), 1);

        model_->SetPriceSeries(u"AAA", {{0, std::log(60.0)}});
        // A second source at the same time sees the first one's quote, up to
        // the full age.
        const auto second = NewSource();
        // At exactly the maximum age the second source still gets 50 from the shared cache, though
        // the model now says 60, and reads stay at 1.
        clock_.Set(kStart + kMaximumAge);
        EXPECT_NEAR(Mid(*second, u"AAA"), 50.0, 1e-12);
        EXPECT_EQ(model_->SeriesReads(), 1);

        // One tick past the maximum age the quote is read again, as 60.
        clock_.Set(kStart + kMaximumAge + 1);
        EXPECT_NEAR(Mid(*first, u"AAA"), 60.0, 1e-12);
        EXPECT_EQ(model_->SeriesReads(), 2);
    }
    // Both sources are gone, and so is the holder.
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::QuoteCacheHolder), nullptr);

    // The last source took the cache with it.
    model_->SetPriceSeries(u"AAA", {{0, std::log(70.0)}});
    const auto later = NewSource();
    // A new cache starts empty, so the third read gives 70.
    EXPECT_NEAR(Mid(*later, u"AAA"), 70.0, 1e-12);
    EXPECT_EQ(model_->SeriesReads(), 3);
}

TEST_F(QuotesTest, AnAskBelowTheBidIsKept)
{
    const ZorTraceCapture traces;  // and traced
    // Ask 9 and bid 11 give mid (9 + 11) / 2 = 10 and half spread (9 - 11) / 2 = -1.
    const auto quote = ZorNew<CQmquQuote>(XZorString::Of(u"X").Get(), 9.0, 11.0);
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_EQ(quote->GetMid(), 10.0);
    EXPECT_EQ(quote->GetHalfSpread(), -1.0);
}

} // namespace
