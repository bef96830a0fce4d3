// The settings table: the row form of every kind of value and what reads
// back, the table's rules for merging, sorting and dropping rows, saving
// that never leaves the table missing or half written, and the cached
// process-wide settings shared with other copies of the program.
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "platform/ErrorNumbers.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "project/storage/tests/SettingsTestSupport.h"
#include "testing/RcCheck.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace zor_settings_test;

int64_t UtcTime(int64_t year, uint64_t month, uint64_t day, uint64_t hour)
{
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    int64_t time = 0;
    XZorDateFields::ToTime(fields, 0, time);
    return time;
}

class ConfigurationTable : public zor_csv_test::CsvFolderTest {
protected:
    CZorPtr<IZorRc> Save(const CZorPtr<IZorObjectMap>& pairs, std::u16string_view below = {})
    {
        return ZorDbCsvSaveConfiguration(Folder() + std::u16string(below), ZorDbCsvConfigurationTable, pairs.Get());
    }
    CZorPtr<IZorRc> Load(CZorPtr<IZorConfiguration>& out, std::u16string_view below = {})
    {
        return ZorDbCsvLoadConfiguration(Folder() + std::u16string(below), ZorDbCsvConfigurationTable, out);
    }
    // Every setting of the table as DescribeAll writes it.
    std::string Loaded()
    {
        CZorPtr<IZorConfiguration> settings;
        const auto rc = Load(settings);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return DescribeAll(settings.Get());
    }
    std::string Table() const { return Content("Configuration.csv"); }
};

struct RowCase {
    const char* what;
    Value value;
    std::string line;
    // What the row reads back as, when that is not the value itself.
    Value readBack;
};

