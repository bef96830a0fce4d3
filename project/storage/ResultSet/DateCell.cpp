#include "project/storage/ResultSet/DateCell.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "project/storage/ResultSet/CellDigit.h"
#include "project/storage/Session/Session.h"

#include <cstddef>

namespace {

constexpr int64_t kLargestComponent = 2147483647;

bool IsDateSeparator(char c) noexcept
{
    return c == '-' || c == '.' || c == '/';
}

char Lower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads a run of digits, saturating at the largest 32-bit value; returns the
// number of digits (0 leaves value 0).
size_t ReadDigits(const char*& p, int64_t& value) noexcept
{
    value = 0;
    size_t digits = 0;
    for (; ZorDbCsvIsDigit(*p); ++p, ++digits) {
        value = value * 10 + (*p - '0');
        if (value > kLargestComponent)
            value = kLargestComponent;
    }
    return digits;
}

// 1..12 for a three-letter month name at p in any letter case, else 0.
int64_t MonthOfName(const char* p) noexcept
{
    static constexpr char kNames[12][4] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int64_t i = 0; i < 12; ++i) {
        if (Lower(p[0]) == kNames[i][0] && Lower(p[1]) == kNames[i][1] && Lower(p[2]) == kNames[i][2])
            return i + 1;
    }
    return 0;
}

struct TimeOfDay {
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
    int64_t microseconds = 0;
};

// hours[:minutes[:seconds[.fraction]]][a|p]; missing numbers read as 0.
bool ReadTime(const char*& p, TimeOfDay& time) noexcept
{
    time = {};
    ReadDigits(p, time.hour);
    if (*p == ':') {
        ++p;
        if (ReadDigits(p, time.minute) > 0 && time.minute > 60)
            return false;
        if (*p == ':') {
            ++p;
            ReadDigits(p, time.second);
            if (*p == '.') {
                ++p;
                int digits = 0;
                for (; digits < 6 && ZorDbCsvIsDigit(*p); ++digits, ++p)
                    time.microseconds = time.microseconds * 10 + (*p - '0');
                for (; digits < 6; ++digits)
                    time.microseconds *= 10;
            }
        }
    }
    if (*p == 'a') {
        ++p;
        if (time.hour == 12)
            time.hour = 0;
    } else if (*p == 'p') {
        ++p;
        if (time.hour != 12)
            time.hour += 12;
    }
    return time.hour <= 24;
}

bool IsKnownOr(int32_t role, int32_t wanted) noexcept
{
    return role == wanted || role == ZorDbCsvRoleUnknown;
}

// Behind a component: a separator is passed over; the last component may
// instead end the date, at the cell's end or at its time part.
bool PassComponentEnd(const char*& p, bool last) noexcept
{
    if (IsDateSeparator(*p)) {
        ++p;
        return true;
    }
    return last && (*p == 0 || *p == 'T');
}

int64_t DigitsAt(const char* p, int count) noexcept
{
    int64_t value = 0;
    for (int k = 0; k < count; ++k)
        value = value * 10 + (p[k] - '0');
    return value;
}

// The cell most price tables hold, "yyyy-mm-dd" with any of the separators
// and no more digits behind, read at its fixed places: the three numbers the
// component by component reading below finds in it, and where the day ends.
// The checks stop at the first byte that does not fit, so none reads past
// the cell's zero.
bool ReadFixedYearFirst(const char* cell, int64_t values[3], const char*& p) noexcept
{
    if (!(ZorDbCsvIsDigit(cell[0]) && ZorDbCsvIsDigit(cell[1]) && ZorDbCsvIsDigit(cell[2]) &&
          ZorDbCsvIsDigit(cell[3]) && IsDateSeparator(cell[4]) && ZorDbCsvIsDigit(cell[5]) &&
          ZorDbCsvIsDigit(cell[6]) && IsDateSeparator(cell[7]) && ZorDbCsvIsDigit(cell[8]) &&
          ZorDbCsvIsDigit(cell[9]) && !ZorDbCsvIsDigit(cell[10])))
        return false;
    values[0] = DigitsAt(cell, 4);
    values[1] = DigitsAt(cell + 5, 2);
    values[2] = DigitsAt(cell + 8, 2);
    p = cell + 10;
    return true;
}

} // namespace

