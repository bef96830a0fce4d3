// Economic series downloads against the loopback server: the request, the
// scan of the reply, what is stored, and which failures are retried.
#include "network/EconomicSeries/EconomicDownload.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/tests/SeriesTestSupport.h"

#include "core/common/Object/Object.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace zor_series_test;
using zor_test::HttpScript;

// The key the request carries once the configured key is refused; the trace lines must not show
// it.
const std::string kZeroKey(32, '0');

// Wraps the given observation elements in an observations document whose attributes stay the same
// for every test.
std::string Observations(const std::string& elements)
{
    return "<?xml version=\"1.0\"?>\n<observations realtime_start=\"2015-06-01\" count=\"2\">\n" + elements +
           "</observations>\n";
}

std::string Observation(const std::string& date, const std::string& value)
{
    return "  <observation realtime_start=\"2015-06-01\" realtime_end=\"2015-06-01\" date=\"" + date +
           "\" value=\"" + value + "\"/>\n";
}

// A reply buffer over exactly the given bytes.
class ReplyBytes final : public CZorBaseImpl<CZorObject, IZorBuffer> {
public:
    // size can be smaller than the bytes held, so GetSize ends the reply while GetData still
    // points at the bytes beyond it; the cut-date test depends on this.
    explicit ReplyBytes(std::string bytes, size_t size) : bytes_(std::move(bytes)), size_(size) {}
    uint64_t GetSize() override { return size_; }
    const unsigned char* GetData() override { return reinterpret_cast<const unsigned char*>(bytes_.data()); }
    uint64_t GetClassId() override { return 0x3bd1a4c07e9f2261; }

private:
    ~ReplyBytes() override = default;
    std::string bytes_;
    size_t size_;
};

// An error of 0 means the case must succeed with exactly these rows; a site of 0 means the site is
// not checked.
struct ParseCase {
    const char* name;
    std::string reply;
    // Stored rows, or the failure's error id, site and extended code.
    std::vector<std::pair<std::string, std::string>> rows;
    uint64_t error = 0;
    uint64_t site = 0;
    uint64_t ext = 0;
};

class EconomicParseTest : public ZorLeakCheckTest {};

TEST_F(EconomicParseTest, ScansRepliesAsTheServiceWritesThem)
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // A bare date gets 18:00, a date with a time keeps it with .000 added, and "." drops the row;
    // the message chooses between unknown series and not in archival, with the code 400 as
    // extended code; two unreadable dates against one readable fail, while one against one keeps
    // the readable row.
    const std::vector<ParseCase> cases = {
        {"bare date at 18:00, missing value left out",
         Observations(Observation("2015-01-01", "1.5") + Observation("2015-04-01", ".") +
                      Observation("2015-07-01T09:15:00", "2")),
         Rows{{"2015-01-01T18:00:00.000", "1.5"}, {"2015-07-01T09:15:00.000", "2"}}},
        {"error element", "<error code=\"400\" message=\"Bad Request.  The series does not exist.\"/>", Rows{},
         QmfeErrUnknownSeries, 0xc337dc560af22fc2, 400},
        {"error element of an archival series",
         "<error code=\"400\" message=\"Bad Request.  The series does not exist in Archival.\"/>", Rows{},
         QmfeErrNotInArchival, 0x352ca689060e4081, 400},
        {"two unreadable dates against one kept",
         Observations(Observation("x", "1") + Observation("2015-01-01", "1") + Observation("y", "1")), Rows{},
         QmfeErrUnknownSeries, 0x4d827965435952e3, 0},
        {"one unreadable date against one kept", Observations(Observation("x", "1") + Observation("2015-01-01", "1.5")),
         Rows{{"2015-01-01T18:00:00.000", "1.5"}}},
        {"no observations document", "<html><body>Moved</body></html>", Rows{}, ZorErrBadData, 0, 0},
        {"observations document without observations", Observations(""), Rows{}},
    };
    const auto id = StringOf("GDP");
    for (size_t i = 0; i < cases.size(); ++i) {
        const ParseCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto reply = ZorNew<ReplyBytes>(c.reply, c.reply.size());
        CZorPtr<IZorArray> rows;
        // Parses the reply alone, with no server involved, naming the series so that failures
        // carry "GDP" as their note.
        const auto rc = QmfeParseObservations({}, reply.Get(), id.Get(), rows);
        if (c.error == 0) {
            ASSERT_FALSE(rc) << RcText(rc);
            std::vector<std::pair<std::string, std::string>> got;
            // Each row is an array of two strings, the date followed by the value.
            for (uint64_t r = 0; r < rows->GetCount(); ++r) {
                CZorPtr<IZorBase> row, date, value;
                rows->Get(row, r);
                CZorPtr<IZorArray>::Query(row)->Get(date, 0);
                CZorPtr<IZorArray>::Query(row)->Get(value, 1);
                got.emplace_back(Utf8(CZorPtr<IZorString>::Query(date).Get()), Utf8(CZorPtr<IZorString>::Query(value).Get()));
            }
            EXPECT_EQ(got, c.rows);
            continue;
        }
        const auto fields = zor_net_test::FieldsOf(rc);
        EXPECT_EQ(fields.error, c.error);
        if (c.site != 0) {
            EXPECT_EQ(SiteOf(rc), c.site);
        }
        EXPECT_EQ(fields.ext, c.ext);
        EXPECT_EQ(fields.note, "GDP");
        // On any failure the out array stays empty.
        EXPECT_FALSE(rows);
    }
}

