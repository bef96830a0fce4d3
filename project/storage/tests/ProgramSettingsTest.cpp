// The program's settings accessors over the process-wide settings: their
// defaults, the configured values they answer, the two setters and the
// message a failed save shows.
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/MessageBox.h"
#include "project/storage/ErrorReporting/FormatSituation.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "project/storage/tests/SettingsTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zor_settings_test;

// Same conversion as elsewhere: a null text becomes std::nullopt.
std::optional<std::u16string> OptionalText(const CZorPtr<IZorString>& text)
{
    return text ? std::optional<std::u16string>(XZorString::View(text)) : std::nullopt;
}

// Records every message box instead of showing it.
class ProgramSettings : public StdSettingsTest {
protected:
    // One recorded box; caption or text is nullopt when the box had none.
    struct Box {
        std::optional<std::u16string> caption;
        std::optional<std::u16string> text;
    };

    // The base runs first, then the handler is replaced by one that records each box and answers
    // OK, so a failing save goes on as if the user had confirmed without any window appearing.
    void SetUp() override
    {
        StdSettingsTest::SetUp();
        previous_ = ZorUiSetMessageBoxHandler([this](const ZorUiMessageBoxParams& params) {
            boxes_.push_back({OptionalText(params.caption), OptionalText(params.text)});
            return ZorUiMbAnswerOk;
        });
    }
    void TearDown() override
    {
        // Restores the earlier handler before the base tears down, the reverse of SetUp's order.
        ZorUiSetMessageBoxHandler(std::move(previous_));
        StdSettingsTest::TearDown();
    }

    // Expected default paths are formed by joining texts to this folder directly, with no
    // separator added.
    static std::u16string AppData()
    {
        CZorPtr<IZorString> folder;
        XZorSystem::GetAppDataFolder(folder);
        return std::u16string(XZorString::View(folder));
    }

    std::vector<Box> boxes_;

private:
    ZorUiMessageBoxHandler previous_;
};

using Getter = std::function<void(CZorPtr<IZorString>&)>;

// Each getter passes false; passing true, as two cases below do, ignores the settings and answers
// the default.
const Getter kDatabase = [](CZorPtr<IZorString>& out) { QmxxGetCsvDatabasePath(out, false); };
const Getter kDownloadCache = [](CZorPtr<IZorString>& out) { QmxxGetDownloadCachePath(out, false); };
const Getter kSelfTest = [](CZorPtr<IZorString>& out) { QmxxGetHistoricalSelfTestCsvPath(out, false); };
const Getter kProxy = [](CZorPtr<IZorString>& out) { QmxxGetProxyServerAddress(out, false); };
const Getter kEconomicServer = [](CZorPtr<IZorString>& out) { QmxxGetEconomicDataServer(out, false); };
const Getter kPriceServer = [](CZorPtr<IZorString>& out) { QmxxGetStockPriceServer(out, false); };
const Getter kApiKey = [](CZorPtr<IZorString>& out) { QmxxGetEconomicDataApiKey(out, false); };
const Getter kForum = [](CZorPtr<IZorString>& out) { QmxxGetForumPageAddress(out, false); };
const Getter kContact = [](CZorPtr<IZorString>& out) { QmxxGetContactPageAddress(out, false); };

TEST_F(ProgramSettings, WithoutATableEveryGetterAnswersItsDefault)
{
    const std::u16string database = AppData() + u"CsvDatabase/";
    // Runs twice, with no table and with a table holding only an unrelated key; both must give
    // every default.
    for (const bool someOtherKey : {false, true}) {
        SCOPED_TRACE(someOtherKey ? "a table without the keys" : "no table");
        if (someOtherKey)
            SaveStd(Pairs({{u"Other", Int(1)}}));
        EXPECT_TRUE(QmxxGetShowExamplesWizardAtStartup());
        EXPECT_EQ(QmxxGetCoreSize(), 0);
        CZorPtr<IZorString> text;
        kProxy(text);
        // The proxy's default is null, not an empty text.
        EXPECT_FALSE(text);
        kDatabase(text);
        EXPECT_EQ(OptionalText(text), database);
        kDownloadCache(text);
        EXPECT_EQ(OptionalText(text), database + u"DownloadCache/");
        kSelfTest(text);
        EXPECT_EQ(OptionalText(text), database + u"SelfTest/Stock/");
        CZorPtr<IZorString> exeFolder;
        XZorSystem::GetExeFolder(exeFolder);
        // The help pages default to a file address built from the executable's folder.
        const std::u16string helpFolder = u"file://" + std::u16string(XZorString::View(exeFolder)) + u"Velmora/";
        kForum(text);
        EXPECT_EQ(OptionalText(text), helpFolder + u"forum.htm");
        kContact(text);
        EXPECT_EQ(OptionalText(text), helpFolder + u"contact.htm");
    }
    // Answering defaults never shows a message box.
    EXPECT_TRUE(boxes_.empty());
}

