// The fast reading paths against the ways they replaced, on generated content:
// the row splitter against a byte-by-byte splitter, the number getters against
// the platform scanners over the zero-terminated cell, and dates read into one
// reused pointer against fresh dates, and dates in a zone against the zone's
// own conversion of every cell. Everything must agree bit for bit.
#include "core/common/System/Times/Date/DateFields.h"
#include "platform/Text/Scan.h"
#include "project/storage/ResultSet/BufferResultSet.h"
#include "project/storage/ResultSet/CellNumbers.h"
#include "project/storage/ResultSet/DateCell.h"
#include "project/storage/ResultSet/RowSplitter.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zor_csv_test;

// The splitter as it was, one byte at a time: the reference for the rules.
struct ReferenceSplitter {
    // Next unread byte; each cell is ended by overwriting the byte that stopped it with a zero, so
    // the buffer must be writable.
    char* position;
    // One past the last content byte. The callers keep a zero byte here, so a cell running to the
    // end is still terminated for Unquote and strlen.
    char* end;
    char separator;

    // Rewrites a zero-terminated cell in place: each quote is dropped and the byte after it is
    // copied unchanged, so a doubled quote leaves one quote and a quote before text vanishes. For
    // the bytes say ""hi""" the result is say "hi".
    static void Unquote(char* cell)
    {
        const char* source = cell;
        char* target = cell;
        while (*source) {
            // The pre-increment steps past the quote before testing, so a quote directly before
            // the terminator ends the copy instead of copying on past it.
            if (*source == '"' && !*++source)
                break;
            *target++ = *source++;
        }
        *target = 0;
    }

    // Reads one cell starting at position, appends its start to cells and leaves position after
    // whatever ended it. Returns true when that was a line end or the end of the content. A quoted
    // cell stays quoted until a quote is directly followed by the separator, so separators inside
    // it are kept. An LF, or a CR before LF or at the end, ends the cell and its row even inside
    // quotes.
    bool ScanCell(std::vector<const char*>& cells)
    {
        bool quoted = *position == '"';
        // An opening quote as the very last byte yields no cell at all, so content that is a lone
        // quote gives a row with no cells.
        if (quoted && ++position == end)
            return true;
        char* cell = position;
        bool unquote = false;
        bool rowEnded = false;
        while (true) {
            if (position == end) {
                rowEnded = true;
                break;
            }
            const char c = *position;
            char* const next = position + 1;
            // Inside quotes, a quote does one of three things. As the last byte it closes the cell
            // and the row. Before the separator it turns quoting off, and the next pass then ends
            // the cell through the unquoted-separator branch. Otherwise it stays in place for
            // Unquote, and quoting stays on.
            if (c == '"' && quoted) {
                if (next == end) {
                    *position = 0;
                    position = next;
                    rowEnded = true;
                    break;
                }
                if (*next == separator) {
                    *position = 0;
                    quoted = false;
                    position = next;
                    continue;
                }
                unquote = true;
                // A doubled quote is skipped as one step, so its second quote is never taken as a
                // closing quote before a separator.
                position = *next == '"' ? next + 1 : next;
                continue;
            }
            if (c == separator && !quoted) {
                *position = 0;
                position = next;
                break;
            }
            if (c == '\n') {
                *position = 0;
                position = next;
                rowEnded = true;
                break;
            }
            // A CR ends the row only before LF or as the last byte; anywhere else it stays in the
            // cell, as in a\rb.
            if (c == '\r' && (next == end || *next == '\n')) {
                *position = 0;
                position = next == end ? next : next + 1;
                rowEnded = true;
                break;
            }
            // A zero byte inside the content becomes byte value 1, so it cannot cut the cell short
            // when the cell is read as a C string.
            if (c == 0)
                *position = 1;
            position = next;
        }
        // Unquoting runs only after the cell has its terminator, because the scan in Unquote stops
        // at that zero.
        if (unquote)
            Unquote(cell);
        cells.push_back(cell);
        return rowEnded;
    }

