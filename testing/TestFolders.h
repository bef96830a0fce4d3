// Every test process gets a fresh data and runtime folder, so no test touches
// the user's files or another test's lock files. Each test main holds one of
// these for the whole run.
#pragma once

#include <filesystem>

namespace zor::testing {

class IsolatedTestFolders {
public:
    // Creates the folders and points XDG_DATA_HOME, XDG_RUNTIME_DIR and
    // VELMORA_TEST_HOME at them; Ok() tells whether that worked.
    IsolatedTestFolders();
    IsolatedTestFolders(const IsolatedTestFolders&) = delete;
    IsolatedTestFolders& operator=(const IsolatedTestFolders&) = delete;
    // Removes the folders with everything the tests left in them.
    ~IsolatedTestFolders();

    bool Ok() const noexcept { return !home_.empty(); }

private:
    std::filesystem::path home_;
};

} // namespace zor::testing
