/*
 * Sets up and runs the strategy's end-to-end optimizations. The self-test price tables are written
 * once per History, and the worker count is saved. A runtime entry then starts an optimization,
 * which QmrtDriveOptimization feeds first with a project input and then with the re-posts that the
 * repost callback builds from each model's latest results. RunOptimization times the run by part,
 * checks every message and result it posted, and waits for released runs before it returns. Any
 * check that fails goes through Fail, which ends the process with exit status 1.
 */
#include "bench/runtime/EndToEnd.h"

#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"
#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Reals.h"
#include "network/TimeSeries/CsvStorage.h"
#include "platform/Text/CodePage.h"
#include "testing/runtime/InputRecords.h"
#include "testing/runtime/OptimizationDriver.h"
#include "testing/runtime/WorkerSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace runtime_bench {

namespace {

// A run on one worker over the 20-year history stays well inside this.
constexpr int64_t kRunLimit = 900'000'000;
constexpr int64_t kReleaseLimit = 60'000'000;

// The history whose tables the self-test folder holds now, and the price
// rows of one of its symbols.
const History* written = nullptr;
// This is valid only while written points at the same History; EnsureTables then returns it again
// instead of rewriting.
uint64_t writtenRows = 0;


} // namespace

void Fail(const std::string& message)
{
    std::fprintf(stderr, "runtime_bench: %s\n", message.c_str());
    std::fflush(stdout);
    std::exit(1);
}

