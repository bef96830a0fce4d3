// CQmdeStockTab: what a stock's "Value" and "Rates" tabs share: the node's
// symbol and shares, kept from the start so that reads after the panel is
// gone answer what the tab showed, and the two requests both poll: the
// position's value and the whole portfolio's.
#pragma once

#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeUtility.h"

#include <cstdint>

template <class Interface>
class CQmdeStockTab : public CQmdeNodeTab<IQmdeNodeStock, Interface> {
protected:
    using Tab = CQmdeNodeTab<IQmdeNodeStock, Interface>;

    CQmdeStockTab(IQmdeNodeStock* node, uint64_t classId, uint64_t templateId)
        : Tab(node, {.classId = classId, .templateId = templateId, .focusStaysInTree = true, .detachDropsPanel = true})
    {
        if (this->held_) {
            this->held_->GetSymbol(symbol_);
            shares_ = this->held_->GetShares();
        }
    }
    ~CQmdeStockTab() override = default;

    // Starts both requests, the position's status shown in statusControlId.
    // A refusal is traced, or means no results yet; the tab then shows no
    // figures.
    void StartRequests(uint64_t statusControlId)
    {
        const auto item = ZorNew<CQmrtSymbolPortItem>(symbol_.Get(), shares_);
        position_.statusControlId = statusControlId;
        (void)position_.RunRealtimeUtility(this->panel_.Get(), kQmdeRealtimePositionValue, this->held_.Get(),
                                           item.Get());
        (void)total_.RunRealtimeUtility(this->panel_.Get(), kQmdeRealtimeTotalValue, this->held_.Get(), nullptr);
    }

    // One timer tick: the position's answer once it has come after the
    // total value; the panel's timer stops as soon as nothing more can come.
    CZorPtr<IZorBase> PollPosition()
    {
        CZorPtr<IZorBase> answer;
        if (QmdeFetchPosition(total_, totalValue_, position_, answer) != QmdePositionPoll::Waiting && this->panel_)
            this->panel_->StopTimer();
        return answer;
    }

    CZorPtr<IZorString> symbol_;
    double shares_ = 0.0;
    XQmdeRealtimeUtility position_;
    XQmdeRealtimeUtility total_;
    CZorPtr<IZorReal> totalValue_;
};
