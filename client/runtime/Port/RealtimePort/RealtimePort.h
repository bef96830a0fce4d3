// XQmrtRealtimePort: the realtime portfolio calculation of one request on
// one procedure thread. Over a trading input it values the current
// portfolio at current quotes, searches a shrinking sequence of candidate
// symbol sets for the target with the best expected value net of trading
// costs, and turns the winner into broker instructions; it also answers the
// value requests of the portfolio and stock tabs. A stack object: open, one
// calculation, close. It holds no locks.
#pragma once

#include "client/runtime/Input/Config/TransactionCost.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Port/PortControl/PortControl.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "client/runtime/Quotes/Quote.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

// A signed share count held as a real, rounded toward zero after a nudge of
// 0.00001 away from it, so that 2.999995 is 3 shares and 2.5 is 2. Values
// beyond the 64-bit range are traced and saturate; NaN is traced and 0.
int64_t QmrtWholeShares(double shares) noexcept;

class XQmrtRealtimePort {
public:
    // Without a trading configuration, project input or previous project
    // results the port has no symbol index, and the instruction calculation
    // fails; the value requests still work.
    XQmrtRealtimePort(IQmxxInterface* environment, IQmrtTradingInput* tradingInput);
    XQmrtRealtimePort(const XQmrtRealtimePort&) = delete;
    XQmrtRealtimePort& operator=(const XQmrtRealtimePort&) = delete;
    ~XQmrtRealtimePort() = default;

    // out: IQmrtPortInstruction elements, in target order. An empty array
    // answers a portfolio without items, a total value of 0 or less, and a
    // best target that does not beat the current portfolio; a port without
    // a symbol index, without any model symbol known to the cumulative data
    // or without any expected value fails with ZorErrInvalidCall.
    [[nodiscard]] CZorPtr<IZorRc> CalculateInstructions(CZorPtr<IZorArray>& out);

    // The trading branch's model, compiled once; a failure is retried by the
    // next call.
    [[nodiscard]] CZorPtr<IZorRc> GetModelInterface();
    // Symbol list := the model's symbols, in its order, that the cumulative
    // data knows.
    [[nodiscard]] CZorPtr<IZorRc> CollectModelSymbols();
    // Expected values := one per symbol of the symbol list whose expected
    // value could be computed.
    [[nodiscard]] CZorPtr<IZorRc> LoadExpectedValues();
    // Quotes := one per symbol; only the first call of a port loads them.
    [[nodiscard]] CZorPtr<IZorRc> LoadQuotes(IZorArray* symbols);
    // The cumulative data's position of element i of the set.
    bool GetSymbolIndex(IZorArray* set, uint64_t i, uint64_t& out);
    // In dollars: the items' value, and their value at the end of the
    // horizon at the expected rates.
    [[nodiscard]] CZorPtr<IZorRc> GetCurrentValue(IZorArray* items, double& total, double& expected);
    // Control := the portfolio control of the set; fails with
    // ZorErrInvalidCall without project input, results or configuration.
    [[nodiscard]] CZorPtr<IZorRc> BuildControl(IZorArray* set);
    // target: one CQmrtSymbolPortItem per element of the set, in its order,
    // then every held stock that the set leaves out, with quantity 0, so
    // that the score pays for selling what the target counts as cash.
    [[nodiscard]] CZorPtr<IZorRc> BuildTargetItems(IZorArray* set, IZorBlockReal* weights, double total,
                                                   CZorPtr<IZorArray>& target, double& score);
    // The set without the element whose target position has the smallest
    // expected gain. The weights are not used.
    [[nodiscard]] CZorPtr<IZorRc> NextCandidateSet(IZorArray* set, IZorBlockReal* weights, IZorArray* target,
                                                   CZorPtr<IZorArray>& next);
    // One instruction per target position that changes by at least a share.
    [[nodiscard]] CZorPtr<IZorRc> BuildInstructions(IZorArray* target, CZorPtr<IZorArray>& out);

    // The portfolio's value in dollars.
    [[nodiscard]] CZorPtr<IZorRc> GetTotalValue(double& out);
    // The whole portfolio: value, yearly rate and deviation (positions taken
    // as independent).
    [[nodiscard]] CZorPtr<IZorRc> GetPositionValues(CZorPtr<IQmrtSymbolPortValue>& out);
    // One position, which need not be one of the input's items.
    [[nodiscard]] CZorPtr<IZorRc> GetItemValue(IQmrtSymbolPortItem* item, CZorPtr<IQmrtSymbolPortValue>& out);

    IZorArray* SymbolList() const noexcept { return symbolList_.Get(); }
    IZorObjectMap* ExpectedValues() const noexcept { return expectedValues_.Get(); }
    double Horizon() const noexcept { return horizon_; }
    double MaxCost() const noexcept { return maxCost_; }

private:
    // The quote of the symbol, or null.
    CZorPtr<IQmquQuote> QuoteOf(IZorString* symbol);
    // The expected value of the symbol, or null.
    CZorPtr<IQmrtSymbolExpectedValue> ExpectedValueOf(IZorString* symbol);
    // A stock's quantity × its mid quote (no quote: 0, traced when asked),
    // the cash's quantity.
    double ItemValue(IQmrtSymbolPortItem& item, bool traceMissingQuote);
    // Symbol list := the symbols of all items, cash included, in item order.
    void ListItemSymbols();

    CZorPtr<IZorArray> symbolList_;
    int64_t period_ = 0;
    CZorPtr<IQmrtPortControl> control_;
    CZorPtr<IZorObjectMap> symbolIndex_;
    CZorPtr<IZorObjectMap> expectedValues_;
    CZorPtr<IQmrtTransactionCost> transactionCost_;
    CZorPtr<IZorArray> items_;
    CZorPtr<IZorObjectMap> quotes_;
    double horizon_ = 0.0;
    CZorPtr<IQmcxInterface> model_;
    CZorPtr<IQmxxInterface> environment_;
    CZorPtr<IQmrtTradingInput> tradingInput_;
    double maxCost_ = 0.1;
};
