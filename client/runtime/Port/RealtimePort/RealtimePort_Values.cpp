// The port's value requests: what the portfolio and stock tabs show.
#include "client/runtime/Port/RealtimePort/RealtimePort.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cmath>
#include <cstdint>

namespace {

// Where a value is asked of a port that lacks its items or expected values.
constexpr uint64_t kTotalWithoutItemsSite = 0x2519728c056c4135;
constexpr uint64_t kPositionsWithoutItemsSite = 0x1aecda00c2b4ff49;
constexpr uint64_t kNoExpectedValuesSite = 0x150db65eaa6d9507;

} // namespace

// Rebuilds the list from scratch on each call, replacing whatever an earlier request left there;
// null items and items without a symbol are traced and left out, so list position k need not be
// item k.
void XQmrtRealtimePort::ListItemSymbols()
{
    XZorArray::Builder b;
    XZorArray::New(b);
    ZorArrayForEachAs<IQmrtSymbolPortItem>(items_.Get(), [&b](const CZorPtr<IQmrtSymbolPortItem>& item) {
        CZorPtr<IZorString> symbol;
        if (item)
            item->GetSymbol(symbol);
        if (symbol)
            XZorArray::Append(b, symbol.Get());
        else
            ZOR_TRACE();
    });
    XZorArray::Freeze(b, symbolList_);
}

// Zeroes the output before any check, so a failed call reports 0. Quotes are loaded for the
// rebuilt symbol list; null items add nothing, and a stock without a quote adds 0 with a trace.
CZorPtr<IZorRc> XQmrtRealtimePort::GetTotalValue(double& out)
{
    out = 0.0;
    if (!items_) {
        ZOR_TRACE();
        return ZorRcNew(kTotalWithoutItemsSite, ZorErrInvalidCall);
    }
    ListItemSymbols();
    if (CZorPtr<IZorRc> rc = LoadQuotes(symbolList_.Get()))
        return rc;
    double total = 0.0;
    const uint64_t count = items_->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        if (const auto item = ZorArrayGetAs<IQmrtSymbolPortItem>(items_.Get(), i))
            total += ItemValue(*item, true);
    }
    out = total;
    return nullptr;
}

// Sums signed values and value-weighted rates, and adds each position's risk, |value|×volatility,
// in quadrature. Example: 100 at 10% with σ 0.2 and 300 at 5% with σ 0.1 give total 400, rate
// (10+15)/400 = 0.0625 and deviation √(20²+30²)/400 ≈ 0.090. A symbol without an expected value
// counts at rate 0 and volatility 0.
CZorPtr<IZorRc> XQmrtRealtimePort::GetPositionValues(CZorPtr<IQmrtSymbolPortValue>& out)
{
    out.Reset();
    if (!items_) {
        ZOR_TRACE();
        return ZorRcNew(kPositionsWithoutItemsSite, ZorErrInvalidCall);
    }
    ListItemSymbols();
    if (CZorPtr<IZorRc> rc = LoadExpectedValues())
        return rc;
    // Turns a load that succeeded without producing a map into an error.
    if (!expectedValues_) {
        ZOR_TRACE();
        return ZorRcNew(kNoExpectedValuesSite, ZorErrInvalidCall);
    }
    if (CZorPtr<IZorRc> rc = LoadQuotes(symbolList_.Get()))
        return rc;

    double total = 0.0;
    double weightedRate = 0.0;
    double variance = 0.0;
    const uint64_t count = items_->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        const auto item = ZorArrayGetAs<IQmrtSymbolPortItem>(items_.Get(), i);
        if (!item)
            continue;
        const double value = ItemValue(*item, true);
        CZorPtr<IZorString> symbol;
        item->GetSymbol(symbol);
        const auto expected = ExpectedValueOf(symbol.Get());
        const double rate = expected ? expected->GetRate() : 0.0;
        const double volatility = expected ? expected->GetVolatility() : 0.0;
        total += value;
        // Signed: a short position loses what the stock gains.
        weightedRate += value * rate;
        const double risk = std::fabs(value) * volatility;
        variance += risk * risk;
    }
    double rate = 0.0;
    double deviation = 0.0;
    // At a total of 0 or less, rate and deviation stay 0 instead of dividing by zero or flipping
    // sign.
    if (total > 0) {
        rate = weightedRate / total;
        deviation = std::sqrt(variance) / total;
    }
    // The null symbol marks the whole portfolio, and the implied rate is 0.
    out = ZorNew<CQmrtSymbolPortValue>(nullptr, total, rate, deviation, 0.0);
    return nullptr;
}

// Narrows the symbol list to this item's symbol so the loads cover only it, replacing the list an
// earlier request built.
CZorPtr<IZorRc> XQmrtRealtimePort::GetItemValue(IQmrtSymbolPortItem* item, CZorPtr<IQmrtSymbolPortValue>& out)
{
    out.Reset();
    if (!item) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("RealtimePort_Values.cpp:NoItem"), ZorErrInvalidArgument);
    }
    CZorPtr<IZorString> symbol;
    item->GetSymbol(symbol);
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, symbol.Get());
    XZorArray::Freeze(b, symbolList_);
    if (CZorPtr<IZorRc> rc = LoadExpectedValues())
        return rc;
    if (CZorPtr<IZorRc> rc = LoadQuotes(symbolList_.Get()))
        return rc;
    // A missing quote is not traced here and gives a stock a value of 0.
    const double value = ItemValue(*item, false);
    const auto expected = ExpectedValueOf(symbol.Get());
    const double rate = expected ? expected->GetRate() : 0.0;
    const double volatility = expected ? expected->GetVolatility() : 0.0;
    // The deviation slot carries the symbol's volatility itself, not a portfolio ratio.
    out = ZorNew<CQmrtSymbolPortValue>(symbol.Get(), value, rate, volatility, 0.0);
    return nullptr;
}
