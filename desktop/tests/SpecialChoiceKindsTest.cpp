// The prices source, volatility and database kinds: their texts, their
// settings bags and their radio panels.
#include "desktop/Examples/Generator/ExampleSettings.h"
#include "desktop/Nodes/Special/Kinds/DatabaseTab.h"
#include "desktop/Nodes/Special/Kinds/PriceTimeSeriesTab.h"
#include "desktop/Nodes/Special/Kinds/VolatilityTab.h"
#include "desktop/Nodes/Special/SpecialClassFactory.h"
#include "desktop/tests/SpecialBags.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Button/ButtonControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// These are the body lines that the choices produce. Each table row below names the one line its
// text must hold and the lines its text must not hold.
constexpr std::u16string_view kSelfTestLine = u"\tDbConnection = Database.Csv();\r\n";
constexpr std::u16string_view kHistoricalVolatilityLine =
    u"\tStocks.Stock( Symbol ).CurrentVolatility( Interval: Time.Interval( Months: 1 ) );\r\n";
constexpr std::u16string_view kVixYahooLine = u"\tVixTimeSeries = UsMarket.Yahoo.HistoricalPrices( Symbol: \"^VIX\" );\r\n";
constexpr std::u16string_view kVixFedLine =
    u"\tVixTimeSeries = UsMarket.FederalReserveEconomicData( Symbol: \"VIXCLS\" );\r\n";
// Each opening follows the banner comment. The text between an opening and kTail is the body that
// the stored choice selects.
constexpr std::u16string_view kPricesOpening = u"StockPriceTimeSeries( Symbol ) =\r\n{\r\n";
constexpr std::u16string_view kVolatilityOpening = u"Volatility( Symbol ) =\r\n{\r\n";
constexpr std::u16string_view kTail = u"};\r\n\r\n";

// Builds a settings bag with one unsigned value under one key. The tests pass it where a node's
// stored settings would go.
CZorPtr<IZorCompatibleParams> Bag(uint64_t key, uint64_t value) { return QmdeChoiceSettings(key, value); }

// Asks the tab for its source text and converts the returned string to a UTF-16 string, so it can
// be compared directly.
std::u16string Text(IQmdeNodeSpecialTab* tab)
{
    CZorPtr<IZorString> text;
    tab->GetSourceText(text);
    return ZorTestText(text);
}

// Makes a tab with no parent for the kind and bag. If the factory refuses the kind, the
// expectation fails and an empty text is returned, so the caller's later checks still run instead
// of dereferencing null.
std::u16string Text(uint64_t kind, IZorCompatibleParams* settings)
{
    const auto tab = CreateSpecialTab(nullptr, kind, settings);
    EXPECT_TRUE(tab) << kind;
    return tab ? Text(tab.Get()) : u"";
}

// The stored value of the key in the tab's bag; none when the key is absent.
std::optional<uint64_t> Stored(IQmdeNodeSpecialTab* tab, uint64_t key)
{
    CZorPtr<IZorCompatibleParams> bag;
    tab->GetSettings(bag);
    uint64_t value = 0;
    // Two cases both read as absent: a tab that hands back no bag, and a bag without the key. This
    // lets a test tell a stored 0 apart from nothing stored.
    if (!bag || !bag->GetUnsigned(key, &value))
        return std::nullopt;
    return value;
}

