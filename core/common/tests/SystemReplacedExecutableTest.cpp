#include "core/common/System/System.h"
#include "platform/System/Executable.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What /proc/self/exe links to once the program's file was replaced; read by
// the stand-in reader below, which cannot capture.
std::string gReplacedExecutableLink;

std::string ReadReplacedExecutableLink(std::uint64_t& error)
{
    error = 0;
    return gReplacedExecutableLink;
}

// Makes the executable's link read as if the file had been replaced, for the
// scope's length.
class ReplacedExecutableScope {
public:
    explicit ReplacedExecutableScope(std::string link)
    {
        gReplacedExecutableLink = std::move(link);
        previous_ = zor::platform::SetExecutableLinkReader(&ReadReplacedExecutableLink);
    }
    ~ReplacedExecutableScope() { zor::platform::SetExecutableLinkReader(previous_); }
    ReplacedExecutableScope(const ReplacedExecutableScope&) = delete;
    ReplacedExecutableScope& operator=(const ReplacedExecutableScope&) = delete;

private:
    zor::platform::ExecutableLinkReader previous_ = nullptr;
};

struct ExecutableFolders {
    std::u16string appData;
    std::u16string exeFolder;
    std::u16string baseName;
};

ExecutableFolders ReadExecutableFolders()
{
    CZorPtr<IZorString> appData;
    XZorSystem::GetAppDataFolder(appData);
    CZorPtr<IZorString> exeFolder;
    XZorSystem::GetExeFolder(exeFolder);
    CZorPtr<IZorString> baseName;
    XZorSystem::GetExeBaseName(baseName);
    return {ZorTestText(appData), ZorTestText(exeFolder), ZorTestText(baseName)};
}

TEST(SystemReplacedExecutable, FoldersStayWhereTheyWereWhenTheProgramsFileIsReplaced)
{
    const ExecutableFolders started = ReadExecutableFolders();
    ASSERT_EQ(started.baseName, u"zor_core_tests");

    std::uint64_t error = 0;
    const std::string running = zor::platform::ReadExecutableLink(error);
    ASSERT_EQ(error, 0u);
    for (const std::string& link : {
             running + " (deleted)", // rebuilt in place
             std::string("/opt/elsewhere/velmora"), // the link names another file now
             std::string("/opt/elsewhere/velmora (deleted)"),
         }) {
        SCOPED_TRACE(link);
        ReplacedExecutableScope replaced(link);
        const ExecutableFolders now = ReadExecutableFolders();
        EXPECT_EQ(now.appData, started.appData);
        EXPECT_EQ(now.exeFolder, started.exeFolder);
        EXPECT_EQ(now.baseName, started.baseName);
    }
}

} // namespace
