// What the self-test tests share: dates in the environment's zone, the
// self-test folder emptied for each test, and reading its tables.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/String.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/TestFolder.h"
#include "testing/runtime/SelfTestPrices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The UTC time of a local moment in the environment's zone.
inline int64_t QmrtTestLocalTime(IQmxxInterface& environment, int64_t year, uint64_t month, uint64_t day,
                                 uint64_t hour = 0, uint64_t minute = 0)
{
    CZorPtr<IZorTimeZone> zone;
    environment.GetTimeZone(zone);
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    CZorPtr<IZorDate> date;
    XZorDateFields::ToDate(fields, zone.Get(), date);
    return date->GetTime();
}

inline CZorPtr<IZorDate> QmrtTestDate(IQmxxInterface& environment, int64_t time)
{
    CZorPtr<IZorTimeZone> zone;
    environment.GetTimeZone(zone);
    return CZorDate::FromUtcValue(time, zone.Get());
}

// The local calendar fields of a point's time (seconds).
inline XZorDateFields QmrtTestLocalFields(IQmxxInterface& environment, double seconds)
{
    const auto time = static_cast<int64_t>(seconds * ZorMicrosecondsPerSecond);
    CZorPtr<IZorTimeZone> zone;
    environment.GetTimeZone(zone);
    XZorDateFields fields;
    XZorDateFields::FromTime(fields, time, zone->OffsetAtUtc(time));
    return fields;
}

// The lines of a table file, without line ends.
inline std::vector<std::string> QmrtTestTableLines(const std::filesystem::path& file)
{
    std::istringstream in(ZorTestReadFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Empties the self-test folder before each test: the tables of an earlier
// test of this process would otherwise be seen.
template <class Base>
class QmrtSelfTestFolder : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        folder_ = QmrtSelfTestTablesFolder();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path PriceTable(const std::string& symbol) const { return folder_ / "Price" / (symbol + ".csv"); }
    std::filesystem::path VolumeTable(const std::string& symbol) const
    {
        return folder_ / "Volume" / (symbol + ".csv");
    }

    std::filesystem::path folder_;
};
