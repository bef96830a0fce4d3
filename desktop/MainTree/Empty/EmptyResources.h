// The main window's menu while no project is open (202).
#pragma once

#include "platform/ui/Types.h"

#include <cstdint>

inline constexpr uint64_t kQmdeEmptyMenu = 202;

// Registers menu 202 once per process.
void QmdeAddEmptyResources(zor::platform::ui::HINSTANCE instance);
