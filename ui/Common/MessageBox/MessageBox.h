// The window layer's message box as the handler of the core's box: it picks
// the owner window, maps the record to the box's style and the box's answer
// back to the record's.
#pragma once

#include "core/common/System/MessageBox.h"
#include "platform/ui/Types.h"

#include <cstdint>

struct XZorUiMessageBox {
    // Most steps of the walk from an owner to its last active popup.
    static constexpr int kMaxPopupSteps = 101;

    // Shows the box on the UI thread and answers a ZorUiMbAnswer… or 0 (also
    // when no box could be shown, as on any other thread).
    static int32_t Show(const ZorUiMessageBoxParams& params);
    // The window that owns the box: the record's owner, else the main window,
    // moved on to its last active popup when the record asks; null for none.
    static zor::platform::ui::HWND FindOwner(const ZorUiMessageBoxParams& params);
    static zor::platform::ui::UINT Style(const ZorUiMessageBoxParams& params);
    // Installs Show as the core's handler; answers the handler it replaced.
    static ZorUiMessageBoxHandler Install();
};
