// The main of a fuzz target in the test build: every file named on the
// command line, or found in a folder named there, is fed once to the
// target's LLVMFuzzerTestOneInput, in name order. A crash or a sanitizer
// report fails the run as it would the fuzzer; a folder without inputs fails
// too, so a lost corpus cannot pass unseen.
#include "testing/TestFolders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path)
{
    if (!std::filesystem::is_directory(path))
        return {path};
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    const zor::testing::IsolatedTestFolders folders;
    if (!folders.Ok())
        return 2;
    size_t replayed = 0;
    for (int k = 1; k < argc; ++k) {
        for (const auto& input : InputsOf(argv[k])) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", input.c_str());
                return 1;
            }
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            // A block of exactly the input's size, so that a read past its
            // end is caught as the fuzzer would catch it.
            const auto exact = std::make_unique<uint8_t[]>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), exact.get());
            LLVMFuzzerTestOneInput(exact.get(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
