// A fresh, empty folder per test below the test process's private home
// (<home>/<area>/<suite>/<test>), with files put and read byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// Reads a whole file; empty when it cannot be read.
inline std::string ZorTestReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a whole file, making its folders first.
inline void ZorTestWriteFile(const std::filesystem::path& path, std::string_view content)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

template <class Base = ::testing::Test>
class ZorTestFolder : public Base {
protected:
    explicit ZorTestFolder(const char* area = "files") : area_(area) {}

    void SetUp() override
    {
        Base::SetUp();
        const char* home = std::getenv("VELMORA_TEST_HOME");
        ASSERT_NE(home, nullptr);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::path(home) / area_ / info->test_suite_name() / info->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    // The UTF-16 path of a name inside the folder, as the program passes it.
    std::u16string Path(const std::string& name) const
    {
        const std::u8string bytes = (folder_ / name).u8string();
        std::u16string out;
        for (const char8_t c : bytes)
            out += static_cast<char16_t>(c);  // the test names are ASCII
        return out;
    }
    std::filesystem::path Native(const std::string& name) const { return folder_ / name; }

    void Put(const std::string& name, std::string_view content) const { ZorTestWriteFile(Native(name), content); }
    std::string Content(const std::string& name) const { return ZorTestReadFile(Native(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Native(name)); }

    std::filesystem::path folder_;

private:
    const char* area_;
};
