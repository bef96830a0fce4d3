/*
 * Checks the storage session. Each date-order code must give the expected three role values and
 * trace only when the code is unknown. A session must keep the folder, separator, header flag and
 * zone it was opened with, answer to its interface, and join folder and table name into a path.
 * The table-name check must refuse names that could leave the folder or hold control characters,
 * failing with the caller's code and carrying the name as its note. Every test runs under a
 * leak-checking fixture.
 */
#include "core/common/Object/Tracer.h"
#include "project/storage/Session/Session.h"
#include "project/storage/Session/TableName.h"
#include "project/storage/tests/CsvTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace zor_csv_test;

struct DateOrderCase {
    int32_t code;
    std::array<int32_t, 3> roles;
    bool traced;
};

void PrintTo(const DateOrderCase& c, std::ostream* os)
{
    *os << "code " << c.code;
}

class SessionDateOrder : public ZorLeakCheckParamTest<DateOrderCase> {};

TEST_P(SessionDateOrder, CodeGivesComponentRoles)
{
    const DateOrderCase& c = GetParam();
    ZorDbCsvSessionParams params;
    params.dateOrder = c.code;
    // The capture counts traces: the unknown codes 7 and -1 must trace and the known ones must
    // not.
    ZorTraceCapture trace;
    const auto session = ZorNew<CZorDbCsvSession>(params, u"folder/");
    std::array<int32_t, 3> roles{-1, -1, -1};
    session->GetDateOrder(roles.data());
    // A null target must be accepted as well, after the real read above.
    session->GetDateOrder(nullptr);
    EXPECT_EQ(roles, c.roles);
    EXPECT_EQ(trace.Count() != 0, c.traced);
}

// Codes 0 to 3 give all zeros, or the values 1, 2 and 4 in three different orders; the
// out-of-range codes fall back to all zeros.
INSTANTIATE_TEST_SUITE_P(Codes, SessionDateOrder,
                         ::testing::Values(DateOrderCase{0, {0, 0, 0}, false}, DateOrderCase{1, {1, 2, 4}, false},
                                           DateOrderCase{2, {2, 4, 1}, false}, DateOrderCase{3, {4, 2, 1}, false},
                                           DateOrderCase{7, {0, 0, 0}, true}, DateOrderCase{-1, {0, 0, 0}, true}));

class SessionTest : public ZorLeakCheckTest {};

TEST_F(SessionTest, KeepsWhatItWasOpenedWith)
{
    ZorDbCsvSessionParams params;
    params.timeZone = XZorTimeZone::FromName(u"EST");
    params.separator = 0x13b;  // only the low byte is written and compared
    params.headerRow = 1;
    const auto session = ZorNew<CZorDbCsvSession>(params, u"some/folder");
    CZorPtr<IZorString> folder;
    session->GetFolder(folder);
    EXPECT_EQ(XZorString::View(folder), u"some/folder");
    // GetSeparator returns the value exactly as given, high bits included.
    EXPECT_EQ(session->GetSeparator(), 0x13b);
    EXPECT_TRUE(session->HasHeaderRow());
    CZorPtr<IZorTimeZone> zone;
    session->GetTimeZone(zone);
    // The very same zone object comes back, compared by pointer.
    EXPECT_EQ(zone.Get(), params.timeZone.Get());
    EXPECT_NE(session->QueryInterface(IZorDbCsvSession::kIid), nullptr);
    EXPECT_EQ(session->GetClassId(), 0xcd6b5e6fee4f7d0aULL);
}

TEST_F(SessionTest, TablePathJoinsFolderAndNameAsPlainText)
{
    const auto slash = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"/data/csv/");
    // Folder, name and .csv are joined with nothing inserted between them.
    EXPECT_EQ(ZorDbCsvTablePath(*slash, u"Prices"), u"/data/csv/Prices.csv");
    // Without the closing separator the file name begins with the folder's last part.
    const auto bare = ZorNew<CZorDbCsvSession>(ZorDbCsvSessionParams{}, u"/data/csv");
    EXPECT_EQ(ZorDbCsvTablePath(*bare, u"Prices"), u"/data/csvPrices.csv");
}

struct NameCase {
    std::u16string name;
    bool safe;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << zor::platform::Utf16ToUtf8(c.name) << (c.safe ? "\" is safe" : "\" is refused");
}

class TableNameCheck : public ZorLeakCheckParamTest<NameCase> {};

TEST_P(TableNameCheck, RefusesNamesThatLeaveTheFolder)
{
    const NameCase& c = GetParam();
    // The code passed in here must reappear in a refused result, together with ZorErrInvalidCall.
    const auto rc = ZorDbCsvCheckTableName(c.name, 0x1234);
    if (c.safe) {
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    } else {
        EXPECT_TRUE(FailedWith(rc, 0x1234, ZorErrInvalidCall, 0));
        // The note is the name cut at its first zero character, so the embedded-zero case notes
        // just a.
        EXPECT_EQ(NoteOf(rc), std::u16string_view(c.name).substr(0, c.name.find(u'\0')));
    }
}

// Accepted are nested names, leading blanks, dots inside a part, ..x and non-ASCII letters.
// Refused are the empty name, a leading slash, any . or .. part, empty parts from // or a trailing
// slash, a backslash, tab, newline, U+0085 and an embedded zero.
INSTANTIATE_TEST_SUITE_P(
    Names, TableNameCheck,
    ::testing::Values(NameCase{u"Configuration", true}, NameCase{u"SelfTest/Stock/Price/IBM", true},
                      NameCase{u" lead blank", true}, NameCase{u"BRK.B", true}, NameCase{u"..x", true},
                      NameCase{u"caf\u00e9", true}, NameCase{u"", false}, NameCase{u"/x", false},
                      NameCase{u"../x", false}, NameCase{u"a/../../x", false}, NameCase{u"a/./x", false},
                      NameCase{u"a//x", false}, NameCase{u"a/", false}, NameCase{u".", false},
                      NameCase{u"..", false}, NameCase{u"b\\c", false}, NameCase{u"a\tb", false},
                      NameCase{u"a\nb", false}, NameCase{u"a\u0085b", false},
                      NameCase{std::u16string(u"a\0b", 3), false}));

} // namespace
