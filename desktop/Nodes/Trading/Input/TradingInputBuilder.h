// XQmdeTradingInput: the trading input of a project tree, built from the
// tree's top key at the moment of the call; later edits do not reach it.
// Each builder empties its result first and fills it only on success.
#pragma once

#include "client/runtime/Input/Config/TradingConfig.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

struct IZorStnKey;
struct IZorAcStdSourceFactory;

struct XQmdeTradingInput {
    // The strategy's project input (none without a strategy), the sources,
    // the configuration and the items, in that order; the first failure is
    // handed back unchanged.
    [[nodiscard]] static CZorPtr<IZorRc> BuildTradingInput(IZorStnKey* top, CZorPtr<IQmrtTradingInput>& out);
    // The broker's maximum cost and transaction cost; needs the
    // realtime-trading folder and a broker node.
    [[nodiscard]] static CZorPtr<IZorRc> BuildTradingConfig(IZorStnKey* top, CZorPtr<IQmrtTradingConfig>& out);
    // The portfolio's cash items as "$" items first, then its stock items,
    // each group in child order.
    [[nodiscard]] static CZorPtr<IZorRc> BuildPortItems(IZorStnKey* top, CZorPtr<IZorArray>& out);
    // The realtime-trading folder's sources, links followed, as the
    // collection "RealtimeTrading". No folder: success and none.
    [[nodiscard]] static CZorPtr<IZorRc> BuildSources(IZorStnKey* top, CZorPtr<IZorAcStdSourceFactory>& out);
};