bool Holds(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

// For every kind, key and choice, the text must start with the banner, contain the kind's opening
// and end with kTail. The part in between must hold the chosen line, or be empty when the choice
// has no body. From the rows: prices maps no bag, 0 and 1 to kYahooLine, 2 to kFedLine, 3 to
// kSelfTestLine, and 4 to an empty body. Volatility maps no bag and 1 to
// kHistoricalVolatilityLine, 2 to the Yahoo VIX line, and 3 to the Fed VIX line.
TEST(SpecialChoiceKindTexts, EachChoiceGivesItsBodyBetweenHeadAndTail)
{
    struct Row {
        uint64_t kind;
        uint64_t key;
        // Null: no bag at all.
        std::optional<uint64_t> choice;
        std::u16string_view opening;
        // Empty: head and tail with nothing between them.
        std::u16string_view line;
        std::vector<std::u16string_view> absent;
    };
    const Row rows[] = {
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, std::nullopt, kPricesOpening, kYahooLine,
         {kFedLine, kSelfTestLine}},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 0, kPricesOpening, kYahooLine, {kFedLine}},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 1, kPricesOpening, kYahooLine, {kFedLine}},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 2, kPricesOpening, kFedLine, {kYahooLine}},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 3, kPricesOpening, kSelfTestLine,
         {kYahooLine, kFedLine}},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 4, kPricesOpening, u"", {}},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, std::nullopt, kVolatilityOpening,
         kHistoricalVolatilityLine, {kVixYahooLine}},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, 1, kVolatilityOpening, kHistoricalVolatilityLine,
         {kVixYahooLine, kVixFedLine}},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, 2, kVolatilityOpening, kVixYahooLine,
         {kHistoricalVolatilityLine, kVixFedLine}},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, 3, kVolatilityOpening, kVixFedLine,
         {kHistoricalVolatilityLine, kVixYahooLine}},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, 4, kVolatilityOpening, u"", {}},
        // A choice stored under the other kind's key is no choice of this one.
        {kQmdeSpecialKindVolatility, kQmdeSpecialPricesChoice, 2, kVolatilityOpening, kHistoricalVolatilityLine, {}},
    };
    for (const Row& row : rows) {
        // A row without a choice passes a null bag, which is how a tab is made with no settings at
        // all.
        const auto bag = row.choice ? Bag(row.key, *row.choice) : nullptr;
        // The capture exists before the tab is created, so traces from both construction and text
        // generation are counted.
        const ZorTraceCapture traces; // a choice with no body is traced
        const std::u16string text = Text(row.kind, bag.Get());
        SCOPED_TRACE(row.choice ? std::to_string(*row.choice) : "no bag");
        // A bodiless choice (4 in either kind) must leave exactly one trace. Every other row must
        // leave none.
        EXPECT_EQ(traces.Count(), row.line.empty() ? 1u : 0u);
        // The failure message narrows each char16_t to char just to print the text. It is not used
        // for the comparison.
        ASSERT_TRUE(text.starts_with(u"/*****")) << std::string(text.begin(), text.end());
        const std::size_t opening = text.find(row.opening);
        ASSERT_NE(opening, std::u16string::npos);
        // The body stands alone between the opening brace and the tail.
        const std::u16string body = text.substr(opening + row.opening.size());
        ASSERT_TRUE(body.ends_with(kTail));
        const std::u16string between = body.substr(0, body.size() - kTail.size());
        if (row.line.empty())
            EXPECT_TRUE(between.empty());
        else
            EXPECT_TRUE(Holds(between, row.line));
        // The excluded lines are searched in the whole text, not only the body. So they must not
        // appear in the banner either.
        for (const std::u16string_view other : row.absent)
            EXPECT_FALSE(Holds(text, other));
    }
}

// The database text is the same for interpretations 0, 1, 2 and 7, and for no bag at all. The
// interpretation is kept in the settings but never reaches the text.
TEST(SpecialChoiceKindTexts, TheDatabaseNameBeginsItsLineWhateverTheInterpretation)
{
    const std::u16string expected = u"/**********************************************************************\r\n"
                                    u" *\r\n *\tXXX\r\n *\r\n"
                                    u" **********************************************************************/\r\n"
                                    u"\r\nXXX =\r\n\t{\r\n\t};\r\n\r\n";
    // The value 7 lies outside the three radio buttons the panel offers. It must still give the
    // same text.
    for (const uint64_t interpretation : {0, 1, 2, 7}) {
        const auto bag = Bag(kQmdeSpecialDatabaseInterpretation, interpretation);
        EXPECT_EQ(Text(kQmdeSpecialKindDatabase, bag.Get()), expected) << interpretation;
    }
    EXPECT_EQ(Text(kQmdeSpecialKindDatabase, nullptr), expected);
}

TEST(SpecialChoiceKindSettings, ATabWithoutPanelStoresTheChoiceItWasMadeWith)
{
    struct Row {
        uint64_t kind;
        uint64_t key;
        std::optional<uint64_t> given;
        uint64_t stored;
    };
    // What a node inserted by its command stores: the default choice, not an
    // empty bag; the database's default interpretation is 0.
    const Row rows[] = {
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, std::nullopt, 1},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 0, 1},
        {kQmdeSpecialKindPriceTimeSeries, kQmdeSpecialPricesChoice, 3, 3},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, std::nullopt, 1},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, 2, 2},
        {kQmdeSpecialKindVolatility, kQmdeSpecialVolatilityChoice, 4, 4},
        {kQmdeSpecialKindDatabase, kQmdeSpecialDatabaseInterpretation, std::nullopt, 0},
        {kQmdeSpecialKindDatabase, kQmdeSpecialDatabaseInterpretation, 2, 2},
    };
    // For prices and volatility, both a missing choice and 0 are stored as 1, so 0 counts as no
    // choice and is replaced by the default. Any other value is kept as given, including 4, which
    // has no body.
    for (const Row& row : rows) {
        const auto bag = row.given ? Bag(row.key, *row.given) : nullptr;
        const auto tab = CreateSpecialTab(nullptr, row.kind, bag.Get());
        ASSERT_TRUE(tab);
        EXPECT_EQ(Stored(tab.Get(), row.key), row.stored) << row.kind << " " << row.given.value_or(99);
    }
}