    // Fills cells with the next row and returns false only when no bytes are left. A separator
    // that is the last byte ends the loop without an empty trailing cell, because no bytes remain
    // to start one.
    bool Next(std::vector<const char*>& cells)
    {
        cells.clear();
        if (position >= end)
            return false;
        bool rowEnded = false;
        while (!rowEnded && position < end)
            rowEnded = ScanCell(cells);
        return true;
    }
};

// Content that is mostly the bytes the splitter stops at, in runs long
// enough to cross its sixteen-byte steps; one time in eight long enough for
// many 64-byte windows, and one in eight a single row of more cells than the
// cell table first holds.
std::string RandomContent(std::mt19937& random, char separator)
{
    // The quote appears twice, so it is drawn twice as often as any other byte in the table.
    static constexpr char kBytes[] = {'a', 'b', '7', ' ', '"', '"', '\r', '\n', '\0', ',', ';', '\t'};
    std::uniform_int_distribution<size_t> length(0, 120);
    std::uniform_int_distribution<size_t> pick(0, sizeof kBytes - 1);
    std::uniform_int_distribution<int> plain(0, 3);
    std::uniform_int_distribution<int> kind(0, 7);
    std::string content;
    // Shape 0 (one time in eight) is the wide row and shape 1 (one time in eight) is 1200 bytes;
    // every other shape is 0 to 120 bytes.
    const int shape = kind(random);
    if (shape == 0) {
        // Each of the 3 * kInitialCells steps adds nothing (one time in four) or an x and a
        // separator. The closing x\r\n adds one more cell, so the row has up to 3 * kInitialCells
        // + 1 cells.
        for (size_t k = 0; k < 3 * ZorDbCsvCellTable::kInitialCells; ++k)
            content += plain(random) == 0 ? "" : std::string(1, 'x') + separator;
        return content + "x\r\n";
    }
    const size_t n = shape == 1 ? 1200 : length(random);
    while (content.size() < n)
        content += plain(random) == 0 ? kBytes[pick(random)] : (plain(random) == 0 ? separator : 'x');
    return content;
}

class ReadingAgreement : public ZorLeakCheckTest {};

TEST_F(ReadingAgreement, SplitterAgreesWithTheByteByByteSplitter)
{
    // A fixed seed makes each round number name the same content on every run.
    std::mt19937 random(54);
    for (int round = 0; round < 4000; ++round) {
        // In the ';' rounds, every third one, the commas in the content are plain text, while the
        // ';' bytes from kBytes become separators.
        const char separator = round % 3 == 0 ? ';' : ',';
        const std::string content = RandomContent(random, separator);
        // Each splitter gets its own copy because both rewrite bytes in place; the pushed zero
        // lies outside the range each one is given.
        std::vector<unsigned char> fast(content.begin(), content.end());
        fast.push_back(0);
        std::vector<unsigned char> slow = fast;

        ZorDbCsvRowSplitter splitter(fast.data(), fast.data() + content.size(), static_cast<unsigned char>(separator));
        ZorDbCsvCellTable cells;
        ReferenceSplitter reference{reinterpret_cast<char*>(slow.data()),
                                    reinterpret_cast<char*>(slow.data() + content.size()), separator};
        std::vector<const char*> expected;
        while (true) {
            const bool hasRow = splitter.Next(cells);
            ASSERT_EQ(hasRow, reference.Next(expected)) << "round " << round;
            if (!hasRow)
                break;
            ASSERT_EQ(cells.Count(), expected.size()) << "round " << round;
            for (size_t i = 0; i < cells.Count(); ++i) {
                // Cells are compared as offsets from each buffer's start, because the two copies
                // live at different addresses.
                EXPECT_EQ(cells.Cell(i) - reinterpret_cast<const char*>(fast.data()),
                          expected[i] - reinterpret_cast<const char*>(slow.data()))
                    << "round " << round << " cell " << i;
                // The stored length must match the distance to the cell's zero byte.
                EXPECT_EQ(cells.Length(i), std::strlen(cells.Cell(i))) << "round " << round << " cell " << i;
            }
        }
        // Comparing whole buffers also covers the leftover bytes that unquoting shifts past each
        // cell's new terminator.
        ASSERT_EQ(fast, slow) << "round " << round << ": the bytes are rewritten alike";
    }
}

