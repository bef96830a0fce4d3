// The paint control's window procedure: paints off screen through the
// paint callback, never erases, and runs the selection.
#pragma once

#include "ui/Frame/Control/Drawing/Paint/Selection/SelectionCursor.h"
#include "ui/Frame/Window/WinProcedure.h"

// The window procedure the paint control is created with. It holds the paint callback and the
// selection state for as long as the window lives.
class CZorUiWinPaintProcedure final : public CZorUiWinProcedure {
public:
    static constexpr uint64_t kClassId = 0x7f9635741d6e2151;

    CZorUiWinPaintProcedure(IZorUiWindow* window, IZorUiWindowCallback* callback, IZorUiPaintCallback* paint);

    int Dispatch(zor::platform::ui::HWND window, zor::platform::ui::UINT message, zor::platform::ui::WPARAM wParam,
                 zor::platform::ui::LPARAM lParam, int64_t& result) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinPaintProcedure() override = default;

    // Uses BeginPaint or the window DC and gives the DC back, even on a throw.
    void Paint(zor::platform::ui::HWND window);
    void PaintInto(zor::platform::ui::HWND window, zor::platform::ui::HDC target);

    // Null from WM_NCDESTROY on.
    CZorPtr<IZorUiPaintCallback> paint_;
    // Shared by every selection step of this window; Begin resets it, so one selection runs at a
    // time.
    ZorUiSelectionState selection_;
};
