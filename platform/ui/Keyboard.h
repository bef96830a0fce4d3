// Virtual-key codes and the state of the modifier keys.
#pragma once

#include "platform/ui/Types.h"

namespace zor::platform::ui {

inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33; // Page Up
inline constexpr int VK_NEXT = 34;  // Page Down
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_APPS = 93;
inline constexpr int VK_ADD = 107;
inline constexpr int VK_SUBTRACT = 109;
inline constexpr int VK_F1 = 112;
inline constexpr int VK_F4 = 115;
inline constexpr int VK_F10 = 121;
inline constexpr int VK_F12 = 123;
// A key that has no code of its own and only brings a character.
inline constexpr int VK_PACKET = 0xE7;

// Shift, Ctrl and Alt as they were when the message being handled was
// retrieved: negative (high bit set) while down.
std::int16_t GetKeyState(int virtualKey);

} // namespace zor::platform::ui