bool ZorDbCsvDateReader::Read(const char* cell, CZorPtr<IZorDate>& out, bool& hasTime)
{
    hasTime = false;
    const char* p = cell;
    int64_t values[3] = {};
    // A year-first column teaches nothing more from such a cell.
    const bool yearFirst =
        roles[0] == ZorDbCsvRoleYear && roles[1] == ZorDbCsvRoleMonth && roles[2] == ZorDbCsvRoleDay;
    int first = 0;
    if (yearFirst && ReadFixedYearFirst(cell, values, p)) {
        if (!PassComponentEnd(p, true))
            return false;
        first = 3;
    }
    for (int position = first; position < 3; ++position) {
        int32_t& role = roles[position];
        if (ZorDbCsvIsDigit(*p)) {
            if (ReadDigits(p, values[position]) == 4) {
                if (!IsKnownOr(role, ZorDbCsvRoleYear))
                    return false;
                role = ZorDbCsvRoleYear;
                if (position == 0) {
                    roles[1] = ZorDbCsvRoleMonth;
                    roles[2] = ZorDbCsvRoleDay;
                }
            }
        } else if (const int64_t month = MonthOfName(p); month != 0 && IsDateSeparator(p[3])) {
            p += 3;
            values[position] = month;
            if (!IsKnownOr(role, ZorDbCsvRoleMonth))
                return false;
            if (role == ZorDbCsvRoleUnknown) {
                role = ZorDbCsvRoleMonth;
                // Only a month in the middle tells where the day is.
                if (position != 1)
                    return false;
                if (roles[0] == ZorDbCsvRoleYear)
                    roles[2] = ZorDbCsvRoleDay;
                else
                    roles[0] = ZorDbCsvRoleDay;
            }
        } else {
            return false;
        }
        if (!PassComponentEnd(p, position == 2))
            return false;
    }

    XZorDateFields fields{};
    int32_t rolesSeen = 0;
    for (int position = 0; position < 3; ++position) {
        const int64_t value = values[position];
        switch (roles[position]) {
        case ZorDbCsvRoleYear:
            fields.year = value;
            if (value < 100) {
                fields.year = 2000 + value;
                if (fields.year > maximumYear)
                    fields.year = 1900 + value;
            }
            if (fields.year > maximumYear)
                return false;
            break;
        case ZorDbCsvRoleMonth:
            if (value < 1 || value > 12)
                return false;
            fields.month = static_cast<uint64_t>(value);
            break;
        case ZorDbCsvRoleDay:
            if (value < 1 || value > 31)
                return false;
            fields.day = static_cast<uint64_t>(value);
            break;
        default: return false;
        }
        rolesSeen |= roles[position];
    }
    // Learning can leave one role on two components and none on another.
    if (rolesSeen != (ZorDbCsvRoleYear | ZorDbCsvRoleMonth | ZorDbCsvRoleDay)) {
        ZOR_TRACE();
        return false;
    }

    if (*p == 'T') {
        ++p;
        hasTime = true;
        TimeOfDay time;
        if (!ReadTime(p, time))
            return false;
        fields.hour = static_cast<uint64_t>(time.hour);
        fields.minute = static_cast<uint64_t>(time.minute);
        fields.second = static_cast<uint64_t>(time.second);
        fields.millisecond = static_cast<uint64_t>(time.microseconds / 1000);
        fields.microsecond = static_cast<uint64_t>(time.microseconds % 1000);
    }

    int64_t offset = 0;
    int64_t time = 0;
    if (*p == 0) {
        if (offsets_.Zone() != zone)
            offsets_.Use(zone);
        XZorDateFields::ToTimeInZone(fields, offsets_, time, offset);
        XZorDate::Assign(out, time, offset);
        return true;
    }
    if (*p == '+' || *p == '-') {
        const bool west = *p == '-';
        ++p;
        TimeOfDay shift;
        if (!ReadTime(p, shift))
            return false;
        offset = ((shift.hour * 60 + shift.minute) * 60 + shift.second) * ZorMicrosecondsPerSecond +
                 shift.microseconds;
        if (west)
            offset = -offset;
    } else if (!(p[0] == 'Z' && p[1] == 0)) {
        return false;
    }
    XZorDateFields::ToTime(fields, offset, time);
    XZorDate::Assign(out, time, offset);
    return true;
}
