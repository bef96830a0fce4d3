// CZorUiExpTabCallback: shows a node's property tabs. Each tab's panel is
// made the first time the tab is selected, kept while the pane shows the
// node, and destroyed with the others by Close.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Project/TabCallback/TabCallbackInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>
#include <vector>

class CZorUiExpTabCallback final : public CZorBaseImpl<CZorObject, IZorUiTabCallback, IZorUiExpTabCallback> {
public:
    static constexpr uint64_t kClassId = 0xacb646814a2bab80;

    // window: where the panels are made; tabs: IZorUiTabItem elements.
    static CZorPtr<IZorUiExpTabCallback> Create(IZorUiWindow* window, IZorArray* tabs, IZorUiExpProperty* property);

    CZorUiExpTabCallback(IZorUiWindow* window, IZorArray* tabs, IZorUiExpProperty* property);

    bool CanLeaveTab(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item, uint64_t index) override;
    void OnTabSelected(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item, uint64_t index) override;
    void MovePanels(IZorUiRectangle* rectangle) override;
    void SetPanelsFont(IZorUiFont* font) override;
    void Close() override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiExpTabCallback() override = default;

    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorArray> tabs_;
    CZorPtr<IZorUiExpProperty> property_;
    // One per tab, null until the tab was first selected.
    std::vector<CZorPtr<IZorUiFrame>> panels_;
    bool fontTaken_ = false;
};