TEST_F(EconomicParseTest, ADateCutByTheReplysEndReadsNothingBeyondIt)
{
    // The bytes after the reply's end would make the date one with a time.
    const std::string reply = "<observations>\n<observation value=\"2\" date=\"2015-01-01";
    // The given size stops right after the date, so the bytes naming 12:00 lie outside the reply
    // and the date is read as a bare one at 18:00.
    const auto buffer = ZorNew<ReplyBytes>(reply + "T12:00:00\"/>", reply.size());
    CZorPtr<IZorArray> rows;
    const auto id = StringOf("GDP");
    ASSERT_FALSE(QmfeParseObservations({}, buffer.Get(), id.Get(), rows));
    ASSERT_EQ(rows->GetCount(), 1u);
    CZorPtr<IZorBase> row, date;
    rows->Get(row, 0);
    CZorPtr<IZorArray>::Query(row)->Get(date, 0);
    EXPECT_EQ(Utf8(CZorPtr<IZorString>::Query(date).Get()), "2015-01-01T18:00:00.000");
}

TEST(EconomicPathTest, NamesTheSeriesAndTheKey)
{
    // The archival path adds the output type and a realtime range wide enough for every date,
    // after the key.
    EXPECT_EQ(QmfeRequestPath(u"GDP", false, u"k"), u"/fred/series/observations?series_id=GDP&api_key=k");
    EXPECT_EQ(QmfeRequestPath(u"GDP", true, u"k"),
              u"/fred/series/observations?series_id=GDP&api_key=k"
              u"&output_type=4&realtime_start=1776-07-04&realtime_end=9999-12-31");
}

class EconomicDownloadTest : public DownloadTest {
protected:
    // Goes through the retrying download; an archival download is stored under the series name
    // with _Archival appended.
    CZorPtr<IZorRc> Download(const std::string& id = "GDP", bool archival = false)
    {
        const auto text = StringOf(id);
        const std::u16string table = zor::platform::Utf8ToUtf16(archival ? id + "_Archival" : id);
        return QmfeDownloadWithRetries(text.Get(), archival, table);
    }
    // The table file that a download of the named series writes into the cache.
    std::filesystem::path Table(const std::string& name) const { return DownloadCache() / "EconomicData" / (name + ".csv"); }
};

// The configured key appears in the request line, the reply's single observation is stored at
// 18:00, and nothing is retried, so no pause is logged.
TEST_F(EconomicDownloadTest, StoresTheObservationsWithTheKeyInTheRequestOnly)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    Serve({Serving(Observations(Observation("2015-01-01", "1.5")))}, false, {{"EconomicDataApiKey", key}});
    const auto rc = Download();
    ASSERT_FALSE(rc) << RcText(rc);
    EXPECT_EQ(RequestLine(server_->Request(0)),
              "GET /fred/series/observations?series_id=GDP&api_key=" + key + " HTTP/1.1");
    EXPECT_EQ(ZorTestReadFile(Table("GDP")), " \r\n2015-01-01T18:00:00.000,1.5\r\n");
    EXPECT_TRUE(PauseLog::Take().empty());
}

TEST_F(EconomicDownloadTest, AMalformedKeyFallsBackToTheDefaultUntraced)
{
    // "XYZ" is refused as a key, so the request carries the fallback key instead.
    Serve({Serving(Observations(Observation("2015-01-01", "1.5")))}, false, {{"EconomicDataApiKey", "XYZ"}});
    ZorTraceCapture traces;
    ASSERT_FALSE(Download("GDP", true));
    EXPECT_EQ(RequestLine(server_->Request(0)),
              "GET /fred/series/observations?series_id=GDP&api_key=" + kZeroKey +
                  "&output_type=4&realtime_start=1776-07-04&realtime_end=9999-12-31 HTTP/1.1");
    // At least one trace tells of the refused key, yet no trace line shows the refused key, the
    // series query or the fallback key.
    EXPECT_GE(traces.Count(), 1u) << "the refused key is traced";
    for (const std::u16string& line : traces.Lines()) {
        const std::string text = zor::platform::Utf16ToUtf8(line);
        EXPECT_EQ(text.find("XYZ"), std::string::npos) << text;
        EXPECT_EQ(text.find("series_id"), std::string::npos) << text;
        EXPECT_EQ(text.find(kZeroKey), std::string::npos) << text;
    }
    // The archival download still stores its table under the _Archival name.
    EXPECT_TRUE(std::filesystem::exists(Table("GDP_Archival")));
}