// Number cells from pieces that each take a different turn in the scanners.
std::string RandomNumberCell(std::mt19937& random)
{
    // The empty entries are repeated, so the plain form is drawn more often than any single
    // variant.
    static const char* const kLeads[] = {"", "", "", "", " ", "\t", "  "};
    static const char* const kSigns[] = {"", "", "-", "+", "--", "-+"};
    static const char* const kTails[] = {"", "", "", "abc", "x1", " 5", ",", "e", "e+", "E-", ".", ".e3"};
    // These whole cells are used one time in ten: words, hexadecimal forms, integers at and past
    // the 32- and 64-bit limits, exponents out of range, values near 2^53 and doubled quotes.
    static const char* const kWhole[] = {
        "",     "inf",  "-inf",  "Infinity", "nan",  "-nan(1)", "0x1p3", "0X1A", "-0x.8", ".5",
        "-.5",  "5.",   "-",     "+",        ".",    "0",        "-0",    "00012", "1e400", "-1e400",
        "1e-400", "4e-320", "2147483647", "2147483648", "-2147483649", "9223372036854775807",
        "9223372036854775808", "-9223372036854775809", "true", "\"\"12\"\"", "1.5e+3",
        // Around the largest significand a quotient of two exact doubles takes.
        "9007199254740992", "9007199254740993", "-900719925474099.3", "0.9007199254740993", "90071992547409.92",
        "0.0000000000000001", "-0.00", "0000000000000.125", "4503599627370497.5", "12.", "1234.56"};
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> digit(0, 9);
    auto digits = [&](int count) {
        std::string run;
        for (int k = 0; k < count; ++k)
            run += static_cast<char>('0' + digit(random));
        return run;
    };
    auto pick = [&](const auto& list) {
        return std::string(list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)]);
    };
    // One cell in ten is a whole entry between a lead and a tail; the rest are built below.
    if (kind(random) == 0)
        return pick(kLeads) + pick(kWhole) + pick(kTails);
    std::uniform_int_distribution<int> count(1, 20);
    std::string cell = pick(kLeads) + pick(kSigns);
    // Now and then more digits than any double holds, or than any integer.
    cell += digits(kind(random) == 0 ? 400 : count(random));
    // Half of the built cells get a fraction of 0 to 19 digits, so a bare trailing point such as
    // 12. appears too.
    if (kind(random) < 5)
        cell += "." + digits(count(random) - 1);
    // Three cells in ten get an exponent with e or E, any of the signs including the doubled ones,
    // and a value of 0 to 330 or, one time in ten, 5000.
    if (kind(random) < 3) {
        cell += kind(random) < 5 ? "e" : "E";
        cell += pick(kSigns);
        cell += kind(random) == 0 ? "5000" : std::to_string(std::uniform_int_distribution<int>(0, 330)(random));
    }
    return cell + pick(kTails);
}

