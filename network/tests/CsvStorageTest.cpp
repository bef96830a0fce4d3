// Series tables in the download cache: the bytes written, the order check
// on reading, replacement, and names that would leave the folder.
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/DbSelect.h"
#include "network/tests/SeriesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_series_test;

class CsvStorageTest : public SeriesTest {
protected:
    // Tables live in an EconomicData folder under the download cache, one file per series name
    // with a .csv extension.
    std::filesystem::path Table(const std::string& name) const { return DownloadCache() / "EconomicData" / name; }
    // The trailing slash in the prefix is what separates the folder from the series name appended
    // to it.
    XQmxxCsvTimeSeriesStorage store_{QmxxStorageDownloadCache, u"EconomicData/"};
};

// Two rows whose times rise; the tests below write them in this order or reversed.
const std::vector<std::pair<std::string, std::string>> kTwoRows = {{"2015-01-02T16:00", "10"},
                                                                    {"2015-01-05T16:00", "11"}};

TEST_F(CsvStorageTest, WritesRowsInOrderAndReadsThemBack)
{
    ASSERT_FALSE(store_.WriteRows(u"GDP", RowsOf(kTwoRows).Get(), false));
    // The file begins with a blank header line, then one date,value line per row, each ended by
    // CRLF.
    EXPECT_EQ(ZorTestReadFile(Table("GDP.csv")), " \r\n2015-01-02T16:00,10\r\n2015-01-05T16:00,11\r\n");

    CZorPtr<IZorLabTableFunction> series;
    CZorPtr<IZorTimestamp> time;
    const auto rc = store_.ReadSeries(0, u"GDP", &series, &time);
    ASSERT_FALSE(rc) << RcText(rc);
    // The rows' 16:00 reads back as 21:00 UTC, and the second point lies three days after the
    // first.
    const Points expected = {{SecondsAt(kDay20150102, 21), 10}, {SecondsAt(kDay20150102 + 3, 21), 11}};
    EXPECT_EQ(PointsOf(series.Get()), expected);
    ASSERT_TRUE(time);
    int64_t now = 0;
    ZorWinNowUtc(now);
    // The returned time stamp lies within 60 s of now, both measured in microseconds.
    EXPECT_LT(std::abs(now - time->GetTime()), 60'000'000);
}

TEST_F(CsvStorageTest, ReversedRowsFailTheReadAsNotRising)
{
    // true writes the rows reversed; the write succeeds and only the read objects, naming row 1 as
    // the first out of order.
    ASSERT_FALSE(store_.WriteRows(u"GDP", RowsOf(kTwoRows).Get(), true));
    EXPECT_EQ(ZorTestReadFile(Table("GDP.csv")), " \r\n2015-01-05T16:00,11\r\n2015-01-02T16:00,10\r\n");
    CZorPtr<IZorLabTableFunction> series;
    const auto rc = store_.ReadSeries(0, u"GDP", &series, nullptr);
    EXPECT_EQ(SiteOf(rc), 0x383f9425a3bf26b3u);
    const auto fields = zor_net_test::FieldsOf(rc);
    EXPECT_EQ(fields.error, QmxxErrSeriesNotRising);
    EXPECT_EQ(fields.ext, 1u);
    EXPECT_FALSE(series);
}

TEST_F(CsvStorageTest, EmptyRowsDeleteTheTable)
{
    ASSERT_FALSE(store_.WriteRows(u"GDP", RowsOf(kTwoRows).Get(), false));
    // Writing no rows removes the table, and a read then fails as file not found rather than
    // giving an empty series.
    ASSERT_FALSE(store_.WriteRows(u"GDP", RowsOf({}).Get(), false));
    EXPECT_FALSE(std::filesystem::exists(Table("GDP.csv")));
    CZorPtr<IZorLabTableFunction> series;
    const auto rc = store_.ReadSeries(0, u"GDP", &series, nullptr);
    EXPECT_EQ(rc ? rc->GetErrorId() : 0, ZorErrFileNotFound) << RcText(rc);
}

TEST_F(CsvStorageTest, AddsTheSeparatorAConfiguredFolderLacks)
{
    const std::filesystem::path folder = AppData() / "CsvDatabase" / "Elsewhere";
    // The configured folder has no trailing separator, yet the table still lands in EconomicData
    // inside it.
    SaveSettings({{"DownloadCachePath", folder.string()}});
    ASSERT_FALSE(store_.WriteRows(u"Sub/GDP", RowsOf(kTwoRows).Get(), false));
    EXPECT_TRUE(std::filesystem::exists(folder / "EconomicData" / "Sub" / "GDP.csv"));
}

TEST_F(CsvStorageTest, NamesThatLeaveTheFolderTouchNoFile)
{
    // A file the traversal would reach and delete.
    ZorTestWriteFile(DownloadCache() / "victim.csv", "kept");
    // An upward step, an absolute path, a backslash, a climb hidden behind a subfolder and the
    // empty name are each refused by both write and read, before any file or folder is touched.
    for (const char16_t* name : {u"../victim", u"/etc/x", u"a\\b", u"a/../../victim", u""}) {
        const auto write = store_.WriteRows(name, RowsOf(kTwoRows).Get(), false);
        EXPECT_EQ(write ? write->GetErrorId() : 0, ZorErrInvalidCall);
        CZorPtr<IZorLabTableFunction> series;
        CZorPtr<IZorTimestamp> time;
        const auto read = store_.ReadSeries(0, name, &series, &time);
        EXPECT_EQ(read ? read->GetErrorId() : 0, ZorErrInvalidCall);
    }
    EXPECT_EQ(ZorTestReadFile(DownloadCache() / "victim.csv"), "kept");
    EXPECT_FALSE(std::filesystem::exists(DownloadCache() / "EconomicData"));
}

} // namespace
