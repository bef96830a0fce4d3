// A fixture for node tabs: a UI session, a shown framework window and the
// tab's panel made inside it from the program's own template, as the
// property pane shows one.
#pragma once

#include "core/common/System/ProcessReferences.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resource.h"
#include "platform/ui/WindowPlacement.h"
#include "desktop/tests/ShownWindow.h"
#include "testing/Strings.h"
#include "testing/LeakCheck.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Help/Help.h"
#include "ui/Session/WinSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qmde_test {


// Records the topics it is asked to show.
class CHelpRecorder final : public CZorBaseImpl<CZorObject, IZorUiHelp> {
public:
    std::vector<std::u16string> topics;
    void ShowTopic(const char16_t* topic) override { topics.emplace_back(topic ? topic : u"(null)"); }
};

// Clicks the middle of the dialog's button once the loop is idle.
inline void QueueButtonClick(zor::platform::ui::HWND dialog, int id)
{
    zor::platform::ui::testing::WhenIdle([dialog, id] {
        const zor::platform::ui::HWND button = zor::platform::ui::GetDlgItem(dialog, id);
        zor::platform::ui::RECT rect{};
        zor::platform::ui::GetClientRect(button, &rect);
        zor::platform::ui::testing::Click(button, zor::platform::ui::POINT{rect.right / 2, rect.bottom / 2});
    });
}

// How far a control stands inside each edge of its panel's client area, in
// pixels.
struct Insets {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    bool operator==(const Insets&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Insets& insets)
{
    return out << "{" << insets.left << ", " << insets.top << ", " << insets.right << ", " << insets.bottom << "}";
}

class TabTest : public ZorLeakChecked<UiLockMade>, protected ShownWindow {
protected:
    static constexpr uint64_t kPanelId = 100;
    // Pixels from a control's left edge to the point ClickControl clicks.
    static constexpr int kClickInset = 5;

    TabTest() : ShownWindow(40, 40, 480, 400) {}
    ~TabTest() override { ClosePanel(); }

    // Shows the tab as the pane's only panel, at the window's top left.
    CZorPtr<IZorUiPanelControl> OpenPanel(IZorUiPanelCallback* tab)
    {
        ClosePanel();
        ZorUiPanelRecord record;
        record.parent = window_;
        record.callback.Assign(tab);
        record.controlId = kPanelId;
        record.position = CZorUiPoint::New(0, 0);
        XZorUiPanelControl::Create(record, panel_);
        zor::platform::ui::testing::RunUntilIdle();
        return panel_;
    }
    void ClosePanel()
    {
        if (panel_)
            panel_->Destroy();
        panel_.Reset();
        zor::platform::ui::testing::RunUntilIdle();
    }

    template <class Interface>
    CZorPtr<Interface> Control(uint64_t id) const
    {
        CZorPtr<IZorUiFrame> frame;
        if (panel_)
            panel_->GetControl(id, frame);
        return CZorPtr<Interface>::Query(frame);
    }

    // The text of the panel's edit or static text of that id; "(missing)"
    // when there is neither, so that no expected text matches a control
    // that is not there.
    std::u16string ControlText(uint64_t id) const
    {
        CZorPtr<IZorString> text;
        if (const auto edit = Control<IZorUiEditControl>(id))
            edit->GetText(text);
        else if (const auto label = Control<IZorUiTextControl>(id))
            label->GetText(text);
        else
            return u"(missing)";
        return ZorTestText(text);
    }
    // The text of the panel's edit of that id, which must be there.
    std::u16string EditText(uint64_t id) const
    {
        const auto edit = Control<IZorUiEditControl>(id);
        EXPECT_TRUE(edit) << id;
        CZorPtr<IZorString> text;
        if (edit)
            edit->GetText(text);
        return ZorTestText(text);
    }
    // Sets the text of the panel's edit of that id, which must be there, as
    // the program would (no keys are typed).
    void SetEditText(uint64_t id, std::u16string_view text) const
    {
        const auto edit = Control<IZorUiEditControl>(id);
        ASSERT_TRUE(edit) << id;
        edit->SetText(std::u16string(text).c_str());
    }

    zor::platform::ui::HWND ControlHandle(uint64_t id) const
    {
        const auto frame = Control<IZorUiWinFrame>(id);
        return frame ? frame->GetHwnd() : nullptr;
    }
    // A click on the panel's control of that id, which must be there, then
    // the loop runs. The point stands near the left edge, halfway down: on
    // the box of a check box or radio button, and inside a push button.
    void ClickControl(uint64_t id) const
    {
        const zor::platform::ui::HWND control = ControlHandle(id);
        ASSERT_TRUE(control) << id;
        zor::platform::ui::RECT rect{};
        zor::platform::ui::GetClientRect(control, &rect);
        zor::platform::ui::testing::Click(control, zor::platform::ui::POINT{kClickInset, rect.bottom / 2});
        zor::platform::ui::testing::RunUntilIdle();
    }
    zor::platform::ui::HWND PanelHandle() const
    {
        const auto frame = CZorPtr<IZorUiWinFrame>::Query(panel_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    // The rectangle of the panel's control of that id; null when there is none.
    CZorPtr<IZorUiRectangle> RectangleOf(uint64_t id) const
    {
        CZorPtr<IZorUiRectangle> rectangle;
        if (const auto frame = Control<IZorUiFrame>(id))
            frame->GetRectangle(rectangle);
        return rectangle;
    }
    // The box of the panel's control of that id, which must be there, in the
    // panel's pixels; all -1 when it is not.
    zor::platform::ui::RECT ControlRect(uint64_t id) const
    {
        const CZorPtr<IZorUiRectangle> rectangle = RectangleOf(id);
        EXPECT_TRUE(rectangle) << id;
        if (!rectangle)
            return {-1, -1, -1, -1};
        return {static_cast<int>(rectangle->GetLeft()), static_cast<int>(rectangle->GetTop()),
                static_cast<int>(rectangle->GetRight()), static_cast<int>(rectangle->GetBottom())};
    }

    // The insets of the panel's control of that id, which must be there;
    // all -1 when it is not.
    Insets InsetsOf(uint64_t id) const
    {
        const CZorPtr<IZorUiRectangle> rectangle = RectangleOf(id);
        CZorPtr<IZorUiPoint> size;
        if (panel_)
            panel_->GetClientSize(size);
        EXPECT_TRUE(rectangle && size) << id;
        if (!rectangle || !size)
            return {-1, -1, -1, -1};
        return {rectangle->GetLeft(), rectangle->GetTop(), size->GetX() - rectangle->GetRight(),
                size->GetY() - rectangle->GetBottom()};
    }

    zor::platform::ui::HINSTANCE Instance() const { return session_->GetInstance(); }
    zor::platform::ui::HWND WindowHandle() const
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }

    CZorPtr<IZorUiPanelControl> panel_;
};

} // namespace qmde_test
