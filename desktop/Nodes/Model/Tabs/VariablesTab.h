// CQmdeModelVariablesCallback: the model's "Variables" tab. It lists the
// model's optimization variables, with their optimal values when the node
// holds completed results of its current sources, and tells whether the
// model is linear; a model that does not compile shows its error instead.
// Everything is read once, when the tab is made, and never refreshed.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/Array.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"

#include <cstdint>

struct IQmdeModelVariables : IZorBase {
    ZOR_INTERFACE(IQmdeModelVariables, IZorBase, 0xb770af1d7f378ae6)
};

class CQmdeModelVariablesCallback final : public CQmdeNodeTab<IZorStnKey, IQmdeModelVariables, IZorUiListViewCallback> {
public:
    static constexpr uint64_t kClassId = 0x5df4d1a14f60f315;
    static constexpr uint16_t kTemplateId = 137;
    static constexpr uint16_t kErrorTemplateId = 29002;
    static constexpr uint64_t kList = 1001;
    static constexpr uint64_t kErrorEdit = 1002;
    static constexpr uint64_t kLinearity = 1003;

    // Compiles the model and reads its results at once.
    explicit CQmdeModelVariablesCallback(IZorStnKey* key);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetTemplateId() override { return compileError_ ? kErrorTemplateId : kTemplateId; }
    void OnCreate() override;
    bool TracksActivation() override { return true; }
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

    uint64_t GetRowCount() override { return rows_ ? rows_->GetCount() : 0; }
    void GetRow(uint64_t index, CZorPtr<IZorUiListViewItem>& out) override;

    // For those who look at what the tab read.
    IZorRc* CompileError() const noexcept { return compileError_.Get(); }
    bool IsLinear() const noexcept { return linear_; }

private:
    ~CQmdeModelVariablesCallback() override = default;

    bool RowsHaveValues();

    CZorPtr<IZorArray> rows_;
    CZorPtr<IZorRc> compileError_;
    bool linear_ = false;
};
