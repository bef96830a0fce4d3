// A run of radio buttons with consecutive control ids handled as one choice:
// the id of the checked button.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

struct ZorUiRadioGroup {
    // 0 in either names no group.
    uint64_t firstId = 0;
    uint64_t count = 0;
    // Holds the buttons among its controls.
    CZorPtr<IZorUiWindow> window;
};

struct XZorUiAutoRadioGroup {
    // The first id of the run whose button is not unchecked; 0 for none or no
    // group.
    static uint64_t GetChecked(const ZorUiRadioGroup& group);
    // Checks the button of the id and unchecks the others (all of them for an
    // id outside the run); false only for no group or no window.
    static bool SetChecked(const ZorUiRadioGroup& group, uint64_t id);
};
