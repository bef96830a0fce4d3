// A whole model reading its prices from CSV tables: 20 symbols with ten
// years of daily closes each, in tables written to a temporary folder; the
// model's price change rate (twenty-day log change of Stocks.Stock's HP
// times an optimization variable) is evaluated with its gradient at every
// 16:00 Eastern for every symbol, as a back-test walks. Reported:
// evaluations per second, the time of each symbol's first evaluation
// (which reads its table) and live objects added per date.
#include "bench/model/CsvModelBench.h"

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelEntry.h"
#include "testing/NumberText.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The symbols S00 to S19, each with a table of its own.
constexpr int kSymbols = 20;
constexpr int kYears = 10;
constexpr int kFirstYear = 2004;
// Closes are written with six decimals.
constexpr int kCloseDecimals = 6;

[[noreturn]] void Fail(const char* message)
{
    std::fprintf(stderr, "model_bench: %s\n", message);
    std::exit(1);
}

// Formats the symbol as S plus two digits, so 7 becomes S07. The modulo keeps the text at four
// bytes with its terminator, inside the eight-byte buffer.
std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "S%02d", i % 100);
    return name;
}

// Widens byte by byte, which gives the right UTF-16 text only for ASCII input.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Everything the walk needs, built once by Prepare and kept in its function-local static.
struct CsvWalk {
    std::filesystem::path folder;
    // The model source, with folder's path spliced into its CSV data source.
    std::u16string modelText;
    // Every weekday's 16:00 Eastern from the sixth week on, so that twenty
    // days back lies inside the tables.
    std::vector<CZorPtr<IZorDate>> dates;
    std::vector<CZorPtr<IZorString>> symbols;
    // The optimization variable values, which set a to 1.
    CZorPtr<IZorObjectMap> values;

    // Removes the tables at program exit. The error_code overload keeps a failed removal from
    // throwing out of the destructor, and an empty folder (as when mkdtemp failed) removes
    // nothing.
    ~CsvWalk()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

// Weekdays of the ten years with their calendar fields.
std::vector<XZorDateFields> Weekdays()
{
    // The same zone that Prepare uses to turn these fields back into dates.
    const auto zone = XZorTimeZone::NewNorthAmerica(1);
    std::vector<XZorDateFields> days;
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        for (uint64_t month = 1; month <= 12; ++month) {
            // Every day from 1 to 31 is tried, and a day that ToDate refuses is skipped.
            for (uint64_t day = 1; day <= 31; ++day) {
                XZorDateFields fields;
                fields.year = year;
                fields.month = month;
                fields.day = day;
                fields.hour = 16;
                CZorPtr<IZorDate> date;
                if (!XZorDateFields::ToDate(fields, zone.Get(), date))
                    continue;
                XZorDateFields back;
                // Reading the date back gives its weekday and shows whether the day stayed in its
                // month. A day past the month's end that ToDate accepts comes back in another
                // month and is dropped, as are weekday numbers 6 and above.
                XZorDateFields::FromTime(back, date->GetTime(), date->GetLocalOffset());
                if (back.month != month || back.weekday >= 6)
                    continue;
                // The pushed fields are the ones read back, so they carry the weekday.
                days.push_back(back);
            }
        }
    }
    return days;
}

CsvWalk& Prepare()
{
    static CsvWalk walk;
    // Later calls return the walk already built, so the tables are written once per process.
    if (!walk.dates.empty())
        return walk;
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-csv-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, hence the writable buffer, and the folder it
    // creates becomes walk.folder.
    if (!::mkdtemp(pattern.data()))
        Fail("no temporary folder for the CSV tables");
    walk.folder = pattern;
    const auto days = Weekdays();
    const auto zone = XZorTimeZone::NewNorthAmerica(1);
    for (int s = 0; s < kSymbols; ++s) {
        // Each table lies in a Prices subfolder, which is what the model's statement selects from.
        const auto path = walk.folder / "Prices" / (SymbolName(s) + ".csv");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream table(path, std::ios::binary);
        table << "Date,Close\r\n";
        for (size_t k = 0; k < days.size(); ++k) {
            char date[32];
            std::snprintf(date, sizeof date, "%04lld-%02llu-%02llu", static_cast<long long>(days[k].year),
                          static_cast<unsigned long long>(days[k].month),
                          static_cast<unsigned long long>(days[k].day));
            // A trend that is steeper for higher s, plus a one-percent wave. For example, k = 0
            // and s = 1 give 100 * exp(0.01 * sin 1) ≈ 100.845.
            const double close = 100 * std::exp(0.0002 * k * (1 + 0.1 * s) + 0.01 * std::sin(k * 0.7 + s));
            table << date << ',' << ZorFixedText(close, kCloseDecimals) << "\r\n";
        }
    }
    std::u16string symbols;
    for (int s = 0; s < kSymbols; ++s) {
        // Quotes each symbol and puts a comma before every one after the first, giving "S00",
        // "S01", and so on.
        symbols += (s ? u", \"" : u"\"") + Wide(SymbolName(s)) + u"\"";
        walk.symbols.push_back(XZorString::Of(Wide(SymbolName(s)).c_str()));
    }
    // The path ends in a slash, so the statement's Prices/ plus Symbol resolves inside the
    // temporary folder. The second HP reads 86,400 * 20 seconds, twenty days, back.
    walk.modelText = u"StockSymbols = set { " + symbols + u" };\n"
                     u"StockPriceTimeSeries( Symbol ) = { Database.Csv( Path: \"" +
                     Wide(walk.folder.string()) +
                     u"/\" ).Execute( Statement: \"Select * from Prices/\" + Symbol ); };\n"
                     u"a = Optimization.Variable( Id: \"a\", Min: -5, Max: 5 );\n"
                     u"PriceChangeRate( Symbol ) =\n{\n"
                     u"\ts = Stocks.Stock( Symbol );\n"
                     u"\tm = ( s.HP( 0 ) - s.HP( -86400 * 20 ) ) / 20;\n"
                     u"\ta * m * 252;\n};\n";
    // Starting at index 25 skips the first five five-day weeks.
    for (size_t k = 25; k < days.size(); ++k) {
        // These fields were read back from dates that ToDate accepted, so the status of the
        // conversion is ignored.
        CZorPtr<IZorDate> date;
        (void)XZorDateFields::ToDate(days[k], zone.Get(), date);
        walk.dates.push_back(date);
    }
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"a").Get(), ZorNew<CZorReal>(1.0)->AsBase());
    XZorObjectMap::Freeze(b, walk.values);
    return walk;
}

