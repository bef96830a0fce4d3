// CQmdePortTab: what the portfolio's "Value" and "Return Rates" tabs share:
// the one request for the whole portfolio's value that both poll.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeUtility.h"

#include <cstdint>

struct IQmrtSymbolPortValue;

template <class Interface>
class CQmdePortTab : public CQmdeNodeTab<IQmdeNodePort, Interface> {
protected:
    using Tab = CQmdeNodeTab<IQmdeNodePort, Interface>;

    CQmdePortTab(IQmdeNodePort* node, uint64_t classId, uint64_t templateId)
        : Tab(node, {.classId = classId, .templateId = templateId, .focusStaysInTree = true})
    {
    }
    ~CQmdePortTab() override = default;

    // Starts the request, its status shown in statusControlId. A refusal is
    // traced, or means no results yet; the tab then shows no figures.
    void StartRequest(uint64_t statusControlId)
    {
        utility_.statusControlId = statusControlId;
        (void)utility_.RunRealtimeUtility(this->panel_.Get(), kQmdeRealtimePortValue, this->held_.Get(), nullptr);
    }

    // One timer tick: the answer once it has come.
    CZorPtr<IQmrtSymbolPortValue> PollValue() { return QmdeFetchPortValue(utility_, this->panel_.Get()); }

    XQmdeRealtimeUtility utility_;
};
