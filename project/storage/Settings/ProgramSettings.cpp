/*
 * Reads program settings from the standard configuration table and supplies a default when a
 * setting is missing or empty, or when defaultOnly is set. Folder defaults are built under the
 * application data folder, help page defaults as file addresses under the executable's folder, and
 * text defaults from constants. Flags are saved as one-entry maps, and a failed save is shown to
 * the user through QmxxReportSettingsSaveFailure.
 */
#include "project/storage/Settings/ProgramSettings.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/ErrorReporting/FormatSituation.h"

#include <string_view>

namespace {

// The configured text of key, unless it is missing or empty.
bool ConfiguredText(const char16_t* key, CZorPtr<IZorString>& out)
{
    // Reset first so every false answer leaves out null; an empty configured text counts as
    // missing.
    out.Reset();
    CZorPtr<IZorConfiguration> settings;
    QmxxGetConfiguration(settings);
    if (!settings || !settings->GetString(key, out))
        return false;
    if (out->GetLength() != 0)
        return true;
    out.Reset();
    return false;
}

// Built fresh at every call: the default database folder followed by the
// given parts.
void DefaultDatabaseFolder(CZorPtr<IZorString>& out, std::u16string_view below)
{
    CZorPtr<IZorString> appData;
    XZorSystem::GetAppDataFolder(appData);
    XZorString::Builder b;
    // With below as DownloadCache/, the result is the app data folder text followed by
    // CsvDatabase/DownloadCache/; nothing is inserted between the app data text and CsvDatabase/.
    XZorString::FromTextLength(b, appData->GetText(), appData->GetLength());
    XZorString::Append(b, u"CsvDatabase/");
    XZorString::AppendLength(b, below.data(), below.size());
    XZorString::Freeze(b, out);
}

void FolderSetting(CZorPtr<IZorString>& out, bool defaultOnly, const char16_t* key, std::u16string_view below)
{
    if (!defaultOnly && ConfiguredText(key, out))
        return;
    DefaultDatabaseFolder(out, below);
}

void TextSetting(CZorPtr<IZorString>& out, bool defaultOnly, const char16_t* key, const char16_t* fallback)
{
    if (!defaultOnly && ConfiguredText(key, out))
        return;
    out = XZorString::Of(fallback);
}

void HelpPageSetting(CZorPtr<IZorString>& out, bool defaultOnly, const char16_t* key, const char16_t* page)
{
    if (!defaultOnly && ConfiguredText(key, out))
        return;
    CZorPtr<IZorString> folder;
    XZorSystem::GetExeFolder(folder);
    XZorString::Builder b;
    XZorString::FromText(b, u"file://");
    if (folder)
        XZorString::AppendLength(b, folder->GetText(), folder->GetLength());
    XZorString::Append(b, u"Velmora/");
    XZorString::Append(b, page);
    XZorString::Freeze(b, out);
}

bool IsApiKey(std::u16string_view text)
{
    // Accepts exactly 32 lowercase hexadecimal digits; upper case letters fail.
    if (text.size() != 32)
        return false;
    for (const char16_t c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

bool SetFlag(const char16_t* key, bool value)
{
    // The setting is saved as a frozen map of one name to 0 or 1; a failure is reported to the
    // user and answered with false.
    CZorPtr<IZorString> frozenName = XZorString::Of(key);
    const auto integer = ZorNew<CZorInteger>(value ? 1 : 0);
    XZorObjectMap::Builder pairs;
    XZorObjectMap::New(pairs);
    pairs->Set(frozenName.Get(), static_cast<IZorInteger*>(integer.Get()));
    CZorPtr<IZorObjectMap> frozenPairs;
    XZorObjectMap::Freeze(pairs, frozenPairs);
    if (auto rc = ZorDbCsvSaveStdConfiguration(frozenPairs.Get(), ZorDbCsvConfigurationTable)) {
        QmxxReportSettingsSaveFailure(QmxxSituationSaveSettings, rc.Get());
        return false;
    }
    return true;
}

} // namespace

void QmxxGetConfiguration(CZorPtr<IZorConfiguration>& out)
{
    ZorDbCsvGetStdConfiguration(out, ZorDbCsvConfigurationTable);
}

bool QmxxGetShowExamplesWizardAtStartup()
{
    CZorPtr<IZorConfiguration> settings;
    QmxxGetConfiguration(settings);
    int64_t value = 0;
    // No configuration, or no stored value, means the wizard shows.
    if (!settings || !settings->GetInteger(QmxxKeyShowExamplesWizardAtStartup, value))
        return true;
    return value != 0;
}

bool QmxxSetShowExamplesWizardAtStartup(bool show)
{
    return SetFlag(QmxxKeyShowExamplesWizardAtStartup, show);
}

void QmxxGetCsvDatabasePath(CZorPtr<IZorString>& out, bool defaultOnly)
{
    // An empty below gives the CsvDatabase folder itself.
    FolderSetting(out, defaultOnly, QmxxKeyCsvDatabasePath, {});
}

void QmxxGetDownloadCachePath(CZorPtr<IZorString>& out, bool defaultOnly)
{
    FolderSetting(out, defaultOnly, QmxxKeyDownloadCachePath, u"DownloadCache/");
}

void QmxxGetHistoricalSelfTestCsvPath(CZorPtr<IZorString>& out, bool defaultOnly)
{
    FolderSetting(out, defaultOnly, QmxxKeyHistoricalSelfTestCsvPath, u"SelfTest/Stock/");
}

void QmxxGetProxyServerAddress(CZorPtr<IZorString>& out, bool defaultOnly)
{
    // No default exists: the result is null unless defaultOnly is false and a non-empty address is
    // configured.
    out.Reset();
    if (!defaultOnly)
        ConfiguredText(QmxxKeyProxyServerAddress, out);
}

void QmxxGetForumPageAddress(CZorPtr<IZorString>& out, bool defaultOnly)
{
    HelpPageSetting(out, defaultOnly, QmxxKeyForumPageAddress, u"forum.htm");
}

void QmxxGetContactPageAddress(CZorPtr<IZorString>& out, bool defaultOnly)
{
    HelpPageSetting(out, defaultOnly, QmxxKeyContactPageAddress, u"contact.htm");
}

void QmxxGetEconomicDataServer(CZorPtr<IZorString>& out, bool defaultOnly)
{
    TextSetting(out, defaultOnly, QmxxKeyEconomicDataServer, QmxxDefaultEconomicDataServer);
}

void QmxxGetStockPriceServer(CZorPtr<IZorString>& out, bool defaultOnly)
{
    TextSetting(out, defaultOnly, QmxxKeyStockPriceServer, QmxxDefaultStockPriceServer);
}

void QmxxGetEconomicDataApiKey(CZorPtr<IZorString>& out, bool defaultOnly)
{
    if (!defaultOnly && ConfiguredText(QmxxKeyEconomicDataApiKey, out)) {
        // A configured key is used only in the shape IsApiKey accepts; anything else falls back to
        // the built-in default.
        if (IsApiKey(XZorString::View(out)))
            return;
        // The text is a secret, or a mistyped one: it stays out of the trace.
        ZOR_TRACE();
    }
    // Passing true skips the configuration, so the default is taken whatever is stored.
    TextSetting(out, true, QmxxKeyEconomicDataApiKey, QmxxDefaultEconomicDataApiKey);
}

int64_t QmxxGetCoreSize()
{
    CZorPtr<IZorConfiguration> settings;
    QmxxGetConfiguration(settings);
    // The value stays 0 when there is no configuration.
    int64_t value = 0;
    if (settings)
        settings->GetInteger(QmxxKeyCoreSize, value);
    return value;
}

bool QmxxSetBackgroundOptimization(bool enabled)
{
    return SetFlag(QmxxKeyBackgroundOptimization, enabled);
}

bool QmxxReportSettingsSaveFailure(uint64_t situationCode, IZorRc* rc)
{
    QmxxSituation situation;
    situation.code = situationCode;
    // When no caption and text can be formatted, nothing is shown and the answer is false.
    if (!QmxxFormatSituation(situation, rc))
        return false;
    XZorSystem::ShowMessageBox(situation.caption->GetText(), situation.text->GetText());
    return true;
}
