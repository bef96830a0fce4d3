// The process-wide settings: the table "Configuration" in the application
// data folder, loaded once and cached until the next save, which every
// running copy of the program shares through the table.
//
// The named mutex "J3GR4X8Y3X8LHSU7YI9EAN6" guards the cache and every get,
// save and release sequence; the table's own mutex "Configuration" is taken
// inside it, never the other way round.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "project/storage/Configuration/Configuration.h"

inline constexpr char16_t ZorDbCsvStdConfigurationMutex[] = u"J3GR4X8Y3X8LHSU7YI9EAN6";

// The cache's mutex, created or opened; null, traced, when it cannot be had
// (callers then go on without it).
void ZorDbCsvLockStdConfiguration(CZorPtr<IZorMutex>& out);

// The table name of these operations is always "Configuration"; any other
// is traced and "Configuration" is used all the same.
//
// The cached settings, loaded on first use; null when the table cannot be
// read (every later call tries again).
void ZorDbCsvGetStdConfiguration(CZorPtr<IZorConfiguration>& out, const char16_t* table);

// Drops the cached settings and merges the pairs into the table (see
// ZorDbCsvSaveConfiguration); the next get reads the table again, with what
// other copies of the program saved meanwhile.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvSaveStdConfiguration(IZorObjectMap* pairs, const char16_t* table);

// Drops the cached settings. Objects handed out stay valid and unchanged.
void ZorDbCsvReleaseStdConfiguration();
