// What the tests of the model's series sources share: a model test that
// starts without settings and without a CSV database folder, tables written
// into that folder, the settings the download drivers read, and the points
// of a series a model names.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "model/TimeSeries/TimeSeriesClass.h"
#include "model/tests/ModelTestSupport.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/HttpTestServer.h"
#include "testing/RcCheck.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm_model_test {

using SeriesPoints = std::vector<std::pair<double, double>>;

// An economic-series reply with one observation per (date, value).
inline std::string Observations(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::string body = "<?xml version=\"1.0\"?>\n<observations>\n";
    for (const auto& [date, value] : rows)
        body += "<observation realtime_start=\"" + date + "\" date=\"" + date + "\" value=\"" + value + "\"/>\n";
    return body + "</observations>\n";
}

class SeriesSourceTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Clear();
    }
    void TearDown() override
    {
        Clear();
        ModelTest::TearDown();
    }

    static std::filesystem::path AppData()
    {
        CZorPtr<IZorString> folder;
        XZorSystem::GetAppDataFolder(folder);
        return zor::platform::Utf16ToUtf8(XZorString::View(folder));
    }
    // The default folder of "CsvDatabasePath".
    static std::filesystem::path Database() { return AppData() / "CsvDatabase"; }
    // name without ".csv", below the database folder.
    static void PutTable(const std::string& name, std::string_view content)
    {
        ZorTestWriteFile(Database() / (name + ".csv"), content);
    }

    // Stores the settings as the program's settings table.
    static void SaveSettings(const std::map<std::string, std::string>& values)
    {
        XZorObjectMap::Builder pairs;
        XZorObjectMap::New(pairs);
        for (const auto& [key, value] : values)
            pairs->Set(XZorString::Of(zor::platform::Utf8ToUtf16(key)).Get(),
                       XZorString::Of(zor::platform::Utf8ToUtf16(value)).Get());
        CZorPtr<IZorObjectMap> frozen;
        XZorObjectMap::Freeze(pairs, frozen);
        const auto rc = ZorDbCsvSaveStdConfiguration(frozen.Get(), ZorDbCsvConfigurationTable);
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    }

    // A loopback server that plays one reply per connection, named by both
    // download settings.
    void Serve(const std::vector<std::string>& bodies)
    {
        std::vector<zor_test::HttpScript> scripts;
        for (const auto& body : bodies)
            scripts.push_back(zor_test::HttpScript().AwaitHead().Send(
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body).Close());
        server_.emplace(std::move(scripts));
        const std::string host = "127.0.0.1:" + std::to_string(server_->Port());
        SaveSettings({{"EconomicDataServer", host}, {"StockPriceServer", host}});
    }
    size_t Connections() const { return server_ ? server_->ConnectionCount() : 0; }

    // The series behind a name the model defines as a series object.
    static CZorPtr<IQmcxAcTimeSeries> SeriesNamed(IQmcxInterface* model, std::u16string_view name)
    {
        CZorPtr<IQmcxAcTimeSeries> series;
        if (const auto factory = CZorPtr<IQmcxTimeSeriesFactory>::Query(LookUp(model, name)))
            factory->GetTimeSeries(series);
        EXPECT_TRUE(series) << zor_ac_test::Narrow(name);
        return series;
    }
    static SeriesPoints PointsOf(IZorLabTableFunction* table)
    {
        SeriesPoints points;
        for (uint64_t i = 0; table && i < table->GetCount(); ++i) {
            double x = 0, y = 0;
            table->GetPoint(i, &x, &y);
            points.emplace_back(x, y);
        }
        return points;
    }
    // The points, or none with the failure in rc.
    static SeriesPoints Fetch(IQmcxAcTimeSeries* series, uint32_t mode, CZorPtr<IZorRc>& rc)
    {
        CZorPtr<IZorLabTableFunction> table;
        rc = series ? series->GetSeries(mode, table) : CZorPtr<IZorRc>();
        return PointsOf(table.Get());
    }
    static SeriesPoints Fetch(IQmcxAcTimeSeries* series, uint32_t mode = 0)
    {
        CZorPtr<IZorRc> rc;
        auto points = Fetch(series, mode, rc);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return points;
    }

    // Seconds since 2000-01-01 00:00 UTC of an Eastern moment.
    static double EasternSeconds(int64_t year, uint64_t month, uint64_t day, uint64_t hour)
    {
        return static_cast<double>(Eastern(year, month, day, hour)) / 1e6;
    }

    void SetDate(IQmcxInterface* model, double seconds)
    {
        model->SetCurrentDate(XZorDate::New(static_cast<int64_t>(seconds * 1e6), 0).Get());
    }
    // The real the model defines under name, evaluated now; the failure in rc.
    static double EvaluateNamed(IQmcxInterface* model, std::u16string_view name, CZorPtr<IZorRc>& rc)
    {
        const auto real = CZorPtr<IZorAcrValue>::Query(LookUp(model, name));
        EXPECT_TRUE(real) << zor_ac_test::Narrow(name);
        if (!real)
            return 0;
        ZorAcEvaluationContext context;
        const double value = real->Evaluate(context);
        rc = context.TakeError();
        return value;
    }

    std::optional<zor_test::HttpTestServer> server_;

private:
    // The settings object is cached process-wide: it goes before the leak check.
    static void Clear()
    {
        ZorDbCsvReleaseStdConfiguration();
        std::error_code ignored;
        std::filesystem::remove(AppData() / "Configuration.csv", ignored);
        std::filesystem::remove_all(Database(), ignored);
    }
};

} // namespace qm_model_test