// The cell written the way a CSV writer quotes it when it must.
std::string Quoted(const std::string& cell)
{
    // For example, a"b becomes "a""b".
    std::string out = "\"";
    for (const char c : cell) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

TEST_F(ReadingAgreement, NumberGettersAgreeWithTheScanners)
{
    std::mt19937 random(2103);
    std::string content;
    // 6000 cells go into rows of six, with CR LF after every sixth cell, which gives 1000 rows.
    for (int cell = 0; cell < 6000; ++cell) {
        const std::string text = RandomNumberCell(random);
        // Cells holding a comma or a quote must be quoted to stay one cell; every seventh cell is
        // quoted as well, so plain numbers also take the quoted path.
        const bool quote = text.find_first_of(",\"") != std::string::npos || cell % 7 == 0;
        content += quote ? Quoted(text) : text;
        content += cell % 6 == 5 ? "\r\n" : ",";
    }
    const auto session = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"");
    const auto bytes = Bytes(content);
    const auto rows = ZorNew<CZorDbCsvBufferResultSet>(session.Get(), static_cast<IZorBufferV*>(bytes.Get()));
    size_t compared = 0;
    bool hasRow = false;
    // A nonzero result from NextRow, or hasRow turning false, ends the loop.
    while (!rows->NextRow(&hasRow) && hasRow) {
        uint64_t count = 0;
        ASSERT_FALSE(rows->GetColumnCount(count));
        for (uint64_t i = 0; i < count; ++i) {
            bool ok = false;
            CZorPtr<IZorString> unicode;
            ASSERT_FALSE(rows->GetString(i, ok, &unicode));
            const std::u16string_view wide = XZorString::View(unicode);
            // What the getters used to scan: the cell up to its zero byte.
            const std::string text(wide.begin(), wide.end());
            SCOPED_TRACE("cell \"" + text + "\"");

            int32_t small = 0;
            const bool smallRead = zor::platform::ScanInt32(text, small).read;
            // flag starts true, which is also the expectation for a cell the 32-bit scanner
            // rejects, so the check holds whether the getter leaves flag alone or sets it true.
            bool flag = true;
            ASSERT_FALSE(rows->GetBool(i, ok, flag));
            EXPECT_EQ(ok, smallRead);
            EXPECT_EQ(flag, smallRead ? small != 0 : true);

            int64_t wideInteger = 0;
            const bool integerRead = zor::platform::ScanInt64(text, wideInteger).read;
            // integer starts at -1 while the scanner's output starts at 0, so on a failed read the
            // getter must still write the value the scanner leaves.
            int64_t integer = -1;
            ASSERT_FALSE(rows->GetInteger(i, ok, integer));
            EXPECT_EQ(ok, integerRead);
            EXPECT_EQ(integer, wideInteger);

            // Both doubles start at 0.25 and are compared bit for bit. This tells -0.0 from 0.0,
            // lets identical NaNs match, and also checks what each side leaves after a failed
            // read.
            double expected = 0.25;
            const bool realRead = zor::platform::ScanDouble(text, expected).read;
            double real = 0.25;
            ASSERT_FALSE(rows->GetReal(i, ok, real));
            EXPECT_EQ(ok, realRead);
            EXPECT_EQ(std::bit_cast<uint64_t>(real), std::bit_cast<uint64_t>(expected));
            ++compared;
        }
    }
    // Exactly one comparison per generated cell: quoting and row ends must not add, drop or merge
    // cells.
    EXPECT_EQ(compared, 6000u);
}

// Decimals short enough for the exact quotient, every length and point
// position, against std::from_chars on the same text.
TEST_F(ReadingAgreement, ShortDecimalsAgreeWithFromChars)
{
    std::mt19937_64 random(1703);
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int round = 0; round < 200000; ++round) {
        // One round in three is negative.
        std::string cell = round % 3 == 0 ? "-" : "";
        const int count = digitCount(random);
        // point ranges from 0 to count, and both ends insert no point, so whole numbers occur too.
        // With count 3, point 1 and the digits 1, 2, 5, the loop builds 1.25.
        const int point = std::uniform_int_distribution<int>(0, count)(random);
        for (int k = 0; k < count; ++k) {
            if (k == point && k != 0)
                cell += '.';
            cell += static_cast<char>('0' + digit(random));
        }
        double expected = 0;
        ASSERT_EQ(std::from_chars(cell.data(), cell.data() + cell.size(), expected).ec, std::errc()) << cell;
        double read = 0.25;
        // read starts at 0.25, so a getter that writes nothing cannot pass on a cell whose value
        // is zero.
        ASSERT_TRUE(ZorDbCsvCellReal(cell.data(), cell.size(), read)) << cell;
        ASSERT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(expected)) << cell;
    }
}

