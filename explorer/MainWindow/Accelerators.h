// The explorer's keys of the program's accelerator table. The executable
// registers them together with the desktop's own keys as one table; F2 is no
// accelerator, because the tree hears it as a key of its own.
#pragma once

#include "platform/ui/Accelerator.h"

#include <cstdint>
#include <vector>

inline constexpr uint32_t ZorUiExpAcceleratorTableId = 99;

std::vector<zor::platform::ui::ACCEL> ZorUiExpAcceleratorEntries();
