/*
 * Checks the folder, sleep and number-formatting helpers of XZorSystem in a fixture that also runs
 * the leak check. Tests that change environment variables go through SetEnvironment, which records
 * each variable's first value so the fixture's destructor can restore the process environment
 * after the test. Each test creates a ZorTraceCapture before the calls it checks, so it can state
 * exactly how many traces its inputs should raise.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/System/System.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::u16string Utf16(const std::string& text)
{
    // Widens each char to one code unit, which is only right for ASCII text such as the paths
    // compared here.
    return std::u16string(text.begin(), text.end());
}

class System : public ZorLeakCheckTest {
protected:
    // Puts every variable the test touched back to its value from before the first change, and
    // unsets those that did not exist then.
    ~System() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void SetEnvironment(const char* name, const std::optional<std::string>& value)
    {
        // Only the first change of a name is recorded, so setting it twice still restores the
        // value from before the test.
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(System, NormalizeFolderPathUsesSlashesAndEndsWithOne)
{
    struct Row {
        const char16_t* path;
        std::u16string_view expected;
    };
    // Backslashes become slashes and exactly one trailing slash is ensured, so an empty path
    // becomes just "/".
    const Row rows[] = {
        {u"C:\\a\\b", u"C:/a/b/"},
        {u"C:/a/", u"C:/a/"},
        {u"", u"/"},
        {u"a\\", u"a/"},
    };
    ZorTraceCapture capture;
    for (const Row& row : rows) {
        CZorPtr<IZorString> out;
        XZorSystem::NormalizeFolderPath(out, row.path);
        EXPECT_EQ(ZorTestText(out), row.expected);
    }
    EXPECT_EQ(capture.Count(), 0u);

    // A null path still yields a string, an empty one, and raises the single trace; the capture
    // spans the loop above, so the count goes from 0 to 1.
    CZorPtr<IZorString> out;
    XZorSystem::NormalizeFolderPath(out, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(ZorTestText(out), u"");
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(System, FoldersComeFromTheDataHomeAndTheExecutable)
{
    // The test reads VELMORA_TEST_HOME and needs it set; the folders are checked against a
    // subfolder of it.
    const fs::path data = fs::path(std::getenv("VELMORA_TEST_HOME")) / "System.Folders";
    SetEnvironment("XDG_DATA_HOME", data.string());
    ZorTraceCapture capture;

    CZorPtr<IZorString> programData;
    XZorSystem::GetProgramDataFolder(programData);
    EXPECT_EQ(ZorTestText(programData), Utf16(data.string()) + u"/");

    CZorPtr<IZorString> appData;
    XZorSystem::GetAppDataFolder(appData);
    // The app data folder is the data home plus the executable's base name, and the call creates
    // it, as the directory check confirms.
    EXPECT_EQ(ZorTestText(appData), Utf16(data.string()) + u"/zor_core_tests/");
    EXPECT_TRUE(fs::is_directory(data / "zor_core_tests"));

    CZorPtr<IZorString> exeFolder;
    XZorSystem::GetExeFolder(exeFolder);
    CZorPtr<IZorString> baseName;
    XZorSystem::GetExeBaseName(baseName);
    EXPECT_EQ(ZorTestText(baseName), u"zor_core_tests");
    const std::u16string folder = ZorTestText(exeFolder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    // Folder plus base name must name the same file as /proc/self/exe, the running executable.
    EXPECT_TRUE(fs::equivalent(fs::path(std::string(folder.begin(), folder.end())) / "zor_core_tests",
                               "/proc/self/exe"));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(System, ProgramDataFolderWithoutDataHomeOrHomeIsTheTemporaryOneWithATrace)
{
    SetEnvironment("XDG_DATA_HOME", std::nullopt);
    SetEnvironment("HOME", std::nullopt);
    ZorTraceCapture capture;
    CZorPtr<IZorString> folder;
    XZorSystem::GetProgramDataFolder(folder);
    // With neither variable set, the folder falls back to a per-user directory under /tmp named
    // with the effective user id.
    EXPECT_EQ(ZorTestText(folder), Utf16("/tmp/velmora-" + std::to_string(::geteuid()) + "/"));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(System, SleepCountsWholeMillisecondsAndTracesOnlyNegativeOnes)
{
    struct Row {
        int64_t microseconds;
        std::chrono::milliseconds atLeast;
        size_t traces;
    };
    // Microseconds are cut toward zero to whole milliseconds: 2500 sleeps at least 2 ms, 999 and
    // -5 both become 0 ms and stay silent, and -5000 becomes -5 ms, the only negative count, so it
    // is traced once.
    const Row rows[] = {
        {2500, std::chrono::milliseconds(2), 0},
        {999, std::chrono::milliseconds(0), 0},
        {-5, std::chrono::milliseconds(0), 0},
        {-5000, std::chrono::milliseconds(0), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.microseconds);
        ZorTraceCapture capture;
        const auto start = Clock::now();
        XZorSystem::SleepMicroseconds(row.microseconds);
        EXPECT_GE(Clock::now() - start, row.atLeast);
        EXPECT_EQ(capture.Count(), row.traces);
    }
}

TEST_F(System, IntegerToStringWritesSignedDecimal)
{
    struct Row {
        int64_t value;
        std::u16string_view text;
    };
    const Row rows[] = {
        {-1, u"-1"},
        {0, u"0"},
        {INT64_MIN, u"-9223372036854775808"},
        {INT64_MAX, u"9223372036854775807"},
    };
    for (const Row& row : rows) {
        CZorPtr<IZorString> out;
        XZorSystem::IntegerToString(out, row.value);
        EXPECT_EQ(ZorTestText(out), row.text);
    }
}

TEST_F(System, FormatToBufferStaysInsideTheCallersArray)
{
    char16_t fits[8];
    // Only the array is passed, so the output is bounded by its size: seven digits plus the
    // terminator fit in 8, and the count written, 7, is returned.
    EXPECT_EQ(XZorSystem::FormatToBuffer(fits, u"%u", 1234567u), 7);
    EXPECT_EQ(std::u16string_view(fits), u"1234567");

    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // Seven characters do not fit in 4, so the call returns -1 and leaves a truncated "-12" with
    // its terminator inside the array.
    EXPECT_EQ(XZorSystem::FormatToBuffer(small, u"%I64d", int64_t{-123456}), -1);
    EXPECT_EQ(std::u16string_view(small), u"-12");
}

} // namespace
