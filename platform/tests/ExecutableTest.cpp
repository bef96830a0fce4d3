#include "platform/System/Executable.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zor::platform {
namespace {

TEST(ExecutableLink, TheKernelsDeletedMarkIsNoPartOfThePath)
{
    struct Row {
        std::string_view link;
        std::string_view path;
    };
    for (const Row& row : {
             Row{"/x/velmora", "/x/velmora"},
             Row{"/x/velmora (deleted)", "/x/velmora"},
             Row{"/x/velmora.bin (deleted)", "/x/velmora.bin"},
             // A file whose own name ends so, then replaced: only the last mark is the kernel's.
             Row{"/x/velmora (deleted) (deleted)", "/x/velmora (deleted)"},
             // The mark only counts at the end, with its space.
             Row{"/x/velmora (deleted)/bin", "/x/velmora (deleted)/bin"},
             Row{"/x/velmora(deleted)", "/x/velmora(deleted)"},
             Row{"", ""},
         }) {
        SCOPED_TRACE(row.link);
        EXPECT_EQ(ExecutablePathOfLink(row.link), row.path);
    }
}

} // namespace
} // namespace zor::platform
