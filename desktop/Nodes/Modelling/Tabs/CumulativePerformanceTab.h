// CQmdeCumulativePerformanceCallback: the strategy's "Performance" tab. With
// results the strategy's expected yearly performance as a chart (the index
// beside it when asked) and how long the forecast stays valid; without
// complete results a one-line notice. Complete results that give no yearly
// rate (their history spans no time, or the rate is not finite) take the
// notice too, but it then says that the run was completed and why there is
// no rate. The strategy's property reads the check box back through
// IQmdeCumulativePerformance when applied.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <cstdint>
#include <optional>

struct IQmdeNodeModelling;

struct IQmdeCumulativePerformance : IZorBase {
    ZOR_INTERFACE(IQmdeCumulativePerformance, IZorBase, 0x3dada51a9f416ddd)

    // The check box while the tab shows it, else the strategy's flag.
    virtual bool GetShowIndexPerformance() = 0;
};

class CQmdeCumulativePerformanceCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeCumulativePerformance> {
public:
    static constexpr uint64_t kClassId = 0x834dd43323103bf8;
    static constexpr uint16_t kResultsTemplateId = 124;
    static constexpr uint16_t kNoResultsTemplateId = 125;
    // The chart goes below this caption.
    static constexpr uint64_t kCaptionId = 1001;
    static constexpr uint64_t kNoticeId = 1002;
    static constexpr uint64_t kIndexTextId = 1024;
    static constexpr uint64_t kValiditySpanId = 1027;
    static constexpr uint64_t kShowIndexId = 1028;
    static constexpr uint64_t kChartId = 1039;

    // The strategy node is looked up through its key whenever it is needed.
    explicit CQmdeCumulativePerformanceCallback(IZorStnKey* key) : CQmdeNodeTab(key, {.classId = kClassId}) {}

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // 124 while the strategy has results to show, else 125; asked anew
    // each time.
    uint64_t GetTemplateId() override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;
    // Notes the flag it shows.
    void OnDestroy() override;
    // Lets the key go.
    void OnDetach() override;
    void OnCreate() override;
    bool OnCommand(uint64_t command) override;

    // After the panel is gone: the flag noted then, traced.
    bool GetShowIndexPerformance() override;

private:
    ~CQmdeCumulativePerformanceCallback() override = default;

    // The strategy under the key; null when it holds none, traced when the
    // key is gone.
    CZorPtr<IQmdeNodeModelling> Strategy();
    // For stored results that are complete and carry no error, the
    // sentence that says why they give no yearly rate; else null.
    const char16_t* CompletedNotice();
    void Refresh();

    CZorPtr<IZorUiEditControl> spanEdit_;
    std::optional<bool> noted_;
};
