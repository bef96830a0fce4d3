#include "testing/ui/UiTestRun.h"

#include "platform/ui/Application.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Timer.h"
#include "testing/ui/UiTesting.h"
#include "testing/TestFolders.h"
#include "testing/TraceTripwire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

class ResetScriptEachTest final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        zor::platform::ui::testing::ResetLoopScript();
        zor::platform::ui::testing::RestoreScreenSettings();
        zor::platform::ui::ClearTestHooks();
    }
};

} // namespace

// Fontconfig keeps blocks of the configuration files it parses when Qt first
// loads fonts in some orders of the tests; they are the library's, not ours,
// and the leak check of the sanitizer builds leaves them out.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace zor::platform::ui::testing {

int RunUiTests(int argc, char** argv, const char* platform)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Set before Qt starts, so that listing the tests needs no display either.
    if (platform)
        setenv("QT_QPA_PLATFORM", platform, 1);
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const zor::testing::IsolatedTestFolders folders;
    if (!folders.Ok())
        return 2;
    zor::testing::TraceTripwire tripwire;
    tripwire.WatchTests();
    int result = 0;
    {
        // Closed before the verdict, so that a trace from its ending counts.
        UiApplication application(argc, argv);
        InstallManualClock();
        // A box, dialog or opener that no test answers fails the test at once.
        SetMissingHookHandler(
            [](std::string_view what) { ADD_FAILURE() << "a " << what << " was shown with no test hook installed"; });
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetScriptEachTest);
        result = RUN_ALL_TESTS();
        SetLoopClock(nullptr);
    }
    return tripwire.Verdict(result);
}

} // namespace zor::platform::ui::testing
