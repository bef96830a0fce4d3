// The model's input procedures as the session binds them, Stocks.Stock over
// them, and the history generator's price procedure that replaces the
// model's prices in a history-generator run.
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "model/Graph/GraphLine.h"
#include "model/HistoryGenerator/HgDataView.h"
#include "model/HistoryGenerator/HgStPrTsProcedure.h"
#include "model/Interface/ModelErrors.h"
#include "model/Stock/StockProcedure.h"
#include "model/tests/SeriesSourceTestSupport.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "testing/TraceCapture.h"

#include <cmath>

namespace qm_model_test {
namespace {

// Each procedure reads the CSV table named by a fixed prefix plus the symbol. With symbol AAA,
// kPrices reads "Prices/AAA" as SetUp stores it.
constexpr std::u16string_view kPrices =
    u"StockPriceTimeSeries( Symbol ) = { Database.Csv( ).Execute( Statement: \"Select * from Prices/\" + Symbol ); };";
constexpr std::u16string_view kVolumes =
    u"StockVolumeTimeSeries( Symbol ) = { Database.Csv( ).Execute( Statement: \"Select * from Volumes/\" + Symbol ); };";
constexpr std::u16string_view kQuotes =
    u"QuotesTimeSeries( Symbol ) = { Database.Csv( ).Execute( Statement: \"Select * from Quotes/\" + Symbol ); };";

// A synthetic history as the execution engine would hand it out: one point
// whose value is the length of the symbol it reads.
class CTestHistoryView final : public CZorAcFunction<IQmcxAcTimeSeries> {
public:
    // The history-generator test compares this class id against the price series it gets, to show
    // the series came from this view.
    static constexpr uint64_t kClassId = 0x2f61a9c0d4b87e13;

    CTestHistoryView(IZorAcStringVariable* symbol, IZorBase* store) : symbol_(symbol), store_(store)
    {
        SetStructure(kClassId, 975.0);
    }
    uint64_t GetClassId() override { return kClassId; }
    IZorBase* Store() const { return store_.Get(); }

    // Evaluates the symbol variable in a fresh context and returns a table with one point at time
    // 0 whose value is the symbol's length. "AAA" gives {0, 3}, and a null string gives 0. A null
    // return code means success.
    [[nodiscard]] CZorPtr<IZorRc> GetSeries(uint32_t, CZorPtr<IZorLabTableFunction>& out) override
    {
        ZorAcEvaluationContext context;
        CZorPtr<IZorString> symbol;
        symbol_->Evaluate(context, symbol);
        const auto table = ZorNew<CZorLabTableFunctionV>();
        table->Append(0, static_cast<double>(symbol ? symbol->GetLength() : 0));
        out = table;
        return nullptr;
    }

protected:
    // Two views compare by their symbol variables alone. The store takes no part in the
    // comparison.
    int64_t CompareSameClass(CZorObject& other) override
    {
        return ZorComparable::Compare(symbol_.Get(), static_cast<CTestHistoryView&>(other).symbol_.Get());
    }

private:
    ~CTestHistoryView() override = default;

    const CZorPtr<IZorAcStringVariable> symbol_;
    // The store is held only so tests can check through Store() which store a view shares.
    const CZorPtr<IZorBase> store_;
};

// storesMade is global and never reset. Tests compare its value before and after, never an
// absolute count.
int storesMade = 0;

// MakeTestView is the view creator installed with QmcxSetHgDataViewCreator. It makes a new integer
// store only when the caller's slot is empty. A caller that keeps passing the same slot gets one
// store for all its views, so two GetSeries calls raise storesMade by one.
void MakeTestView(CZorPtr<IZorBase>& view, IQmxxInterface*, IZorAcStringVariable* symbol, CZorPtr<IZorBase>& store)
{
    if (!store) {
        ++storesMade;
        store.Assign(ZorNew<CZorInteger>(storesMade)->AsBase());
    }
    const auto made = ZorNew<CTestHistoryView>(symbol, store.Get());
    // The view is handed out through its IQmcxAcTimeSeries face, cast to IZorBase, so callers can
    // query it back as a time series.
    view.Assign(static_cast<IZorBase*>(static_cast<IQmcxAcTimeSeries*>(made.Get())));
}

class InputSeriesTest : public SeriesSourceTest {
protected:
    void SetUp() override
    {
        SeriesSourceTest::SetUp();
        // AAA has two closes, 10 and 11; BB has one, 20. Volumes and quotes exist only for AAA.
        // The rows end in CRLF.
        PutTable("Prices/AAA", "Date,Close\r\n2013-01-02,10\r\n2013-01-03,11\r\n");
        PutTable("Prices/BB", "Date,Close\r\n2013-01-02,20\r\n");
        PutTable("Volumes/AAA", "Date,Volume\r\n2013-01-02,1000\r\n");
        PutTable("Quotes/AAA", "Date,Quote\r\n2013-01-02,9.5\r\n");
    }
    void TearDown() override
    {
        // Clearing the creator here keeps a view maker installed by one test from reaching the
        // tests after it.
        QmcxSetHgDataViewCreator(nullptr);
        SeriesSourceTest::TearDown();
    }