// A null return code reads "success".
std::string Text(IZorRc* rc)
{
    return rc ? zor::platform::Utf16ToUtf8(ZorRcText(rc)) : std::string("success");
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Only year, month, day and hour are set; the offset that ToTimeInZone also returns is dropped.
int64_t LocalTime(IQmxxInterface& environment, const QmrtCalendarDay& day, uint64_t hour)
{
    CZorPtr<IZorTimeZone> zone;
    environment.GetTimeZone(zone);
    XZorDateFields fields;
    fields.year = day.year;
    fields.month = day.month;
    fields.day = day.day;
    fields.hour = hour;
    int64_t time = 0;
    int64_t offset = 0;
    XZorDateFields::ToTimeInZone(fields, zone.Get(), time, offset);
    return time;
}

// The histories are function statics, so their addresses stay fixed; EnsureTables relies on this
// when it compares by address.
const History& FiveYears()
{
    static const History history{5, {2014, 12, 1}, {2020, 1, 31}, {2015, 1, 2}, {2019, 12, 31}};
    return history;
}

const History& TwentyYears()
{
    static const History history{20, {1999, 12, 1}, {2020, 1, 31}, {2000, 1, 3}, {2019, 12, 31}};
    return history;
}

const std::vector<std::u16string>& Symbols()
{
    static const std::vector<std::u16string> symbols = {u"AAA", u"BBB", u"CCC", u"DDD"};
    return symbols;
}

std::vector<QmrtLinearModel> StrategyModels(const History& history)
{
    QmrtLinearModel first;
    first.symbols = Symbols();
    first.start = history.start;
    first.end = history.end;
    // The second finds its own a = (drift - offset) / scale.
    QmrtLinearModel second = first;
    second.scale = 2.0;
    second.offset = -0.05;
    return {first, second};
}

// Identity is by address: a History equal in value that is neither FiveYears nor TwentyYears is
// written again. written is cleared before the write and set only after the write succeeds.
uint64_t EnsureTables(IQmxxInterface& environment, const History& history)
{
    QmrtSelfTestPrices prices;
    prices.symbols = Symbols();
    prices.first = history.tableFirst;
    prices.last = history.tableLast;
    prices.drift = kDrift;
    if (written == &history)
        return writtenRows;
    written = nullptr;
    if (CZorPtr<IZorRc> rc = QmrtWriteSelfTestPrices(environment, prices, &writtenRows))
        Fail("the price tables cannot be written: " + Text(rc.Get()));
    written = &history;
    return writtenRows;
}

// Reads the first symbol's series with mode 1 from the self-test "Price/" tables, so the tables
// must have been written first. LocalTime gives microseconds, which are divided by 1e6 here to
// seconds, and the answer is the count of values computed over that span.
uint64_t BarsPerSymbol(IQmxxInterface& environment, const History& history)
{
    CZorPtr<IZorLabTableFunction> series;
    if (CZorPtr<IZorRc> rc =
            XQmxxCsvTimeSeriesStorage(QmxxStorageSelfTest, u"Price/").ReadSeries(1, Symbols()[0], &series, nullptr))
        Fail("the price table cannot be read back: " + Text(rc.Get()));
    const auto values = ZorNew<CQmrtOptOutValues>(static_cast<IZorBase*>(&environment));
    // The model's period runs from its start day's midnight to its end day's.
    const double start = static_cast<double>(LocalTime(environment, history.start, 0)) / 1e6;
    const double end = static_cast<double>(LocalTime(environment, history.end, 0)) / 1e6;
    values->Compute(start, end, series.Get(), 0, 0);
    return values->GetCount();
}

// Index 0 gives ModelA and index 1 gives ModelB; the name's letter is 'A' + index.
CZorPtr<IZorAcStdSourceFactory> SourcesOf(const QmrtLinearModel& model, size_t index)
{
    const std::u16string name = u"Model" + std::u16string(1, static_cast<char16_t>(u'A' + index));
    return QmrtLinearModelSources(model, name.c_str());
}

CZorPtr<IQmrtProjectConfig> ProjectConfig()
{
    const auto params = ZorNew<CQmrtPortParams>(100.0, 100.0, 1.0, 100.0);
    return CZorPtr<IQmrtProjectConfig>(ZorNew<CQmrtProjectConfig>(kSolutions, params->AsBase(), 7).Get());
}

// Keys start at 1: index 0 gives 1, and ModelKey(100), the project identity, gives 101.
CZorPtr<IZorBlockInteger> ModelKey(size_t index)
{
    auto key = CZorBlockInteger::New(1);
    key->Set(0, static_cast<int64_t>(index) + 1);
    return CZorPtr<IZorBlockInteger>(key.Get());
}

void SaveWorkers(int64_t workers)
{
    if (CZorPtr<IZorRc> rc = QmrtSaveCoreSize(workers))
        Fail("\"CoreSize\" cannot be saved: " + Text(rc.Get()));
}

// Each model's key also serves as its source identity. An empty previous, as in the first post,
// leaves every model without previous results.
CZorPtr<IQmrtProjectInput> ProjectInput(const std::vector<QmrtLinearModel>& models,
                                        const std::vector<CZorPtr<IQmrtAtomicResults>>& previous)
{
    std::vector<CZorPtr<IZorBase>> inputs;
    for (size_t i = 0; i < models.size(); ++i) {
        QmrtTestAtomicFields fields;
        fields.modelKey = ModelKey(i);
        fields.sourceIdentity = ModelKey(i);
        fields.sources = SourcesOf(models[i], i);
        fields.config.QueryFrom(ZorNew<CQmrtTestAtomicConfig>(kDiscreteBudget)->AsBase());
        if (i < previous.size())
            fields.previousResults = previous[i];
        inputs.push_back(CZorPtr<IZorBase>(ZorNew<CQmrtTestAtomicInput>(std::move(fields))->AsBase()));
    }
    QmrtTestProjectFields fields;
    fields.identity = ModelKey(100);
    fields.atomicInputs = QmrtTestArray(inputs);
    fields.name = XZorString::Of(u"Strategy");
    fields.config = ProjectConfig();
    return CZorPtr<IQmrtProjectInput>(ZorNew<CQmrtTestProjectInput>(std::move(fields)).Get());
}

CZorPtr<IZorObjectMap> RealValues(double a)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(kQmrtLinearModelReal).Get(), ZorNew<CZorReal>(a)->AsBase());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

