// A window class whose procedure logs every message and lets a test answer
// any of them, and a fixture that destroys what a test leaves open.
#pragma once

#include "platform/ui/Accelerator.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "testing/ui/UiTesting.h"

#include <string>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace zor::platform::ui::tests {

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Logged>& MessageLog()
{
    static std::vector<Logged> log;
    return log;
}

// Answers a message instead of the default processing when it gives a value.
using MessageHook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
inline MessageHook& Hook()
{
    static MessageHook hook;
    return hook;
}

inline LRESULT LoggingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageLog().push_back(Logged{window, message, wParam, lParam});
    if (Hook())
        if (const auto answer = Hook()(window, message, wParam, lParam))
            return *answer;
    return DefWindowProcW(window, message, wParam, lParam);
}

inline const char16_t* LoggingClass()
{
    static const char16_t* const name = [] {
        WNDCLASSW windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = LoggingProcedure;
        windowClass.lpszClassName = u"ZorTestLogging";
        RegisterClassW(&windowClass);
        return u"ZorTestLogging";
    }();
    return name;
}

// The messages of the log (optionally of one window) that the filter keeps.
inline std::vector<Logged> Logs(UINT message, HWND window = nullptr)
{
    std::vector<Logged> found;
    for (const Logged& entry : MessageLog())
        if (entry.message == message && (!window || entry.window == window))
            found.push_back(entry);
    return found;
}

// A window's text, a control's contents.
inline std::u16string WindowText(HWND window)
{
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Runs the queue empty as the program's loop does: the accelerator table
// translated for the window first, then characters and dispatch.
inline void RunWithAccelerators(HWND window, HACCEL table)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (TranslateAcceleratorW(window, table, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The program's shortcut table maps Escape to a command that puts the focus
// on its tree: such a table, with the command answered in the top-level
// window ahead of the hook already in place. The caller destroys the table.
inline HACCEL EscapeFocuses(HWND top, HWND control)
{
    constexpr WORD kFocusControl = 40014;
    const ACCEL escape{FVIRTKEY, VK_ESCAPE, kFocusControl};
    Hook() = [top, control, earlier = Hook()](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (window == top && message == WM_COMMAND && LOWORD(wParam) == kFocusControl) {
            SetFocus(control);
            return 0;
        }
        return earlier ? earlier(window, message, wParam, lParam) : std::nullopt;
    };
    return CreateAcceleratorTableW(&escape, 1);
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLog().clear();
        Hook() = nullptr;
    }

    void TearDown() override
    {
        Hook() = nullptr;
        for (HWND window : made_)
            DestroyWindow(window);
        testing::RunUntilIdle();
        MessageLog().clear();
    }

    HWND TopLevel(int x = 0, int y = 0, int width = 400, int height = 300, DWORD style = WS_VISIBLE, HWND owner = nullptr)
    {
        const HWND window = CreateWindowExW(0, LoggingClass(), u"top", style, x, y, width, height, owner, nullptr,
                                            nullptr, nullptr);
        made_.push_back(window);
        // Tests of the queue expect no WM_PAINT from the window's first showing.
        ValidateRect(window, nullptr);
        return window;
    }

    HWND Child(HWND parent, int x, int y, int width, int height, int id = 0, DWORD style = WS_VISIBLE)
    {
        const HWND window = CreateWindowExW(0, LoggingClass(), u"", WS_CHILD | style, x, y, width, height, parent,
                                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        ValidateRect(window, nullptr);
        return window;
    }

private:
    std::vector<HWND> made_;
};

} // namespace zor::platform::ui::tests
