// The program's settings table in the test process's data folder, for tests
// that start from no settings and read back what was stored.
#pragma once

#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/TestFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace qmde_test {

inline std::u16string SettingsTablePath()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return std::u16string(XZorString::View(folder)) + u"Configuration.csv";
}

inline std::string SettingsTable()
{
    return ZorTestReadFile(std::filesystem::path(SettingsTablePath()));
}

// Back to no settings at all, the cached table let go.
inline void ForgetSettings()
{
    ZorDbCsvReleaseStdConfiguration();
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(SettingsTablePath()), ignored);
}

} // namespace qmde_test
