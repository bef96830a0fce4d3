// The two-screen tests need the second screen however they are started, so
// their platform is set here, over whatever the environment asks for.
#include "testing/ui/UiTestRun.h"

int main(int argc, char** argv)
{
    return zor::platform::ui::testing::RunUiTests(argc, argv, "offscreen:configfile=" ZOR_TWO_SCREENS_CONFIG);
}
