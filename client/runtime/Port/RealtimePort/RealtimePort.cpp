/*
 * Works out the broker instructions that move the held portfolio toward the best-scoring target.
 * The constructor reads the held items, the trading configuration, the horizon and cycle 0's
 * symbol index. CalculateInstructions narrows the model's stock symbols to indexed ones, loads
 * their expected values and quotes, and values the portfolio. It then searches candidate sets:
 * BuildControl makes a control over the set's correlations, BuildTargetItems turns the weights
 * into whole-share positions with a score, and NextCandidateSet drops the lowest-gain element.
 * BuildInstructions compares the best target with the held items. The model, quotes, symbol list
 * and expected values are cached in members between steps.
 */
#include "client/runtime/Port/RealtimePort/RealtimePort.h"

#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "client/runtime/Interface/ModelEntry.h"
#include "client/runtime/Port/CashSymbol.h"
#include "client/runtime/Port/PortInstruction.h"
#include "client/runtime/Port/RealtimePort/PortItemComparator.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolValue.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "client/runtime/Quotes/QuotesInterface.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Sets/Sorting.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/Integers.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"

#include <cmath>
#include <string>

namespace {

// The trading input carries no project input to value the models of.
constexpr uint64_t kNoProjectInputSite = 0x4c64a4de842bd846;
// A symbol of the target without a quote.
constexpr uint64_t kNoQuoteSite = 0x772346ea9dd4323f;

// The portfolio calculation's year: 252.33 trading days.
constexpr double kYear = ZorMicrosecondsPerDay * 252.33;
// Share counts and changes within this of a whole number count as it.
constexpr double kShareTolerance = 0.00001;
// Floor for maxCost_, which divides the cost penalty in BuildTargetItems. A zero, tiny or negative
// configured value would otherwise blow the penalty up or flip its sign.
constexpr double kSmallestMaxCost = 0.00001;
// Build, input series, configuration and stock symbols: enough for the
// symbols and the quotes series.
constexpr uint64_t kTradingRunFlags = 0x1C;


CZorPtr<IZorString> SymbolOf(IQmrtSymbolPortItem& item)
{
    CZorPtr<IZorString> symbol;
    item.GetSymbol(symbol);
    return symbol;
}

CZorPtr<IZorString> SymbolOf(IQmrtSymbolExpectedValue& value)
{
    CZorPtr<IZorString> symbol;
    value.GetSymbol(symbol);
    return symbol;
}

// A missing quote values a position at 0 instead of failing.
double MidOf(IQmquQuote* quote)
{
    return quote ? quote->GetMid() : 0.0;
}

} // namespace

int64_t QmrtWholeShares(double shares) noexcept
{
    const double nudged = shares > 0 ? shares + kShareTolerance : shares - kShareTolerance;
    // 2^63: the first value a signed 64-bit count cannot hold.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isnan(nudged)) {
        ZOR_TRACE();
        return 0;
    }
    // The range checks come before the cast, because converting a double outside int64_t's range
    // is undefined behaviour.
    if (nudged >= kLimit) {
        ZOR_TRACE();
        return INT64_MAX;
    }
    if (nudged <= -kLimit) {
        ZOR_TRACE();
        return INT64_MIN;
    }
    return static_cast<int64_t>(nudged);
}

