// The run of a UI test program: isolated folders, a Qt application, the
// manual clock and the trace tripwire around the program's tests. The
// common main calls it; a program that needs a platform of its own calls it
// from a main of its own.
#pragma once

namespace zor::platform::ui::testing {

// Runs the program's tests and answers its exit code. Without a platform Qt
// runs offscreen unless the environment asks for another; a platform (in
// QT_QPA_PLATFORM's form) is taken whatever the environment asks for.
int RunUiTests(int argc, char** argv, const char* platform = nullptr);

} // namespace zor::platform::ui::testing
