// The program's machine-wide settings, as typed accessors over the settings
// table. Every getter answers a usable value: a missing table, a missing key
// or an empty text gives the default. Only the two keys with setters are
// ever written by the program.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "project/storage/Configuration/Configuration.h"

#include <cstdint>

inline constexpr char16_t QmxxKeyShowExamplesWizardAtStartup[] = u"ShowExamplesWizardAtStartup";
inline constexpr char16_t QmxxKeyCsvDatabasePath[] = u"CsvDatabasePath";
inline constexpr char16_t QmxxKeyDownloadCachePath[] = u"DownloadCachePath";
inline constexpr char16_t QmxxKeyHistoricalSelfTestCsvPath[] = u"HistoricalSelfTestCsvPath";
inline constexpr char16_t QmxxKeyProxyServerAddress[] = u"ProxyServerAddress";
inline constexpr char16_t QmxxKeyEconomicDataServer[] = u"EconomicDataServer";
inline constexpr char16_t QmxxKeyStockPriceServer[] = u"StockPriceServer";
inline constexpr char16_t QmxxKeyEconomicDataApiKey[] = u"EconomicDataApiKey";
inline constexpr char16_t QmxxKeyCoreSize[] = u"CoreSize";
inline constexpr char16_t QmxxKeyBackgroundOptimization[] = u"BackgroundOptimization";
inline constexpr char16_t QmxxKeyForumPageAddress[] = u"ForumPageAddress";
inline constexpr char16_t QmxxKeyContactPageAddress[] = u"ContactPageAddress";

// The process-wide settings, or null when there is no readable table.
void QmxxGetConfiguration(CZorPtr<IZorConfiguration>& out);

// Integer setting, 0 false; true when absent.
bool QmxxGetShowExamplesWizardAtStartup();
// False when the save failed; the failure has then been shown to the user.
bool QmxxSetShowExamplesWizardAtStartup(bool show);

// With defaultOnly the settings are skipped and the default answered; every
// caller outside the settings passes false. A configured folder is answered
// exactly as stored: no "/" is added and nothing checks that it exists.
//
// Default: the application data folder + "CsvDatabase/".
void QmxxGetCsvDatabasePath(CZorPtr<IZorString>& out, bool defaultOnly);
// Default: the default database folder (not the configured one) +
// "DownloadCache/".
void QmxxGetDownloadCachePath(CZorPtr<IZorString>& out, bool defaultOnly);
// Default: the default database folder + "SelfTest/Stock/".
void QmxxGetHistoricalSelfTestCsvPath(CZorPtr<IZorString>& out, bool defaultOnly);
// The host the downloads connect through; default null, no proxy.
void QmxxGetProxyServerAddress(CZorPtr<IZorString>& out, bool defaultOnly);

// The web pages of the Help menu's "Forum ..." and "Contact Us ...". Default:
// the local pages "forum.htm" and "contact.htm" of the help folder beside
// the executable, as "file://" + executable folder + "Velmora/" + page.
void QmxxGetForumPageAddress(CZorPtr<IZorString>& out, bool defaultOnly);
void QmxxGetContactPageAddress(CZorPtr<IZorString>& out, bool defaultOnly);

// The hosts of the two download services, each "name" or "name:port".
inline constexpr char16_t QmxxDefaultEconomicDataServer[] = u"api.stlouisfed.org";
inline constexpr char16_t QmxxDefaultStockPriceServer[] = u"ichart.finance.yahoo.com";
void QmxxGetEconomicDataServer(CZorPtr<IZorString>& out, bool defaultOnly);
void QmxxGetStockPriceServer(CZorPtr<IZorString>& out, bool defaultOnly);
// The economic service's key: 32 lowercase hexadecimal characters. No key
// ships, so the default is a placeholder of zeros the user replaces. A set
// value of any other form is traced (never its text) and the default used.
inline constexpr char16_t QmxxDefaultEconomicDataApiKey[] = u"00000000000000000000000000000000";
void QmxxGetEconomicDataApiKey(CZorPtr<IZorString>& out, bool defaultOnly);

// The cap on the processor count; 0 (no cap) when absent.
int64_t QmxxGetCoreSize();

// Written for the desktop's background runs; nothing reads it back.
bool QmxxSetBackgroundOptimization(bool enabled);

// Shows the situation's caption and text in an error box and answers true;
// shows nothing and answers false when the situation code is unknown.
bool QmxxReportSettingsSaveFailure(uint64_t situationCode, IZorRc* rc);
