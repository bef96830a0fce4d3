// The project file: a "BinStd" stream holding the magic, the application's
// version tag and the project's storage as one object, nothing after it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/ReturnCode/SiteId.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>
#include <functional>

struct IZorIntegerMap;

inline constexpr uint64_t ZorUiExpProjectFileMagic = 0xf64ae48d018c9e23;
// The class id written in front of the storage's body.
inline constexpr uint64_t ZorUiExpProjectStorageClassId = 0x20c14f98419bb34c;

// The sites of the ZorErrBadData codes a read answers for a file that is
// readable but no project of this application.
inline constexpr uint64_t ZorUiExpProjectFileWrongMagicSite = ZOR_SITE("ProjectFile.cpp:WrongMagic");
inline constexpr uint64_t ZorUiExpProjectFileVersionRefusedSite = ZOR_SITE("ProjectFile.cpp:VersionRefused");
inline constexpr uint64_t ZorUiExpProjectFileNoStorageSite = ZOR_SITE("ProjectFile.cpp:NoStorage");

// Reads a project file. The registry is the class factory's entries (when
// there is one) followed by the storage's own loaders. The version tag is
// handed to the reader before acceptVersion is asked, so that loaders see it.
// A failing open or read answers that call's return code; a wrong magic, a
// refused tag and an object that is no storage answer ZorErrBadData, each
// with a site of its own. out is filled only on success; the file is closed
// before the answer.
[[nodiscard]] CZorPtr<IZorRc> ZorUiExpReadProjectFile(const char16_t* path, IZorIntegerMap* classFactory,
                                                      const std::function<bool(uint64_t)>& acceptVersion,
                                                      CZorPtr<IZorStnStorage>& out);

// Writes a project file so that a failure never costs the file that was
// there: everything goes into a temporary file in the target's folder, under
// a short name drawn from the target's (so that it fits beside a target of
// any name), which is pushed to disk and only then renamed over the target.
// A path that is a symbolic link is written at the end of its link chain, so
// the link stays; the new file keeps the old one's permissions. On failure
// the temporary file is deleted and the target keeps its old bytes (or stays
// missing). A save of a file that another save (of this program or another
// copy of it) is writing is refused with the sharing violation, so that the
// first save's file is the one that lands; a symbolic link at the temporary
// name refuses the save as access denied, naming that name, and is left as
// it is. onOpened, when given, runs once the temporary file is open and
// before anything is written.
[[nodiscard]] CZorPtr<IZorRc> ZorUiExpWriteProjectFile(const char16_t* path, uint64_t version,
                                                       IZorStnStorage* storage,
                                                       const std::function<void()>& onOpened = {});
