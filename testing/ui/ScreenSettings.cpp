#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "testing/ui/UiTesting.h"

namespace zor::platform::ui::testing {

void SetScreen(RECT screen)
{
    internal::UiState* state = internal::State();
    if (!state)
        return;
    state->screen = screen;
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
    SetScreen(internal::ScreenRectangle());
    SetWorkArea(internal::WorkAreaRectangle());
    SetIconSpacing(75, 75);
    SetWindowSystem(internal::PlatformHasWindowSystem());
}

} // namespace zor::platform::ui::testing