// Each early return leaves the remaining members at their defaults. Without results, symbolIndex_
// stays null and CalculateInstructions refuses to run.
XQmrtRealtimePort::XQmrtRealtimePort(IQmxxInterface* environment, IQmrtTradingInput* tradingInput)
    : environment_(environment), tradingInput_(tradingInput)
{
    if (!tradingInput_)
        return;
    tradingInput_->GetPortItems(items_);

    CZorPtr<IQmrtTradingConfig> config;
    tradingInput_->GetTradingConfig(config);
    if (!config) {
        ZOR_TRACE();
        return;
    }
    config->GetTransactionCost(transactionCost_);
    maxCost_ = config->GetMaxCost();

    CZorPtr<IQmrtProjectInput> projectInput;
    tradingInput_->GetProjectInput(projectInput);
    CZorPtr<IQmrtProjectResults> results;
    if (projectInput)
        projectInput->GetPreviousResults(results);
    if (!results)
        return;
    results->GetValiditySpan(period_);
    // kYear is a year in microseconds, so a validity span of 25.233 days gives a horizon of 0.1
    // year.
    horizon_ = static_cast<double>(period_) / kYear;

    // Without cycle 0 the index stays empty: no model symbol is known.
    const auto first = QmrtFirstCycleOf(results.Get());
    CZorPtr<IZorArray> symbols;
    if (first)
        first->GetSymbols(symbols);
    else
        ZOR_TRACE();
    // Maps each symbol to its position in cycle 0's symbol list. BuildControl uses that position
    // as the row and column in cycle 0's correlation matrix.
    XZorObjectMap::Builder index;
    XZorObjectMap::New(index);
    const uint64_t count = symbols ? symbols->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        const auto symbol = ZorArrayGetAs<IZorString>(symbols.Get(), i);
        index->Set(symbol.Get(), ZorNew<CZorInteger>(static_cast<int64_t>(i))->AsBase());
    }
    XZorObjectMap::Freeze(index, symbolIndex_);
}

// Once model_ is set, later calls return at once, so CollectModelSymbols and LoadQuotes work on
// one compiled model.
CZorPtr<IZorRc> XQmrtRealtimePort::GetModelInterface()
{
    if (model_)
        return nullptr;
    QmcxCreateParams params;
    params.environment.Assign(environment_.Get());
    if (tradingInput_) {
        CZorPtr<IZorAcStdSourceFactory> sources;
        tradingInput_->GetSources(sources);
        params.sources = std::move(sources);
    }
    params.runFlags = kTradingRunFlags;
    params.historyGenerator = false;
    return QmrtCreateModel(params, model_);
}

// Keeps, in the model's order, only the stock symbols that cycle 0 indexed. A symbol outside the
// index would have no correlation row.
CZorPtr<IZorRc> XQmrtRealtimePort::CollectModelSymbols()
{
    if (CZorPtr<IZorRc> rc = GetModelInterface())
        return rc;
    CZorPtr<IZorArray> symbols;
    if (CZorPtr<IZorRc> rc = model_->GetStockSymbols(symbols))
        return rc;
    XZorArray::Builder known;
    XZorArray::New(known);
    ZorArrayForEachAs<IZorString>(symbols.Get(), [this, &known](const CZorPtr<IZorString>& symbol) {
        bool found = false;
        CZorPtr<IZorBase> position;
        if (symbolIndex_)
            symbolIndex_->Get(position, symbol.Get(), &found);
        if (found)
            XZorArray::Append(known, symbol.Get());
    });
    XZorArray::Freeze(known, symbolList_);
    return nullptr;
}

CZorPtr<IZorRc> XQmrtRealtimePort::LoadExpectedValues()
{
    CZorPtr<IQmrtProjectInput> projectInput;
    if (tradingInput_)
        tradingInput_->GetProjectInput(projectInput);
    if (!projectInput) {
        ZOR_TRACE();
        return ZorRcNew(kNoProjectInputSite, ZorErrInvalidCall);
    }
    XQmrtSymbolValue context;
    context.environment = environment_;
    context.projectInput = projectInput;
    // Reads the expected values of the first solution.
    context.solutionIndex = 0;
    if (CZorPtr<IZorRc> rc = context.Open())
        return rc;

    // A symbol whose value could not be read is left out, so expectedValues_ can end up smaller
    // than symbolList_.
    XZorObjectMap::Builder values;
    XZorObjectMap::New(values);
    ZorArrayForEachAs<IZorString>(symbolList_.Get(), [&context, &values](const CZorPtr<IZorString>& symbol) {
        CZorPtr<IQmrtSymbolExpectedValue> value;
        // A symbol without an expected value takes no part; why is the
        // model's business.
        if (const CZorPtr<IZorRc> dropped = context.GetExpectedValue(symbol.Get(), value))
            return;
        values->Set(symbol.Get(), value.Get());
    });
    XZorObjectMap::Freeze(values, expectedValues_);
    return nullptr;
}

