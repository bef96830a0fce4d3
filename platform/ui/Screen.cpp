/*
 * Answers screen size, drag threshold, work area and icon spacing queries from the shared UI
 * state.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/Internal/UiState.h"

namespace zor::platform::ui {

int GetSystemMetrics(int index)
{
    const internal::UiState* state = internal::State();
    // With no UI state, SM_CXSCREEN answers 800 and SM_CYSCREEN 600, while SystemParametersInfoW
    // fails instead.
    const RECT screen = state ? state->screen : RECT{0, 0, 800, 600};
    switch (index) {
    case SM_CXSCREEN:
        return screen.right - screen.left;
    case SM_CYSCREEN:
        return screen.bottom - screen.top;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    default:
        // Any index not listed answers 0.
        return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT)
{
    const internal::UiState* state = internal::State();
    if (!state || !pvParam)
        return FALSE;
    if (action == SPI_GETWORKAREA) {
        *static_cast<RECT*>(pvParam) = state->workArea;
        return TRUE;
    }
    if (action == SPI_GETICONMETRICS) {
        auto* metrics = static_cast<ICONMETRICSW*>(pvParam);
        // A record whose cbSize is not 108 is refused and left untouched, so a caller must keep
        // the default cbSize.
        if (metrics->cbSize != sizeof(ICONMETRICSW))
            return FALSE;
        metrics->iHorzSpacing = state->iconSpacing.x;
        metrics->iVertSpacing = state->iconSpacing.y;
        metrics->lfFont = LOGFONTW{};
        return TRUE;
    }
    return FALSE;
}

} // namespace zor::platform::ui
