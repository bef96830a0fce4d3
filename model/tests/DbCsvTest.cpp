// Database.Csv: the defaults, the arguments of the procedure and its
// members, what a fetch reads from the tables, and the statements a model
// may not run.
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "model/Db/DbCsvInstance.h"
#include "model/Db/DbCsvProcedure.h"
#include "model/tests/SeriesSourceTestSupport.h"

#include <cmath>

namespace qm_model_test {
namespace {

// The fixture adds nothing. PutTable, Fetch, SeriesNamed and the date helpers all come from
// SeriesSourceTest.
class DbCsvTest : public SeriesSourceTest {};

TEST_F(DbCsvTest, DefaultsReadTheSettingsFolderWithHeaderRowAndEasternDates)
{
    // Two rows give only a date and one gives a time. The values 100, 1e-11 and 0 straddle the
    // logarithmic floor.
    PutTable("Prices/AAA", "Date,Close\r\n2013-01-02,100\r\n2013-07-02T09:30:00,1e-11\r\n2013-07-03,0\r\n");
    const auto model = Create(u"s = Database.Csv( ).Execute( Statement: \"Select * from Prices/AAA\" );");
    ASSERT_TRUE(model);
    const auto series = SeriesNamed(model.Get(), u"s");
    // Rows that give only a date are stamped at 16:00 Eastern, while the row with 09:30 keeps its
    // own time. Eastern yields microseconds, so dividing by 1e6 gives the seconds a series point
    // holds.
    const double winter = EasternSeconds(2013, 1, 2, 16);
    const double morning = static_cast<double>(Eastern(2013, 7, 2, 9, 30)) / 1e6;
    const double summer = EasternSeconds(2013, 7, 3, 16);
    EXPECT_EQ(Fetch(series.Get()), (SeriesPoints{{winter, 100}, {morning, 1e-11}, {summer, 0}}));
    // In the logarithmic mode values at or below the floor read as its logarithm.
    const double floor = std::log(1e-10);
    // Mode 1 is logarithmic. 100 reads log(100), and 1e-11 and 0 both lie at or below 1e-10, so
    // each reads log(1e-10).
    EXPECT_EQ(Fetch(series.Get(), 1), (SeriesPoints{{winter, std::log(100.0)}, {morning, floor}, {summer, floor}}));
}

TEST_F(DbCsvTest, ArgumentsChooseFolderZoneAndHeaderRow)
{
    PutTable("Other/T", "2013-01-02,7\r\n");
    // The folder path ends in a slash and is spliced into the model text as UTF-16.
    const std::string folder = (Database() / "Other").string() + "/";
    const std::u16string path = zor::platform::Utf8ToUtf16(folder);
    // Headers: false and the constant expression 1 < 0 both turn the header row off, so the single
    // line "2013-01-02,7" is data.
    const auto model = Create(u"p = Database.Csv( Path: \"" + path +
                              u"\", Headers: false, TimeZone: \"PST\" ).TimeSeries( \"Select * from T\" );"
                              u"u = Database.Csv( Path: \"" + path +
                              u"\", Headers: 1 < 0, TimeZone: \"Mars\" ).Execute( \"Select * from T\" );");
    ASSERT_TRUE(model);
    // 16:00 Pacific is midnight UTC of the next day; an unknown zone reads UTC.
    const double utcMidnight = std::floor(EasternSeconds(2013, 1, 2, 12) / 86400) * 86400;
    EXPECT_EQ(Fetch(SeriesNamed(model.Get(), u"p").Get()), (SeriesPoints{{utcMidnight + 86400, 7}}));
    EXPECT_EQ(Fetch(SeriesNamed(model.Get(), u"u").Get()), (SeriesPoints{{utcMidnight + 16 * 3600.0, 7}}));
}

TEST_F(DbCsvTest, ExecuteAndTimeSeriesNameOneSeries)
{
    PutTable("T", "Date,V\r\n2013-01-02,1\r\n");
    const auto model = Create(u"a = Database.Csv( ).Execute( Statement: \"Select * from T\" );"
                              u"b = Database.Csv( ).TimeSeries( Statement: \"Select * from T\" );"
                              u"x = Database.Csv( ).Execute;"
                              u"y = Database.Csv( ).TimeSeries;");
    ASSERT_TRUE(model);
    const auto a = SeriesNamed(model.Get(), u"a");
    const auto b = SeriesNamed(model.Get(), u"b");
    // Execute and TimeSeries with the same statement compare equal and fetch the same points. The
    // bare members x and y, which are not called, compare unequal.
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(Fetch(a.Get()), Fetch(b.Get()));
    EXPECT_NE(ZorComparable::Compare(LookUp(model.Get(), u"x").Get(), LookUp(model.Get(), u"y").Get()), 0);
}

// Models of their own read one table file; each reads what the file holds
// at its fetch, also after it was rewritten with as many bytes.
TEST_F(DbCsvTest, EveryModelReadsWhatTheTableHoldsAtItsFetch)
{
    const std::u16string text = u"s = Database.Csv( ).Execute( Statement: \"Select * from T\" );";
    const double day = EasternSeconds(2013, 1, 2, 16);
    struct Step {
        const char* content;
        double value;
    };
    // The third and fourth steps change one byte while keeping the file length. Each model must
    // still fetch the value the file holds at that moment.
    const Step steps[] = {{"Date,V\r\n2013-01-02,1\r\n", 1}, {"Date,V\r\n2013-01-02,1\r\n", 1},
                          {"Date,V\r\n2013-01-02,2\r\n", 2}, {"Date,V\r\n2013-01-02,1\r\n", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.content);
        PutTable("T", step.content);
        // Two fresh models per step show that a model created after another also reads the current
        // content.
        for (int model = 0; model < 2; ++model) {
            const auto created = Create(text);
            ASSERT_TRUE(created);
            const auto series = SeriesNamed(created.Get(), u"s");
            EXPECT_EQ(Fetch(series.Get()), (SeriesPoints{{day, step.value}}));
            EXPECT_EQ(Fetch(series.Get(), 1), (SeriesPoints{{day, std::log(step.value)}}));
        }
    }
}

TEST_F(DbCsvTest, EqualDatabaseObjectsShareOneOpenedDatabase)
{
    const auto model = Create(u"a = Database.Csv( );");
    ASSERT_TRUE(model);
    // The instances are built directly from constants with the same path, zone and headers, in the
    // session of a compiled model.
    const auto session = SessionOf(model.Get());
    const auto path = MakeStringConstant(u"/x/");
    const auto zone = MakeStringConstant(u"EST");
    const auto headers = MakeBoolConstant(true);
    const auto make = [&] {
        return ZorNew<CQmcxDbCsvInstance>(session.Get(), CZorPtr<IZorAcStringVariable>::Query(path).Get(),
                                          CZorPtr<IZorAcStringVariable>::Query(zone).Get(), headers.Get());
    };
    const auto first = make();
    const auto second = make();
    CZorPtr<IZorDbDatabase> one, two;
    // GetDatabase returns a null rc on success. Equal arguments yield the same database object,
    // which is compared by pointer.
    ASSERT_FALSE(first->GetDatabase(one));
    ASSERT_FALSE(second->GetDatabase(two));
    EXPECT_TRUE(one);
    EXPECT_EQ(one.Get(), two.Get());
}

TEST_F(DbCsvTest, CallsRefuseWrongArguments)
{
    // Each row gives a text, the expected code and the argument the failure names. The unlabelled
    // argument to Database.Csv names none.
    const FailureRow rows[] = {
        {u"d = Database.Csv( \"x\" );", 0x3006, u""},
        {u"d = Database.Csv( Folder: \"x\" );", 0x3006, u"Folder"},
        {u"d = Database.Csv( Path: 1 );", 0x3005, u"Path"},
        {u"d = Database.Csv( TimeZone: 1 );", 0x3005, u"TimeZone"},
        {u"d = Database.Csv( Headers: \"yes\" );", 0x3005, u"Headers"},
        {u"d = Database.Csv( ).Execute( );", 0x300A, u"Statement"},
        {u"d = Database.Csv( ).Execute( Statement: 1 );", 0x3005, u"Statement"},
        {u"d = Database.Csv( ).Execute( Statement: \"Select * from T\", Parameters: 1 );", 0x3005, u"Parameters"},
        {u"d = Database.Csv( ).Execute( Statement: \"Select * from T\", Table: \"T\" );", 0x3006, u"Table"},
        {u"d = Database.Csv( ).Read( Statement: \"Select * from T\" );", 0x3002, u"Read"},
    };
    ExpectFailures(rows);
}

TEST_F(DbCsvTest, FetchesFailOnWhatTheCallCannotSee)
{
    // The second data row has a date but no value.
    PutTable("Bad", "Date,V\r\n2013-01-02,1\r\n2013-01-03\r\n");
    const auto model = Create(u"p = Database.Csv( ).Execute( Statement: \"Select * from T\", Parameters: set { 1 } );"
                              u"m = Database.Csv( ).Execute( Statement: \"Select * from Missing\" );"
                              u"bad = Database.Csv( ).Execute( Statement: \"Select * from Bad\" );"
                              u"v = bad.Value( 0 );");
    ASSERT_TRUE(model);
    CZorPtr<IZorRc> rc;
    Fetch(SeriesNamed(model.Get(), u"p").Get(), 0, rc);
    // The Parameters argument compiles, since the model was created, but fails at fetch, naming
    // Parameters.
    EXPECT_EQ(Inspect(rc.Get()).code, 0x3006u);
    EXPECT_EQ(Inspect(rc.Get()).name, u"Parameters");
    Fetch(SeriesNamed(model.Get(), u"m").Get(), 0, rc);
    EXPECT_EQ(rc ? rc->GetErrorId() : 0, ZorErrFileNotFound);
    // A row without a value fails the evaluation, naming its index among the data rows.
    SetDate(model.Get(), EasternSeconds(2013, 1, 4, 16));
    EvaluateNamed(model.Get(), u"v", rc);
    EXPECT_TRUE(FailedWith(rc, 0x7a9dc37a03f17e91, ZorErrBadData, 1)) << ZorRcTextUtf8(rc);
}

TEST_F(DbCsvTest, OnlyReadingStatementsInsideTheFolderReachTheDatabase)
{
    // Three files: two inside the database folder, one of them in a subfolder, and a file of the
    // same name under AppData, outside that folder.
    PutTable("x", "Date,V\r\n2013-01-02,1\r\n");
    PutTable("a/x", "Date,V\r\n2013-01-02,1\r\n");
    ZorTestWriteFile(AppData() / "x.csv", "Date,V\r\n2013-01-02,1\r\n");
    struct Row {
        const char16_t* statement;
        uint64_t errorId;  // 0: the formula code 0x3008 naming Statement
        const char16_t* note;
    } rows[] = {
        {u"DeleteTable x", 0, nullptr},
        {u"deletetable a/x", 0, nullptr},
        {u"SelectFromBuffer", 0, nullptr},
        {u"Select * from ../x", ZorErrInvalidCall, u"../x"},
        {u"Select * from a/../../x", ZorErrInvalidCall, u"a/../../x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.statement));
        const auto model =
            Create(std::u16string(u"s = Database.Csv( ).Execute( \"") + row.statement + u"\" );");
        ASSERT_TRUE(model);
        CZorPtr<IZorRc> rc;
        // No row yields any points.
        EXPECT_TRUE(Fetch(SeriesNamed(model.Get(), u"s").Get(), 0, rc).empty());
        if (row.errorId == 0) {
            EXPECT_EQ(Inspect(rc.Get()).code, 0x3008u);
            EXPECT_EQ(Inspect(rc.Get()).name, u"Statement");
        } else {
            ASSERT_TRUE(rc);
            EXPECT_EQ(rc->GetErrorId(), row.errorId);
            EXPECT_EQ(NoteOf(rc), row.note);
        }
    }
    // After all rows the three files still hold their original bytes, so neither spelling of
    // DeleteTable changed a table.
    EXPECT_EQ(ZorTestReadFile(Database() / "x.csv"), "Date,V\r\n2013-01-02,1\r\n");
    EXPECT_EQ(ZorTestReadFile(Database() / "a" / "x.csv"), "Date,V\r\n2013-01-02,1\r\n");
    EXPECT_EQ(ZorTestReadFile(AppData() / "x.csv"), "Date,V\r\n2013-01-02,1\r\n");
    // Reading statements are recognised whatever the case of their keywords.
    EXPECT_TRUE(QmcxIsReadingStatement(u"sELECT * FROM x"));
}

} // namespace
} // namespace qm_model_test