CZorPtr<IZorRc> XQmrtRealtimePort::LoadQuotes(IZorArray* symbols)
{
    if (quotes_)
        return nullptr;
    if (CZorPtr<IZorRc> rc = GetModelInterface())
        return rc;
    CZorPtr<IZorRc> created;
    // The quote source reads through model_. A failure to build it arrives in created and is
    // returned.
    const auto source = ZorNew<CQmquInterface>(environment_.Get(), model_.Get(), created);
    if (created)
        return created;

    XZorObjectMap::Builder quotes;
    XZorObjectMap::New(quotes);
    // The first symbol that fails ends the walk and its error is returned. quotes_ stays unset, so
    // a later call starts over.
    if (CZorPtr<IZorRc> failed =
            ZorArrayForEachAs<IZorString>(symbols, [&](const CZorPtr<IZorString>& symbol) -> CZorPtr<IZorRc> {
                // Each quote is read with the model set to its symbol. The current symbol is
                // cleared only after a full pass.
                model_->SetCurrentSymbol(symbol.Get());
                CZorPtr<IQmquQuote> quote;
                if (CZorPtr<IZorRc> rc = source->GetQuote(symbol.Get(), quote))
                    return rc;
                quotes->Set(symbol.Get(), quote.Get());
                return nullptr;
            }))
        return failed;
    model_->SetCurrentSymbol(nullptr);
    XZorObjectMap::Freeze(quotes, quotes_);
    return nullptr;
}

// Returns false, with out at 0, when the element is not an expected value, there is no index, or
// the symbol is not in the index.
bool XQmrtRealtimePort::GetSymbolIndex(IZorArray* set, uint64_t i, uint64_t& out)
{
    out = 0;
    const auto value = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, i);
    if (!value || !symbolIndex_)
        return false;
    CZorPtr<IZorBase> entry;
    symbolIndex_->Get(entry, SymbolOf(*value).Get(), nullptr);
    const auto position = CZorPtr<IZorInteger>::Query(entry);
    if (!position)
        return false;
    out = static_cast<uint64_t>(position->GetValue());
    return true;
}

CZorPtr<IQmquQuote> XQmrtRealtimePort::QuoteOf(IZorString* symbol)
{
    CZorPtr<IZorBase> quote;
    if (quotes_)
        quotes_->Get(quote, symbol, nullptr);
    return CZorPtr<IQmquQuote>::Query(quote);
}

CZorPtr<IQmrtSymbolExpectedValue> XQmrtRealtimePort::ExpectedValueOf(IZorString* symbol)
{
    CZorPtr<IZorBase> value;
    if (expectedValues_)
        expectedValues_->Get(value, symbol, nullptr);
    return CZorPtr<IQmrtSymbolExpectedValue>::Query(value);
}

// Cash counts its quantity as dollars. A stock is worth its quantity times the mid, or 0 without a
// quote.
double XQmrtRealtimePort::ItemValue(IQmrtSymbolPortItem& item, bool traceMissingQuote)
{
    if (item.GetKind() == kQmrtCashKind)
        return item.GetQuantity();
    const auto quote = QuoteOf(SymbolOf(item).Get());
    if (!quote) {
        if (traceMissingQuote)
            ZOR_TRACE();
        return 0.0;
    }
    return item.GetQuantity() * MidOf(quote.Get());
}

// expected grows each item over the horizon at its rate: 1000 at rate 0.12 over 0.25 year gives
// 1030. An item without an expected value counts at its current value, and a null item counts not
// at all.
CZorPtr<IZorRc> XQmrtRealtimePort::GetCurrentValue(IZorArray* items, double& total, double& expected)
{
    total = 0.0;
    expected = 0.0;
    ZorArrayForEachAs<IQmrtSymbolPortItem>(items, [&](const CZorPtr<IQmrtSymbolPortItem>& item) {
        if (!item) {
            ZOR_TRACE();
            return;
        }
        const double value = ItemValue(*item, true);
        total += value;
        if (const auto rate = ExpectedValueOf(SymbolOf(*item).Get()))
            expected += value * (1 + rate->GetRate() * horizon_);
        else
            expected += value;
    });
    return nullptr;
}

