/*
 * Lets UI tests set the screen, work area, icon spacing and window-system flag in the shared UI
 * state, and put them back to the platform's values. It also reads the frame of a shown window.
 * Without a UI state, the setters do nothing.
 */
#include "platform/ui/Internal/QtGeometry.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "testing/ui/UiTesting.h"

#include <QWidget>
#include <QWindow>

namespace zor::platform::ui::testing {

void SetScreen(RECT screen)
{
    internal::UiState* state = internal::State();
    if (!state)
        return;
    state->screen = screen;
    // The desktop's record follows the screen, so the desktop window and the screen keep the same
    // rectangle.
    if (internal::WindowRecord* desktop = internal::Find(*state, state->desktop))
        desktop->rect = screen;
}

void SetWorkArea(RECT area)
{
    if (internal::UiState* state = internal::State())
        state->workArea = area;
}

void SetIconSpacing(int horizontal, int vertical)
{
    if (internal::UiState* state = internal::State())
        state->iconSpacing = POINT{horizontal, vertical};
}

void SetWindowSystem(bool present)
{
    if (internal::UiState* state = internal::State())
        state->onWindowSystem = present;
}

void RestoreScreenSettings()
{
    // The learned frame is cleared first, so a frame learned in one test does not reach the next.
    if (internal::UiState* state = internal::State())
        state->learnedFrame = RECT{0, 0, 0, 0};
    SetScreen(internal::ScreenRectangle());
    SetWorkArea(internal::WorkAreaRectangle());
    // 75 by 75 is the spacing restored before each test.
    SetIconSpacing(75, 75);
    SetWindowSystem(internal::PlatformHasWindowSystem());
}

RECT FramedRectangle(HWND window)
{
    internal::UiState* state = internal::State();
    const internal::WindowRecord* record = state ? internal::Find(*state, window) : nullptr;
    const QWindow* shown = record && record->widget ? record->widget->windowHandle() : nullptr;
    // An unknown, widgetless or hidden window gives an all-zero rectangle.
    if (!shown || !shown->isVisible())
        return RECT{0, 0, 0, 0};
    return internal::FromQRect(shown->frameGeometry());
}

} // namespace zor::platform::ui::testing
