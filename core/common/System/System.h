// Small services of the operating system that need no class of their own:
// an error message box, sleeping, the program's folders and name, folder-path
// normalisation and number formatting. None fails toward the caller: a failing
// system call is traced and replaced by a fallback.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstddef>
#include <cstdint>

struct XZorSystem {
    // A modal error box with an OK button over the main window's last active
    // popup; either text may be null. Returns when the user closed it.
    static void ShowMessageBox(const char16_t* caption, const char16_t* text);

    // Sleeps interval / 1000 whole milliseconds; an interval below -999 is
    // traced and sleeps 0, one of 2^32 ms or more is traced and slept in full.
    static void SleepMicroseconds(int64_t interval);

    // The user's data folder ($XDG_DATA_HOME, else ~/.local/share), created
    // when missing, ending with "/". When neither can be had: traced, and the
    // private temporary folder instead.
    static void GetProgramDataFolder(CZorPtr<IZorString>& out);
    // The program-data folder + the executable's base name + "/", created
    // when missing.
    static void GetAppDataFolder(CZorPtr<IZorString>& out);
    // The folder of the running executable, ending with "/"; empty (traced)
    // when the system does not tell. The executable is named as it was when
    // the program started, so that the folders stay put when its file is
    // replaced while it runs.
    static void GetExeFolder(CZorPtr<IZorString>& out);
    // The executable's file name without folder and last extension, as the
    // program started.
    static void GetExeBaseName(CZorPtr<IZorString>& out);

    // The path with every "\" turned into "/" and a "/" appended unless it
    // ends with one; a null path is traced and gives the empty text.
    static void NormalizeFolderPath(CZorPtr<IZorString>& out, const char16_t* path);

    // "%I64d".
    static void IntegerToString(CZorPtr<IZorString>& out, int64_t value);

    // printf-style formatting into a caller's array. The array's size bounds
    // the result (cut and terminated, answering -1, when it does not fit);
    // otherwise the units written.
    template <std::size_t N, class... Args>
    static int64_t FormatToBuffer(char16_t (&buffer)[N], const char16_t* format, const Args&... args)
    {
        return XZorString::FormatToBuffer(buffer, N, format, args...);
    }
};