// The steps run in this order because each one reads what the one before cached: symbolList_, then
// expectedValues_, then quotes_ for those symbols.
CZorPtr<IZorRc> XQmrtRealtimePort::CalculateInstructions(CZorPtr<IZorArray>& out)
{
    out.Reset();
    // Handing back an empty array here would make the desktop replace the
    // user's manual instructions with nothing.
    if (!symbolIndex_) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("RealtimePort.cpp:NoSymbolIndex"), ZorErrInvalidCall);
    }
    // Nothing held means nothing to trade, and an empty list counts as success.
    if (!items_ || items_->GetCount() == 0) {
        out = XZorArray::NewEmpty();
        return nullptr;
    }
    if (CZorPtr<IZorRc> rc = CollectModelSymbols())
        return rc;
    // Checked before the models are opened: without cycle 0 they could not
    // be, and the answer is the same.
    if (symbolList_->GetCount() == 0) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("RealtimePort.cpp:NoModelSymbol"), ZorErrInvalidCall);
    }
    if (CZorPtr<IZorRc> rc = LoadExpectedValues())
        return rc;
    if (expectedValues_->GetCount() == 0) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("RealtimePort.cpp:NoExpectedValue"), ZorErrInvalidCall);
    }
    if (CZorPtr<IZorRc> rc = LoadQuotes(symbolList_.Get()))
        return rc;
    double total = 0.0;
    double expected = 0.0;
    if (CZorPtr<IZorRc> rc = GetCurrentValue(items_.Get(), total, expected))
        return rc;
    // A total that is zero, negative or NaN gives no orders.
    if (!(total > 0)) {
        out = XZorArray::NewEmpty();
        return nullptr;
    }

    // The first candidate set holds every expected value, in the order of the map cursor.
    XZorArray::Builder first;
    XZorArray::New(first);
    CZorPtr<IZorObjectMapCursor> cursor;
    expectedValues_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        XZorArray::Append(first, value.Get());
    }
    CZorPtr<IZorArray> set;
    XZorArray::Freeze(first, set);

    CZorPtr<IZorArray> best;
    double bestScore = 0.0;
    // Each round scores one set and shrinks it by at least one element, so the search runs no more
    // rounds than the first set had elements.
    while (set->GetCount() != 0) {
        if (CZorPtr<IZorRc> rc = BuildControl(set.Get()))
            return rc;
        CZorPtr<IZorBlockReal> weights;
        // Utility is not asked for; the score comes from BuildTargetItems instead.
        if (const CZorPtr<IZorRc> dropped = control_->Compute(set.Get(), &weights, nullptr))
            ZOR_TRACE();
        CZorPtr<IZorArray> target;
        double score = 0.0;
        if (CZorPtr<IZorRc> rc = BuildTargetItems(set.Get(), weights.Get(), total, target, score))
            return rc;
        // Equal scores keep the earlier, larger set.
        if (!best || score > bestScore) {
            best = target;
            bestScore = score;
        }
        CZorPtr<IZorArray> next;
        if (const CZorPtr<IZorRc> dropped = NextCandidateSet(set.Get(), weights.Get(), target.Get(), next))
            ZOR_TRACE();
        if (!next || next->GetCount() + 1 > set->GetCount()) {
            // A set that does not shrink would never end the search.
            ZOR_TRACE();
            break;
        }
        set = std::move(next);
    }
    // Trades only when the best score, with costs already subtracted, beats the held portfolio's
    // expected value. With an expected value of 10300, a best score of 10290 gives no orders.
    if (best && !(bestScore - expected > 0)) {
        out = XZorArray::NewEmpty();
        return nullptr;
    }
    return BuildInstructions(best.Get(), out);
}

