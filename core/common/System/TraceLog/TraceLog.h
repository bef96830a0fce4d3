// The trace log: one UTF-16 text file in the application data folder that all
// running copies of the program append their trace lines to. Each line is
// written under a named mutex shared by those processes, with the file opened
// for that line alone, so no state stays open between lines.
//
// Line: "#YYYY-MM-DDThh:mm:ss.mmm S.SSS " (local time, then the seconds since
// the previous line of this process), the message, CR LF. A process's first
// line is preceded by an empty line. A log grown beyond kRollOverSize bytes is
// moved to "<base>Log01.txt" before the next line (deleted when that fails).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ZorTraceLog {
    static constexpr uint64_t kRollOverSize = 25000000;

    // Writes one line; the message only when it was formatted without fault,
    // the prefix and line end in any case. Never fails toward the caller: a
    // line that cannot be written is lost. A line traced from inside this
    // work takes the mutex again (it is recursive) and is written while the
    // outer line has not opened the file yet, and skipped once it has.
    static void WriteLine(std::u16string_view message, bool formatted) noexcept;

    // "ZorTracer" + executable base name + a fixed suffix.
    static std::u16string MutexName();
    // Application data folder + base name + "Log.txt", and "Log01.txt".
    static std::u16string LogPath();
    static std::u16string PreviousLogPath();
};
