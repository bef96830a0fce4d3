// The framework's window class: one name per session, made unique by a
// random suffix so that a second session in the process (tests) gets a class
// of its own.
#pragma once

#include "ui/Session/WinSession.h"

#include <string_view>

struct XZorUiWinClass {
    static constexpr std::u16string_view kPrefix = u"ZORWINFB7FB57395364ACZ";
    static constexpr int kMaxAttempts = 10000;

    // Fills the record: the atom stays 0 when every attempt failed, and the
    // name is then the last one tried.
    static void Register(zor::platform::ui::HINSTANCE instance, ZorUiClassRegistration& registration);
};