TEST_F(ConfigurationTable, EveryKindOfValueHasItsRowForm)
{
    const int64_t noon = UtcTime(2014, 1, 2, 16);
    const std::vector<RowCase> cases = {
        {"integer", Int(-42), "K,i,-42", {}},
        {"largest integer", Int(INT64_MAX), "K,i,9223372036854775807", {}},
        {"real of 16 digits", Real(0.1), "K,r,0.1", {}},
        {"real cut to 16 digits", Real(1.0 / 3), "K,r,0.3333333333333333", Real(0.3333333333333333)},
        {"text with the separator", Text(u"a,b"), "K,t,\"a,b\"", {}},
        {"text with a double quote", Text(u"say \"hi\""), "K,t,say `hi`", Text(u"say `hi`")},
        {"text beyond 8 bits", Text(u"\u03a9"), "K,t,?", Text(u"?")},
        // The table has no zone: the local fields are kept, the offset lost.
        {"date", Date(noon, -5 * kHour), "K,d,2014-01-02T11:00:00.000", Date(noon - 5 * kHour, 0)},
        {"array of one kind", List({Int(1), Int(2), Int(3)}), "K,a,3,i,1,2,3", {}},
        {"array of mixed kinds", List({Int(1), Text(u"x")}), "K,s,2,i,1,t,x", {}},
        {"empty array", List({}), "K,a,0", {}},
        {"arrays that agree on their letter", List({List({Int(1), Int(2)}), List({Text(u"u")})}),
         "K,a,2,a,2,i,1,2,1,t,u", {}},
        {"arrays of different letters", List({List({Int(1)}), List({Int(1), Text(u"x")})}),
         "K,s,2,a,1,i,1,s,2,i,1,t,x", {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rc = Save(Pairs({{u"K", c.value}}));
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_EQ(Table(), c.line + "\r\n");
        EXPECT_EQ(Loaded(), "K=" + Describe((c.readBack ? c.readBack : c.value).Get()));
    }
}

TEST_F(ConfigurationTable, LookupsAnswerOnlyTheirOwnKind)
{
    Put("Configuration.csv", "i,i,5\r\nr,r,2.5\r\nt,t,x\r\nd,d,2014-01-02T11:00:00.000\r\na,a,1,i,7\r\n");
    CZorPtr<IZorConfiguration> settings;
    ASSERT_FALSE(Load(settings));

    int64_t integer = 99;
    double real = 99;
    CZorPtr<IZorString> text = XZorString::Of(u"stale");
    CZorPtr<IZorDate> date;
    CZorPtr<IZorArray> array;
    EXPECT_TRUE(settings->GetInteger(u"i", integer));
    EXPECT_EQ(integer, 5);
    EXPECT_TRUE(settings->GetReal(u"r", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_TRUE(settings->GetString(u"t", text));
    EXPECT_EQ(XZorString::View(text), u"x");
    EXPECT_TRUE(settings->GetDate(u"d", date));
    EXPECT_EQ(Describe(date.Get()), Describe(Date(UtcTime(2014, 1, 2, 11), 0).Get()));
    EXPECT_TRUE(settings->GetArray(u"a", array));
    EXPECT_EQ(Describe(array.Get()), "[i:7]");

    // Another kind, or no such key: false, and the out-parameter cleared.
    EXPECT_FALSE(settings->GetInteger(u"r", integer));
    EXPECT_EQ(integer, 0);
    EXPECT_FALSE(settings->GetReal(u"i", real));
    EXPECT_EQ(real, 0);
    EXPECT_FALSE(settings->GetString(u"i", text));
    EXPECT_FALSE(text);
    EXPECT_FALSE(settings->GetDate(u"t", date));
    EXPECT_FALSE(date);
    EXPECT_FALSE(settings->GetArray(u"A", array)) << "keys compare exactly";
    EXPECT_FALSE(array);
}

TEST_F(ConfigurationTable, RowsThatCannotBeReadAreDroppedAndTheNextSaveTidiesTheTable)
{
    Put("Configuration.csv",
        "b,I,7\r\n"              // a kind in capitals reads like its small letter
        "bad,x,1\r\n"            // no such kind
        "a,i,1\r\n"
        "a,i,2\r\n"              // the later row of a key wins
        "short\r\n"              // no kind
        ",i,3\r\n"               // no key
        "num,i,abc\r\n"          // no number
        "neg,a,-1,i,1\r\n"       // a negative count runs out of cells
        "nul,a,1,null\r\n"       // a null element cannot be read back
        "c,T,hello,ignored\r\n"  // cells after the value do not count
    );
    EXPECT_EQ(Loaded(), "a=i:2 b=i:7 c=t:hello");

    ASSERT_FALSE(Save(Pairs({})));
    EXPECT_EQ(Table(), "a,i,2\r\nb,i,7\r\nc,t,hello\r\n");

    // Values of no kind of their own are written as far as they go, never
    // read back, and gone after the next save.
    ZorTraceCapture trace;
    const Value stamp(XZorTimestamp::New(0).Get());
    ASSERT_FALSE(Save(Pairs({{u"n", List({nullptr})}, {u"z", stamp}})));
    EXPECT_EQ(Table(), "a,i,2\r\nb,i,7\r\nc,t,hello\r\nn,a,1,null\r\nz,ClassId=14556F57\r\n");
    EXPECT_EQ(Loaded(), "a=i:2 b=i:7 c=t:hello");
    ASSERT_FALSE(Save(Pairs({})));
    EXPECT_EQ(Table(), "a,i,2\r\nb,i,7\r\nc,t,hello\r\n");
}

TEST_F(ConfigurationTable, SavesMergeIntoTheTableSortedByKey)
{
    ASSERT_FALSE(Save(Pairs({{u"b", Int(1)}, {u"B", Int(2)}, {u"a", Int(3)}})));
    EXPECT_EQ(Table(), "B,i,2\r\na,i,3\r\nb,i,1\r\n") << "capitals first";

    ASSERT_FALSE(Save(Pairs({{u"a", Text(u"x")}})));
    EXPECT_EQ(Table(), "B,i,2\r\na,t,x\r\nb,i,1\r\n") << "only the saved key changes";

    ASSERT_FALSE(Save(Pairs({{u"B", nullptr}, {u"absent", nullptr}})));
    EXPECT_EQ(Table(), "a,t,x\r\nb,i,1\r\n") << "a null value removes its key";

    // With the last key gone there is no table, as before the first save.
    ASSERT_FALSE(Save(Pairs({{u"a", nullptr}, {u"b", nullptr}})));
    EXPECT_FALSE(Exists("Configuration.csv"));
    CZorPtr<IZorConfiguration> settings;
    EXPECT_EQ(Load(settings)->GetErrorId(), ZorErrFileNotFound);
}

TEST_F(ConfigurationTable, FirstSaveCreatesTheFolderAndATableOfTheGivenPairsOnly)
{
    CZorPtr<IZorConfiguration> settings;
    const auto missing = Load(settings, u"new/sub/");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->GetErrorId(), ZorErrFileNotFound);
    EXPECT_FALSE(settings);

    ASSERT_FALSE(Save(Pairs({{u"K", Int(1)}}), u"new/sub/"));
    EXPECT_EQ(Content("new/sub/Configuration.csv"), "K,i,1\r\n");
}

// A failed save hands back a first-hand code whose note is the path of the
// table's file, the file a user can look at.
::testing::AssertionResult NamesTheTable(const CZorPtr<IZorRc>& rc, uint64_t errorId, const std::u16string& table)
{
    if (!rc)
        return ::testing::AssertionFailure() << "succeeded";
    if (!CZorPtr<IZorRcEx>::Query(rc))
        return ::testing::AssertionFailure() << ZorRcTextUtf8(rc) << " is passed on, not first-hand";
    if (rc->GetErrorId() != errorId || NoteOf(rc) != table)
        return ::testing::AssertionFailure() << ZorRcTextUtf8(rc);
    return ::testing::AssertionSuccess();
}

// A table that is there but cannot be read is never replaced by the given
// pairs alone: the save fails with the reading's failure and writes nothing.
TEST_F(ConfigurationTable, SaveLeavesATableItCannotReadAlone)
{
    const std::u16string path = Folder() + u"Configuration.csv";
    Put("Configuration.csv", "A,i,1\r\n");
    {
        CZorPtr<IZorBinaryStreamO> holder;
        ASSERT_FALSE(ZorWinOpenFileForWriting(true, path.c_str(), holder));
        const auto rc = Save(Pairs({{u"B", Int(2)}}));
        EXPECT_TRUE(NamesTheTable(rc, ZorErrFileFailed, path));
        EXPECT_NE(ZorRcTextUtf8(rc).find("Ext:20;"), std::string::npos) << ZorRcTextUtf8(rc) << ": a sharing violation";
    }
    EXPECT_EQ(Table(), "A,i,1\r\n");

    std::filesystem::remove(Native("Configuration.csv"));
    std::filesystem::create_directory(Native("Configuration.csv"));
    ZorTraceCapture trace;
    EXPECT_TRUE(NamesTheTable(Save(Pairs({{u"B", Int(2)}})), ZorErrFileFailed, path));
    EXPECT_TRUE(std::filesystem::is_directory(Native("Configuration.csv")));
    EXPECT_FALSE(Exists("Configuration.saving.csv"));
}

struct SaveFailureCase {
    const char* what;
    // Makes the save fail; what it opens stays open until the save is done.
    std::function<void(std::vector<CZorPtr<IZorBase>>& held)> arrange;
    // The folder of the table below the test's folder.
    std::u16string below;
    uint64_t site;
    uint64_t extCode;
};

// Whichever step of the save fails, the code handed back names the table's
// file, and the table stays as it was.
TEST_F(ConfigurationTable, EveryFailedStepOfASaveNamesTheTable)
{
    constexpr uint64_t kSharingViolation = zor::platform::kErrSharingViolation;
    const std::vector<SaveFailureCase> cases = {
        {"a writer holds the table, so it cannot be read",
         [this](std::vector<CZorPtr<IZorBase>>& held) {
             CZorPtr<IZorBinaryStreamO> file;
             ASSERT_FALSE(ZorWinOpenFileForWriting(true, (Folder() + u"Configuration.csv").c_str(), file));
             held.emplace_back(file.Get());
         },
         u"", 0xd2f96c65d4ba35b4, kSharingViolation},
        {"a reader holds the table, so it cannot be replaced",
         [this](std::vector<CZorPtr<IZorBase>>& held) {
             CZorPtr<IZorBinaryStreamI> file;
             ASSERT_FALSE(ZorWinOpenFileForReading((Folder() + u"Configuration.csv").c_str(), file));
             held.emplace_back(file.Get());
         },
         u"", 0x675c9f9f3e4c9711, kSharingViolation},
        {"a folder stands where the rows would be written first",
         [this](std::vector<CZorPtr<IZorBase>>&) { Put("Configuration.saving.csv/inside", "x"); },
         u"", ZOR_SITE("DbCsvConfiguration_Save.cpp:DeleteLeftover"), 0},
        {"a file stands where the table's folder would be made",
         [this](std::vector<CZorPtr<IZorBase>>&) { Put("blocked", "x"); }, u"blocked/",
         ZOR_SITE("DbCsvConfiguration_Save.cpp:Commit"), zor::platform::kErrPathNotFound},
    };
    for (const SaveFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = Folder() + c.below + u"Configuration.csv";
        Put("Configuration.csv", "A,i,1\r\n");
        {
            std::vector<CZorPtr<IZorBase>> held;
            c.arrange(held);
            ZorTraceCapture trace;
            const auto rc = Save(Pairs({{u"B", Int(2)}}), c.below);
            EXPECT_TRUE(NamesTheTable(rc, ZorErrFileFailed, path));
            EXPECT_TRUE(FailedWith(rc, c.site, ZorErrFileFailed, c.extCode));
        }
        EXPECT_EQ(Table(), "A,i,1\r\n");
        EXPECT_FALSE(std::filesystem::is_regular_file(Native("Configuration.saving.csv")));
        std::filesystem::remove_all(Native("Configuration.saving.csv"));
        std::filesystem::remove_all(Native("blocked"));
    }
}

TEST_F(ConfigurationTable, ReaderNeverFindsTheTableMissingWhileSavesRepeat)
{
    ASSERT_FALSE(Save(Pairs({{u"K", Int(0)}, {u"L", Text(u"long enough to take more than one write")}})));
    const std::string tail = "L,t,long enough to take more than one write\r\n";
    std::atomic<bool> done{false};
    std::thread saver([&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_FALSE(Save(Pairs({{u"K", Int(1 + i % 2)}})));
        done = true;
    });
    int reads = 0;
    int bad = 0;
    std::string lastBad;
    while (!done) {
        const std::string content = Table();
        ++reads;
        if (content != "K,i,1\r\n" + tail && content != "K,i,2\r\n" + tail && content != "K,i,0\r\n" + tail) {
            ++bad;
            lastBad = content;
        }
    }
    saver.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads, last: \"" << lastBad << "\"";
    EXPECT_FALSE(Exists("Configuration.saving.csv"));
}

TEST_F(ConfigurationTable, WhatAnInterruptedSaveLeftBehindDisturbsNothing)
{
    Put("Configuration.saving.csv", "Stale,i,1\r\n");
    Put("Configuration.csv", "A,i,1\r\n");
    EXPECT_EQ(Loaded(), "A=i:1");
    ASSERT_FALSE(Save(Pairs({{u"B", Int(2)}})));
    EXPECT_EQ(Table(), "A,i,1\r\nB,i,2\r\n");
    EXPECT_FALSE(Exists("Configuration.saving.csv"));
}

// ------------------------------------------------------- process-wide

class StdConfiguration : public StdSettingsTest {
protected:
    static CZorPtr<IZorConfiguration> Get()
    {
        CZorPtr<IZorConfiguration> settings;
        ZorDbCsvGetStdConfiguration(settings, ZorDbCsvConfigurationTable);
        return settings;
    }
};

TEST_F(StdConfiguration, CachedUntilTheNextSaveWhichReadsTheTableAgain)
{
    EXPECT_FALSE(Get()) << "no table yet";
    SaveStd(Pairs({{u"K", Int(1)}}));
    const auto first = Get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), Get().Get())) << "cached";

    // Another copy of the program rewrote the table: this copy sees it
    // after its own next save, with its own pair laid over it.
    ZorTestWriteFile(Table(), "K,i,5\r\nL,i,6\r\n");
    EXPECT_EQ(DescribeAll(Get().Get()), "K=i:1");
    SaveStd(Pairs({{u"M", Int(7)}}));
    EXPECT_EQ(DescribeAll(Get().Get()), "K=i:5 L=i:6 M=i:7");
    EXPECT_EQ(DescribeAll(first.Get()), "K=i:1") << "a settings object handed out never changes";

    const auto beforeRelease = Get();
    ZorDbCsvReleaseStdConfiguration();
    EXPECT_FALSE(ZorComparable::IsSame(beforeRelease.Get(), Get().Get()));
}