    // rc receives any failure, and the model may then be null. Failure tests check both.
    CZorPtr<IQmcxInterface> CreateRun(std::u16string_view text, uint64_t flags, bool historyGenerator,
                                      CZorPtr<IZorRc>& rc)
    {
        QmcxCreateParams params;
        params.environment.Assign(environment_.Get());
        params.sources.Assign(Sources(text).Get());
        params.runFlags = flags;
        params.historyGenerator = historyGenerator;
        CZorPtr<IQmcxInterface> model;
        rc = QmcxCreateInterface(params, model);
        return model;
    }
    // The short form expects success and prints the return code's text when it fails.
    CZorPtr<IQmcxInterface> CreateRun(std::u16string_view text, uint64_t flags, bool historyGenerator = false)
    {
        CZorPtr<IZorRc> rc;
        auto model = CreateRun(text, flags, historyGenerator, rc);
        EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
        return model;
    }

    void SetSymbol(IQmcxInterface* model, std::u16string_view symbol) { model->SetCurrentSymbol(XZorString::Of(symbol).Get()); }

    static SeriesPoints PointsOf(IQmcxAcTimeSeries* series) { return Fetch(series); }
    // An unbound series gives empty points, so a test can compare results without dereferencing
    // null.
    static SeriesPoints Prices(IQmcxInterface* model)
    {
        CZorPtr<IQmcxAcTimeSeries> series;
        model->GetStockPriceSeries(series);
        return series ? Fetch(series.Get()) : SeriesPoints{};
    }
    static SeriesPoints Quotes(IQmcxInterface* model)
    {
        CZorPtr<IQmcxAcTimeSeries> series;
        model->GetQuotesSeries(series);
        return series ? Fetch(series.Get()) : SeriesPoints{};
    }

    // The code and name a model that must not compile fails with.
    void ExpectCompileFailure(std::u16string_view text, uint32_t code, std::u16string_view name)
    {
        // The trace names the source text, so a failure among several calls shows which text
        // caused it.
        SCOPED_TRACE(zor_ac_test::Narrow(text));
        CZorPtr<IZorRc> rc;
        EXPECT_FALSE(CreateRun(text, 0, false, rc));
        EXPECT_EQ(Inspect(rc.Get()).code, code) << ZorRcTextUtf8(rc);
        EXPECT_EQ(Inspect(rc.Get()).name, name);
    }

