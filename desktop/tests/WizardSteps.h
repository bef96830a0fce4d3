// Steps a test plays in a modal wizard (a property sheet): clicks on the
// shown control of an id, as the user clicks.
#pragma once

#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace qmde_test {

// The shown control of that id anywhere under the sheet: ids repeat on
// pages that are hidden.
inline zor::platform::ui::HWND ShownControl(zor::platform::ui::HWND sheet, int id)
{
    namespace pui = zor::platform::ui;
    struct Search {
        int id;
        pui::HWND found;
    } search{id, nullptr};
    pui::EnumChildWindows(
        sheet,
        [](pui::HWND window, pui::LPARAM lParam) -> pui::BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            if (pui::GetDlgCtrlID(window) == s->id && pui::IsWindowVisible(window) && !s->found)
                s->found = window;
            return 1;
        },
        reinterpret_cast<pui::LPARAM>(&search));
    return search.found;
}

inline std::function<void(zor::platform::ui::HWND)> PressInWizard(int id)
{
    return [id](zor::platform::ui::HWND sheet) {
        const zor::platform::ui::HWND control = ShownControl(sheet, id);
        ASSERT_TRUE(control) << id;
        zor::platform::ui::testing::Click(control, zor::platform::ui::POINT{5, 5});
    };
}

} // namespace qmde_test
