// The desktop's clipboard as tests leave it.
#pragma once

namespace zor::platform::ui::testing {

// Empties the desktop's clipboard, so that what a test copied does not reach
// the later tests of the process.
void EmptyTheClipboard();

} // namespace zor::platform::ui::testing