// Each kind must report its default name, and its class id must equal the kind value itself. After
// that, tab identity is checked through comparison and hashing.
TEST(SpecialChoiceKindSettings, KindsAndNamesAndIdentity)
{
    struct Row {
        uint64_t kind;
        std::u16string_view name;
    };
    for (const Row& row : {Row{kQmdeSpecialKindPriceTimeSeries, u"StockPriceTimeSeries"},
                           Row{kQmdeSpecialKindVolatility, u"Volatility"}, Row{kQmdeSpecialKindDatabase, u"Database"}}) {
        const auto tab = CreateSpecialTab(nullptr, row.kind, nullptr);
        ASSERT_TRUE(tab);
        CZorPtr<IZorString> name;
        tab->GetDefaultName(name);
        EXPECT_EQ(ZorTestText(name), row.name);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(tab)->GetClassId(), row.kind);
    }

    // One bag object feeds both prices tabs. Equal settings must then compare equal and hash
    // equal.
    const auto two = Bag(kQmdeSpecialPricesChoice, 2);
    const auto prices = CreateSpecialTab(nullptr, kQmdeSpecialKindPriceTimeSeries, two.Get());
    const auto samePrices = CreateSpecialTab(nullptr, kQmdeSpecialKindPriceTimeSeries, two.Get());
    const auto defaultPrices = CreateSpecialTab(nullptr, kQmdeSpecialKindPriceTimeSeries, nullptr);
    // Volatility with choice 2 carries the same number as the prices tab. It must still differ,
    // because the kinds differ.
    const auto volatility = CreateSpecialTab(nullptr, kQmdeSpecialKindVolatility, Bag(kQmdeSpecialVolatilityChoice, 2).Get());
    // Comparison and hashing are done on each tab's IZorClassId interface.
    const auto asObject = [](const CZorPtr<IQmdeNodeSpecialTab>& tab) { return CZorPtr<IZorClassId>::Query(tab); };
    EXPECT_EQ(ZorComparable::Compare(asObject(prices).Get(), asObject(samePrices).Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(asObject(prices).Get()), ZorComparable::Hash(asObject(samePrices).Get()));
    EXPECT_NE(ZorComparable::Compare(asObject(prices).Get(), asObject(defaultPrices).Get()), 0);
    EXPECT_NE(ZorComparable::Compare(asObject(prices).Get(), asObject(volatility).Get()), 0);
}

// The kinds' panels shown as the property pane shows them.
class SpecialChoicePanelTest : public TabTest {
protected:
    // The special kinds' resources are added to the fixture's instance in the constructor, before
    // any test opens a panel.
    SpecialChoicePanelTest() { QmdeAddSpecialResources(Instance()); }

    // Each call replaces tab_ and opens a new panel for the new tab, which is how one test can
    // open two tabs in turn. An ASSERT here only ends this helper, not the calling test.
    void Open(uint64_t kind, IZorCompatibleParams* settings)
    {
        tab_ = CreateSpecialTab(nullptr, kind, settings);
        ASSERT_TRUE(tab_);
        ASSERT_TRUE(OpenPanel(CZorPtr<IZorUiPanelCallback>::Query(tab_).Get()));
    }
    // The checked states of buttons 300, 301, 302.
    std::vector<int32_t> Checks() const
    {
        std::vector<int32_t> checks;
        for (uint64_t id = 300; id <= 302; ++id) {
            const auto button = Control<IZorUiButtonControl>(id);
            checks.push_back(button ? button->IsChecked() : -1);
        }
        return checks;
    }

    // Holds the tab opened last. It outlives ClosePanel, so a test can still read back what the
    // panel stored.
    CZorPtr<IQmdeNodeSpecialTab> tab_;
};

using States = std::vector<int32_t>;

