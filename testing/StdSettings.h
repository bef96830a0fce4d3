// Back to no settings at all: the program's settings table in the test
// process's data folder is removed and the cached copy let go. A test that
// saves settings calls it at its end, so that later tests of the process
// read no table of its making and cache nothing that their leak check counts.
#pragma once

#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"

#include <filesystem>
#include <string>
#include <system_error>

inline std::u16string ZorTestSettingsTablePath()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return std::u16string(XZorString::View(folder)) + u"Configuration.csv";
}

inline void ZorTestForgetSettings()
{
    ZorDbCsvReleaseStdConfiguration();
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(ZorTestSettingsTablePath()), ignored);
}
