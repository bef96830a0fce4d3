// A second process for the trace-log tests.
//
//   zor_trace_writer <tag> <count> [<go file>]
//       waits until the go file exists (when one is named), then traces
//       <count> lines "<tag> line <i> of <count> <filler>"; exit 0, or 2 when
//       the go file never appears
#include "core/common/Object/Tracer.h"
#include "platform/Text/CodePage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <tag> <count> [<go file>]\n", argv[0]);
        return 2;
    }
    const std::u16string tag = zor::platform::Utf8ToUtf16(argv[1]);
    const unsigned count = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    if (argc > 3) {
        // Both writers start together, so that their lines meet in the file.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(argv[3])) {
            if (std::chrono::steady_clock::now() > giveUp)
                return 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Long enough that a line cut by another writer could not pass as whole.
    const std::u16string filler(200, tag.empty() ? u'-' : tag[0]);
    for (unsigned i = 1; i <= count; ++i)
        ZorTracer::Print(u"%s line %u of %u %s", tag, i, count, filler);
    return 0;
}