// Builds a date in the given order from several parts. The year is 1601 to 2199, given as two
// digits one time in twelve. The month is a number or, three times in twelve, a mixed-case name.
// The day is 1 to 31 and may not exist in that month. The date uses one of three separators and
// ends with one of twelve time suffixes, several of them malformed.
std::string RandomDateCell(std::mt19937& random, int32_t order)
{
    std::uniform_int_distribution<int> year(1601, 2199);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(1, 31);
    std::uniform_int_distribution<int> kind(0, 11);
    static const char* const kNames[] = {"Jan", "feb", "MAR", "Apr", "may", "Jun",
                                         "jul", "Aug", "sep", "Oct", "nov", "DEC"};
    static const char* const kTimes[] = {"", "", "", "T4:30p", "T12a", "T23:59:59.999999", "T9:05:07.25Z",
                                         "T16:00-05:00", "T1+05:30x", "T10:61", "T", "Zx"};
    static const char* const kSeparators[] = {"-", ".", "/"};
    const std::string y = kind(random) == 0 ? std::to_string(year(random) % 100) : std::to_string(year(random));
    const int m = month(random);
    const std::string mm = kind(random) < 3 ? std::string(kNames[m - 1]) : std::to_string(m);
    std::string d = std::to_string(day(random));
    // Now and then a cell that is no date: an impossible month or day.
    if (kind(random) == 0)
        d = "32";
    // kind covers 0 to 11, so kind % 3 picks each separator equally often.
    const char* separator = kSeparators[kind(random) % 3];
    std::string date;
    switch (order) {
    case ZorDbCsvDateOrderYmd: date = y + separator + mm + separator + d; break;
    case ZorDbCsvDateOrderMdy: date = mm + separator + d + separator + y; break;
    // Every other order, the detecting one included, is written day first.
    default: date = d + separator + mm + separator + y; break;
    }
    return date + kTimes[kind(random)];
}

TEST_F(ReadingAgreement, DatesInOneReusedPointerAgreeWithFreshDates)
{
    std::mt19937 random(2101);
    // The cells with an impossible day make dates that are no calendar
    // moment, which the date conversion traces.
    const ZorTraceCapture trace;
    const auto est = XZorTimeZone::FromName(u"EST");
    for (const int32_t order : {ZorDbCsvDateOrderYmd, ZorDbCsvDateOrderMdy, ZorDbCsvDateOrderDmy,
                                ZorDbCsvDateOrderDetect}) {
        // Each order is read once without a zone and once in EST, each time with fresh content and
        // a fresh session.
        for (IZorTimeZone* zone : {static_cast<IZorTimeZone*>(nullptr), est.Get()}) {
            // Detection learns from the first cells; year-first rows teach it.
            const int32_t written = order == ZorDbCsvDateOrderDetect ? ZorDbCsvDateOrderYmd : order;
            std::vector<std::string> cells;
            std::string content;
            for (int k = 0; k < 800; ++k) {
                cells.push_back(RandomDateCell(random, written));
                content += cells.back() + "\r\n";
            }
            ZorDbCsvSessionParams params;
            params.dateOrder = order;
            params.timeZone = CZorPtr<IZorTimeZone>(zone);
            const auto session = ZorNew<CZorDbCsvSession>(params, u"");
            const auto bytes = Bytes(content);
            const auto rows =
                ZorNew<CZorDbCsvBufferResultSet>(session.Get(), static_cast<IZorBufferV*>(bytes.Get()));
            // The reference reader gets the same zone and roles as the session and reads the same
            // cells in the same order, so a detecting order learns alike in both.
            ZorDbCsvDateReader reference;
            reference.zone = zone;
            CZorDbCsvSession::RolesOfDateOrder(order, reference.roles);
            // reused goes to every GetDate, so the result set may write each date into the same
            // object.
            CZorPtr<IZorDate> reused;
            // Every fresh date stays held, so none of them can be reused.
            std::vector<CZorPtr<IZorDate>> fresh;
            for (const std::string& cell : cells) {
                SCOPED_TRACE("cell \"" + cell + "\" in order " + std::to_string(order));
                bool hasRow = false;
                ASSERT_FALSE(rows->NextRow(&hasRow));
                ASSERT_TRUE(hasRow);
                bool ok = false;
                bool hasTime = false;
                ASSERT_FALSE(rows->GetDate(0, ok, reused, &hasTime));
                // Shared with the date before it, so the reader must make a new one.
                const CZorPtr<IZorDate> previous = fresh.empty() ? nullptr : fresh.back();
                fresh.push_back(previous);
                bool expectedTime = false;
                const bool expected = reference.Read(cell.c_str(), fresh.back(), expectedTime);
                EXPECT_EQ(ok, expected);
                EXPECT_EQ(hasTime, expectedTime);
                // Times are compared only when both reads succeed.
                if (ok && expected) {
                    EXPECT_EQ(reused->GetTime(), fresh.back()->GetTime());
                    EXPECT_EQ(reused->GetLocalOffset(), fresh.back()->GetLocalOffset());
                }
            }
        }
    }
}

