/*
 * Tests how the CSV date reader turns cell text into a moment, a local offset and a has-time flag.
 * The parameterized suite reads one cell with a given date order and an optional zone; the
 * reader's roles come from RolesOfDateOrder. LearnedDateOrder runs whole rows through a select
 * from buffer, where roles that detect mode learns from one cell apply to the later cells of the
 * same result set. UtcText formats every result at offset 0, so the expected texts are UTC
 * whatever the zone.
 */
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "project/storage/ResultSet/DateCell.h"
#include "project/storage/Statements/SelectFromBuffer.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "testing/TimeSpans.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zor_csv_test;

// The UTC moment as "YYYY-MM-DDThh:mm:ss.mmm".
std::u16string UtcText(IZorDate* date)
{
    XZorDateFields fields;
    // Offset 0 gives UTC fields; the local offset is checked separately.
    XZorDateFields::FromTime(fields, date->GetTime(), 0);
    return std::u16string(XZorString::View(XZorDateFields::ToText(fields)));
}

constexpr int64_t kMinute = ZorMicrosecondsPerMinute;

struct DateCase {
    const char* cell;
    int32_t order;
    const char16_t* zone;     // null: none
    const char16_t* utc;      // null: not a date
    // Expected local offset, in microseconds.
    int64_t offset;
    bool hasTime;
};

// Lets gtest name a failing case by its cell and order.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << '"' << c.cell << "\" in order " << c.order;
}

class DateCell : public ZorLeakCheckParamTest<DateCase> {};

TEST_P(DateCell, ReadsTheGrammar)
{
    const DateCase& c = GetParam();
    // Without a zone name the reader gets no zone.
    const auto zone = c.zone ? XZorTimeZone::FromName(c.zone) : nullptr;
    ZorDbCsvDateReader reader;
    reader.zone = zone.Get();
    CZorDbCsvSession::RolesOfDateOrder(c.order, reader.roles);
    CZorPtr<IZorDate> date;
    // hasTime starts opposite to the expected value, so the check passes only if Read writes it.
    bool hasTime = !c.hasTime;
    const bool ok = reader.Read(c.cell, date, hasTime);
    if (!c.utc) {
        // If the cell was read after all, the message shows what it became.
        EXPECT_FALSE(ok) << (date ? "read as " + zor::platform::Utf16ToUtf8(UtcText(date.Get())) : "");
        EXPECT_FALSE(date);
        return;
    }
    ASSERT_TRUE(ok);
    ASSERT_TRUE(date);
    EXPECT_EQ(UtcText(date.Get()), c.utc);
    EXPECT_EQ(date->GetLocalOffset(), c.offset);
    EXPECT_EQ(hasTime, c.hasTime);
}

constexpr int32_t kDetect = ZorDbCsvDateOrderDetect;
constexpr int32_t kYmd = ZorDbCsvDateOrderYmd;
constexpr int32_t kMdy = ZorDbCsvDateOrderMdy;
constexpr int32_t kDmy = ZorDbCsvDateOrderDmy;

