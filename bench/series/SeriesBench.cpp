// The series path's rates: ReadSeries of a stored 50,000-row price table
// (values and logarithms), QmyhParsePrices of a 12,500-line reply, Volatility
// over 50,000 points, and one GetSeries answered from the data cache (the
// family's named mutex included). Rows, lines and points per second are
// printed as counters; GetSeries as time per call.
//
// The tables go to a private data folder made for the run and removed after.
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "network/StockPrices/PriceDownload.h"
#include "network/StockPrices/PriceDriver.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/DbSelect.h"
#include "testing/NumberText.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each day gives a 16:00 and a 09:30 row, so 25,000 days make the 50,000 rows that ReadSeries
// expects back from the stored table.
constexpr int kDays = 25'000;  // two price rows a day
constexpr int kStoredRows = 2 * kDays;
// The count includes the header line: ParsePrices writes 12,499 data lines, which is why it checks
// for kReplyLines - 1 volumes.
constexpr int kReplyLines = 12'500;
constexpr int kPoints = 50'000;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "series_bench: %s\n", what);
    std::exit(1);
}

// Each byte is widened to one UTF-16 unit, so only ASCII text converts correctly.
CZorPtr<IZorString> StringOf(const std::string& ascii)
{
    return XZorString::Of(std::u16string(ascii.begin(), ascii.end()));
}

// Day k after 1950-01-01 as "YYYY-MM-DD" (a plain civil-date conversion).
std::string DayText(int k)
{
    // Traced for k = 0: z = 712163, era = 4, doe = 127775, yoe = 349, doy = 306, mp = 10, day = 1,
    // month = 1, year = 1950, giving "1950-01-01".
    const int64_t z = k - 7305 + 719468;  // days since 0000-03-01
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                  static_cast<int>(day));
    return text;
}

void StorePriceTable()
{
    QmxxSeriesRows rows;
    // Rows go in newest day first, and within a day 16:00 comes before 09:30. The price 10 + (k %
    // 97) * 0.25 cycles between 10 and 34; at k = 96 it is 34.
    for (int k = kDays - 1; k >= 0; --k) {
        const std::string day = DayText(k);
        for (const char* time : {"T16:00", "T09:30"})
            rows.Append(StringOf(day + time).Get(), StringOf(ZorShortestText(10 + (k % 97) * 0.25)).Get());
    }
    CZorPtr<IZorArray> all;
    rows.Freeze(all);
    XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache, QmyhPriceSubFolder);
    if (store.WriteRows(u"BENCH", all.Get(), true))
        Fail("cannot store the price table");
}

void ReadSeries(benchmark::State& state)
{
    // The mode comes from the Arg(0) and Arg(1) registrations below.
    const auto mode = static_cast<uint32_t>(state.range(0));
    XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache, QmyhPriceSubFolder);
    for (auto _ : state) {
        CZorPtr<IZorLabTableFunction> series;
        // The || stops at a nonzero return, so series is only dereferenced after a successful
        // read.
        if (store.ReadSeries(mode, u"BENCH", &series, nullptr) || series->GetCount() != kStoredRows)
            Fail("cannot read the price table");
        benchmark::DoNotOptimize(series.Get());
    }
    // An iteration-invariant rate multiplies 50,000 by the iteration count and divides by the
    // elapsed time.
    state.counters["rows/s"] = benchmark::Counter(kStoredRows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ReadSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ParsePrices(benchmark::State& state)
{
    // The reply is built once, outside the timed loop; only its copy into a fresh buffer is
    // repeated on each pass.
    std::string reply = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (int k = kReplyLines - 2; k >= 0; --k)
        reply += DayText(k) + ",10.5,11.25,9.75,10.8,123400,5.4\n";
    for (auto _ : state) {
        // The buffer select splits its buffer in place, so each pass gets a fresh one.
        state.PauseTiming();
        const auto buffer = CZorBufferV::NewSized(reply.size());
        std::memcpy(buffer->GetWritableData(), reply.data(), reply.size());
        state.ResumeTiming();
        CZorPtr<IZorArray> prices;
        CZorPtr<IZorArray> volumes;
        // Only the parse itself is timed, because the buffer copy falls between PauseTiming and
        // ResumeTiming.
        if (QmyhParsePrices({}, buffer.Get(), prices, volumes))
            Fail("cannot parse the reply");
        if (volumes->GetCount() != kReplyLines - 1)
            Fail("the reply's rows went missing");
        benchmark::DoNotOptimize(prices.Get());
    }
    state.counters["lines/s"] = benchmark::Counter(kReplyLines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ParsePrices)->Unit(benchmark::kMillisecond);

void Volatility(benchmark::State& state)
{
    QmxxPointCollector collector;
    // The points lie one day (86,400 seconds) apart, and each is the logarithm of a price that
    // swings between 9 and 11.
    for (int k = 0; k < kPoints; ++k)
        collector.Append(86400.0 * k, std::log(10 + std::sin(k * 0.1)));
    CZorPtr<IZorLabTableFunction> series;
    collector.Freeze(series);
    for (auto _ : state) {
        CZorPtr<IZorLabTableFunction> out;
        if (XQmxxTimeSeriesDbSelect::Volatility(series.Get(), 2'629'800, out))
            Fail("volatility failed");
        benchmark::DoNotOptimize(out.Get());
    }
    state.counters["points/s"] = benchmark::Counter(kPoints, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Volatility)->Unit(benchmark::kMillisecond);

void GetSeriesFromCache(benchmark::State& state)
{
    // The argument map names the symbol "BENCH", the same name StorePriceTable wrote, so the
    // driver finds the stored table.
    const auto driver = QmyhCreateTimeSeriesDriver(QmyhKindPrice);
    XZorObjectMap::Builder map;
    XZorObjectMap::New(map);
    const auto symbol = MakeStringConstant(u"BENCH");
    map->Set(StringOf("Symbol").Get(), CZorPtr<IZorBase>::Query(symbol).Get());
    CZorPtr<IZorObjectMap> arguments;
    XZorObjectMap::Freeze(map, arguments);
    CZorPtr<IZorLabTableFunction> series;
    // The first call reads the freshly stored table and fills the cache.
    if (driver->GetSeries(arguments.Get(), 0, series))
        Fail("cannot read the stored series");
    // Only the calls made after the cache is filled are timed.
    for (auto _ : state) {
        if (driver->GetSeries(arguments.Get(), 0, series))
            Fail("GetSeries failed");
        benchmark::DoNotOptimize(series.Get());
    }
}
BENCHMARK(GetSeriesFromCache);

} // namespace

int main(int argc, char** argv)
{
    // mkdtemp rewrites the XXXXXX in place, so folder holds the real path afterwards and is what
    // gets removed at the end.
    char folder[] = "/tmp/series_bench.XXXXXX";
    if (!mkdtemp(folder))
        Fail("cannot make a data folder");
    // This is set before anything stores or reads a table, so every table the run touches lives
    // under the new folder. The 1 overwrites any value the caller had.
    setenv("XDG_DATA_HOME", folder, 1);
    // The table is stored before the benchmarks run, so any benchmark chosen on the command line
    // finds it.
    StorePriceTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, and that report is
    // ignored.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
