// CQmdeStrategyExposureCallback: the strategy node's "Exposure" tab, the
// four portfolio parameters in edit fields. The strategy's property reads
// the edited set back through IQmdeStrategyExposureCallback when applied.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

struct IQmrtPortParams;

struct IQmdeStrategyExposureCallback : IZorBase {
    ZOR_INTERFACE(IQmdeStrategyExposureCallback, IZorBase, 0x5e233f6b6123ed41)

    // New parameters from the four edits; an edit whose text does not begin
    // with a number keeps the strategy's value. Null when the key holds no
    // strategy, or when the key is gone and the tab never showed one.
    virtual void GetPortParams(CZorPtr<IQmrtPortParams>& out) = 0;
};

class CQmdeStrategyExposureCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeStrategyExposureCallback> {
public:
    static constexpr uint64_t kClassId = 0x2fb4b905b4b3f0c1;
    static constexpr uint16_t kTemplateId = 163;
    static constexpr uint64_t kExposureEdit = 1066;
    static constexpr uint64_t kMaxMarginEdit = 1067;
    static constexpr uint64_t kMaxShortEdit = 1068;
    static constexpr uint64_t kMaxBorrowEdit = 1069;

    // The strategy node is looked up through its key whenever it is needed.
    explicit CQmdeStrategyExposureCallback(IZorStnKey* key)
        : CQmdeNodeTab(key, {.classId = kClassId, .templateId = kTemplateId, .detachDropsPanel = true})
    {
    }

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Six decimals, trailing zeros cut.
    void OnCreate() override;

    void GetPortParams(CZorPtr<IQmrtPortParams>& out) override;

private:
    ~CQmdeStrategyExposureCallback() override = default;

    // The strategy's parameters (a new strategy's when it holds none), or
    // what was shown once the key is gone; null without a strategy.
    CZorPtr<IQmrtPortParams> Current();

    CZorPtr<IQmrtPortParams> shown_;
};
