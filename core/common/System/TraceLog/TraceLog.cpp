#include "core/common/System/TraceLog/TraceLog.h"

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Media/FileFunctions.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/System.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/Values/String.h"
#include "platform/Text/CodePage.h"
#include "platform/Text/Format.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <iterator>

// The file holds UTF-16LE, written straight from memory.
static_assert(std::endian::native == std::endian::little);

namespace {

// Time of this process's previous line; 0 before the first. Exchanged, not
// just stored, because a call that could not get the mutex still takes part.
std::atomic<int64_t> gPreviousLineTime{0};

// A line traced while this thread writes a line gets one level of its own; a
// trace from inside that one goes to standard error, so a fault that traces
// on every attempt cannot recurse without end.
thread_local int tDepth = 0;
constexpr int kMaxDepth = 2;

std::u16string BaseName()
{
    CZorPtr<IZorString> base;
    XZorSystem::GetExeBaseName(base);
    return std::u16string(XZorString::View(base));
}

std::u16string LogPathWithSuffix(std::u16string_view suffix)
{
    CZorPtr<IZorString> folder;
    XZorSystem::GetAppDataFolder(folder);
    return std::u16string(XZorString::View(folder)) + BaseName() + u"Log" + std::u16string(suffix) + u".txt";
}

// What one line holds while it is written: the mutex once acquired, the log
// file once open. Either may be missing; then the line is not written.
class TraceRecord {
public:
    TraceRecord() = default;
    TraceRecord(const TraceRecord&) = delete;
    TraceRecord& operator=(const TraceRecord&) = delete;
    ~TraceRecord() { Close(); }

    void Open();
    void WritePrefix();
    void WriteText(std::u16string_view text);
    void Close() noexcept;

private:
    CZorPtr<IZorMutex> mutex_;
    CZorPtr<IZorBinaryStreamO> file_;
};

void TraceRecord::Open()
{
    CZorPtr<IZorMutex> mutex;
    if (CZorPtr<IZorRc> rc = ZorWinCreateNamedMutex(ZorTraceLog::MutexName(), mutex))
        return;
    ZorWaitParams wait = ZorWaitForever;
    if (CZorPtr<IZorRc> rc = XZorWinWaitFor::Wait(wait, mutex.Get()); rc || !wait.signalled)
        return;
    mutex_ = mutex;

    const std::u16string path = ZorTraceLog::LogPath();
    uint64_t size = 0;
    if (!XZorFileInput::GetSize(path.c_str(), size) && size > ZorTraceLog::kRollOverSize) {
        const std::u16string previous = ZorTraceLog::PreviousLogPath();
        if (CZorPtr<IZorRc> moved = ZorWinMoveFile(false, path.c_str(), previous.c_str())) {
            // Without room to keep the old log, a new one is better than none.
            if (CZorPtr<IZorRc> deleted = ZorWinDeleteFile(path.c_str()))
                return;
        }
    }
    CZorPtr<IZorBinaryStreamO> file;
    if (CZorPtr<IZorRc> rc = ZorWinOpenFileForWriting(true, path.c_str(), file))
        return;
    // The file is opened for appending; the seek changes nothing that is written.
    if (const auto properties = CZorPtr<IZorFileStreamProperties>::Query(file))
        (void)properties->SeekEnd(0);
    file_ = file;
}

void TraceRecord::WritePrefix()
{
    int64_t now = 0;
    ZorWinNowUtc(now);
    const int64_t offset = ZorWinNewTimeZoneLocal()->OffsetAtUtc(now);
    XZorDateFields fields;
    XZorDateFields::FromTime(fields, now, offset);

    const int64_t previous = gPreviousLineTime.exchange(now);
    double seconds = 0;
    if (previous == 0)
        WriteText(u"\r\n");
    else
        seconds = static_cast<double>(ZorTimeWrapSubtract(now, previous)) / ZorMicrosecondsPerSecond;

    char16_t prefix[128];
    const auto result = zor::platform::FormatToBuffer(prefix, std::size(prefix),
                                                      u"#%04u-%02u-%02uT%02u:%02u:%02u.%03u %.3f ", fields.year,
                                                      fields.month, fields.day, fields.hour, fields.minute,
                                                      fields.second, fields.millisecond, seconds);
    WriteText(std::u16string_view(prefix, std::min(result.needed, std::size(prefix) - 1)));
}

void TraceRecord::WriteText(std::u16string_view text)
{
    // The trace log has no one to tell of its own failure.
    if (file_)
        (void)file_->Write(text.data(), text.size() * sizeof(char16_t));
}

void TraceRecord::Close() noexcept
{
    file_.Reset();
    if (mutex_) {
        // The trace log has no one to tell of its own failure.
        (void)mutex_->Unlock();
        mutex_.Reset();
    }
}

void WriteToStandardError(std::u16string_view message) noexcept
{
    try {
        const std::string text = zor::platform::Utf16ToUtf8(message);
        std::fprintf(stderr, "%s\n", text.c_str());
    } catch (...) {
    }
}

} // namespace

void ZorTraceLog::WriteLine(std::u16string_view message, bool formatted) noexcept
{
    if (tDepth >= kMaxDepth) {
        WriteToStandardError(message);
        return;
    }
    ++tDepth;
    try {
        TraceRecord record;
        record.Open();
        record.WritePrefix();
        if (formatted)
            record.WriteText(message);
        record.WriteText(u"\r\n");
        record.Close();
    } catch (...) {
    }
    --tDepth;
}

std::u16string ZorTraceLog::MutexName()
{
    return u"ZorTracer" + BaseName() + u"8R5O4Z69032U9V15";
}

std::u16string ZorTraceLog::LogPath()
{
    return LogPathWithSuffix(u"");
}

std::u16string ZorTraceLog::PreviousLogPath()
{
    return LogPathWithSuffix(u"01");
}