// belowAppData marks an expected text that is a suffix to append to the app data folder.
struct TextCase {
    const char* what;
    std::u16string_view key;
    Value stored;
    Getter getter;
    // None for null.
    std::optional<std::u16string> expected;
    bool belowAppData;
};

TEST_F(ProgramSettings, TextGettersAnswerAConfiguredTextUnchangedAndElseTheirDefault)
{
    // A stored folder changes only its own getter: with "/srv/db/" stored, the cache and self-test
    // folders stay below the default database. An empty text or a value of another kind falls back
    // to the default. The 32-character lower-case key is kept, while an upper-case or
    // three-character key is answered as 32 zeros.
    const std::vector<TextCase> cases = {
        {"an empty text counts as absent", u"CsvDatabasePath", Text(u""), kDatabase, u"CsvDatabase/", true},
        {"no separator is added", u"CsvDatabasePath", Text(u"/srv/db"), kDatabase, u"/srv/db", false},
        {"the cache stays below the default database", u"CsvDatabasePath", Text(u"/srv/db/"), kDownloadCache,
         u"CsvDatabase/DownloadCache/", true},
        {"the self test stays below the default database", u"CsvDatabasePath", Text(u"/srv/db/"), kSelfTest,
         u"CsvDatabase/SelfTest/Stock/", true},
        {"a cache of its own", u"DownloadCachePath", Text(u"/cache/"), kDownloadCache, u"/cache/", false},
        {"a self-test folder of its own", u"HistoricalSelfTestCsvPath", Text(u"/st/"), kSelfTest, u"/st/", false},
        {"a folder of another kind", u"CsvDatabasePath", Int(1), kDatabase, u"CsvDatabase/", true},
        {"a proxy", u"ProxyServerAddress", Text(u"proxy.example"), kProxy, u"proxy.example", false},
        {"an empty proxy", u"ProxyServerAddress", Text(u""), kProxy, std::nullopt, false},
        {"default only skips the settings", u"CsvDatabasePath", Text(u"/srv/db/"),
         [](CZorPtr<IZorString>& out) { QmxxGetCsvDatabasePath(out, true); }, u"CsvDatabase/", true},
        {"default only has no proxy", u"ProxyServerAddress", Text(u"proxy.example"),
         [](CZorPtr<IZorString>& out) { QmxxGetProxyServerAddress(out, true); }, std::nullopt, false},
        {"an economic server with a port", u"EconomicDataServer", Text(u"127.0.0.1:8080"), kEconomicServer,
         u"127.0.0.1:8080", false},
        {"the economic server's default", u"EconomicDataServer", Text(u""), kEconomicServer, u"api.stlouisfed.org",
         false},
        {"a forum page", u"ForumPageAddress", Text(u"https://forum.example/q"), kForum, u"https://forum.example/q",
         false},
        {"a contact page", u"ContactPageAddress", Text(u"https://example.org/contact"), kContact,
         u"https://example.org/contact", false},
        {"a price server", u"StockPriceServer", Text(u"quotes.example"), kPriceServer, u"quotes.example", false},
        {"the price server's default", u"StockPriceServer", Int(1), kPriceServer, u"ichart.finance.yahoo.com",
         false},
        {"a key", u"EconomicDataApiKey", Text(u"0123456789abcdef0123456789abcdef"), kApiKey,
         u"0123456789abcdef0123456789abcdef", false},
        {"an upper-case key is refused", u"EconomicDataApiKey", Text(u"0123456789ABCDEF0123456789ABCDEF"), kApiKey,
         u"00000000000000000000000000000000", false},
        {"a short key is refused", u"EconomicDataApiKey", Text(u"abc"), kApiKey, u"00000000000000000000000000000000",
         false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case saves a table holding only its own key.
        SaveStd(Pairs({{c.key, c.stored}}));
        std::optional<std::u16string> expected = c.expected;
        // The folder is prefixed only here, since it is read at run time.
        if (expected && c.belowAppData)
            expected = AppData() + *expected;
        CZorPtr<IZorString> text;
        // A refused key is traced.
        const ZorTraceCapture trace;
        c.getter(text);
        EXPECT_EQ(OptionalText(text), expected);
        // Stores null under the key once the check is done.
        SaveStd(Pairs({{c.key, nullptr}}));
    }
}

TEST_F(ProgramSettings, IntegerGettersReadTheirKeys)
{
    // A stored 5 reads as true; a text "3" read as a core size gives 0.
    SaveStd(Pairs({{u"CoreSize", Int(3)}, {u"ShowExamplesWizardAtStartup", Int(5)}}));
    EXPECT_EQ(QmxxGetCoreSize(), 3);
    EXPECT_TRUE(QmxxGetShowExamplesWizardAtStartup()) << "any value but 0 is true";
    SaveStd(Pairs({{u"CoreSize", Text(u"3")}, {u"ShowExamplesWizardAtStartup", Int(0)}}));
    EXPECT_EQ(QmxxGetCoreSize(), 0) << "a text is no core size";
    EXPECT_FALSE(QmxxGetShowExamplesWizardAtStartup());
}

TEST_F(ProgramSettings, SettersWriteAnIntegerThatTheNextGetterSees)
{
    SaveStd(Pairs({{u"CoreSize", Int(2)}}));
    EXPECT_TRUE(QmxxGetShowExamplesWizardAtStartup());
    EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    EXPECT_FALSE(QmxxGetShowExamplesWizardAtStartup());
    // The setter writes an integer row and keeps the other keys; the rows appear ordered by key.
    EXPECT_EQ(TableContent(), "CoreSize,i,2\r\nShowExamplesWizardAtStartup,i,0\r\n");

    EXPECT_TRUE(QmxxSetBackgroundOptimization(true));
    EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(true));
    EXPECT_TRUE(QmxxGetShowExamplesWizardAtStartup());
    EXPECT_EQ(TableContent(), "BackgroundOptimization,i,1\r\nCoreSize,i,2\r\nShowExamplesWizardAtStartup,i,1\r\n");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ProgramSettings, AFailedSaveIsShownOnceAndKeepsTheOldValue)
{
    // A first, successful save, so the table holds 1.
    EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(true));
    const std::u16string path = AppData() + u"Configuration.csv";
    {
        // Another writer holds the table.
        CZorPtr<IZorBinaryStreamO> holder;
        // Holding the file open for writing makes the save fail; leaving the block releases it
        // before the checks.
        ASSERT_FALSE(ZorWinOpenFileForWriting(true, path.c_str(), holder));
        ZorTraceCapture trace;
        EXPECT_FALSE(QmxxSetShowExamplesWizardAtStartup(false));
    }
    // Exactly one box, formatted as the save-settings situation with the file's path as its note.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, u"Failed to Save a File");
    EXPECT_EQ(boxes_[0].text, u"Failed to save program configuration file\r\n\r\n    " + path +
                                  u"\r\n\r\nMake sure this file and its containing folder is not write protected "
                                  u"and has sufficient access rights.\r\nDelete this file if the problem persists."
                                  u"\r\n");
    // The false that failed to save is not kept: the getter still answers true and the file is
    // unchanged.
    EXPECT_TRUE(QmxxGetShowExamplesWizardAtStartup());
    EXPECT_EQ(TableContent(), "ShowExamplesWizardAtStartup,i,1\r\n");
}

TEST_F(ProgramSettings, ReportShowsKnownSituationsOnly)
{
    const auto rc = ZorRcNew(1, ZorErrFileNotFound, 2, u"/ex/Demo.zex");
    ZorTraceCapture trace;
    // An unknown situation code returns false and shows nothing; a known one shows exactly one
    // box, formatted like its situation.
    EXPECT_FALSE(QmxxReportSettingsSaveFailure(0x1234, rc.Get()));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(QmxxReportSettingsSaveFailure(QmxxSituationOpenExample, rc.Get()));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, u"Failed to Open an Example");
    EXPECT_EQ(boxes_[0].text,
              u"Failed to open an example file\r\n\r\n    /ex/Demo.zex\r\n\r\nPlease reinstall Velmora.");
}

} // namespace
