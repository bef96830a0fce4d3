// A fresh folder per test under the test process's private home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zor::platform {

class FileTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("VELMORA_TEST_HOME");
        ASSERT_NE(home, nullptr);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::path(home) / "files" / info->test_suite_name() / info->name();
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

    void Put(const std::string& name, const std::string& content) const
    {
        std::ofstream(Native(name), std::ios::binary) << content;
    }
    std::string Content(const std::string& name) const
    {
        std::ifstream in(Native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

} // namespace zor::platform