// Builds a fresh model for each walk, so every symbol's first evaluation reads its table again.
// The variable values are set before any evaluation, so a is 1.
CZorPtr<IQmcxInterface> NewModel(IQmxxInterface* environment, const CsvWalk& walk)
{
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Bench");
    sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(walk.modelText.c_str()).Get());
    QmcxCreateParams params;
    params.environment.Assign(environment);
    params.sources.Assign(static_cast<IZorAcStdSourceFactory*>(sources.Get()));
    params.runFlags = 0x1001F;
    CZorPtr<IQmcxInterface> model;
    if (QmcxCreateInterface(params, model))
        Fail("the CSV model does not resolve");
    model->SetRealVariableValues(walk.values.Get());
    return model;
}

void Walk(benchmark::State& state, IQmxxInterface* environment)
{
    CsvWalk& walk = Prepare();
    int64_t evaluations = 0;
    int64_t added = 0;
    int64_t failures = 0;
    bool first = true;
    for (auto _ : state) {
        // Building the model and taking the live-object count are paused, so only the walk itself
        // is timed.
        state.PauseTiming();
        auto model = NewModel(environment, walk);
        const int64_t liveBefore = ZorLiveObjectCount();
        state.ResumeTiming();
        for (const auto& date : walk.dates) {
            // The date is set once, and every symbol is evaluated at it before the next date.
            model->SetCurrentDate(date.Get());
            for (size_t s = 0; s < walk.symbols.size(); ++s) {
                model->SetCurrentSymbol(walk.symbols[s].Get());
                const auto start = std::chrono::steady_clock::now();
                // A nonzero result from Evaluate counts as a failure. The walk goes on, and the
                // benchmark is marked only after the loop.
                failures += model->Evaluate(1) ? 1 : 0;
                // first is cleared after the first date of the first walk, so each symbol's
                // first-evaluation time is printed once per Walk call. The clock is still read
                // around every evaluation, inside the timed part.
                if (first) {
                    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                    std::printf("CsvModelWalk/first_evaluation/%s: %.3f ms\n",
                                std::string(XZorString::View(walk.symbols[s]).begin(),
                                            XZorString::View(walk.symbols[s]).end())
                                    .c_str(),
                                took.count());
                }
                ++evaluations;
            }
            first = false;
        }
        state.PauseTiming();
        // Counted before model.Reset, so the rise includes whatever the model still holds after
        // the walk.
        added += ZorLiveObjectCount() - liveBefore;
        model.Reset();
        state.ResumeTiming();
    }
    if (failures != 0)
        state.SkipWithError("an evaluation failed");
    // At least 1, so the division below never divides by zero.
    const double walks = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["evaluations_per_s"] = benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    // For example, 30,000 added objects over 3 walks of 2,500 dates give 30,000 / 7,500 = 4 per
    // date.
    state.counters["objects_per_date"] = static_cast<double>(added) / (walks * static_cast<double>(walk.dates.size()));
}

} // namespace

// environment is captured as a raw pointer and must stay alive until the benchmarks have run.
// ModelBench's main keeps it alive past RunSpecifiedBenchmarks.
void RegisterCsvModelBenchmarks(IQmxxInterface* environment)
{
    // Iterations(3) fixes the run at three walks instead of letting the runner choose the count.
    benchmark::RegisterBenchmark("CsvModelWalk", [environment](benchmark::State& state) { Walk(state, environment); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}
