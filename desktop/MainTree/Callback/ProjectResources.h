// The open project's main menu (203) and the desktop's keys of the
// program's accelerator table, which hold beside the explorer's own.
#pragma once

#include "platform/ui/Accelerator.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <vector>

// F4 goes to the first compile error, Ctrl+N opens a new project.
std::vector<zor::platform::ui::ACCEL> QmdeAcceleratorEntries();

// A command of the desktop's menus: its text and command id.
zor::platform::ui::MenuTemplateItem QmdeMenuItem(const char16_t* text, uint64_t id);

// The "&File" pop-up both main menus start with: Examples, the New pop-up
// (whose first item reads newProjectText), Open, afterOpen, a separator and Exit.
zor::platform::ui::MenuTemplateItem QmdeFileMenu(const char16_t* newProjectText,
                                                 std::vector<zor::platform::ui::MenuTemplateItem> afterOpen);

// The "&Help" pop-up both main menus end with, with or without a project.
zor::platform::ui::MenuTemplateItem QmdeHelpMenu();

// Registers menu 203 once per process.
void QmdeAddProjectResources(zor::platform::ui::HINSTANCE instance);