// Builds a new control for each set. Its correlation matrix is the set's submatrix of cycle 0's
// matrix, with set element i mapped to cycle row a.
CZorPtr<IZorRc> XQmrtRealtimePort::BuildControl(IZorArray* set)
{
    CZorPtr<IQmrtProjectInput> projectInput;
    if (tradingInput_)
        tradingInput_->GetProjectInput(projectInput);
    CZorPtr<IQmrtProjectResults> results;
    CZorPtr<IQmrtProjectConfig> config;
    if (projectInput) {
        projectInput->GetPreviousResults(results);
        projectInput->GetProjectConfig(config);
    }
    if (!results || !config) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("RealtimePort.cpp:NoProjectConfig"), ZorErrInvalidCall);
    }
    const auto first = QmrtFirstCycleOf(results.Get());
    CZorPtr<IZorLabMatrix> correlation;
    if (first)
        first->GetMatrix(correlation);
    uint64_t rows = 0;
    uint64_t columns = 0;
    if (correlation)
        correlation->GetSize(&rows, &columns);
    else
        ZOR_TRACE();

    const uint64_t n = set ? set->GetCount() : 0;
    // Only entries with j >= i are set. Example: set symbols at cycle rows 4 and 7 give s(0,1) =
    // correlation(4,7) and s(1,1) = correlation(7,7). An index outside the matrix is traced and
    // its entry is not set.
    CZorPtr<IZorLabMatrix> s(ZorNew<CZorLabSymmetricMatrix>(n));
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t a = 0;
        if (!GetSymbolIndex(set, i, a))
            ZOR_TRACE();
        for (uint64_t j = i; j < n; ++j) {
            uint64_t b = 0;
            if (!GetSymbolIndex(set, j, b))
                ZOR_TRACE();
            if (a < rows && b < columns) {
                s->Set(i, j, correlation->Get(a, b));
            } else {
                ZOR_TRACE();
            }
        }
    }
    CZorPtr<IQmrtPortParams> params;
    config->GetPortParams(params);
    control_ = ZorNew<CQmrtPortControl>(params.Get(), s.Get());
    return nullptr;
}

// Target element k is the position for set element k, an order NextCandidateSet relies on. Stocks
// held outside the set follow at quantity 0.
CZorPtr<IZorRc> XQmrtRealtimePort::BuildTargetItems(IZorArray* set, IZorBlockReal* weights, double total,
                                                    CZorPtr<IZorArray>& target, double& score)
{
    target.Reset();
    score = 0.0;
    double cash = total;
    double spread = 0.0;
    XZorArray::Builder items;
    XZorArray::New(items);
    XZorObjectMap::Builder inTarget;
    XZorObjectMap::New(inTarget);
    const uint64_t count = set ? set->GetCount() : 0;
    for (uint64_t k = 0; k < count; ++k) {
        const auto value = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, k);
        const auto symbol = value ? SymbolOf(*value) : CZorPtr<IZorString>();
        const double rate = value ? value->GetRate() : 0.0;
        double weight = 0.0;
        if (weights && k < weights->GetCount())
            weight = weights->Get(k);
        else
            ZOR_TRACE();
        const auto quote = QuoteOf(symbol.Get());
        if (!quote) {
            ZOR_TRACE();
            const std::u16string text(XZorString::View(symbol));
            // A set symbol without a quote ends the whole calculation with an error that names it.
            return QmrtRuntimeErrorNew(kNoQuoteSite, kQmrtErrSymbolQuoteNotFound, text.c_str());
        }
        const double mid = quote->GetMid();
        const double halfSpread = quote->GetHalfSpread();
        if (halfSpread < 0)
            ZOR_TRACE();
        // Turns the weight's share of total into whole shares. Total 10000, weight 0.3 and mid 50
        // give 60 shares, worth 3000.
        const double shares = static_cast<double>(QmrtWholeShares(weight * total / mid));
        const double stock = shares * mid;
        // Whole-share rounding moves the value by less than one share's price, so this traces
        // unusual counts such as clamped or NaN ones.
        if (std::fabs(weight * total - stock) >= mid)
            ZOR_TRACE();
        XZorArray::Append(items, ZorNew<CQmrtSymbolPortItem>(symbol.Get(), shares)->AsBase());
        inTarget->Set(symbol.Get(), nullptr);
        // Each position adds its expected worth: 3000 at rate 0.1 over 0.25 year adds 3075.
        score += stock * (1 + rate * horizon_);
        spread += std::fabs(shares * halfSpread);
        cash -= stock;
    }
    // The target's cash counts every held stock outside the set as sold, so
    // the target sells it too and pays for it.
    ZorArrayForEachAs<IQmrtSymbolPortItem>(items_.Get(), [&](const CZorPtr<IQmrtSymbolPortItem>& item) {
        if (!item || item->GetKind() != kQmrtStockKind)
            return;
        const auto symbol = SymbolOf(*item);
        bool present = false;
        CZorPtr<IZorBase> ignored;
        inTarget->Get(ignored, symbol.Get(), &present);
        // A held stock without a quote is left out of the target rather than sold.
        if (present || !QuoteOf(symbol.Get()))
            return;
        XZorArray::Append(items, ZorNew<CQmrtSymbolPortItem>(symbol.Get(), 0.0)->AsBase());
        inTarget->Set(symbol.Get(), nullptr);
    });
    XZorArray::Freeze(items, target);
    // Leftover cash counts at face value.
    score += cash;

    if (spread < 0)
        ZOR_TRACE();
    // The cost covers the move from all held items to the whole target.
    const double cost = transactionCost_ ? transactionCost_->GetCost(items_.Get(), target.Get()) : 0.0;
    if (cost < 0)
        ZOR_TRACE();
    if (maxCost_ < kSmallestMaxCost) {
        ZOR_TRACE();
        // The raised floor stays in maxCost_ for every later round.
        maxCost_ = kSmallestMaxCost;
    }
    // Costs weigh in inversely to maxCost_: a spread of 5 and a cost of 10 subtract 15 when
    // maxCost_ is 1, and 30 when it is 0.5.
    score -= (spread + cost) / maxCost_;
    return nullptr;
}

