// Price and volume tables in the self-test folder, written as the self test
// writes its own: two rows a trading day, at 09:30 and 16:00 in the
// environment's zone, under "Price/" and "Volume/". The log price follows a
// known yearly drift with a small deterministic noise, so that a fit of the
// rate finds the drift. Also the worker count setting the runs read. Free of
// GoogleTest, so that a benchmark can link it as the tests do.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A local calendar day.
struct QmrtCalendarDay {
    int64_t year = 0;
    uint64_t month = 0;
    uint64_t day = 0;
};

struct QmrtSelfTestPrices {
    std::vector<std::u16string> symbols;
    // The first and the last day of the tables, both included.
    QmrtCalendarDay first;
    QmrtCalendarDay last;
    // Of the log price, per year of 365.25 days, nights and weekends included.
    double drift = 0.1;
    // The largest distance of a log price from its drift line; each symbol
    // has its own sequence.
    double noise = 0.001;
    double firstPrice = 100.0;
};

// The rows of one symbol's tables (the symbol's index in the list picks its
// noise): each an array of the date text and the value text, oldest first.
struct QmrtSelfTestRows {
    CZorPtr<IZorArray> prices;
    CZorPtr<IZorArray> volumes;
};
QmrtSelfTestRows QmrtMakeSelfTestRows(IQmxxInterface& environment, const QmrtSelfTestPrices& prices,
                                      uint64_t symbolIndex);

// The log price the tables hold at a time (microseconds), without the noise.
double QmrtSelfTestDriftLine(IQmxxInterface& environment, const QmrtSelfTestPrices& prices, int64_t time);

// Replaces the symbol's price and volume tables by the rows.
[[nodiscard]] CZorPtr<IZorRc> QmrtStoreSelfTestRows(const std::u16string& symbol, const QmrtSelfTestRows& rows);

// Makes and stores every symbol's tables; rows (may be null) receives the
// number of price rows of one symbol.
[[nodiscard]] CZorPtr<IZorRc> QmrtWriteSelfTestPrices(IQmxxInterface& environment, const QmrtSelfTestPrices& prices,
                                                      uint64_t* rows = nullptr);

// Saves "CoreSize" in the program's settings table: the worker count of the
// clusters built after it.
[[nodiscard]] CZorPtr<IZorRc> QmrtSaveCoreSize(int64_t workers);

// The self-test folder of the settings, where the tables are written.
std::filesystem::path QmrtSelfTestTablesFolder();