// Cells shaped like "yyyy-mm-dd", in range or not, with every separator and
// what may follow a date, read by a year-first column, which takes them at
// fixed places, against a reader that knows no order yet and so reads them
// component by component (learning the same year-first order from each).
TEST_F(ReadingAgreement, FixedPlaceDatesAgreeWithComponentReading)
{
    std::mt19937 random(1970);
    // The x separator, months up to 19 and days up to 39 make many cells invalid dates, so
    // refusals must agree as well.
    static const char* const kSeparators[] = {"-", ".", "/", "x"};
    static const char* const kTails[] = {"", "", "", "T12:30", "T4:30p", "T23:59:59.999999", "Z", "+05:30",
                                         "-05:00", "T16:00-05:00", "7", "x", "T", "T25"};
    std::uniform_int_distribution<int> number(0, 9999);
    std::uniform_int_distribution<size_t> separator(0, std::size(kSeparators) - 1);
    std::uniform_int_distribution<size_t> tail(0, std::size(kTails) - 1);
    // Impossible months and days make dates that are no calendar moment,
    // which the date conversion traces.
    const ZorTraceCapture trace;
    const auto est = XZorTimeZone::FromName(u"EST");
    for (IZorTimeZone* zone : {static_cast<IZorTimeZone*>(nullptr), est.Get()}) {
        // One year-first reader serves every round, while learning is built fresh each round, so
        // nothing it learned from an earlier cell carries over.
        ZorDbCsvDateReader yearFirst;
        yearFirst.zone = zone;
        CZorDbCsvSession::RolesOfDateOrder(ZorDbCsvDateOrderYmd, yearFirst.roles);
        for (int round = 0; round < 20000; ++round) {
            // A cell looks like 0042.07x31T4:30p: the year always has four digits and month and
            // day have two.
            char cell[64];
            std::snprintf(cell, sizeof cell, "%04d%s%02d%s%02d%s", number(random), kSeparators[separator(random)],
                          number(random) % 20, kSeparators[separator(random)], number(random) % 40,
                          kTails[tail(random)]);
            SCOPED_TRACE(cell);
            ZorDbCsvDateReader learning;
            learning.zone = zone;
            CZorPtr<IZorDate> fixed;
            CZorPtr<IZorDate> components;
            bool fixedTime = false;
            bool componentsTime = false;
            const bool fixedOk = yearFirst.Read(cell, fixed, fixedTime);
            // Agreement on success is asserted, so a mismatch stops the test before the dates
            // below are used.
            ASSERT_EQ(fixedOk, learning.Read(cell, components, componentsTime));
            EXPECT_EQ(fixedTime, componentsTime);
            if (fixedOk) {
                EXPECT_EQ(fixed->GetTime(), components->GetTime());
                EXPECT_EQ(fixed->GetLocalOffset(), components->GetLocalOffset());
            }
        }
    }
}

