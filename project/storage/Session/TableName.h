// Table names and the files they stand for. A table name comes from outside
// (model formulas, shared project files, stock symbols), so it may name
// sub-folders below the database folder but never leave it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>
#include <string>
#include <string_view>

struct IZorDbCsvSession;

// Null for a name that stays inside the folder. A name that is empty, begins
// with "/", holds "\", a control character or NUL, or has an empty, "." or
// ".." component fails with ZorErrInvalidCall at `site`, the name as note.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvCheckTableName(std::u16string_view table, uint64_t site);

// Session folder + table + ".csv", joined as plain text: the folder is
// expected to end with its separator, and nothing is trimmed.
std::u16string ZorDbCsvTablePath(IZorDbCsvSession& session, std::u16string_view table);