TEST_F(EconomicDownloadTest, GoesThroughAProxyAtItsOwnPort)
{
    Serve({Serving(Observations(Observation("2015-01-01", "1.5")))});
    // The configured server name points nowhere reachable while the proxy address is the test
    // server, so the request can only arrive through the proxy.
    SaveSettings({{"EconomicDataServer", "series.example"},
                  {"ProxyServerAddress", "127.0.0.1:" + std::to_string(server_->Port())}});
    ASSERT_FALSE(Download());
    const std::string request = server_->Request(0);
    // The request line still starts with the path, and the Host header names the configured server
    // rather than the proxy.
    EXPECT_EQ(request.rfind("GET /fred/series/observations?series_id=GDP&api_key=", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nHost: series.example\r\n"), std::string::npos) << request;
}

TEST_F(EconomicDownloadTest, AnUnknownSeriesIsNotRetried)
{
    // The error reply reads as an unknown series, which ends the download after one connection
    // with no pause and the code 400 as its extended code.
    Serve({Serving("<error code=\"400\" message=\"Bad Request.\"/>")}, true);
    const auto fields = zor_net_test::FieldsOf(Download());
    EXPECT_EQ(fields.error, QmfeErrUnknownSeries);
    EXPECT_EQ(fields.ext, 400u);
    EXPECT_EQ(Connections(), 1u);
    EXPECT_TRUE(PauseLog::Take().empty());
}

TEST_F(EconomicDownloadTest, NobodyListeningEndsInCommunicationsFailure)
{
    // No server accepts the connections, so every attempt fails to connect.
    ServeNobody();
    const auto rc = Download();
    EXPECT_EQ(SiteOf(rc), 0x6655771fd63aece6u);
    const auto fields = zor_net_test::FieldsOf(rc);
    EXPECT_EQ(fields.error, QmfeErrCommunications);
    EXPECT_EQ(fields.ext, 0u);
    EXPECT_EQ(fields.note, "GDP");
    // Four pauses of 5 s each, one between each pair of the five attempts.
    EXPECT_EQ(PauseLog::Take(), (std::vector<int64_t>(4, 5'000'000)));
}

TEST_F(EconomicDownloadTest, AReplyThatIsNoObservationsKeepsTheStoredTable)
{
    XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache, u"EconomicData/");
    ASSERT_FALSE(store.WriteRows(u"GDP", RowsOf({{"2015-01-01T18:00:00.000", "1.5"}}).Get(), false));
    const std::string stored = ZorTestReadFile(Table("GDP"));
    // A reply that is no observations document fails as bad data on every one of the five
    // attempts, and the table stored before stays byte for byte.
    Serve({Serving("<html>302 Found</html>")}, true);
    const auto rc = Download();
    EXPECT_EQ(zor_net_test::FieldsOf(rc).error, ZorErrBadData);
    EXPECT_EQ(zor_net_test::FieldsOf(rc).note, "GDP");
    EXPECT_EQ(Connections(), 5u);
    EXPECT_EQ(ZorTestReadFile(Table("GDP")), stored);

    // An observations document without observations empties the series.
    server_.reset();
    Serve({Serving(Observations(""))});
    // A valid document with no observations succeeds and removes the stored table.
    ASSERT_FALSE(Download());
    EXPECT_FALSE(std::filesystem::exists(Table("GDP")));
}

TEST_F(EconomicDownloadTest, ATricklingServerIsCutAtTheAttemptLimit)
{
    // Shortens the attempts for this test only, logging each pause in PauseLog.
    QmxxScopedDownloadTiming shortAttempts({&PauseLog::Record, 5'000'000, 300'000});
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    // The head promises 100000 bytes, but only 2000 follow, with 20 ms gaps, so no attempt can
    // finish its body.
    Serve({HttpScript().AwaitHead().Send(head).Trickle(std::string(2000, 'x'), std::chrono::milliseconds(20))}, true);
    const auto start = std::chrono::steady_clock::now();
    const auto rc = Download();
    EXPECT_EQ(zor_net_test::FieldsOf(rc).error, QmfeErrCommunications);
    EXPECT_EQ(Connections(), 5u);
    // Five attempts of 0.3 s, where the stall time-out alone would never fire.
    EXPECT_LT(zor_net_test::MillisecondsSince(start), 20'000.0);
    // No attempt got a whole reply, so no table is written.
    EXPECT_FALSE(std::filesystem::exists(Table("GDP")));
}

} // namespace