// Sorts the set by expected gain, highest first, and drops the last element. Keys of 75, 20 and −5
// keep the first two.
CZorPtr<IZorRc> XQmrtRealtimePort::NextCandidateSet(IZorArray* set, IZorBlockReal*, IZorArray* target,
                                                    CZorPtr<IZorArray>& next)
{
    next.Reset();
    const uint64_t count = set ? set->GetCount() : 0;
    XZorArray::Builder b;
    XZorArrayM::NewSized(b, count);
    for (uint64_t k = 0; k < count; ++k) {
        const auto value = ZorArrayGetAs<IQmrtSymbolExpectedValue>(set, k);
        const auto item = ZorArrayGetAs<IQmrtSymbolPortItem>(target, k);
        const auto quote = value ? QuoteOf(SymbolOf(*value).Get()) : CZorPtr<IQmquQuote>();
        if (!quote)
            ZOR_TRACE();
        const double position = (item ? item->GetQuantity() : 0.0) * MidOf(quote.Get());
        // The key is the position's expected gain over the horizon: rate 0.1, horizon 0.25 and a
        // position of 3000 give 75.
        const double key = (value ? value->GetRate() : 0.0) * horizon_ * position;
        b->Set(k, ZorNew<CQmrtPortItemComparator>(value.Get(), key, position)->AsBase());
    }
    CZorPtr<IZorArrayM> sorted;
    XZorArray::FreezeM(b, sorted);
    XZorSorting_Quick::Sort(sorted.Get(), XZorSorting_Quick::CompareDescending, nullptr);

    XZorArray::Builder smaller;
    XZorArray::New(smaller);
    // count − 1 elements are kept. A set of one yields an empty set, which ends the search.
    for (uint64_t k = 0; k + 1 < count; ++k) {
        CZorPtr<IZorBase> element;
        sorted->Get(element, k);
        // The cast holds because every element of sorted was made above as a
        // CQmrtPortItemComparator.
        const auto& comparator = static_cast<CQmrtPortItemComparator&>(
            *CZorObject::FromClassId(CZorPtr<IZorClassId>::Query(element).Get()));
        XZorArray::Append(smaller, comparator.GetExpectedValue());
    }
    XZorArray::Freeze(smaller, next);
    return nullptr;
}

