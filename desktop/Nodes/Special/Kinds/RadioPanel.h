// The panel shared by the special kinds that offer one choice out of three
// radio buttons: a caption over the buttons 300, 301 and 302.
#pragma once

#include "platform/ui/Types.h"

#include <array>
#include <cstdint>

inline constexpr uint64_t kQmdeSpecialFirstRadio = 300;
inline constexpr uint64_t kQmdeSpecialRadioCount = 3;

// The buttons are not automatic: a click only reports its command, and the
// tab decides what is checked.
void QmdeAddSpecialRadioPanel(zor::platform::ui::HINSTANCE instance, uint16_t id, const char16_t* caption,
                              const std::array<const char16_t*, kQmdeSpecialRadioCount>& labels);
