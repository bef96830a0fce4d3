// CQmdePortValueCallback: the portfolio's "Value" tab, what the realtime
// portfolio is worth now and its hold period.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeUtility.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

struct IQmrtSymbolPortValue;

class CQmdePortValueCallback final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdePortValue> {
public:
    static constexpr uint64_t kClassId = kQmdePortValueCallbackClassId;
    static constexpr uint16_t kTemplateId = 165;
    static constexpr uint64_t kValueEditId = 1001;

    explicit CQmdePortValueCallback(IQmdeNodePort* node) : node_(node) {}

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kTemplateId; }
    bool OnInitFocus(uint64_t) override { return true; }
    void OnAttach(IZorUiWindow* window) override { panel_ = CZorPtr<IZorUiPanelControl>::Query(window); }
    void OnDetach() override { node_.Reset(); }
    void OnCreate() override;
    void OnTimer() override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

private:
    ~CQmdePortValueCallback() override = default;

    void Show(IQmrtSymbolPortValue* value);

    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IQmdeNodePort> node_;
    XQmdeRealtimeUtility utility_;
};
