// The folders the program keeps its files in. Paths are UTF-8 and end with "/".
#pragma once

#include <cstdint>
#include <string>

namespace zor::platform {

struct DataFolder {
    std::string path;
    // Neither $XDG_DATA_HOME nor $HOME gave a usable folder; path is the
    // private temporary folder instead.
    bool fallback = false;
};

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share, created
// when missing. Only absolute settings count, as the XDG rules require.
DataFolder ProgramDataFolder();

// "/tmp/velmora-<uid>/", made private on the way (see OpenPrivateFolder).
std::string PrivateTempFolder();

// Where named mutexes keep their lock files: $XDG_RUNTIME_DIR/velmora/,
// else the private temporary folder.
std::string LockFolder();

// Opens a folder that only this user may enter, creating it (mode 0700) when
// missing. Another user's folder, or a symbolic link in the last component,
// is refused; a folder of ours with looser permissions is tightened. Answers
// a descriptor to close, or -1 with the extended error.
int OpenPrivateFolder(const std::string& path, std::uint64_t& error);

// Creates the folder and any missing parents (mode 0700). True when the path
// is a folder afterwards; else false with the extended error.
bool MakeFolders(const std::string& path, std::uint64_t& error);

} // namespace zor::platform
