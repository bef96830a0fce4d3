// Checks on what a capture collected, for tests whose road is known to fire
// traces from a few places and from nowhere else.
#pragma once

#include "platform/Text/CodePage.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qmde_test {

// Fails once for every captured line that names none of the source files.
inline void ExpectTracesOnlyFrom(const ZorTraceCapture& traces, std::initializer_list<std::u16string_view> files)
{
    for (const std::u16string& line : traces.Lines()) {
        const bool known = std::any_of(files.begin(), files.end(), [&](std::u16string_view file) {
            return line.find(file) != std::u16string::npos;
        });
        EXPECT_TRUE(known) << zor::platform::Utf16ToUtf8(line);
    }
}

} // namespace qmde_test
