/*
 * Tests the trace log that ZorTracer::Print writes: where the file lives, the form of each line,
 * how the file rolls over at a size threshold, and how writers in several threads or processes
 * share it. Each line is UTF-16 ending in CR LF, with a prefix of local date and time to the
 * millisecond and the seconds since the previous line before the message; ReadLog splits a file
 * into lines and Parse takes the prefix apart. The fixture routes traces to the log and deletes
 * both log files after one warm-up line, and the process tests run a separate writer program with
 * its own data folder.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/TraceLog/TraceLog.h"
#include "platform/Text/CodePage.h"
#include "testing/NumberText.h"
#include "testing/TraceCapture.h"
#include "testing/ZoneSetting.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// The process environment, copied into each spawned writer.
extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Native(const std::u16string& path)
{
    // The log's paths come as UTF-16; the filesystem calls here take them as UTF-8.
    return fs::path(zor::platform::Utf16ToUtf8(path));
}

// The log's lines, split at CR LF; the text after the last CR LF (which
// should be nothing) is the last element.
struct LogContent {
    // False when the file has an odd number of bytes, whose last byte the UTF-16 reading drops.
    bool evenLength = true;
    std::vector<std::string> lines;
};

LogContent ReadLog(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LogContent content;
    content.evenLength = bytes.size() % 2 == 0;
    std::u16string text(bytes.size() / 2, u'\0');
    // Code units are taken in the machine's byte order; a file holding "A" then CR LF gives the
    // lines {"A", ""}.
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    size_t start = 0;
    for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        content.lines.push_back(zor::platform::Utf16ToUtf8(text.substr(start, end - start)));
    content.lines.push_back(zor::platform::Utf16ToUtf8(text.substr(start)));
    return content;
}

// Groups: year, month, day, hour, minute, second, millisecond, the seconds since the previous line
// with three decimals, then the message.
const std::regex kLine(R"(#(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.(\d{3}) (\d+\.\d{3}) (.*))");

struct ParsedLine {
    XZorDateFields local;
    double seconds = 0;
    std::string message;
};

std::optional<ParsedLine> Parse(const std::string& line)
{
    std::smatch m;
    if (!std::regex_match(line, m, kLine))
        return std::nullopt;
    ParsedLine parsed;
    parsed.local.year = std::stoll(m[1]);
    parsed.local.month = std::stoull(m[2]);
    parsed.local.day = std::stoull(m[3]);
    parsed.local.hour = std::stoull(m[4]);
    parsed.local.minute = std::stoull(m[5]);
    parsed.local.second = std::stoull(m[6]);
    parsed.local.millisecond = std::stoull(m[7]);
    // The regex already limits the seconds to digits with three decimals, so a value is expected
    // here.
    parsed.seconds = ZorNumberOf(m[8].str()).value();
    parsed.message = m[9];
    return parsed;
}

// A file of the given size that takes no room on the disk.
void MakeSparseFile(const fs::path& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    // Extending the empty file leaves a hole, so even a roll-over-sized file costs no disk blocks.
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

class TraceLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process's first line brings an empty line along (checked in a
        // process of its own below); the files start after it.
        ZorTracer::Print(u"before the test");
        fs::remove_all(log_);
        fs::remove_all(previous_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error-code form keeps a failed removal from throwing out of TearDown.
        fs::remove_all(previous_, ignored);
    }

    // Read once per fixture; by declaration order both are built before logAsSink_.
    const fs::path log_ = Native(ZorTraceLog::LogPath());
    const fs::path previous_ = Native(ZorTraceLog::PreviousLogPath());

private:
    // These tests read the log itself, so their lines must reach it rather
    // than the sink the test main installs.
    struct LogAsSink {
        // Clearing the sink keeps the previous one, and the destructor restores it after each
        // test, failing or not.
        IZorTraceSink* const previous = ZorTracer::SetSink(nullptr);
        ~LogAsSink() { ZorTracer::SetSink(previous); }
    } logAsSink_;
};

TEST_F(TraceLogTest, FileIsNamedAfterTheExecutableInTheApplicationDataFolder)
{
    const fs::path data = std::getenv("XDG_DATA_HOME");
    const std::string base = fs::read_symlink("/proc/self/exe").stem().string();
    // The log's folder and file are named after the executable's stem under XDG_DATA_HOME; the
    // previous log adds 01 to the name.
    EXPECT_EQ(log_, data / base / (base + "Log.txt"));
    EXPECT_EQ(previous_, data / base / (base + "Log01.txt"));
    // The mutex name joins a fixed prefix, the executable's stem and a fixed suffix.
    EXPECT_EQ(zor::platform::Utf16ToUtf8(ZorTraceLog::MutexName()), "ZorTracer" + base + "8R5O4Z69032U9V15");
}

TEST_F(TraceLogTest, LineCarriesLocalTimeAndMessageInUtf16)
{
    ZorZoneSetting zone("XST-3");
    int64_t before = 0;
    ZorWinNowUtc(before);
    // %u takes an unsigned number and %s a UTF-16 string, here with a non-ASCII character that
    // must survive the round trip.
    ZorTracer::Print(u"*** %u %s ***", 143u, u"Object/Objet\u00e9.cpp");
    int64_t after = 0;
    ZorWinNowUtc(after);

    const LogContent content = ReadLog(log_);
    ASSERT_TRUE(content.evenLength);
    ASSERT_GE(content.lines.size(), 2u);
    // The last element is empty when the file ends with CR LF, so the newest line is the one
    // before it.
    EXPECT_EQ(content.lines.back(), "");
    const auto line = Parse(content.lines[content.lines.size() - 2]);
    ASSERT_TRUE(line) << content.lines[content.lines.size() - 2];
    EXPECT_EQ(line->message, "*** 143 Object/Objet\u00e9.cpp ***");
    // The prefix shows the time three hours east of UTC.
    int64_t shown = 0;
    XZorDateFields::ToTime(line->local, 3 * ZorMicrosecondsPerHour, shown);
    // The prefix keeps only milliseconds, so the shown time may fall up to 999 microseconds below
    // before, but not above after.
    EXPECT_GE(shown, before - 1000);
    EXPECT_LE(shown, after);

    // No byte-order mark, whatever came first.
    std::ifstream in(log_, std::ios::binary);
    char first[2] = {};
    in.read(first, 2);
    // FF FE at the start would be a little-endian byte-order mark.
    EXPECT_FALSE(static_cast<unsigned char>(first[0]) == 0xff && static_cast<unsigned char>(first[1]) == 0xfe);
}

TEST_F(TraceLogTest, SecondsFieldMeasuresFromThePreviousLine)
{
    ZorTracer::Print(u"first");
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ZorTracer::Print(u"second");
    const LogContent content = ReadLog(log_);
    ASSERT_GE(content.lines.size(), 3u);
    const auto second = Parse(content.lines[content.lines.size() - 2]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->message, "second");
    // 120 ms of sleep lie between the lines; the 5-second bound leaves room for a slow machine.
    EXPECT_GE(second->seconds, 0.1);
    EXPECT_LT(second->seconds, 5.0);
}

TEST_F(TraceLogTest, FailedFormattingStillWritesPrefixAndLineEnd)
{
    ZorTracer::Print(u"value %s", 42);
    const LogContent content = ReadLog(log_);
    ASSERT_GE(content.lines.size(), 2u);
    EXPECT_EQ(content.lines.back(), "");
    const auto line = Parse(content.lines[content.lines.size() - 2]);
    ASSERT_TRUE(line) << content.lines[content.lines.size() - 2];
    // An int given for %s cannot be formatted; the line still gets its prefix and CR LF, with an
    // empty message.
    EXPECT_EQ(line->message, "");
}

TEST_F(TraceLogTest, CaptureStillTakesLinesAwayFromTheLog)
{
    {
        ZorTraceCapture capture;
        ZorTracer::Print(u"captured");
        EXPECT_EQ(capture.Count(), 1u);
    }
    // While the capture existed, its line went to it and not to the log, so the file was never
    // created.
    EXPECT_FALSE(fs::exists(log_));
    ZorTracer::Print(u"logged");
    EXPECT_TRUE(fs::exists(log_));
}

TEST_F(TraceLogTest, LogUpToTheThresholdIsAppendedTo)
{
    fs::create_directories(log_.parent_path());
    // A log of exactly kRollOverSize bytes is still appended to; only a larger one rolls over, as
    // the next test shows.
    MakeSparseFile(log_, ZorTraceLog::kRollOverSize);
    ZorTracer::Print(u"appended");
    EXPECT_FALSE(fs::exists(previous_));
    const uintmax_t size = fs::file_size(log_);
    EXPECT_GT(size, ZorTraceLog::kRollOverSize);
    // The line, without an empty line in front, is all that was added.
    std::ifstream in(log_, std::ios::binary);
    // Everything past the sparse part is the new line: it starts with # and ends with "appended"
    // and CR LF in little-endian UTF-16, 20 bytes; this process wrote its first line during SetUp,
    // so no empty line comes first.
    in.seekg(static_cast<std::streamoff>(ZorTraceLog::kRollOverSize));
    std::string added(size - ZorTraceLog::kRollOverSize, '\0');
    in.read(added.data(), static_cast<std::streamsize>(added.size()));
    EXPECT_EQ(added[0], '#');
    EXPECT_EQ(added.substr(added.size() - 20), std::string("a\0p\0p\0e\0n\0d\0e\0d\0\r\0\n\0", 20));
}

TEST_F(TraceLogTest, LogBeyondTheThresholdReplacesThePreviousLog)
{
    fs::create_directories(log_.parent_path());
    std::ofstream(previous_, std::ios::binary) << "older";
    MakeSparseFile(log_, ZorTraceLog::kRollOverSize + 1);
    ZorTracer::Print(u"fresh");
    // The old log moved whole to previous_, replacing "older", and the new log holds just the
    // fresh line and the empty element after its CR LF.
    EXPECT_EQ(fs::file_size(previous_), ZorTraceLog::kRollOverSize + 1);
    const LogContent content = ReadLog(log_);
    ASSERT_EQ(content.lines.size(), 2u);
    const auto line = Parse(content.lines[0]);
    ASSERT_TRUE(line) << content.lines[0];
    EXPECT_EQ(line->message, "fresh");
}

TEST_F(TraceLogTest, LogIsDeletedWhenItCannotBeMoved)
{
    // A folder that is not empty cannot be replaced by a file.
    fs::create_directories(previous_ / "occupied");
    MakeSparseFile(log_, ZorTraceLog::kRollOverSize + 1);
    ZorTracer::Print(u"restart");
    // The move failed and previous_ is still a folder, yet the new log again holds a single line,
    // so the over-sized log was deleted.
    EXPECT_TRUE(fs::is_directory(previous_));
    const LogContent content = ReadLog(log_);
    ASSERT_EQ(content.lines.size(), 2u);
    const auto line = Parse(content.lines[0]);
    ASSERT_TRUE(line) << content.lines[0];
    EXPECT_EQ(line->message, "restart");
}

// Runs fn on another thread; fails the test instead of hanging when it
// does not return in time.
template <class Fn>
void FinishesInTime(Fn fn)
{
    // The future std::async returns waits for its thread on destruction, so a blocked trace would
    // hang the test; after 20 seconds the failure is recorded and _Exit ends the process without
    // that wait.
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the trace blocked";
        std::_Exit(1);
    }
}

TEST_F(TraceLogTest, LineIsSkippedWithoutWaitingWhileTheFileIsHeld)
{
    ZorTracer::Print(u"before");
    CZorPtr<IZorBinaryStreamO> holder;
    // holder keeps the log open for writing until Reset, so the trace made meanwhile finds the
    // file held.
    ASSERT_FALSE(ZorWinOpenFileForWriting(true, ZorTraceLog::LogPath().c_str(), holder));
    FinishesInTime([] { ZorTracer::Print(u"while held"); });
    holder.Reset();
    ZorTracer::Print(u"after");
    const LogContent content = ReadLog(log_);
    ASSERT_GE(content.lines.size(), 3u);
    EXPECT_EQ(Parse(content.lines[content.lines.size() - 3])->message, "before");
    // before is followed directly by after, so the line made while the file was held was dropped
    // rather than delayed.
    EXPECT_EQ(Parse(content.lines[content.lines.size() - 2])->message, "after");
}

TEST_F(TraceLogTest, TraceFromInsideTheTracerIsWrittenFirstAndDoesNotBlock)
{
    // A thread that ends holding the log's mutex makes the next wait for it
    // trace the abandonment: a trace from inside the tracer's own work.
    std::thread([] {
        CZorPtr<IZorMutex> mutex;
        ASSERT_FALSE(ZorWinCreateNamedMutex(ZorTraceLog::MutexName(), mutex));
        ZorWaitParams wait = ZorWaitForever;
        // The wait succeeds with signalled set, and the thread then ends still owning the mutex.
        ASSERT_FALSE(XZorWinWaitFor::Wait(wait, mutex.Get()));
        ASSERT_TRUE(wait.signalled);
    }).join();

    FinishesInTime([] { ZorTracer::Print(u"outer"); });
    const LogContent content = ReadLog(log_);
    ASSERT_GE(content.lines.size(), 3u);
    const auto inner = Parse(content.lines[content.lines.size() - 3]);
    const auto outer = Parse(content.lines[content.lines.size() - 2]);
    ASSERT_TRUE(inner && outer);
    // The abandonment trace reaches the log ahead of the outer line.
    EXPECT_TRUE(inner->message.starts_with("*** ")) << inner->message;
    EXPECT_EQ(outer->message, "outer");
}

// Counts, per writer tag, the lines of the form the writer makes; every other
// non-empty line is a fault.
struct WriterLines {
    std::map<std::string, unsigned> next;
    unsigned emptyLines = 0;
    std::vector<std::string> bad;
};

WriterLines Check(const LogContent& content, unsigned count)
{
    WriterLines result;
    // The final element, the text after the last CR LF, is checked apart below and must be empty.
    for (size_t i = 0; i + 1 < content.lines.size(); ++i) {
        const std::string& text = content.lines[i];
        if (text.empty()) {
            ++result.emptyLines;
            continue;
        }
        const auto line = Parse(text);
        std::smatch m;
        // The filler must be 200 copies of the tag's first letter and the count must match, so
        // text spliced from two lines fails.
        static const std::regex kMessage(R"((\w+) line (\d+) of (\d+) (\w+))");
        if (!line || !std::regex_match(line->message, m, kMessage) ||
            m[4].str() != std::string(200, m[1].str()[0]) || std::stoul(m[3]) != count) {
            result.bad.push_back(text);
            continue;
        }
        // Each writer's lines arrive whole and in its own order.
        unsigned& next = result.next[m[1]];
        if (std::stoul(m[2]) != ++next)
            result.bad.push_back(text);
    }
    if (!content.lines.back().empty())
        result.bad.push_back(content.lines.back());
    return result;
}

TEST_F(TraceLogTest, ThreadsWriteWholeLines)
{
    // Four threads write 40 lines each, every message over 200 characters, so a line interleaved
    // with another breaks the pattern.
    static constexpr unsigned kCount = 40;
    std::vector<std::thread> threads;
    for (const char16_t* tag : {u"Alpha", u"Bravo", u"Charlie", u"Delta"}) {
        threads.emplace_back([tag] {
            const std::u16string filler(200, tag[0]);
            for (unsigned i = 1; i <= kCount; ++i)
                ZorTracer::Print(u"%s line %u of %u %s", tag, i, kCount, filler);
        });
    }
    for (auto& thread : threads)
        thread.join();
    const LogContent content = ReadLog(log_);
    ASSERT_TRUE(content.evenLength);
    const WriterLines lines = Check(content, kCount);
    EXPECT_TRUE(lines.bad.empty()) << lines.bad.size() << " bad lines, first: " << (lines.bad.empty() ? "" : lines.bad.front());
    EXPECT_EQ(lines.next.size(), 4u);
    // With the order check, reaching 40 means every line of that tag arrived.
    for (const auto& [tag, last] : lines.next)
        EXPECT_EQ(last, kCount) << tag;
}

// ---- with other processes

class TraceWriterProcess {
public:
    TraceWriterProcess(const fs::path& dataHome, const std::string& tag, unsigned count, const fs::path& goFile)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
                env.emplace_back(*e);
        }
        // The child sees this process's environment except XDG_DATA_HOME, which points at dataHome
        // so its log lands there.
        env.push_back("XDG_DATA_HOME=" + dataHome.string());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        std::string program = ZOR_TRACE_WRITER;
        std::string countText = std::to_string(count);
        std::string tagText = tag;
        std::string go = goFile.string();
        // The go file path is passed only when one is given; argv and envp point into strings that
        // live until posix_spawn returns.
        std::vector<char*> argv{program.data(), tagText.data(), countText.data()};
        if (!go.empty())
            argv.push_back(go.data());
        argv.push_back(nullptr);
        spawned_ = ::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
    }

    // The exit code, or -1.
    int Wait()
    {
        if (!spawned_)
            return -1;
        int status = 0;
        // -1 also covers a failed waitpid and a child that did not exit normally, such as on a
        // signal.
        if (::waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    pid_t pid_ = 0;
    bool spawned_ = false;
};

class TraceLogProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own emptied folder under VELMORA_TEST_HOME, so logs of earlier runs
        // do not count.
        home_ = fs::path(std::getenv("VELMORA_TEST_HOME")) / "trace" / info->name();
        fs::remove_all(home_);
        fs::create_directories(home_);
    }
    // The writer program's stem is zor_trace_writer, so its log follows the naming rule of the
    // first test.
    fs::path Log() const { return home_ / "zor_trace_writer" / "zor_trace_writerLog.txt"; }

    fs::path home_;
};

TEST_F(TraceLogProcessTest, ProcessStartsWithAnEmptyLineAndZeroSeconds)
{
    TraceWriterProcess writer(home_, "Solo", 2, {});
    ASSERT_EQ(writer.Wait(), 0);
    const LogContent content = ReadLog(Log());
    // The first trace brings an empty line, then the two lines, then the empty element after the
    // last CR LF: four in all.
    ASSERT_EQ(content.lines.size(), 4u);
    EXPECT_EQ(content.lines[0], "");
    const auto first = Parse(content.lines[1]);
    const auto second = Parse(content.lines[2]);
    ASSERT_TRUE(first && second);
    // Nothing precedes the first line, so its seconds read 0.000.
    EXPECT_TRUE(content.lines[1].find(" 0.000 Solo line 1 of 2 ") != std::string::npos) << content.lines[1];
    EXPECT_TRUE(second->message.starts_with("Solo line 2 of 2 "));
    EXPECT_LT(second->seconds, 5.0);
    EXPECT_EQ(content.lines[3], "");
}

TEST_F(TraceLogProcessTest, TwoProcessesLeaveOnlyWholeLines)
{
    constexpr unsigned kCount = 300;
    const fs::path go = home_ / "go";
    TraceWriterProcess first(home_, "First", kCount, go);
    TraceWriterProcess second(home_, "Second", kCount, go);
    // Both writers get the same go file path, which is created only after both have been spawned.
    std::ofstream(go) << "go";
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);

    const LogContent content = ReadLog(Log());
    ASSERT_TRUE(content.evenLength);
    const WriterLines lines = Check(content, kCount);
    EXPECT_TRUE(lines.bad.empty()) << lines.bad.size() << " bad lines, first: " << (lines.bad.empty() ? "" : lines.bad.front());
    // One empty line comes from each process's first trace.
    EXPECT_EQ(lines.emptyLines, 2u);
    EXPECT_EQ(lines.next.at("First"), kCount);
    EXPECT_EQ(lines.next.at("Second"), kCount);
}

} // namespace