// In detect mode "05/03/2014" fails because nothing tells day from month; with the order given it
// reads. Years "14" and "99" read as 2014 and 2099, and 2200-12-31 is the last day accepted.
// "4:30p" gives 16:30, "12a" midnight, "12p" noon, while "10:00am" and a lower-case "t" fail.
// "-05:00" maps 16:00 to 21:00 UTC (16 + 5), and "+05:30" maps it to 10:30. Under EST a zone-less
// winter date is local midnight, 05:00 UTC; July noon is offset -4h, so 16:00 UTC; an explicit Z
// overrides the zone.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateCell,
    ::testing::Values(
        // Component orders, learned and given.
        DateCase{"2014-03-05", kDetect, nullptr, u"2014-03-05T00:00:00.000", 0, false},
        DateCase{"5-Mar-2014", kDetect, nullptr, u"2014-03-05T00:00:00.000", 0, false},
        DateCase{"2014-mAR-05", kDetect, nullptr, u"2014-03-05T00:00:00.000", 0, false},
        DateCase{"05/03/2014", kDetect, nullptr, nullptr, 0, false},
        DateCase{"05/03/2014", kDmy, nullptr, u"2014-03-05T00:00:00.000", 0, false},
        DateCase{"05/03/2014", kMdy, nullptr, u"2014-05-03T00:00:00.000", 0, false},
        DateCase{"Jan.05.2014", kMdy, nullptr, u"2014-01-05T00:00:00.000", 0, false},
        DateCase{"Jan-05-2014", kDetect, nullptr, nullptr, 0, false},
        DateCase{"05-2014-Jan", kDetect, nullptr, nullptr, 0, false},
        DateCase{"5-March-2014", kDetect, nullptr, nullptr, 0, false},
        DateCase{"2014-05-Mar", kDetect, nullptr, nullptr, 0, false},
        DateCase{"14.03.05", kYmd, nullptr, u"2014-03-05T00:00:00.000", 0, false},
        DateCase{"99/1/2", kYmd, nullptr, u"2099-01-02T00:00:00.000", 0, false},
        DateCase{"2014-03-05-", kYmd, nullptr, u"2014-03-05T00:00:00.000", 0, false},
        // Ranges.
        DateCase{"2200-12-31", kDetect, nullptr, u"2200-12-31T00:00:00.000", 0, false},
        DateCase{"2201-01-01", kDetect, nullptr, nullptr, 0, false},
        DateCase{"2014-13-05", kDetect, nullptr, nullptr, 0, false},
        DateCase{"2014-00-05", kDetect, nullptr, nullptr, 0, false},
        DateCase{"2014-03-32", kDetect, nullptr, nullptr, 0, false},
        DateCase{"99999999999-1-1", kYmd, nullptr, nullptr, 0, false},
        DateCase{"2014-03", kDetect, nullptr, nullptr, 0, false},
        DateCase{"2014--05", kDetect, nullptr, nullptr, 0, false},
        DateCase{"2014-03-05 16:00", kDetect, nullptr, nullptr, 0, false},
        // Time parts.
        DateCase{"2014-03-05T4:30p", kDetect, nullptr, u"2014-03-05T16:30:00.000", 0, true},
        DateCase{"2014-03-05T12a", kDetect, nullptr, u"2014-03-05T00:00:00.000", 0, true},
        DateCase{"2014-03-05T12p", kDetect, nullptr, u"2014-03-05T12:00:00.000", 0, true},
        DateCase{"2014-03-05T10:00am", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05T9:05:07.25", kDetect, nullptr, u"2014-03-05T09:05:07.250", 0, true},
        DateCase{"2014-03-05T", kDetect, nullptr, u"2014-03-05T00:00:00.000", 0, true},
        DateCase{"2014-03-05T10:61", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05T25", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05T13p", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05t10", kDetect, nullptr, nullptr, 0, false},
        // Zone parts.
        DateCase{"2014-03-05T16:00:00.5Z", kDetect, nullptr, u"2014-03-05T16:00:00.500", 0, true},
        DateCase{"2014-03-05T16:00-05:00", kDetect, nullptr, u"2014-03-05T21:00:00.000", -5 * kHour, true},
        DateCase{"2014-03-05T16:00+05:30x", kDetect, nullptr, u"2014-03-05T10:30:00.000", 5 * kHour + 30 * kMinute,
                 true},
        DateCase{"2014-03-05T16:00:00.1234567Z", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05T16:00Zx", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05T16:00_", kDetect, nullptr, nullptr, 0, true},
        DateCase{"2014-03-05", kDetect, u"EST", u"2014-03-05T05:00:00.000", -5 * kHour, false},
        DateCase{"2014-07-05T12", kDetect, u"EST", u"2014-07-05T16:00:00.000", -4 * kHour, true},
        DateCase{"2014-03-05T16:00Z", kDetect, u"EST", u"2014-03-05T16:00:00.000", 0, true}));

// The roles one cell teaches hold for the later cells of the same result set.
class LearnedDateOrder : public ZorLeakCheckTest {
protected:
    // Reads every cell of the one row in a fresh result set; "" for a cell
    // that is not a date.
    std::vector<std::u16string> ReadCells(std::string_view row)
    {
        // A fresh session for each call, so roles learned by one call never carry into the next.
        const auto session = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"");
        const auto select = ZorNew<CZorDbCsvStatementSelectFromBuffer>(
            session.Get(), static_cast<IZorBufferV*>(Bytes(row).Get()));
        CZorPtr<IZorDbResultSet> rows;
        EXPECT_FALSE(select->Execute(&rows));
        bool hasRow = false;
        EXPECT_FALSE(rows->NextRow(&hasRow));
        uint64_t count = 0;
        EXPECT_FALSE(rows->GetColumnCount(count));
        std::vector<std::u16string> dates;
        for (uint64_t i = 0; i < count; ++i) {
            bool ok = false;
            CZorPtr<IZorDate> date;
            // A cell that does not read as a date leaves ok false, and "" is recorded for it.
            EXPECT_FALSE(rows->GetDate(i, ok, date, nullptr));
            // Only the first ten characters, the date part, are compared.
            dates.push_back(ok ? UtcText(date.Get()).substr(0, 10) : u"");
        }
        return dates;
    }
};

TEST_F(LearnedDateOrder, YearFirstTeachesYearMonthDay)
{
    // The year-first cell teaches year-month-day, so "14/3/5" reads as 2014-03-05, while
    // "5/3/2014", with its year last, fails.
    EXPECT_EQ(ReadCells("2014-03-05,14/3/5,5/3/2014\r\n"),
              (std::vector<std::u16string>{u"2014-03-05", u"2014-03-05", u""}));
}

TEST_F(LearnedDateOrder, MonthNameInTheMiddleTeachesDayMonthYear)
{
    // The month name in the middle teaches day-month-year; the year-first cell then fails and
    // "05/03/2014" reads day first.
    EXPECT_EQ(ReadCells("5-Mar-2014,2014-03-05,05/03/2014\r\n"),
              (std::vector<std::u16string>{u"2014-03-05", u"", u"2014-03-05"}));
}

TEST_F(LearnedDateOrder, AFailedCellStillTeaches)
{
    // Nothing tells month from day, but the year is learned for later cells.
    EXPECT_EQ(ReadCells("05/03/2014,05-Mar-14\r\n"), (std::vector<std::u16string>{u"", u"2014-03-05"}));
    // Alone in a fresh result set, the two-digit year is not placed and the cell fails, unlike the
    // row above.
    EXPECT_EQ(ReadCells("05-Mar-14\r\n"), (std::vector<std::u16string>{u""}));
}

} // namespace
