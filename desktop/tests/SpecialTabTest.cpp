/*
 * Tests a special node's kind tab opened on a panel built from its template: what is typed into
 * the panel's edits becomes the tab's settings and its source text. Open makes the tab with
 * CreateSpecialTab and opens a panel whose callback is the tab itself. Fill types into a whole
 * range of edit ids, and then Settings and Text read the result back from the tab. The cases in
 * each test run one after another on the same open panel, and each Fill overwrites every edit in
 * the range.
 */
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/SpecialBags.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// A kind's tab on a panel made from its template, as the pane shows it.
class SpecialTabTest : public TabTest {
protected:
    SpecialTabTest() { QmdeAddSpecialResources(Instance()); }
    // The panel is closed before the tab is released, because the tab is the panel's callback.
    ~SpecialTabTest() override
    {
        ClosePanel();
        tab_.Reset();
    }

    // Any open panel is closed first, so one test can reopen the tab with another kind or other
    // settings.
    void Open(uint64_t kind, IZorCompatibleParams* settings = nullptr)
    {
        ClosePanel();
        tab_ = CreateSpecialTab(nullptr, kind, settings);
        ASSERT_TRUE(tab_);
        ASSERT_TRUE(OpenPanel(CZorPtr<IZorUiPanelCallback>::Query(tab_).Get()));
    }
    // Types each given text into its edit, every other edit of the range cleared.
    void Fill(uint64_t first, uint64_t count, const std::map<uint64_t, std::u16string>& texts)
    {
        // Every id in [first, first + count) is set, and ids missing from texts get "", so nothing
        // typed in an earlier case carries over; for example Fill(301, 4, {{303, u"IBM"}}) clears
        // 301, 302 and 304.
        for (uint64_t id = first; id < first + count; ++id) {
            const auto edit = Control<IZorUiEditControl>(id);
            ASSERT_TRUE(edit) << id;
            const auto it = texts.find(id);
            edit->SetText(it == texts.end() ? u"" : it->second.c_str());
        }
    }
    std::u16string Text()
    {
        CZorPtr<IZorString> text;
        tab_->GetSourceText(text);
        return ZorTestText(text);
    }
    CZorPtr<IZorCompatibleParams> Settings()
    {
        CZorPtr<IZorCompatibleParams> settings;
        tab_->GetSettings(settings);
        return settings;
    }

    CZorPtr<IQmdeNodeSpecialTab> tab_;
};

// Reads the object under kQmdeSymbolsKey as an array of strings in stored order; if it is not an
// array, the expectation fails and the result is empty.
std::vector<std::u16string> SymbolsIn(IZorCompatibleParams* settings)
{
    CZorPtr<IZorBase> object;
    settings->GetObject(kQmdeSymbolsKey, &object);
    const auto array = CZorPtr<IZorArray>::Query(object);
    EXPECT_TRUE(array) << "an array, even an empty one";
    std::vector<std::u16string> symbols;
    for (uint64_t i = 0; array && i < array->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        array->Get(element, i);
        symbols.push_back(ZorTestText(CZorPtr<IZorString>::Query(element)));
    }
    return symbols;
}

// GetKeys fills six key lists; their counts are summed, and a null list counts as 0, so a bag with
// no entries gives 0.
uint64_t KeyCount(IZorCompatibleParams* settings)
{
    CZorPtr<IZorBlockInteger> kinds[6];
    settings->GetKeys(&kinds[0], &kinds[1], &kinds[2], &kinds[3], &kinds[4], &kinds[5]);
    uint64_t count = 0;
    for (const auto& keys : kinds)
        count += keys ? keys->GetCount() : 0;
    return count;
}

} // namespace