// The run starts from a saved worker count and a fresh runtime entry. The repost callback stores
// each results message under the model whose key compares equal, ignores keys of no model, and
// answers with a new input that carries all held results. onResults stamps the time at each
// model-results message, so atomic ends as the time of the last one.
RunTimes RunOptimization(const std::vector<QmrtLinearModel>& models, int64_t workers, const char* what)
{
    SaveWorkers(workers);
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtInterface> entry;
    if (CZorPtr<IZorRc> rc = QmrtGetInterface(environment, entry))
        Fail(std::string(what) + ": no runtime entry: " + Text(rc.Get()));
    // The desktop keeps each model's latest results and hands them to every
    // input it posts.
    std::vector<CZorPtr<IQmrtAtomicResults>> held(models.size());
    const QmrtReposter repost = [&](IQmrtAtomicResults* results) {
        CZorPtr<IZorBlockInteger> key;
        results->GetModelKey(key);
        for (size_t i = 0; i < models.size(); ++i)
            if (ZorComparable::Compare(key.Get(), ModelKey(i).Get()) == 0)
                held[i] = CZorPtr<IQmrtAtomicResults>(results);
        return ProjectInput(models, held);
    };
    RunTimes times;
    const auto start = std::chrono::steady_clock::now();
    QmrtDriveOptions options;
    options.limit = kRunLimit;
    options.onResults = [&](IZorBase* message) {
        if (CZorPtr<IQmrtAtomicResults>::Query(message))
            times.atomic = SecondsSince(start);
    };
    QmrtDriveLog log;
    {
        CZorPtr<IQmrtMessageBox> process;
        if (CZorPtr<IZorRc> rc = entry->StartOptimization(process))
            Fail(std::string(what) + ": the optimization does not start: " + Text(rc.Get()));
        log = QmrtDriveOptimization(*process, ProjectInput(models, {}).Get(), repost, options);
        times.whole = SecondsSince(start);
    }
    // For example, whole 12.0 s and atomic 9.5 s give cumulative 2.5 s.
    times.cumulative = times.whole - times.atomic;
    times.modelResults = log.results.size();
    times.projectResults = log.projectResults.size();

    if (!log.failures.empty())
        Fail(std::string(what) + ": the run posted a failure: " + Text(log.failures.front().Get()));
    if (log.timedOut)
        Fail(std::string(what) + ": the run did not end within its time limit");
    // Any letter other than p, r or c in the order string fails the run as an unknown message.
    if (log.order.find_first_not_of("prc") != std::string::npos)
        Fail(std::string(what) + ": the run posted an unknown message: " + log.order);
    for (const CZorPtr<IQmrtAtomicResults>& results : log.results) {
        CZorPtr<IZorRc> error;
        results->GetError(error);
        if (error)
            Fail(std::string(what) + ": a model's results carry an error: " + Text(error.Get()));
    }
    // Every model must have posted results through the repost callback, and its last results must
    // be complete.
    for (size_t i = 0; i < models.size(); ++i) {
        if (!held[i])
            Fail(std::string(what) + ": model " + std::to_string(i + 1) + " posted no results (messages: " +
                 log.order + ")");
        if (!held[i]->IsComplete(nullptr))
            Fail(std::string(what) + ": the last results of model " + std::to_string(i + 1) + " are incomplete");
    }
    // There must be exactly kSolutions, 3, project results; only the last one is checked for an
    // error and for completeness.
    if (log.projectResults.size() != kSolutions)
        Fail(std::string(what) + ": " + std::to_string(log.projectResults.size()) + " project results, not " +
             std::to_string(kSolutions));
    IQmrtProjectResults* last = log.projectResults.back().Get();
    CZorPtr<IZorRc> error;
    last->GetError(error);
    if (error)
        Fail(std::string(what) + ": the project results carry an error: " + Text(error.Get()));
    if (!last->IsComplete())
        Fail(std::string(what) + ": the project results are incomplete");
    // Released runs must have ended before the times are returned.
    WaitForReleasedRuns();
    return times;
}

// The next EnsureTables then writes the tables again, whatever History it gets.
void ForgetTables()
{
    written = nullptr;
}

void WaitForReleasedRuns()
{
    // kReleaseLimit bounds the wait; a false result ends the benchmark.
    if (!QmrtWaitForReleasedProcesses(kReleaseLimit))
        Fail("a released run did not end");
}

} // namespace runtime_bench
