// A panel callback that records what it hears, and a fixture that shows a
// framework window holding one panel made from a test template.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/tests/UiTestSupport.h"

#include <string>
#include <tuple>
#include <vector>

// Panel and edit callback that logs every edit notification and command it gets, and counts how
// often its template id is asked for. OnCommand reports each command as handled.
class CPanelCallback final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IZorUiEditCallback> {
public:
    explicit CPanelCallback(uint64_t templateId) : templateId_(templateId) {}

    // (kind, control id, edit): kind "update" or "change".
    std::vector<std::tuple<std::string, uint64_t, IZorUiEditControl*>> edits;
    std::vector<uint64_t> commands;
    // Incremented by each GetTemplateId call; a panel test expects exactly one per panel creation.
    int templateQuestions = 0;

    uint64_t GetTemplateId() override
    {
        ++templateQuestions;
        return templateId_;
    }
    bool OnCommand(uint64_t command) override
    {
        commands.push_back(command);
        return true;
    }
    // The tabs keep the focus where it was.
    bool OnInitFocus(uint64_t) override { return true; }
    void OnEditUpdate(uint64_t id, IZorUiEditControl* edit) override { edits.emplace_back("update", id, edit); }
    void OnEditChange(uint64_t id, IZorUiEditControl* edit) override { edits.emplace_back("change", id, edit); }

private:
    uint64_t templateId_;
};

// The platform window behind a panel.
inline zor::platform::ui::HWND HandleOf(const CZorPtr<IZorUiPanelControl>& panel)
{
    // Reaches the HWND through the IZorUiWinFrame interface of the same object.
    return CZorPtr<IZorUiWinFrame>::Query(panel)->GetHwnd();
}

// Fixture that owns one parent window shared by all panels a test makes, and the callback of the
// panel made last.
class PanelTest : public UiSessionTest {
protected:
    // The panel's parent: a shown framework window.
    void ShowParent()
    {
        parentCallback_ = ZorNew<CRecordingCallback>();
        parent_ = NewWindow(parentCallback_.Get(), 420, 320);
        parent_->Hide(false);
    }

    // Creates the parent window on first use, then builds a panel under it from the given
    // template. A control id of 0, or an empty position or size, is passed on unchanged. Each call
    // replaces callback_, so it only ever names the newest panel's callback.
    CZorPtr<IZorUiPanelControl> MakePanel(uint64_t templateId, uint64_t controlId, CZorPtr<IZorUiPoint> position = {},
                                          CZorPtr<IZorUiPoint> size = {})
    {
        if (!parent_)
            ShowParent();
        callback_ = ZorNew<CPanelCallback>(templateId);
        ZorUiPanelRecord record;
        record.parent = parent_;
        record.callback = callback_;
        record.controlId = controlId;
        record.position = std::move(position);
        record.size = std::move(size);
        CZorPtr<IZorUiPanelControl> panel;
        XZorUiPanelControl::Create(record, panel);
        return panel;
    }

    // Child window with the given dialog id inside the panel's own window.
    zor::platform::ui::HWND Item(const CZorPtr<IZorUiPanelControl>& panel, int id) const
    {
        return zor::platform::ui::GetDlgItem(CZorPtr<IZorUiWinFrame>::Query(panel)->GetHwnd(), id);
    }

    template <class Interface>
    CZorPtr<Interface> Control(const CZorPtr<IZorUiPanelControl>& panel, uint64_t id) const
    {
        CZorPtr<IZorUiFrame> frame;
        panel->GetControl(id, frame);
        return CZorPtr<Interface>::Query(frame);
    }

    // The parent window is destroyed while callback_ and parentCallback_ are still referenced;
    // only then are the references dropped.
    ~PanelTest() override
    {
        if (parent_)
            parent_->Destroy();
        parent_.Reset();
        callback_.Reset();
        parentCallback_.Reset();
    }

    CZorPtr<CRecordingCallback> parentCallback_;
    CZorPtr<IZorUiWindow> parent_;
    CZorPtr<CPanelCallback> callback_;
};