    // Table dates become 16:00 Eastern seconds. The AAA row for 2013-01-02 with close 10 reads
    // back as {day2_, 10}.
    const double day2_ = EasternSeconds(2013, 1, 2, 16);
    const double day3_ = EasternSeconds(2013, 1, 3, 16);
};

TEST_F(InputSeriesTest, AModelWithoutInputNamesBindsNothing)
{
    // QmcxRunInputSeries alone binds no series when the model defines none of the input
    // procedures.
    const auto model = CreateRun(u"x = 1;", QmcxRunInputSeries);
    ASSERT_TRUE(model);
    CZorPtr<IQmcxAcTimeSeries> series;
    model->GetStockPriceSeries(series);
    EXPECT_FALSE(series);
    model->GetQuotesSeries(series);
    EXPECT_FALSE(series);
    // Prices are required as soon as a stock is asked for.
    ExpectCompileFailure(u"s = Stocks.Stock( \"AAA\" );", 0x301E, u"StockPriceTimeSeries");
}

TEST_F(InputSeriesTest, BoundSeriesFollowTheCurrentSymbolAndQuotesFallBackToPrices)
{
    const auto model = CreateRun(kPrices, QmcxRunInputSeries);
    ASSERT_TRUE(model);
    SetSymbol(model.Get(), u"AAA");
    EXPECT_EQ(Prices(model.Get()), (SeriesPoints{{day2_, 10}, {day3_, 11}}));
    // With only kPrices defined, the quote series returns the same points as the price series.
    EXPECT_EQ(Quotes(model.Get()), Prices(model.Get()));
    // Changing the symbol on the same model re-reads the table: BB gives its one close.
    SetSymbol(model.Get(), u"BB");
    EXPECT_EQ(Prices(model.Get()), (SeriesPoints{{day2_, 20}}));

    // Once kQuotes is defined, quotes come from Quotes/AAA rather than the prices.
    const auto quoted = CreateRun(std::u16string(kPrices) + std::u16string(kQuotes), QmcxRunInputSeries);
    ASSERT_TRUE(quoted);
    SetSymbol(quoted.Get(), u"AAA");
    EXPECT_EQ(Quotes(quoted.Get()), (SeriesPoints{{day2_, 9.5}}));
}

TEST_F(InputSeriesTest, InputNamesOfTheWrongKindFailTheRun)
{
    // Each row holds a source, the expected site and the name in the note. A plain value where a
    // procedure is needed, and a procedure yielding a number or a string instead of a series, fail
    // with QmcxErrModel and ext code 0x301C.
    struct Row {
        std::u16string text;
        uint64_t site;
        const char16_t* note;
    } rows[] = {
        {u"StockPriceTimeSeries = 5;", 0xab29c8227a4f6b83, u"StockPriceTimeSeries"},
        {u"StockPriceTimeSeries( Symbol ) = { 1.5; };", 0x408744e6ec1fa71d, u"StockPriceTimeSeries"},
        {std::u16string(kPrices) + u"StockVolumeTimeSeries = 5;", 0xab29c8227a4f6b83, u"StockVolumeTimeSeries"},
        {std::u16string(kPrices) + u"QuotesTimeSeries( Symbol ) = { \"x\"; };", 0x408744e6ec1fa71d,
         u"QuotesTimeSeries"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.text));
        CZorPtr<IZorRc> rc;
        EXPECT_FALSE(CreateRun(row.text, QmcxRunInputSeries, false, rc));
        EXPECT_TRUE(FailedWith(rc, row.site, QmcxErrModel, 0x301C));
        EXPECT_EQ(NoteOf(rc), row.note);
    }
}

TEST_F(InputSeriesTest, StockReadsTheModelsPricesAndVolumes)
{
    // Flags 0: Stock reads the model's procedures even without QmcxRunInputSeries.
    const auto model = CreateRun(std::u16string(kPrices) + std::u16string(kVolumes) +
                                     u"s = Stocks.Stock( \"AAA\" );"
                                     u"p = s.HP( 0 ); q = s.HistoricalPrice( X: 0 ); v = s.HistoricalVolume( 0 );"
                                     u"hp = s.HP; price = s.HistoricalPrice; sym = s.Symbol;",
                                 0);
    ASSERT_TRUE(model);
    // At day3_, lag 0 reads the close of 11.
    SetDate(model.Get(), day3_);
    CZorPtr<IZorRc> rc;
    // Prices as logarithms, volumes as stored.
    EXPECT_DOUBLE_EQ(EvaluateNamed(model.Get(), u"p", rc), std::log(11.0));
    // A positional lag and the named X argument give the same value.
    EXPECT_DOUBLE_EQ(EvaluateNamed(model.Get(), u"q", rc), std::log(11.0));
    EXPECT_DOUBLE_EQ(EvaluateNamed(model.Get(), u"v", rc), 1000);
    EXPECT_FALSE(rc);
    // The HP and HistoricalPrice members compare equal.
    EXPECT_EQ(ZorComparable::Compare(LookUp(model.Get(), u"hp").Get(), LookUp(model.Get(), u"price").Get()), 0);
    // The Symbol member is a string variable that evaluates to the text passed to Stock.
    const auto symbol = CZorPtr<IZorAcStringVariable>::Query(LookUp(model.Get(), u"sym"));
    ASSERT_TRUE(symbol);
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> text;
    symbol->Evaluate(context, text);
    EXPECT_EQ(XZorString::View(text), u"AAA");
}

TEST_F(InputSeriesTest, StockArgumentsAndMembers)
{
    const std::u16string prices(kPrices);
    // A wrong argument type, a missing Symbol and an unknown argument name each fail with their
    // own code, naming the argument.
    ExpectCompileFailure(prices + u"s = Stocks.Stock( Symbol: 1 );", 0x3005, u"Symbol");
    ExpectCompileFailure(prices + u"s = Stocks.Stock( );", 0x300A, u"Symbol");
    ExpectCompileFailure(prices + u"s = Stocks.Stock( Ticker: \"AAA\" );", 0x3006, u"Ticker");
    // Volumes are optional: the stock is made and only its volume is unknown.
    const auto model = CreateRun(prices + u"s = Stocks.Stock( \"AAA\" );", 0);
    ASSERT_TRUE(model);
    const auto stock = CZorPtr<IZorAcClass>::Query(LookUp(model.Get(), u"s"));
    ASSERT_TRUE(stock);
    // Lookup is case-sensitive, so hp and symbol are unknown. HistoricalVolume is unknown here
    // because no volume procedure is defined.
    for (const char16_t* name : {u"HistoricalVolume", u"Volatility", u"hp", u"symbol"}) {
        CZorPtr<IZorAcOperator> member;
        EXPECT_EQ(stock->GetMember(XZorString::Of(name).Get(), member), ZorAccErrorCode::kUnknownMember)
            << zor_ac_test::Narrow(name);
        EXPECT_FALSE(member);
    }
    for (const char16_t* name : {u"HP", u"HistoricalVolatility", u"CurrentVolatility", u"Symbol"}) {
        CZorPtr<IZorAcOperator> member;
        EXPECT_EQ(stock->GetMember(XZorString::Of(name).Get(), member), 0u) << zor_ac_test::Narrow(name);
        EXPECT_TRUE(member);
    }
}

// The library calls the model's procedures while the pass runs, with the
// symbol placeholder: here through two graph lines.
TEST_F(InputSeriesTest, AStockOfTheSymbolPlaceholderFollowsTheCurrentSymbol)
{
    // Each graph procedure takes the symbol placeholder and builds a stock from it, one reading
    // prices and one reading the Symbol member.
    const auto model = CreateRun(std::u16string(kPrices) +
                                     u"Graph1( Symbol ) = { Graph.LineTo( Value: Stocks.Stock( Symbol ).HP( 0 ) ); };"
                                     u"Graph2( Symbol ) = { Graph.LineToActualPriceChangeRate( "
                                     u"Symbol: Stocks.Stock( Symbol ).Symbol ); };",
                                 QmcxRunGraphs);
    ASSERT_TRUE(model);
    CZorPtr<IZorArray> lines;
    model->GetGraphLines(lines);
    // The two lines come back in definition order.
    ASSERT_TRUE(lines && lines->GetCount() == 2);
    const auto priceLine = ZorArrayGetAs<IQmcxGraphLineToInstance>(lines.Get(), 0);
    const auto symbolLine = ZorArrayGetAs<IQmcxGraphLineToInstance>(lines.Get(), 1);
    CZorPtr<IZorAcrValue> last;
    // The value object is fetched once, before any symbol is set. The loop shows that the same
    // object follows each new symbol.
    priceLine->GetValue(last);
    ASSERT_TRUE(last);
    SetDate(model.Get(), day3_);
    // At day3_, AAA gives log 11. BB has only a day-2 row, yet log 20 is expected for it.
    for (const auto& [name, price] : {std::pair{u"AAA", 11.0}, std::pair{u"BB", 20.0}}) {
        SetSymbol(model.Get(), name);
        CZorPtr<IZorString> text;
        symbolLine->GetSymbol(text);
        EXPECT_EQ(XZorString::View(text), name);
        ZorAcEvaluationContext context;
        EXPECT_DOUBLE_EQ(last->Evaluate(context), std::log(price));
        EXPECT_FALSE(context.Failed());
    }
}

TEST_F(InputSeriesTest, AHistoryGeneratorRunReadsTheGeneratorsPricesAndTheModelsOtherInputs)
{
    // The creator is installed before creation and cleared again in TearDown.
    QmcxSetHgDataViewCreator(&MakeTestView);
    const auto model = CreateRun(std::u16string(kPrices) + std::u16string(kVolumes) + std::u16string(kQuotes) +
                                     u"Graph1( Symbol ) = { Graph.LineTo( "
                                     u"Value: Stocks.Stock( Symbol ).HistoricalVolume( 0 ) ); };",
                                 QmcxRunInputSeries | QmcxRunGraphs, true);
    ASSERT_TRUE(model);
    SetSymbol(model.Get(), u"AAA");
    SetDate(model.Get(), day3_);
    CZorPtr<IQmcxAcTimeSeries> prices;
    model->GetStockPriceSeries(prices);
    // The class id proves that the price series is the test view, not the model's Prices table.
    EXPECT_TRUE(CZorPtr<IZorClassId>::Query(prices) &&
                CZorPtr<IZorClassId>::Query(prices)->GetClassId() == CTestHistoryView::kClassId);
    // The single point {0, 3} is the view's: time 0 and the length of "AAA".
    EXPECT_EQ(Prices(model.Get()), (SeriesPoints{{0, 3}}));
    // Quotes still come from the model's own Quotes/AAA table.
    EXPECT_EQ(Quotes(model.Get()), (SeriesPoints{{day2_, 9.5}}));
    CZorPtr<IZorArray> lines;
    model->GetGraphLines(lines);
    ASSERT_TRUE(lines && lines->GetCount() == 1);
    CZorPtr<IZorAcrValue> volume;
    ZorArrayGetAs<IQmcxGraphLineToInstance>(lines.Get(), 0)->GetValue(volume);
    ASSERT_TRUE(volume);
    ZorAcEvaluationContext context;
    // The volume from the graph line is the model's 1000 from Volumes/AAA.
    EXPECT_DOUBLE_EQ(volume->Evaluate(context), 1000);
    EXPECT_FALSE(context.Failed());
}

TEST_F(InputSeriesTest, TheGeneratorsProcedureTakesOneSymbolAndSharesOneStore)
{
    QmcxSetHgDataViewCreator(&MakeTestView);
    const auto model = CreateRun(u"x = 1;", 0);
    ASSERT_TRUE(model);
    // The procedure is built directly over the session of a model that defines nothing.
    const auto procedure = ZorNew<CQmcxHgStPrTsProcedure>(environment_.Get(), SessionOf(model.Get()).Get());
    CZorPtr<IZorAcOperator> out;
    const auto number = ZorAcMakeRealConstant(1);
    const auto text = CZorPtr<IZorAcOperator>::Query(MakeStringConstant(u"AAA"));
    // A number for Symbol, an unknown name, an empty name and no arguments each fail with their
    // own code. The empty name is reported as it is.
    struct Row {
        CZorPtr<IZorObjectMap> arguments;
        uint32_t code;
        const char16_t* name;
    } rows[] = {
        {Arguments({{u"Symbol", number.Get()}}), 0x3005, u"Symbol"},
        {Arguments({{u"Ticker", text.Get()}}), 0x3006, u"Ticker"},
        {Arguments({{u"", text.Get()}}), 0x3006, u""},
        {Arguments({}), 0x300A, u"Symbol"},
    };
    for (const auto& row : rows) {
        const auto rc = procedure->Call(row.arguments.Get(), out);
        EXPECT_EQ(Inspect(rc.Get()).code, row.code);
        EXPECT_EQ(Inspect(rc.Get()).name, row.name);
        // out stays null after every failed call.
        EXPECT_FALSE(out);
    }
    const int before = storesMade;
    CZorPtr<IQmcxAcTimeSeries> a, b;
    // Two series for the same symbol must share the procedure's store, made once.
    procedure->GetSeries(a, CZorPtr<IZorAcStringVariable>::Query(text).Get());
    procedure->GetSeries(b, CZorPtr<IZorAcStringVariable>::Query(text).Get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(storesMade, before + 1);
    auto* viewA = static_cast<CTestHistoryView*>(CZorObject::FromClassId(CZorPtr<IZorClassId>::Query(a).Get()));
    auto* viewB = static_cast<CTestHistoryView*>(CZorObject::FromClassId(CZorPtr<IZorClassId>::Query(b).Get()));
    EXPECT_EQ(viewA->Store(), procedure->Store());
    EXPECT_EQ(viewB->Store(), procedure->Store());
    // A call with a string Symbol succeeds and yields a time-series factory.
    ASSERT_FALSE(procedure->Call(Arguments({{u"Symbol", text.Get()}}).Get(), out));
    EXPECT_TRUE(CZorPtr<IQmcxTimeSeriesFactory>::Query(out));
}

TEST_F(InputSeriesTest, WithoutAViewMakerAHistoryGeneratorRunTracesAndBindsNoPrices)
{
    // Traces are captured from here on, so the count below covers only this creation.
    ZorTraceCapture traces;
    CZorPtr<IZorRc> rc;
    const auto model = CreateRun(std::u16string(kPrices) +
                                     u"StockSymbols = set { \"AAA\" };"
                                     u"PriceChangeRate( Symbol ) = { Stocks.Stock( Symbol ).HP( 0 ); };",
                                 0x1001F, true, rc);
    // A history-generator run with no view creator installed must emit at least one trace.
    EXPECT_GT(traces.Count(), 0u);
    // The stock has no prices to read: the run fails instead of reading the
    // model's own prices.
    EXPECT_FALSE(model);
    // The run fails with the unknown-member code.
    EXPECT_EQ(Inspect(rc.Get()).code, ZorAccErrorCode::kUnknownMember) << ZorRcTextUtf8(rc);
}

} // namespace
} // namespace qm_model_test
