/*
 * Reads a table file's modification time. The file is opened for reading first, and platform open
 * errors are sorted into not-found and failed return codes. The path is then stat'ed, and its
 * nanosecond time is turned into the storage's timestamp scale.
 */
#include "project/storage/Database/TableTime.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/TimeValue.h"
#include "platform/ErrorNumbers.h"
#include "platform/File/File.h"
#include "platform/File/FileSystem.h"

namespace {

// Seconds from 1970-01-01 to 2000-01-01, both UTC.
constexpr int64_t kUnixSecondsAtTimeOrigin = 946684800;
constexpr int64_t kNanosecondsPerMillisecond = 1000000;

// Rounds toward minus infinity for the positive divisor used here: -1500000 / 1000000 truncates to
// -1, the remainder is nonzero and the value negative, so the result is -2.
int64_t FloorDivide(int64_t value, int64_t divisor) noexcept
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The calendar the file time passes through keeps whole milliseconds, the
// earlier one for a moment between two.
int64_t TimeOfUnixNanoseconds(int64_t nanoseconds) noexcept
{
    const int64_t milliseconds = FloorDivide(nanoseconds, kNanosecondsPerMillisecond);
    // From Unix milliseconds to milliseconds since 2000, then scaled: 946684800001500000 ns gives
    // 946684800001 ms, minus 946684800000, which leaves 1 ms.
    return (milliseconds - kUnixSecondsAtTimeOrigin * 1000) * ZorMicrosecondsPerMillisecond;
}

} // namespace

CZorPtr<IZorRc> ZorDbCsvReadTableTime(const std::u16string& path, CZorPtr<IZorTimestamp>* out)
{
    zor::platform::File file;
    // The file object lives to the end of the function, so the stat below runs while it is open.
    switch (const uint64_t error = zor::platform::File::OpenForReading(path, file)) {
    case 0: break;
    case zor::platform::kErrFileNotFound:
    case zor::platform::kErrPathNotFound: return ZorRcNew(0x2b36c5d21d43b145, ZorErrFileNotFound, error, path.c_str());
    case zor::platform::kErrSharingViolation:
        ZOR_TRACE();
        return ZorRcNew(0x6b9771295c4f765c, ZorErrFileFailed, error, path.c_str());
    default: return ZorRcNew(0xd351cbf1f8496c11, ZorErrFileFailed, error, path.c_str());
    }
    zor::platform::FileInfo info;
    if (const uint64_t error = zor::platform::StatPath(path, info))
        return ZorRcNew(ZOR_SITE("TableTime.cpp:Stat"), ZorErrFileFailed, error, path.c_str());
    if (out)
        *out = XZorTimestamp::New(TimeOfUnixNanoseconds(info.modifiedNanoseconds));
    return nullptr;
}
