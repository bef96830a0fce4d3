// Bytes as the settings table: saved (the save reads the table as a load
// does and rewrites it) until it settles, then loaded and saved once more.
// The first saves may tidy a table written by hand: rows it cannot read are
// dropped, line ends inside a cell become blanks, and a character above
// U+00FF that the ANSI code page read (0x80 to 0x9F) is written as "?", which
// can change the key order and merge keys once more in the next save. After
// that the table must stay as it is: the same settings and the same bytes.
// Each step goes through the program's own load and save, lock and sync
// included; the table's bytes go in and come back out with plain file calls.
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "testing/FuzzScratchFolder.h"
#include "testing/FuzzTraceSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const zor::testing::FuzzTraceSink gQuietTraces;

using Folder = zor::testing::FuzzScratchFolder;

const std::string& TablePath(const Folder& folder)
{
    static const std::string path = (folder.Path() / "Configuration.csv").string();
    return path;
}

void WriteTable(const Folder& folder, const uint8_t* data, size_t size)
{
    const int file = ::open(TablePath(folder).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(file, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(file);
}

// The table's bytes; empty when there is no table.
std::string ReadTable(const Folder& folder)
{
    std::string bytes;
    const int file = ::open(TablePath(folder).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return bytes;
    char block[4096];
    for (ssize_t n; (n = ::read(file, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<size_t>(n));
    ::close(file);
    return bytes;
}

CZorPtr<IZorObjectMap> Load(const Folder& folder, bool& loaded)
{
    CZorPtr<IZorConfiguration> configuration;
    loaded = !ZorDbCsvLoadConfiguration(folder.Text(), ZorDbCsvConfigurationTable, configuration);
    CZorPtr<IZorObjectMap> all;
    if (loaded && configuration)
        configuration->GetAll(all);
    return all;
}

// Saves nothing new over the table; false when the save failed.
bool Save(const Folder& folder)
{
    return !ZorDbCsvSaveConfiguration(folder.Text(), ZorDbCsvConfigurationTable, nullptr);
}

// The table as a save that must succeed left it; empty when it removed it.
std::string Saved(const Folder& folder)
{
    if (!Save(folder))
        std::abort();
    return ReadTable(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Folder folder("velmora-settings-fuzz");
    WriteTable(folder, data, size);
    bool loaded = false;
    // Only a table that cannot be read may refuse the first save; one that
    // loads must save.
    if (!Save(folder)) {
        (void)Load(folder, loaded);
        if (loaded)
            std::abort();
        return 0;
    }
    const std::string tidied = ReadTable(folder);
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
