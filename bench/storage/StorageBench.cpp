// Reading a whole CSV table through the database (Select, then GetDate on the
// first cell and GetReal on the five others of every row) beside a minimal
// reader of the same file (map it, split lines, std::from_chars per number),
// in the same run. Two tables of about 150 MB in a temporary folder: prices
// written with 18 significant digits, as the database's own insert writes
// reals, and prices with two decimals, as the price services send them. Both
// readers add up every real in row order, so the sums must agree bit for bit.
// The database reads each table in a session without a time zone and in one
// with the download cache's zone "EST", whose daylight-saving rules every
// date cell then goes through. Both readers read each table once before
// timing starts. Prints MB/s and
// rows/s of each reader, by thread CPU time, the database's share of the
// minimal reader's MB/s beside its goal, and the database's first read apart.
#include "core/common/System/Times/TimeZone.h"
#include "project/storage/Database/Database.h"
#include "testing/NumberText.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t kTableBytes = 150'000'000;
constexpr int kReals = 5;
// A price as an exchange quotes it, or as a computation writes it out.
constexpr int kQuotedDecimals = 2;
constexpr int kComputedDigits = 18;
// The database's share of the minimal reader's speed it should reach.
constexpr double kRatioGoal = 0.6;

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "storage_bench: %s\n", message.c_str());
    std::exit(1);
}

struct Table {
    const char* name;
    bool twoDecimals;
    uint64_t bytes = 0;
    uint64_t rows = 0;
};

Table g_tables[] = {{"prices18", false}, {"prices2", true}};

// The temporary database folder, removed when the program ends.
class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "storage_bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail("no temporary folder");
        path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

std::filesystem::path TablePath(const Table& table) { return TheFolder().Path() / (std::string(table.name) + ".csv"); }

