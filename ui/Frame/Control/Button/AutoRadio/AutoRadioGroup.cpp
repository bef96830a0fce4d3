/*
 * Treats the radio buttons with ids firstId to firstId + count - 1 in one window as a single
 * choice, reading and writing it button by button through the button control interface.
 */
#include "ui/Frame/Control/Button/AutoRadio/AutoRadioGroup.h"

#include "core/common/Object/Tracer.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

namespace {

// A control that is missing or is not a button gives null with a trace, and both callers then skip
// that id.
CZorPtr<IZorUiButtonControl> ButtonOf(IZorUiWindow* window, uint64_t id)
{
    CZorPtr<IZorUiFrame> frame;
    window->GetControl(id, frame);
    auto button = CZorPtr<IZorUiButtonControl>::Query(frame);
    if (!button)
        ZOR_TRACE();
    return button;
}

// False for a record that names no group: no ids, or no window (traced).
bool IsGroup(const ZorUiRadioGroup& group)
{
    if (group.firstId == 0 || group.count == 0)
        return false;
    if (!group.window) {
        ZOR_TRACE();
        return false;
    }
    return true;
}

} // namespace

uint64_t XZorUiAutoRadioGroup::GetChecked(const ZorUiRadioGroup& group)
{
    if (!IsGroup(group))
        return 0;
    // Scans in id order, so with several buttons checked or indeterminate the lowest id wins: ids
    // 10 to 12 with 11 and 12 checked answer 11.
    for (uint64_t i = 0; i < group.count; ++i) {
        const uint64_t id = group.firstId + i;
        if (auto button = ButtonOf(group.window.Get(), id); button && button->IsChecked() != ZorUiCheckUnchecked)
            return id;
    }
    return 0;
}

bool XZorUiAutoRadioGroup::SetChecked(const ZorUiRadioGroup& group, uint64_t id)
{
    if (!IsGroup(group))
        return false;
    // Every button in the run is written, not only the old and new choice, so stray checks are
    // cleared too. Missing buttons are skipped and do not make the result false.
    for (uint64_t i = 0; i < group.count; ++i) {
        const uint64_t each = group.firstId + i;
        if (auto button = ButtonOf(group.window.Get(), each))
            button->SetChecked(each == id ? ZorUiCheckChecked : ZorUiCheckUnchecked);
    }
    return true;
}