TEST_F(SpecialTabTest, SymbolEditsBecomeTheSymbolSet)
{
    Open(kQmdeSpecialKindSymbols);
    // Before any typing, the first symbol edit shows "^GSPC" and the rest are empty.
    EXPECT_EQ(EditText(301), u"^GSPC");
    EXPECT_EQ(EditText(302), u"");
    EXPECT_EQ(EditText(304), u"");

    struct Case {
        const char* what;
        std::map<uint64_t, std::u16string> typed;
        std::vector<std::u16string> stored;
        std::u16string definition;
    };
    const Case cases[] = {
        {"all empty", {}, {}, u"StockSymbols =\r\n\tset\r\n\t{\r\n\t};\r\n\r\n"},
        {"first and third",
         {{301, u"AA"}, {303, u"IBM"}},
         {u"AA", u"IBM"},
         u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\"AA\",\r\n\t\t\"IBM\"\r\n\t};\r\n\r\n"},
        {"as typed", {{304, u" x y "}}, {u" x y "}, u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\" x y \"\r\n\t};\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(301, 4, c.typed);
        EXPECT_EQ(SymbolsIn(Settings().Get()), c.stored);
        EXPECT_EQ(SymbolsDefinition(Text()), c.definition);
    }
    // The panel's last reading stays with the tab once the panel is gone.
    ClosePanel();
    // Closing the panel keeps the last case's reading, " x y ", in the tab's settings.
    EXPECT_EQ(SymbolsIn(Settings().Get()), (std::vector<std::u16string>{u" x y "}));
}

TEST_F(SpecialTabTest, HistoricalFieldsReadAsNonNegativeNumbers)
{
    // The bag's entries 3 and 4 show in edits 303 and 304, so entry n pairs with edit 300 + n.
    Open(kQmdeSpecialKindHistoricalDates, DatesBag({{3, 1999}, {4, 7}}).Get());
    EXPECT_EQ(EditText(303), u"1999");
    EXPECT_EQ(EditText(304), u"7");
    EXPECT_EQ(EditText(300), u"") << "a start year keeps the period default away";

    struct Case {
        const char* what;
        std::map<uint64_t, std::u16string> typed;
        CZorPtr<IZorCompatibleParams> stored;
        std::u16string text;
    };
    const Case cases[] = {
        {"start month and day only", {{304, u"5"}, {305, u"3"}}, DatesBag({{4, 5}, {5, 3}}), u""},
        {"negative and non-numbers",
         {{300, u"-5"}, {301, u"abc"}, {302, u"2"}, {306, u"2010"}},
         DatesBag({{2, 2}, {6, 2010}}),
         std::u16string(kPeriodBanner) + u"HistoricalPeriod = Time.Interval( Days: 2 );\r\n"},
        {"everything cleared", {}, DatesBag({}), u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nine edits, 300 to 308, are filled, so every case clears the fields it does not name.
        Fill(300, 9, c.typed);
        const auto settings = Settings();
        EXPECT_EQ(ZorComparable::Compare(settings.Get(), c.stored.Get()), 0);
        const std::u16string text = Text();
        // Only the prefix is compared, so the expected text can stop after the line this case is
        // about.
        EXPECT_EQ(text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(text.find(u"HistoricalStartDate ="), std::u16string::npos);
    }
    const auto cleared = Settings();
    // After the last case the settings hold no key of any of the six kinds.
    EXPECT_EQ(KeyCount(cleared.Get()), 0u);
    EXPECT_EQ(Text(), u"") << "the open panel shows what is typed: nothing";

    // Stored, the empty bag gives the default period back.
    NodeTree tree;
    // A node built from the same empty settings and placed under a Sources folder gives the
    // default dates text, unlike the open tab, which shows nothing.
    const auto node = ZorNew<CQmdeNodeSpecial>(nullptr, XZorString::Of(u"Dates").Get(),
                                               kQmdeSpecialKindHistoricalDates, cleared.Get());
    tree.Add(node, tree.Folder(u"Sources", kQmdeFolderKindSource).Get());
    CZorPtr<IZorString> text;
    node->GetSourceText(text);
    EXPECT_EQ(ZorTestText(text), DefaultDatesText());
}

TEST_F(SpecialTabTest, SetControlTextNeedsAnEditOfThePanel)
{
    Open(kQmdeSpecialKindSymbols);
    // The tab is cast down to CQmdeSpecialTabBase to reach SetControlText, which the tab interface
    // does not expose.
    auto* base = static_cast<CQmdeSpecialTabBase*>(static_cast<IQmdeNodeSpecialTab*>(tab_.Get()));
    EXPECT_TRUE(base->SetControlText(302, XZorString::Of(u"XOM").Get()));
    EXPECT_EQ(EditText(302), u"XOM");
    // A null string clears the edit.
    EXPECT_TRUE(base->SetControlText(302, nullptr));
    EXPECT_EQ(EditText(302), u"");
    // Id 999 is not an edit on this panel, so the call answers false.
    EXPECT_FALSE(base->SetControlText(999, XZorString::Of(u"x").Get()));
}