// A header line, then rows of a date and five prices until the table holds
// kTableBytes.
void Generate(Table& table)
{
    if (table.bytes != 0)
        return;
    std::mt19937_64 random(table.twoDecimals ? 2 : 18);
    std::uniform_real_distribution<double> price(1.0, 5000.0);
    std::string text = "Date,Open,High,Low,Close,Volume\r\n";
    text.reserve(kTableBytes + 256);
    int day = 0;
    char cell[64];
    while (text.size() < kTableBytes) {
        // Days from 1901 on, around again before the database's last year.
        const int year = 1901 + (day / 336) % 290;
        const int month = 1 + (day / 28) % 12;
        std::snprintf(cell, sizeof cell, "%04d-%02d-%02d", year, month, 1 + day % 28);
        text += cell;
        ++day;
        for (int k = 0; k < kReals; ++k) {
            text += ',';
            text += table.twoDecimals ? ZorFixedText(price(random), kQuotedDecimals)
                                      : ZorGeneralText(price(random), kComputedDigits);
        }
        text += "\r\n";
        ++table.rows;
    }
    table.bytes = text.size();
    std::FILE* file = std::fopen(TablePath(table).c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
        Fail("cannot write " + TablePath(table).string());
}

// MB/s of the first read through the database.
double g_firstRead = 0;

// Thread CPU time in seconds: the machine that runs the benchmarks is
// shared, and time spent waiting for a core belongs to neither reader.
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A session like the download cache's, with its time zone or without one:
// dates in a zone take the zone's daylight-saving rules for every cell.
double ReadThroughDatabase(const Table& table, bool zone)
{
    ZorDbCsvSessionParams params;
    params.headerRow = 1;
    params.dateOrder = ZorDbCsvDateOrderYmd;
    if (zone)
        params.timeZone = XZorTimeZone::FromName(u"EST");
    const auto database = ZorDbCsvOpenDatabase(params, TheFolder().Path().u16string() + u"/");
    CZorPtr<IZorDbResultSet> rows;
    const std::string name = table.name;
    if (database->SelectTable(std::u16string(name.begin(), name.end()), rows))
        Fail("the select failed");
    double sum = 0;
    uint64_t count = 0;
    CZorPtr<IZorDate> date;
    bool hasRow = false;
    while (!rows->NextRow(&hasRow) && hasRow) {
        bool ok = false;
        (void)rows->GetDate(0, ok, date, nullptr);
        if (!ok)
            Fail("a date cell did not read");
        for (uint64_t k = 1; k <= kReals; ++k) {
            double value = 0;
            (void)rows->GetReal(k, ok, value);
            sum += value;
        }
        ++count;
    }
    if (count != table.rows)
        Fail("the database read " + std::to_string(count) + " rows");
    return sum;
}

// The least a reader of this table must do: find every line and cell and
// convert each number.
double ReadMinimal(const Table& table)
{
    const int descriptor = ::open(TablePath(table).c_str(), O_RDONLY);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        Fail("cannot open the table");
    const size_t size = static_cast<size_t>(status.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    ::close(descriptor);
    if (mapped == MAP_FAILED)
        Fail("cannot map the table");
    const char* p = static_cast<const char*>(mapped);
    const char* const end = p + size;
    p = static_cast<const char*>(std::memchr(p, '\n', size)) + 1;
    double sum = 0;
    uint64_t count = 0;
    int64_t days = 0;
    while (p < end) {
        const char* line = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = line ? line : end;
        int year = 0, month = 0, day = 0;
        auto r = std::from_chars(p, lineEnd, year);
        r = std::from_chars(r.ptr + 1, lineEnd, month);
        r = std::from_chars(r.ptr + 1, lineEnd, day);
        days += year * 372 + month * 31 + day;
        const char* cell = r.ptr;
        for (int k = 0; k < kReals; ++k) {
            double value = 0;
            cell = std::from_chars(cell + 1, lineEnd, value).ptr;
            sum += value;
        }
        ++count;
        p = lineEnd + 1;
    }
    ::munmap(mapped, size);
    benchmark::DoNotOptimize(days);
    if (count != table.rows)
        Fail("the minimal reader read " + std::to_string(count) + " rows");
    return sum;
}

// Both readers in turn in every iteration, so that a change in the load of
// the machine meets both alike.
void BM_ReadTable(benchmark::State& state)
{
    Table& table = g_tables[state.range(0)];
    const bool zone = state.range(1) != 0;
    Generate(table);
    // The program's first read through the database also takes its block of
    // pages from the system, which later selects find ready; it is shown
    // apart.
    double start = CpuSeconds();
    ReadThroughDatabase(table, zone);
    if (g_firstRead == 0)
        g_firstRead = table.bytes / 1e6 / (CpuSeconds() - start);
    ReadMinimal(table);
    double seconds[2] = {};
    double sums[2] = {};
    for (auto _ : state) {
        start = CpuSeconds();
        sums[0] = ReadThroughDatabase(table, zone);
        seconds[0] += CpuSeconds() - start;
        start = CpuSeconds();
        sums[1] = ReadMinimal(table);
        seconds[1] += CpuSeconds() - start;
        benchmark::DoNotOptimize(sums);
    }
    if (sums[0] != sums[1])
        Fail(std::string("the readers disagree on ") + table.name);
    const double iterations = static_cast<double>(state.iterations());
    const char* names[2] = {"database", "minimal"};
    for (int r = 0; r < 2; ++r) {
        state.counters[std::string(names[r]) + " MB/s"] = iterations * table.bytes / 1e6 / seconds[r];
        state.counters[std::string(names[r]) + " rows/s"] = iterations * table.rows / seconds[r];
    }
    state.counters["ratio"] = seconds[1] / seconds[0];
    state.SetLabel(std::string(table.name) + (zone ? " EST" : " no zone"));
}

BENCHMARK(BM_ReadTable)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);

// Repeats each table's figures as one line at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            char line[320];
            const auto& c = run.counters;
            if (c.find("ratio") == c.end())
                continue;
            std::snprintf(line, sizeof line,
                          "%-17s database %7.1f MB/s %10.0f rows/s | minimal reader %7.1f MB/s %10.0f rows/s | "
                          "ratio %.2f (CPU time; goal at least %.2f)",
                          run.report_label.c_str(), c.at("database MB/s").value, c.at("database rows/s").value,
                          c.at("minimal MB/s").value, c.at("minimal rows/s").value, c.at("ratio").value, kRatioGoal);
            lines_.emplace_back(line);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Summarize() const
    {
        for (const std::string& line : lines_)
            std::printf("%s\n", line.c_str());
        if (g_firstRead != 0)
            std::printf("the program's first read through the database, on fresh pages: %.1f MB/s (CPU time)\n",
                        g_firstRead);
    }

private:
    std::vector<std::string> lines_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarize();
    benchmark::Shutdown();
    return 0;
}