// Two copies of the program save different keys at the same time; each save
// reloads the table under the shared mutex, so no key is lost. The writer
// runs as a copy named like this program, which gives it the same
// application data folder.
TEST_F(StdConfiguration, TwoProcessesSavingAtOnceKeepEveryKey)
{
    const char* home = std::getenv("VELMORA_TEST_HOME");
    ASSERT_NE(home, nullptr);
    CZorPtr<IZorString> baseName;
    XZorSystem::GetExeBaseName(baseName);
    const std::filesystem::path writer =
        std::filesystem::path(home) / "bin" / zor::platform::Utf16ToUtf8(XZorString::View(baseName));
    std::filesystem::create_directories(writer.parent_path());
    std::filesystem::copy_file(ZOR_SETTINGS_WRITER, writer, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(writer, std::filesystem::perms::owner_all);

    constexpr int kKeys = 25;
    const std::string count = std::to_string(kKeys);
    std::vector<pid_t> children;
    for (const char* prefix : {"P", "Q"}) {
        std::vector<std::string> arguments = {writer.string(), prefix, count};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        children.push_back(pid);
    }
    for (int i = 0; i < kKeys; ++i) {
        std::u16string key = u"T";
        key += std::u16string(zor::platform::Utf8ToUtf16(std::to_string(i)));
        SaveStd(Pairs({{key, Int(i)}}));
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
    }

    const auto settings = Get();
    ASSERT_TRUE(settings);
    CZorPtr<IZorObjectMap> all;
    settings->GetAll(all);
    EXPECT_EQ(all->GetCount(), 3u * kKeys);
    for (const char16_t* prefix : {u"P", u"Q", u"T"}) {
        for (int i = 0; i < kKeys; ++i) {
            const std::u16string key = prefix + zor::platform::Utf8ToUtf16(std::to_string(i));
            int64_t value = -1;
            EXPECT_TRUE(settings->GetInteger(key.c_str(), value)) << zor::platform::Utf16ToUtf8(key);
            EXPECT_EQ(value, i);
        }
    }
}

} // namespace
