// What the series tests share: the download cache of the test process,
// rows as the writers hand them over, points of a table function, and the
// settings the downloads read.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/tests/NetTestSupport.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/HttpTestServer.h"
#include "testing/TestFolder.h"
#include "network/TimeSeries/DownloadTiming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zor_series_test {

inline CZorPtr<IZorString> StringOf(const std::string& ascii)
{
    return XZorString::Of(zor::platform::Utf8ToUtf16(ascii));
}

inline std::string Utf8(IZorString* text) { return zor::platform::Utf16ToUtf8(XZorString::View(text)); }
inline std::string RcText(const CZorPtr<IZorRc>& rc) { return rc ? zor::platform::Utf16ToUtf8(ZorRcText(rc.Get())) : "ok"; }

// The site of a first-hand code; 0 for success or a passed-on code.
inline uint64_t SiteOf(const CZorPtr<IZorRc>& rc)
{
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    return fields ? fields->GetSiteId() : 0;
}

// Rows of (date, value) texts as the series writers take them.
inline CZorPtr<IZorArray> RowsOf(const std::vector<std::pair<std::string, std::string>>& rows)
{
    QmxxSeriesRows all;
    for (const auto& [date, value] : rows)
        all.Append(StringOf(date).Get(), StringOf(value).Get());
    CZorPtr<IZorArray> out;
    all.Freeze(out);
    return out;
}

using Points = std::vector<std::pair<double, double>>;

inline Points PointsOf(IZorLabTableFunction* series)
{
    Points points;
    for (uint64_t i = 0; series && i < series->GetCount(); ++i) {
        double x = 0, y = 0;
        series->GetPoint(i, &x, &y);
        points.emplace_back(x, y);
    }
    return points;
}

// Seconds since 2000-01-01 00:00 UTC of a day (days counted from then) and
// an hour of UTC.
constexpr double SecondsAt(int64_t day, double hourUtc) { return day * 86400.0 + hourUtc * 3600.0; }
// Days from 2000-01-01 to 2015-01-02.
constexpr int64_t kDay20150102 = 15 * 365 + 4 + 1;

inline std::filesystem::path AppData()
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return Utf8(folder.Get());
}
// The default download cache.
inline std::filesystem::path DownloadCache() { return AppData() / "CsvDatabase" / "DownloadCache"; }

// Stores the settings as the program's settings table.
inline void SaveSettings(const std::map<std::string, std::string>& values)
{
    XZorObjectMap::Builder pairs;
    XZorObjectMap::New(pairs);
    for (const auto& [key, value] : values)
        pairs->Set(StringOf(key).Get(), StringOf(value).Get());
    CZorPtr<IZorObjectMap> frozen;
    XZorObjectMap::Freeze(pairs, frozen);
    const auto rc = ZorDbCsvSaveStdConfiguration(frozen.Get(), ZorDbCsvConfigurationTable);
    ASSERT_FALSE(rc) << RcText(rc);
}

// Each test starts without settings and without a download cache, and the
// cached settings object is gone again before the leak check.
class SeriesTest : public zor_net_test::NetTest {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

private:
    static void Clear()
    {
        ZorDbCsvReleaseStdConfiguration();
        std::error_code ignored;
        std::filesystem::remove(AppData() / "Configuration.csv", ignored);
        std::filesystem::remove_all(AppData() / "CsvDatabase", ignored);
    }
};

// Pauses between attempts are recorded here instead of slept.
class PauseLog {
public:
    static void Record(int64_t microseconds)
    {
        std::lock_guard guard(lock_);
        pauses_.push_back(microseconds);
    }
    static std::vector<int64_t> Take()
    {
        std::lock_guard guard(lock_);
        return std::exchange(pauses_, {});
    }

private:
    static inline std::mutex lock_;
    static inline std::vector<int64_t> pauses_;
};

inline std::string Reply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
inline zor_test::HttpScript Serving(const std::string& body)
{
    return zor_test::HttpScript().AwaitHead().Send(Reply(body)).Close();
}
// The request line of a recorded request.
inline std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// Downloads go to a loopback server that both service settings name, with
// pauses recorded and short time-outs.
class DownloadTest : public SeriesTest {
protected:
    void SetUp() override
    {
        SeriesTest::SetUp();
        PauseLog::Take();
    }

    // Starts the server and points the settings at it; extra settings join them.
    void Serve(std::vector<zor_test::HttpScript> scripts, bool cycle = false,
               std::map<std::string, std::string> settings = {})
    {
        server_.emplace(std::move(scripts), cycle);
        const std::string host = "127.0.0.1:" + std::to_string(server_->Port());
        settings.emplace("EconomicDataServer", host);
        settings.emplace("StockPriceServer", host);
        SaveSettings(settings);
    }
    // Settings that name a port where nobody listens.
    void ServeNobody()
    {
        uint16_t port = 0;
        {
            zor_test::HttpTestServer gone({});
            port = gone.Port();
        }
        const std::string host = "127.0.0.1:" + std::to_string(port);
        SaveSettings({{"EconomicDataServer", host}, {"StockPriceServer", host}});
    }
    size_t Connections() const { return server_ ? server_->ConnectionCount() : 0; }

    QmxxScopedDownloadTiming timing_{{&PauseLog::Record, 5'000'000, 20'000'000}};
    std::optional<zor_test::HttpTestServer> server_;
};

} // namespace zor_series_test
