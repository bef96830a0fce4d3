// Start and end of the Qt side of the UI session, and the key table shared by
// the input filter and the test input.
#pragma once

#include <functional>
#include <utility>

namespace zor::platform::ui::internal {

// Makes the object that wakes the loop's wait; answers the function that
// posting calls (from any thread) to wake it.
std::function<void()> StartEventPump();
void StopEventPump();

void InstallInputFilter();
void RemoveInputFilter();

// The virtual-key code of a Qt key (0 for none); `keypad` tells a key of the
// number pad.
int VirtualKeyOfQtKey(int qtKey, bool keypad);
// The Qt key of a virtual-key code and whether it lies on the number pad;
// key 0 for none.
std::pair<int, bool> QtKeyOfVirtualKey(int virtualKey);

} // namespace zor::platform::ui::internal
