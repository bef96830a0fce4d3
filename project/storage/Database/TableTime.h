// The last-write time of a table file, read while the file is open for
// reading, so that a writer holding the table shows as a sharing violation.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Times/Date.h"

#include <string>

// The time in UTC, cut to whole milliseconds; out (may be null) is filled
// only on success.
[[nodiscard]] CZorPtr<IZorRc> ZorDbCsvReadTableTime(const std::u16string& path, CZorPtr<IZorTimestamp>* out);