CZorPtr<IZorRc> XQmrtRealtimePort::BuildInstructions(IZorArray* target, CZorPtr<IZorArray>& out)
{
    out.Reset();
    if (!target)
        return nullptr;
    int64_t now = 0;
    ZorWinNowUtc(now);
    // Instructions are dated one day after now, using the local offset in force now.
    const CZorPtr<IZorDate> date = XZorDate::New(now + ZorMicrosecondsPerDay, QmxxLocalOffsetAt(environment_.Get(), now));

    XZorObjectMap::Builder heldBuilder;
    XZorObjectMap::New(heldBuilder);
    // held maps each symbol to its held non-cash item, for the comparison below.
    ZorArrayForEachAs<IQmrtSymbolPortItem>(items_.Get(), [&heldBuilder](const CZorPtr<IQmrtSymbolPortItem>& item) {
        if (item && item->GetKind() != kQmrtCashKind)
            heldBuilder->Set(SymbolOf(*item).Get(), item.Get());
    });
    CZorPtr<IZorObjectMap> held;
    XZorObjectMap::Freeze(heldBuilder, held);

    XZorArray::Builder instructions;
    XZorArray::New(instructions);
    const uint64_t count = target->GetCount();
    for (uint64_t k = 0; k < count; ++k) {
        const auto item = ZorArrayGetAs<IQmrtSymbolPortItem>(target, k);
        if (!item || item->GetKind() == kQmrtCashKind) {
            ZOR_TRACE();
            continue;
        }
        const auto symbol = SymbolOf(*item);
        CZorPtr<IZorBase> found;
        held->Get(found, symbol.Get(), nullptr);
        const auto current = CZorPtr<IQmrtSymbolPortItem>::Query(found);
        double quantity = 0.0;
        if (current) {
            if (XZorString::View(SymbolOf(*current)) != XZorString::View(symbol))
                ZOR_TRACE();
            quantity = current->GetQuantity();
        }
        // The change is the target quantity minus the held one; a symbol not held starts from 0.
        const double change = item->GetQuantity() - quantity;
        if (std::fabs(change) <= kShareTolerance)
            continue;
        // A change beyond the tolerance can still round to 0 shares, for example 0.4; the shares
        // check below skips it.
        const int64_t n = QmrtWholeShares(change);
        const auto quote = QuoteOf(symbol.Get());
        // A buy is priced at the ask and a sell at the bid. Without a quote the price is 0.
        double price = 0.0;
        if (quote)
            price = n >= 1 ? quote->GetAsk() : quote->GetBid();
        else
            ZOR_TRACE();
        // The cost covers this symbol alone, from its held item, if any, to its target item.
        const CZorPtr<IZorArray> currentItems = current ? XZorArray::Of({current.Get()}) : XZorArray::NewEmpty();
        const double cost =
            transactionCost_ ? transactionCost_->GetCost(currentItems.Get(), XZorArray::Of({item.Get()}).Get()) : 0.0;
        if (cost < 0)
            ZOR_TRACE();
        // Buying 10 at an ask of 20.5 with cost 1 gives −206. Selling 10 at a bid of 20 with cost
        // 1 gives 199.
        const double proceeds = -static_cast<double>(n) * price - cost;
        const int32_t side = n >= 1 ? CQmrtPortInstruction::kBuy : CQmrtPortInstruction::kSell;
        // -INT64_MIN does not fit; such a count is no real order anyway.
        const int64_t shares = n >= 1 ? n : (n == INT64_MIN ? INT64_MAX : -n);
        if (shares < 1) {
            ZOR_TRACE();
            continue;
        }
        const auto instruction = ZorNew<CQmrtPortInstruction>(symbol.Get(), side, 0, static_cast<uint64_t>(shares),
                                                              proceeds, date.Get());
        XZorArray::Append(instructions, static_cast<IQmrtPortInstruction*>(instruction.Get()));
    }
    XZorArray::Freeze(instructions, out);
    return nullptr;
}
