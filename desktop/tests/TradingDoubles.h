// Stand-ins for the value and rates tabs of the stock and portfolio nodes,
// installed as the tab makers for one test: plain panel callbacks whose
// stock tabs answer what the test sets.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

namespace qmde_test {

class CPlainTab final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback> {
public:
    uint64_t GetTemplateId() override { return 0; }
};

class CStockValueTab final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeStockValue> {
public:
    explicit CStockValueTab(IQmdeNodeStock* node) : shares(node->GetShares()) {}
    uint64_t GetTemplateId() override { return 0; }
    double GetShares() override { return shares; }
    double shares;
};

class CStockRatesTab final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeStockVisualRates> {
public:
    explicit CStockRatesTab(IQmdeNodeStock* node) : showImplied(node->GetShowImplied()) {}
    uint64_t GetTemplateId() override { return 0; }
    bool GetShowImplied() override { return showImplied; }
    bool showImplied;
};

// Installs makers of the doubles for its scope; the last stock tabs made
// stay reachable.
class TradingTabDoubles {
public:
    TradingTabDoubles()
    {
        QmdeTradingTabMakers makers;
        makers.portValue = [](IQmdeNodePort*) { return CZorPtr<IZorUiPanelCallback>(ZorNew<CPlainTab>().Get()); };
        makers.portRates = makers.portValue;
        makers.stockValue = [this](IQmdeNodeStock* node) {
            value = ZorNew<CStockValueTab>(node);
            return CZorPtr<IZorUiPanelCallback>(value.Get());
        };
        makers.stockRates = [this](IQmdeNodeStock* node) {
            rates = ZorNew<CStockRatesTab>(node);
            return CZorPtr<IZorUiPanelCallback>(rates.Get());
        };
        previous_ = QmdeSetTradingTabMakers(std::move(makers));
    }
    ~TradingTabDoubles()
    {
        value.Reset();
        rates.Reset();
        QmdeSetTradingTabMakers(std::move(previous_));
    }
    TradingTabDoubles(const TradingTabDoubles&) = delete;
    TradingTabDoubles& operator=(const TradingTabDoubles&) = delete;

    CZorPtr<CStockValueTab> value;
    CZorPtr<CStockRatesTab> rates;

private:
    QmdeTradingTabMakers previous_;
};

} // namespace qmde_test
