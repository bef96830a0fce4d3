// Bytes as the settings table: loaded, saved again (the save reads the table
// and rewrites it) and loaded once more, three times over. The first saves
// may tidy a table written by hand: rows it cannot read are dropped, line
// ends inside a cell become blanks, and a character above U+00FF that the
// ANSI code page read (0x80 to 0x9F) is written as "?", which can change the
// key order and merge keys once more in the next save. After that the table
// must stay as it is: the same settings and the same bytes.
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "testing/FuzzScratchFolder.h"
#include "testing/FuzzTraceSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

using Folder = zor::testing::FuzzScratchFolder;

CZorPtr<IZorObjectMap> Load(const Folder& folder, bool& loaded)
{
    CZorPtr<IZorConfiguration> configuration;
    loaded = !ZorDbCsvLoadConfiguration(folder.Text(), ZorDbCsvConfigurationTable, configuration);
    CZorPtr<IZorObjectMap> all;
    if (loaded && configuration)
        configuration->GetAll(all);
    return all;
}

// The table as the last save left it; empty when the save removed it.
std::string Saved(const Folder& folder)
{
    if (ZorDbCsvSaveConfiguration(folder.Text(), ZorDbCsvConfigurationTable, nullptr))
        std::abort();
    std::ifstream table(folder.Path() / "Configuration.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Folder folder("velmora-settings-fuzz");
    {
        std::ofstream table(folder.Path() / "Configuration.csv", std::ios::binary | std::ios::trunc);
        table.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool loaded = false;
    (void)Load(folder, loaded);
    if (!loaded)
        return 0;
    const std::string tidied = Saved(folder);
    (void)Load(folder, loaded);
    const std::string settled = Saved(folder);
    const auto second = Load(folder, loaded);
    // A save that leaves no setting removes the table.
    if (!loaded)
        return tidied.empty() || settled.empty() ? 0 : (std::abort(), 0);
    const std::string again = Saved(folder);
    const auto third = Load(folder, loaded);
    if (!loaded || again != settled || ZorComparable::Compare(second.Get(), third.Get()) != 0)
        std::abort();
    return 0;
}