// For prices, button 300 plus n stands for choice n plus 1. The default choice 1 therefore checks
// button 300, and clicking 301 stores 2 and switches the text to kFedLine.
TEST_F(SpecialChoicePanelTest, AClickSelectsTheChoiceThatTextAndSettingsThenFollow)
{
    Open(kQmdeSpecialKindPriceTimeSeries, nullptr);
    EXPECT_EQ(Checks(), (States{1, 0, 0}));

    ClickControl(301);
    EXPECT_EQ(Checks(), (States{0, 1, 0}));
    EXPECT_TRUE(Holds(Text(tab_.Get()), kFedLine));
    EXPECT_EQ(Stored(tab_.Get(), kQmdeSpecialPricesChoice), 2u);

    // Clicking the checked button again keeps it checked.
    ClickControl(301);
    EXPECT_EQ(Checks(), (States{0, 1, 0}));

    // Once the pane is gone the tab still answers what was chosen on it.
    ClosePanel();
    EXPECT_EQ(Stored(tab_.Get(), kQmdeSpecialPricesChoice), 2u);
    EXPECT_TRUE(Holds(Text(tab_.Get()), kFedLine));
}

// Unchecking the only checked button makes the tab store 0, not leave the key out. A tab built
// from that bag falls back to the historical volatility line, the same as choice 1.
TEST_F(SpecialChoicePanelTest, NoCheckedButtonStoresNoChoiceSoTheDefaultComesBack)
{
    Open(kQmdeSpecialKindVolatility, Bag(kQmdeSpecialVolatilityChoice, 3).Get());
    EXPECT_EQ(Checks(), (States{0, 0, 1}));
    const ZorTraceCapture traces; // reading no checked button is traced
    Control<IZorUiButtonControl>(302)->SetChecked(ZorUiCheckUnchecked);
    EXPECT_EQ(Stored(tab_.Get(), kQmdeSpecialVolatilityChoice), 0u);
    CZorPtr<IZorCompatibleParams> bag;
    tab_->GetSettings(bag);
    EXPECT_TRUE(Holds(Text(kQmdeSpecialKindVolatility, bag.Get()), kHistoricalVolatilityLine));

    // A stored choice outside the three checks nothing.
    Open(kQmdeSpecialKindVolatility, Bag(kQmdeSpecialVolatilityChoice, 4).Get());
    // Choice 4 has no button among 300 to 302, so all three read unchecked. Traces have been left
    // by this point in the test.
    EXPECT_EQ(Checks(), (States{0, 0, 0}));
    EXPECT_NE(traces.Count(), 0u);
}

// For the database kind, button 300 plus n stands for interpretation n. The choice is 0-based,
// unlike the other two kinds: interpretation 2 checks button 302, and clicking 300 stores 0.
TEST_F(SpecialChoicePanelTest, TheDatabaseRunChecksOneButtonAndKeepsItsInterpretation)
{
    Open(kQmdeSpecialKindDatabase, Bag(kQmdeSpecialDatabaseInterpretation, 2).Get());
    EXPECT_EQ(Checks(), (States{0, 0, 1}));
    ClickControl(300);
    EXPECT_EQ(Checks(), (States{1, 0, 0}));
    EXPECT_EQ(Stored(tab_.Get(), kQmdeSpecialDatabaseInterpretation), 0u);
    ClickControl(301);
    EXPECT_EQ(Checks(), (States{0, 1, 0}));
    ClosePanel();
    // After the panel is closed, the bag still holds the last click, 1 for button 301.
    EXPECT_EQ(Stored(tab_.Get(), kQmdeSpecialDatabaseInterpretation), 1u);
}

// Opening with choice 2 checks button 301. The unchecked buttons 300 and 302 must draw identical
// indicators, while 301 must draw a different one.
TEST_F(SpecialChoicePanelTest, TheCheckedIndicatorLooksDifferent)
{
    Open(kQmdeSpecialKindPriceTimeSeries, Bag(kQmdeSpecialPricesChoice, 2).Get());
    const uitest::Snapshot shot(WindowHandle());
    // The indicator: the square at the left end of each button, in the
    // window's client pixels (the panel stands at its top left).
    const auto indicator = [&](uint64_t id) {
        CZorPtr<IZorUiRectangle> r;
        Control<IZorUiButtonControl>(id)->GetRectangle(r);
        std::vector<uint32_t> pixels;
        // A button with no rectangle yields an empty vector, which the ASSERT on button 300
        // rejects.
        if (!r)
            return pixels;
        // The square's side equals the button's height. A button 16 pixels tall gives a 16 by 16
        // block from its left edge, read row by row into 256 values.
        const int64_t side = r->GetBottom() - r->GetTop();
        for (int64_t y = r->GetTop(); y < r->GetBottom(); ++y)
            for (int64_t x = r->GetLeft(); x < r->GetLeft() + side; ++x)
                pixels.push_back(shot.Pixel(static_cast<int>(x), static_cast<int>(y)));
        return pixels;
    };
    const auto unchecked = indicator(300);
    ASSERT_FALSE(unchecked.empty());
    EXPECT_EQ(indicator(302), unchecked);
    EXPECT_NE(indicator(301), unchecked);
}

} // namespace
