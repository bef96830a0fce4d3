// Formula-language texts of a time interval and of a calendar date, written
// as calls of Time.Interval and Date.Date with a labelled argument for each
// part that is not 0.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

// "Time.Interval( Years: 1, Days: 15 )"; all parts 0 give "Time.Interval( )".
CZorPtr<IZorString> QmdeFormatTimeIntervalText(int64_t years, int64_t months, int64_t days);
// "Date.Date( Year: 2005, Month: 1, Day: 3 )"; all parts 0 give "Date.Date( )".
CZorPtr<IZorString> QmdeFormatDateText(int64_t year, int64_t month, int64_t day);
