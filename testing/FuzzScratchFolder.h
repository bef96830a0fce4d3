// A folder for one fuzz run's files, removed at its end. It lies in memory
// (/dev/shm) where the system offers that, so that the code under test keeps
// its real file writes, flushes and syncs without waiting on a disk for each
// input.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace zor::testing {

class FuzzScratchFolder {
public:
    explicit FuzzScratchFolder(const std::string& name) : path_(Base() / (name + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path_);
        for (const char c : path_.string() + "/")
            text_.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    ~FuzzScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return path_; }
    // The path with a trailing slash, as the program's own calls take a folder.
    const std::u16string& Text() const noexcept { return text_; }

private:
    static std::filesystem::path Base()
    {
        std::error_code error;
        const std::filesystem::path memory("/dev/shm");
        if (std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0)
            return memory;
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path path_;
    std::u16string text_;
};

} // namespace zor::testing