// Every day from 1970 to 2037 at midnight, and the days of both
// daylight-saving changes of every year around the clock, read through a
// result set in the zone, against the zone's own conversion of each cell.
TEST_F(ReadingAgreement, DatesInAZoneAgreeWithTheZonesOwnConversionFrom1970To2037)
{
    using namespace std::chrono;
    // fields go to the zone's own conversion; cell is the same moment as text for the result set.
    struct Row {
        XZorDateFields fields;
        std::string cell;
    };
    std::vector<Row> rows;
    // Appends one row whose cell has a fixed width, for example 1970-01-01T00:00:00.000 for the
    // first midnight.
    const auto add = [&rows](year_month_day day, uint64_t hour, uint64_t minute, uint64_t second,
                             uint64_t millisecond) {
        Row row;
        row.fields.year = static_cast<int>(day.year());
        row.fields.month = static_cast<unsigned>(day.month());
        row.fields.day = static_cast<unsigned>(day.day());
        row.fields.hour = hour;
        row.fields.minute = minute;
        row.fields.second = second;
        row.fields.millisecond = millisecond;
        char cell[64];
        std::snprintf(cell, sizeof cell, "%04d-%02u-%02uT%02u:%02u:%02u.%03u", static_cast<int>(row.fields.year),
                      static_cast<unsigned>(row.fields.month), static_cast<unsigned>(row.fields.day),
                      static_cast<unsigned>(hour), static_cast<unsigned>(minute), static_cast<unsigned>(second),
                      static_cast<unsigned>(millisecond));
        row.cell = cell;
        rows.push_back(row);
    };
    // This gives 24837 midnights: 68 years of 365 days plus 17 leap days.
    for (sys_days day{year{1970} / January / 1}; day <= sys_days{year{2037} / December / 31}; day += days{1})
        add(year_month_day{day}, 0, 0, 0, 0);
    for (int y = 1970; y <= 2037; ++y) {
        // Each year adds the second Sunday of March and the first Sunday of November, with the day
        // before and after each. Every such day gets 96 quarter hours plus the last millisecond of
        // hours 0 to 3, which is 600 rows a year, 40800 in all, and 65637 rows with the midnights.
        for (const sys_days change : {sys_days{year{y} / March / Sunday[2]}, sys_days{year{y} / November / Sunday[1]}}) {
            for (const sys_days day : {change - days{1}, change, change + days{1}}) {
                for (uint64_t quarter = 0; quarter < 24 * 4; ++quarter)
                    add(year_month_day{day}, quarter / 4, quarter % 4 * 15, 0, 0);
                for (const uint64_t hour : {0, 1, 2, 3})
                    add(year_month_day{day}, hour, 59, 59, 999);
            }
        }
    }
    std::string content;
    for (const Row& row : rows)
        content += row.cell + "\r\n";

    // The same content is read once in EST and once in Z, each through its own session and buffer.
    for (const char16_t* name : {u"EST", u"Z"}) {
        const auto zone = XZorTimeZone::FromName(name);
        ZorDbCsvSessionParams params;
        params.dateOrder = ZorDbCsvDateOrderYmd;
        params.timeZone = zone;
        const auto session = ZorNew<CZorDbCsvSession>(params, u"");
        const auto bytes = Bytes(content);
        const auto read = ZorNew<CZorDbCsvBufferResultSet>(session.Get(), static_cast<IZorBufferV*>(bytes.Get()));
        // One date pointer serves every row, so reading into a reused date is exercised here too.
        CZorPtr<IZorDate> date;
        for (const Row& row : rows) {
            bool hasRow = false;
            ASSERT_FALSE(read->NextRow(&hasRow));
            ASSERT_TRUE(hasRow);
            bool ok = false;
            ASSERT_FALSE(read->GetDate(0, ok, date, nullptr));
            // Every cell is a real calendar moment written year first, so each one must read.
            ASSERT_TRUE(ok) << row.cell;
            int64_t time = 0;
            int64_t offset = 0;
            // The expected time and offset come from converting the same fields in the zone,
            // without any text parsing.
            XZorDateFields::ToTimeInZone(row.fields, zone.Get(), time, offset);
            ASSERT_EQ(date->GetTime(), time) << row.cell;
            ASSERT_EQ(date->GetLocalOffset(), offset) << row.cell;
        }
    }
}

} // namespace
