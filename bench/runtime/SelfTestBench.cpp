// Self-test speed: the self test of the first model over the 20-year history
// with its four symbols, started through the runtime's entry as the desktop
// starts it; then the tables it wrote, written again by WriteRows alone, to
// tell the share of the run that storing takes.
#include "bench/runtime/EndToEnd.h"
#include "bench/runtime/EndToEndFigures.h"
#include "bench/runtime/EndToEndGroups.h"
#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/HistoryGenerator/HistoryGenerator.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Random/RandomSource.h"
#include "core/common/Values/Reals.h"
#include "network/TimeSeries/CsvStorage.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace runtime_bench {

namespace {

// The test values: another rate than the tables' drift, so that the walk is
// the model's and not the tables'.
constexpr double kTestValue = 0.08;
constexpr double kVolatility = 0.2;
constexpr int64_t kPoll = 1000;

std::filesystem::path SelfTestFolder()
{
    CZorPtr<IZorString> path;
    QmxxGetHistoricalSelfTestCsvPath(path, false);
    const auto text = XZorString::View(path);
    return std::filesystem::path(zor::platform::Utf16ToUtf8(std::u16string_view(text.data(), text.size())));
}

// The table's rows as the storage takes them, without the header row.
CZorPtr<IZorArray> TableRows(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail("the self test left no table " + file.string());
    QmxxSeriesRows rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            Fail("a row without a value in " + file.string());
        rows.Append(XZorString::Of(zor::platform::Utf8ToUtf16(line.substr(0, comma))).Get(),
                    XZorString::Of(zor::platform::Utf8ToUtf16(line.substr(comma + 1))).Get());
    }
    CZorPtr<IZorArray> out;
    rows.Freeze(out);
    return out;
}

// The points the walk generated for the symbol: one for every point whose
// predecessor lies at or past the history's start (the start is a midnight,
// when no point lies).
uint64_t GeneratedPoints(const std::u16string& symbol, double startSeconds)
{
    CZorPtr<IZorLabTableFunction> series;
    if (CZorPtr<IZorRc> rc =
            XQmxxCsvTimeSeriesStorage(QmxxStorageSelfTest, u"Price/").ReadSeries(1, symbol, &series, nullptr))
        Fail("the self test's table cannot be read: " + Text(rc.Get()));
    const uint64_t count = series->GetCount();
    // The last point before the start.
    const uint64_t before = series->FindIndex(startSeconds);
    return count > before + 2 ? count - before - 2 : 0;
}

// The run's one message, checked: the ratio of a finished self test.
void CheckResult(const CZorPtr<IZorBase>& message)
{
    if (const auto rc = CZorPtr<IZorRc>::Query(message))
        Fail("the self test failed: " + Text(rc.Get()));
    const auto array = CZorPtr<IZorArray>::Query(message);
    CZorPtr<IZorBase> kind;
    CZorPtr<IZorBase> ratio;
    if (array && array->GetCount() == 2) {
        array->Get(kind, 0);
        array->Get(ratio, 1);
    }
    const auto integer = CZorPtr<IZorInteger>::Query(kind);
    if (!integer || static_cast<uint64_t>(integer->GetValue()) != QmrtMsgHistoryResult ||
        !CZorPtr<IZorReal>::Query(ratio))
        Fail("the self test ended without its result");
}

void SelfTest(benchmark::State& state)
{
    CloseObjective();
    const History& history = TwentyYears();
    const auto models = StrategyModels(history);
    QmrtHistoryGeneratorRequest request;
    request.projectInput = CZorPtr<IZorBase>(ProjectInput(models, {}));
    request.modelKey = CZorPtr<IZorBase>(ModelKey(0));
    request.realValues = CZorPtr<IZorBase>(RealValues(kTestValue));
    request.volatility = kVolatility;
    const ZorScopedFixedSeed seed;

    SelfTestFigure figure;
    figure.present = true;
    CZorPtr<IQmxxInterface> environment;
    for (auto _ : state) {
        CZorPtr<IQmrtInterface> entry;
        if (CZorPtr<IZorRc> rc = QmrtGetInterface(environment, entry))
            Fail("no runtime entry: " + Text(rc.Get()));
        const auto start = std::chrono::steady_clock::now();
        CZorPtr<IQmrtMessageBox> process;
        if (CZorPtr<IZorRc> rc = entry->StartHistoryGenerator(request, process))
            Fail("the self test does not start: " + Text(rc.Get()));
        CZorPtr<IZorBase> result;
        for (bool finished = false; !finished;) {
            CZorPtr<IZorBase> message;
            process->FetchMessage(message, finished);
            if (message)
                result = message;
            else if (!finished)
                XZorSystem::SleepMicroseconds(kPoll);
        }
        figure.seconds = SecondsSince(start);
        CheckResult(result);
    }
    WaitForReleasedRuns();
    ForgetTables();

    const int64_t startTime = LocalTime(*environment, history.start, 0);
    const std::filesystem::path folder = SelfTestFolder();
    std::vector<QmrtSelfTestRows> tables;
    for (const std::u16string& symbol : Symbols()) {
        figure.generatedPoints += GeneratedPoints(symbol, static_cast<double>(startTime) / 1e6);
        const std::string file = zor::platform::Utf16ToUtf8(symbol) + ".csv";
        tables.push_back({TableRows(folder / "Price" / file), TableRows(folder / "Volume" / file)});
        figure.rows += tables.back().prices->GetCount() + tables.back().volumes->GetCount();
    }
    const auto start = std::chrono::steady_clock::now();
    for (size_t s = 0; s < tables.size(); ++s)
        if (CZorPtr<IZorRc> rc = QmrtStoreSelfTestRows(Symbols()[s], tables[s]))
            Fail("the self test's tables cannot be written again: " + Text(rc.Get()));
    figure.writeSeconds = SecondsSince(start);

    state.counters["generated_points"] = static_cast<double>(figure.generatedPoints);
    state.counters["points_per_s"] = static_cast<double>(figure.generatedPoints) / figure.seconds;
    state.counters["write_rows_per_s"] = static_cast<double>(figure.rows) / figure.writeSeconds;
    TheFigures().selfTest = figure;
}

} // namespace

void RegisterSelfTest()
{
    benchmark::RegisterBenchmark("EndToEnd/SelfTest/years:20", SelfTest)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace runtime_bench
