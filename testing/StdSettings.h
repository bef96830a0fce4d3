// Back to no settings at all: the program's settings table in the test
// process's data folder is removed and the cached copy let go. A test that
// saves settings calls it at its end, so that later tests of the process
// read no table of its making and cache nothing that their leak check counts.
#pragma once

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/Strings.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <variant>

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

// Writes the program's settings table with the given (name, number or text)
// pairs and lets the cached copy go, so that the program reads them itself,
// as at a real start. False when the table could not be written.
using ZorTestSettings = std::map<std::u16string, std::variant<std::int64_t, std::u16string>>;

inline bool ZorTestWriteSettings(const ZorTestSettings& settings)
{
    XZorObjectMap::Builder pairs;
    XZorObjectMap::New(pairs);
    for (const auto& [key, value] : settings) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            pairs->Set(XZorString::Of(key).Get(), static_cast<IZorInteger*>(ZorNew<CZorInteger>(*number).Get()));
        else
            pairs->Set(XZorString::Of(key).Get(), XZorString::Of(std::get<std::u16string>(value)).Get());
    }
    CZorPtr<IZorObjectMap> frozen;
    XZorObjectMap::Freeze(pairs, frozen);
    const bool written = !ZorDbCsvSaveStdConfiguration(frozen.Get(), ZorDbCsvConfigurationTable);
    frozen.Reset();
    ZorDbCsvReleaseStdConfiguration();
    return written;
}
