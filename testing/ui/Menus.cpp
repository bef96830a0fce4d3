/*
 * Gives UI tests the internal menu-bar popup opener and returns its result unchanged.
 */
#include "testing/ui/UiTesting.h"

#include "platform/ui/Internal/Menus.h"

namespace zor::platform::ui::testing {

UINT OpenMenuBarPopup(HWND window, int position)
{
    return internal::OpenMenuBarPopup(window, position);
}

} // namespace zor::platform::ui::testing
