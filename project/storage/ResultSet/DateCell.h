// The date grammar of CSV cells: three components (digits or a month name)
// separated by "-", "." or "/", an optional time part after "T", and an
// optional offset ("+hh:mm", "-hh:mm" or a final "Z"). Which component is the
// year, the month and the day is learned from the cells as they are read.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/TimeZone.h"
#include "core/common/System/Times/ZoneOffsets.h"

#include <cstdint>

struct ZorDbCsvDateReader {
    // Roles of the three components (ZorDbCsvRole...); what a cell teaches
    // is written here and stays, even when that cell then is no date.
    int32_t roles[3] = {};
    int64_t maximumYear = 2200;
    // Zone of cells without an offset; null reads them as UTC.
    IZorTimeZone* zone = nullptr;

    // True when the zero-terminated cell is a date; out takes the date only
    // then (a date that out alone holds is given the new value, so a reader
    // that keeps one pointer for a whole column allocates nothing). hasTime
    // tells whether a time part was met.
    bool Read(const char* cell, CZorPtr<IZorDate>& out, bool& hasTime);

private:
    // The zone's daylight-saving changes, worked out once per year of cells.
    CZorZoneOffsets offsets_;
};
