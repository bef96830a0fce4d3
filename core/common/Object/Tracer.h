// ZorTracer::Print, the one way code reports a condition it does not expect,
// and ZOR_TRACE, the standard "*** line file ***" line.
#pragma once

#include "platform/Text/Format.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Where trace lines go instead of the trace log, while a sink is installed.
class IZorTraceSink {
public:
    // One formatted message, without line prefix or line end.
    virtual void WriteTraceLine(std::u16string_view message) = 0;

protected:
    ~IZorTraceSink() = default;
};

class ZorTracer {
public:
    // Formats like XZorString::Format and writes one line. Never fails toward
    // the caller; a format that cannot be formatted still yields a line.
    template <class... Args>
    static void Print(std::u16string_view format, const Args&... args) noexcept
    {
        const std::array<zor::platform::FormatArg, sizeof...(Args)> list{zor::platform::FormatArg(args)...};
        PrintV(format, list);
    }
    static void PrintV(std::u16string_view format, std::span<const zor::platform::FormatArg> args) noexcept;

    // The standard line for an unexpected condition at a source line.
    static void TraceLine(unsigned line, const char16_t* file) noexcept;

    // Installs a sink and returns the one it replaces (null: the trace log).
    static IZorTraceSink* SetSink(IZorTraceSink* sink) noexcept;
};

// The build maps each library's source folder away from __FILE__ (see
// cmake/ZorTargets.cmake), so the path is relative to the unit's library.
#define ZOR_TRACE() ZorTracer::TraceLine(__LINE__, u"" __FILE__)
