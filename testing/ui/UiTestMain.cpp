// The main of UI test programs: their tests on the offscreen platform unless
// another is asked for.
#include "testing/ui/UiTestRun.h"

int main(int argc, char** argv) { return zor::platform::ui::testing::RunUiTests(argc, argv); }
