// CQmdeModelPerformanceCallback: the model's "Performance" tab. With complete
// results it draws the expected yearly return of the model, and optionally of
// its index, as the performance chart; without, it says so, shows the error
// the results keep and offers to open its source. Results that carry an error
// take the second layout whatever else they hold, so that a refused run says
// why over the chart of an earlier one. Complete results without an error
// that give no yearly return take it too, but its notice then says that the
// run was completed and why there is no rate. Which of the two it shows is
// decided once, when the tab is made.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

struct IQmdeNodeModel;

struct IQmdeModelPerformance : IZorBase {
    ZOR_INTERFACE(IQmdeModelPerformance, IZorBase, 0x32bd7d1a178fd0f5)

    // The check box while the panel has it, else the node's stored flag.
    virtual bool GetShowIndexPerformance() = 0;
};

class CQmdeModelPerformanceCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeModelPerformance> {
public:
    static constexpr uint64_t kClassId = 0x487ac8d19774f95c;
    static constexpr uint16_t kChartTemplateId = 132;
    static constexpr uint16_t kNotCompletedTemplateId = 133;
    // The chart hangs below this text.
    static constexpr uint64_t kHeadingText = 1001;
    static constexpr uint64_t kIndexNote = 1024;
    static constexpr uint64_t kShowIndexCheck = 1028;
    static constexpr uint64_t kChartId = 1039;
    static constexpr uint64_t kNotCompletedText = 1002;
    static constexpr uint64_t kErrorEdit = 1040;
    static constexpr uint64_t kOpenErrorButton = 1041;

    explicit CQmdeModelPerformanceCallback(IZorStnKey* key);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetTemplateId() override { return notCompleted_ ? kNotCompletedTemplateId : kChartTemplateId; }
    // Notes the check box while it still exists.
    void OnDestroy() override;
    void OnDetach() override;
    void OnCreate() override;
    bool OnCommand(uint64_t command) override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

    bool GetShowIndexPerformance() override;

private:
    ~CQmdeModelPerformanceCallback() override = default;

    CZorPtr<IQmdeNodeModel> Model();
    // The chart from the node's curves, below the heading to the panel's
    // edges; again at every click of the check box.
    void ShowChart();
    // "Open error source" only for a formula error that names its source.
    void ShowNotCompleted();
    CZorPtr<IZorUiFrame> AttachErrorText();

    bool notCompleted_ = false;
    // Complete results without an error, and still no chart: the sentence
    // that says why; null otherwise.
    const char16_t* completedNotice_ = nullptr;
    // What GetShowIndexPerformance answers once the panel is gone.
    bool noted_ = false;
    bool detached_ = false;
    bool notedShowIndex_ = false;
};
