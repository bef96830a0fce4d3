// The settings table "Configuration" of a CSV database: one row per setting,
// sorted by key, each the key, a kind cell and the value's cells:
//     "i" integer, "r" real, "t" text, "d" local date and time,
//     "a" array of one kind (count, the kind once, the values),
//     "s" array of mixed kinds (count, then a kind before each value).
// Reading and rewriting the table both hold the named mutex "Configuration",
// which every running copy of the program shares.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "project/storage/Configuration/Configuration.h"

#include <string_view>

// The table, its file and its mutex.
inline constexpr char16_t ZorDbCsvConfigurationTable[] = u"Configuration";
// Where a save writes the new rows before they replace the table.
inline constexpr char16_t ZorDbCsvConfigurationSavingTable[] = u"Configuration.saving";

// Both operations work on the table in a folder (ending with "/"), opened
// as a CSV database with the table's own settings: "," between cells, no
// header row, dates in any order and without a zone. The table and its
// mutex are always "Configuration": any other table name is traced and
// "Configuration" is used all the same.
//
// Reads the table into a new settings object. A row that cannot be read is
// left out; a missing table fails with ZorErrFileNotFound. out is released
// first and filled only on success.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvLoadConfiguration(std::u16string_view folder, const char16_t* table,
                                                        CZorPtr<IZorConfiguration>& out);

// Merges pairs (key → value; a null value removes its key; may be null) into
// what the table holds and rewrites the whole table sorted by key. The new
// rows go to a table of their own, are pushed to disk, and only then replace
// "Configuration", so a save that is cut short leaves the old table whole.
// When no setting is left the table is removed, as before the first save.
// When the stored table exists but cannot be read, nothing is written and
// that failure is returned: the given pairs alone must never replace it.
// A table that someone holds open for writing is not replaced either.
// A failure hands back a first-hand code whose note is the path of the
// table's file, the file a user can look at (an insert that the database
// cannot prepare at all is the one internal failure without it).
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvSaveConfiguration(std::u16string_view folder, const char16_t* table,
                                                        IZorObjectMap* pairs);
