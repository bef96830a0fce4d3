// A second process for the settings tests: it saves settings through the
// process-wide settings store while the test process does the same.
//
//   zor_settings_writer <prefix> <count>
//       saves the integer i under the key <prefix><i> for i from 0 to
//       count - 1, one save per key; exit 0, or 2 with the failure on
//       standard error
//
// The settings live in the application data folder, which is named after
// the executable: the test runs a copy of this program that carries the
// test program's own name.
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <prefix> <count>\n", argv[0]);
        return 2;
    }
    const std::u16string prefix = zor::platform::Utf8ToUtf16(argv[1]);
    const long count = std::strtol(argv[2], nullptr, 10);
    for (long i = 0; i < count; ++i) {
        const std::u16string key = prefix + zor::platform::Utf8ToUtf16(std::to_string(i));
        CZorPtr<IZorString> frozenName = XZorString::Of(key);
        const auto value = ZorNew<CZorInteger>(i);
        XZorObjectMap::Builder pairs;
        XZorObjectMap::New(pairs);
        pairs->Set(frozenName.Get(), static_cast<IZorInteger*>(value.Get()));
        CZorPtr<IZorObjectMap> frozenPairs;
        XZorObjectMap::Freeze(pairs, frozenPairs);
        if (auto rc = ZorDbCsvSaveStdConfiguration(frozenPairs.Get(), ZorDbCsvConfigurationTable)) {
            std::fprintf(stderr, "save %s: %s\n", zor::platform::Utf16ToUtf8(key).c_str(),
                         zor::platform::Utf16ToUtf8(ZorRcText(rc.Get())).c_str());
            return 2;
        }
    }
    return 0;
}
