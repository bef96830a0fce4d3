/*
 * Checks the special node and its kind tabs without a window. It covers the date and interval
 * formatters, each kind's source text, tab comparison, node defaults, renaming, committing a
 * property, the property's tabs, and reading records back. Source text is read only after a node
 * is added under a source folder of a NodeTree. A loose node, an unknown kind and a record without
 * a bag all give an empty text. Every test runs under ZorLeakCheckTest, and traces from unknown
 * kinds and broken records are counted with ZorTraceCapture.
 */
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Application/FormulaText.h"
#include "desktop/Nodes/Special/Kinds/InterestRateTab.h"
#include "desktop/Nodes/Special/SpecialProperty.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/SpecialBags.h"

#include "core/common/Object/Comparable.h"
#include "desktop/tests/TradingNodes.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;

namespace {

class SpecialNodeTest : public ZorLeakCheckTest {};

// A null label becomes a null string, which lets the node take its kind's default name. Null
// settings and a null id are passed on as given.
CZorPtr<CQmdeNodeSpecial> NewSpecial(uint64_t kind, const char16_t* label = nullptr,
                                     IZorCompatibleParams* settings = nullptr, IZorBase* nodeId = nullptr)
{
    return ZorNew<CQmdeNodeSpecial>(nodeId, XZorString::OfOrNull(label).Get(), kind, settings);
}

// Takes the source interface, so it serves both nodes under test and nodes read back from records.
std::u16string SourceOf(IQmdeNodeSource* node)
{
    CZorPtr<IZorString> text;
    node->GetSourceText(text);
    EXPECT_TRUE(text) << "never null";
    return ZorTestText(text);
}

CZorPtr<IZorCompatibleParams> SettingsOf(IQmdeNodeSpecial* node)
{
    CZorPtr<IZorCompatibleParams> settings;
    node->GetSettings(settings);
    return settings;
}

} // namespace

// For intervals, a, b and c are years, months and days. For dates, they are year, month and day.
// Zero parts are left out and all zeros give empty parentheses. Negatives, even INT64_MIN, are
// printed in full. So 0, 0, 4 as a date gives "Date.Date( Day: 4 )".
TEST_F(SpecialNodeTest, FormattersWriteOnlyTheNonZeroParts)
{
    struct Case {
        bool date;
        int64_t a, b, c;
        const char16_t* text;
    };
    const Case cases[] = {
        {false, 10, 0, 0, u"Time.Interval( Years: 10 )"},
        {false, 1, 0, 15, u"Time.Interval( Years: 1, Days: 15 )"},
        {false, 0, 0, 0, u"Time.Interval( )"},
        {false, 0, -6, 0, u"Time.Interval( Months: -6 )"},
        {false, INT64_MIN, 0, 0, u"Time.Interval( Years: -9223372036854775808 )"},
        {true, 2005, 1, 3, u"Date.Date( Year: 2005, Month: 1, Day: 3 )"},
        {true, 0, 0, 4, u"Date.Date( Day: 4 )"},
        {true, 0, 0, 0, u"Date.Date( )"},
    };
    for (const Case& c : cases) {
        const auto text = c.date ? QmdeFormatDateText(c.a, c.b, c.c) : QmdeFormatTimeIntervalText(c.a, c.b, c.c);
        EXPECT_EQ(ZorTestText(text), c.text);
    }
}

// Symbols cases compare only the definition after the banner, while dates cases compare the whole
// text. Empty symbols are skipped, so "", AA, "", IBM lists just AA and IBM. A dates bag without
// values gives the default text. In "period and end", the three pairs appear as Months: 6, Year:
// 2010 and Day: 31, so the end date has no month.
TEST_F(SpecialNodeTest, KindTextsFollowTheSettings)
{
    struct Case {
        const char* what;
        uint64_t kind;
        CZorPtr<IZorCompatibleParams> settings;
        std::u16string expected;
        bool wholeText; // else what follows the symbols banner
    };
    const std::u16string startOnly =
        std::u16string(kStartBanner) + u"HistoricalStartDate = Date.Date( Year: 2001 );\r\n\r\n";
    const Case cases[] = {
        {"default symbols", kQmdeSpecialKindSymbols, nullptr,
         u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\"^GSPC\"\r\n\t};\r\n\r\n", false},
        {"two symbols", kQmdeSpecialKindSymbols, SymbolsBag({u"AA", u"IBM"}),
         u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\"AA\",\r\n\t\t\"IBM\"\r\n\t};\r\n\r\n", false},
        {"no symbol", kQmdeSpecialKindSymbols, SymbolsBag({}), u"StockSymbols =\r\n\tset\r\n\t{\r\n\t};\r\n\r\n",
         false},
        {"empty elements", kQmdeSpecialKindSymbols, SymbolsBag({u"", u"AA", u"", u"IBM"}),
         u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\"AA\",\r\n\t\t\"IBM\"\r\n\t};\r\n\r\n", false},
        {"default dates", kQmdeSpecialKindHistoricalDates, nullptr, DefaultDatesText(), true},
        {"bag without dates", kQmdeSpecialKindHistoricalDates, DatesBag({}), DefaultDatesText(), true},
        {"start year only", kQmdeSpecialKindHistoricalDates, DatesBag({{3, 2001}}), startOnly, true},
        {"period and end", kQmdeSpecialKindHistoricalDates, DatesBag({{1, 6}, {6, 2010}, {8, 31}}),
         std::u16string(kPeriodBanner) + u"HistoricalPeriod = Time.Interval( Months: 6 );\r\n\r\n" +
             u"/**********************************************************************\r\n *\r\n *\tOptional "
             u"specification of the ending \r\n *\tof the historical period for optimization and performance "
             u"calculations.\r\n *\tIf this variable is not specified by HistoricalPeriod and "
             u"HistoricalStartDate,\r\n *\tthe current date will be used.\r\n *\r\n "
             u"**********************************************************************/\r\n"
             u"HistoricalEndDate = Date.Date( Year: 2010, Day: 31 );\r\n\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string text = TabText(c.kind, c.settings.Get());
        EXPECT_EQ(c.wholeText ? text : SymbolsDefinition(text), c.expected);
    }
    const std::u16string symbols = TabText(kQmdeSpecialKindSymbols, nullptr);
    // Calling rfind from position 0 only matches at the start, so a result of 0 means the text
    // begins with the StockSymbols banner.
    EXPECT_EQ(symbols.rfind(u"/**********************************************************************\r\n *\r\n "
                            u"*\tStockSymbols\r\n",
                            0),
              0u);
    EXPECT_NE(symbols.find(u"the symol \"^GSPC\" is used for SNP500 index."), std::u16string::npos);
}

// The interest rate text is the same whatever settings are passed, even a symbols bag, and ends in
// the fixed RiskFreeRate body.
TEST_F(SpecialNodeTest, InterestRateTextIsFixedAndItsBagEmpty)
{
    const std::u16string text = TabText(kQmdeSpecialKindInterestRate, nullptr);
    EXPECT_EQ(TabText(kQmdeSpecialKindInterestRate, SymbolsBag({u"AA"}).Get()), text);
    EXPECT_NE(text.find(u"\tbroker to accounts with cash ballance, for example in the case\r\n"), std::u16string::npos);
    EXPECT_EQ(text.substr(text.find(u"InterestRate( CashBalance )")),
              u"InterestRate( CashBalance ) =\r\n{\r\n\t/*\r\n\t*\tHere we are using an idealistic situation\r\n\t*\t"
              u"where both interests are the same and equal\r\n\t*\tto the risk-free rate:\r\n\t*/\r\n\t"
              u"RiskFreeRate();\r\n};\r\n\r\n");
}

// Tabs of one kind compare equal only when their settings match. Across kinds, the order follows
// the kind values, and swapping the operands flips the sign. The unknown kind yields no tab and
// exactly one trace.
TEST_F(SpecialNodeTest, TabsCompareByKindAndSettings)
{
    const auto a = CreateSpecialTab(nullptr, kQmdeSpecialKindSymbols, SymbolsBag({u"AA"}).Get());
    const auto same = CreateSpecialTab(nullptr, kQmdeSpecialKindSymbols, SymbolsBag({u"AA"}).Get());
    const auto other = CreateSpecialTab(nullptr, kQmdeSpecialKindSymbols, SymbolsBag({u"IBM"}).Get());
    const auto dates = CreateSpecialTab(nullptr, kQmdeSpecialKindHistoricalDates, nullptr);
    EXPECT_EQ(ZorComparable::Compare(a.Get(), same.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(same.Get()));
    EXPECT_NE(ZorComparable::Compare(a.Get(), other.Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(a.Get(), dates.Get()) > 0, kQmdeSpecialKindSymbols > kQmdeSpecialKindHistoricalDates);
    EXPECT_EQ(ZorComparable::Compare(a.Get(), dates.Get()), -ZorComparable::Compare(dates.Get(), a.Get()));
    const ZorTraceCapture traces; // the unknown kind is traced
    EXPECT_FALSE(CreateSpecialTab(nullptr, 0x1234, nullptr));
    EXPECT_EQ(traces.Count(), 1u);
}

// An unlabelled symbols node takes the name StockSymbols and stores the ^GSPC bag. A labelled
// dates node keeps its label and stores no settings, yet shows the default dates text. The unknown
// kind is named "Source", stores nothing and has an empty text. GetImage returns the same value
// for both indexes asked.
TEST_F(SpecialNodeTest, NewNodesTakeTheKindsNameAndDefaults)
{
    NodeTree tree;
    const auto top = tree.Folder(u"Sources", kQmdeFolderKindSource);
    const auto made = NewSpecial(kQmdeSpecialKindSymbols);
    const auto labelled = NewSpecial(kQmdeSpecialKindHistoricalDates, u"Dates");
    // The unknown kind is traced wherever its tab is asked for.
    const ZorTraceCapture traces;
    const auto unknown = NewSpecial(0x1234);
    tree.Add(made, top.Get());
    tree.Add(labelled, top.Get());
    tree.Add(unknown, top.Get());
    const auto loose = NewSpecial(kQmdeSpecialKindSymbols);

    EXPECT_EQ(LabelOf(made.Get()), u"StockSymbols");
    EXPECT_EQ(ZorComparable::Compare(SettingsOf(made.Get()).Get(), SymbolsBag({u"^GSPC"}).Get()), 0);
    EXPECT_EQ(SourceOf(made.Get()), TabText(kQmdeSpecialKindSymbols, nullptr));

    EXPECT_EQ(LabelOf(labelled.Get()), u"Dates");
    EXPECT_FALSE(SettingsOf(labelled.Get()));
    EXPECT_EQ(SourceOf(labelled.Get()), DefaultDatesText());

    EXPECT_EQ(LabelOf(unknown.Get()), u"Source");
    EXPECT_FALSE(SettingsOf(unknown.Get()));
    EXPECT_EQ(SourceOf(unknown.Get()), u"");
    EXPECT_EQ(SourceOf(loose.Get()), u"") << "outside any tree";
    EXPECT_EQ(made->GetImage(0), 0xe5f774a49d7c8bd2u);
    EXPECT_EQ(made->GetImage(3), 0xe5f774a49d7c8bd2u);
    EXPECT_NE(traces.Count(), 0u);
}

// Renaming changes only the label. The source keeps the StockSymbols definition and never mentions
// the new name.
TEST_F(SpecialNodeTest, RenamingChangesTheLabelOnly)
{
    NodeTree tree;
    const auto top = tree.Folder(u"Sources", kQmdeFolderKindSource);
    const auto node = NewSpecial(kQmdeSpecialKindSymbols);
    tree.Add(node, top.Get());
    const std::u16string before = SourceOf(node.Get());
    EXPECT_EQ(SymbolsDefinition(before), u"StockSymbols =\r\n\tset\r\n\t{\r\n\t\t\"^GSPC\"\r\n\t};\r\n\r\n");
    node->SetText(u"MySymbols");
    EXPECT_EQ(LabelOf(node.Get()), u"MySymbols");
    EXPECT_EQ(SourceOf(node.Get()), before);
    EXPECT_EQ(before.find(u"MySymbols"), std::u16string::npos);
}

// Apply reports success in every case shown. It produces a replacement node only when the tab's
// settings differ from the node's: otherwise it clears the replacement. The bare dates node holds
// no settings, so its tab's defaults count as a change.
TEST_F(SpecialNodeTest, ApplyReplacesOnlyWhenTheSettingsDiffer)
{
    NodeTree tree;
    const auto top = tree.Folder(u"Sources", kQmdeFolderKindSource);
    const auto unchanged = NewSpecial(kQmdeSpecialKindSymbols);
    const auto rate = NewSpecial(kQmdeSpecialKindInterestRate);
    // No settings: the tab answers the kind's defaults, which differ.
    const auto bare = NewSpecial(kQmdeSpecialKindHistoricalDates, u"Dates", nullptr, IdBlock({1, 2, 3, 4}).Get());
    tree.Add(unchanged, top.Get());
    tree.Add(rate, top.Get());
    const auto bareKey = tree.Add(bare, top.Get());

    for (const auto& node : {unchanged, rate}) {
        CZorPtr<IZorUiExpProperty> property;
        node->CreateProperty(property);
        ASSERT_TRUE(property);
        // The replacement is pre-filled with a string so the test can see Apply clear it.
        CZorPtr<IZorBase> replacement = XZorString::Of(u"stale");
        EXPECT_TRUE(property->Apply(replacement));
        EXPECT_FALSE(replacement);
    }

    CZorPtr<IZorUiExpProperty> property;
    bare->CreateProperty(property);
    CZorPtr<IZorBase> replacement;
    EXPECT_TRUE(property->Apply(replacement));
    const auto node = CZorPtr<IQmdeNodeSpecial>::Query(replacement);
    ASSERT_TRUE(node);
    EXPECT_NE(static_cast<IZorBase*>(node.Get()), static_cast<IZorBase*>(static_cast<IQmdeNodeSpecial*>(bare.Get())));
    EXPECT_EQ(node->GetKind(), kQmdeSpecialKindHistoricalDates);
    EXPECT_EQ(IdOf(CZorPtr<IZorUiExpTreeNode>::Query(node).Get()), (std::vector<uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(LabelOf(CZorPtr<IZorUiExpTreeNode>::Query(node).Get()), u"Dates");
    // The replacement keeps kind, id and label, and carries the dates tab's default bag.
    EXPECT_EQ(ZorComparable::Compare(SettingsOf(node.Get()).Get(), DatesBag({{0, 10}}).Get()), 0);

    // A key that no longer holds a special node commits nothing.
    ZorTraceCapture traces;
    // SetObject returns false on success. The key now holds a string, so Apply finds no special
    // node, fails and leaves no replacement.
    EXPECT_FALSE(bareKey->SetObject(XZorString::Of(u"other").Get()));
    EXPECT_FALSE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
}

// A known kind shows its own tab and then Source Code. The unknown kind shows only Source Code.
// The property has no panel of its own. In both cases, the selected tab still reads 0 after asking
// for tab 1.
TEST_F(SpecialNodeTest, PropertyShowsTheKindTabThenSourceCode)
{
    NodeTree tree;
    const auto top = tree.Folder(u"Sources", kQmdeFolderKindSource);
    const auto node = NewSpecial(kQmdeSpecialKindHistoricalDates);
    // The unknown kind is traced wherever its tab is asked for.
    const ZorTraceCapture traces;
    const auto unknown = NewSpecial(0x1234);
    tree.Add(node, top.Get());
    tree.Add(unknown, top.Get());
    struct Expect {
        CZorPtr<CQmdeNodeSpecial> node;
        std::vector<TabFace> tabs;
    };
    for (const Expect& e :
         {Expect{node, {{u"HistoricalDates", 0}, {u"Source Code", 1}}}, Expect{unknown, {{u"Source Code", 1}}}}) {
        CZorPtr<IZorUiExpProperty> property;
        e.node->CreateProperty(property);
        ASSERT_TRUE(property);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(property)->GetClassId(), CQmdeNodeSpecialProperty::kClassId);
        CZorPtr<IZorUiPanelCallback> panel;
        property->GetPanel(panel);
        EXPECT_FALSE(panel);
        EXPECT_EQ(TabFaces(property.Get()), e.tabs);
        property->SetSelectedTab(1);
        EXPECT_EQ(property->GetSelectedTab(), 0u);
    }
    EXPECT_NE(traces.Count(), 0u);
}

// Writing a node to a record and reading it back keeps label, id, kind and settings, for both a
// labelled node with a bag and a bare one. Once both copies sit in the tree, they also give the
// same source text.
TEST_F(SpecialNodeTest, RecordsKeepKindAndSettings)
{
    NodeTree tree;
    const auto top = tree.Folder(u"Sources", kQmdeFolderKindSource);
    const auto node = NewSpecial(kQmdeSpecialKindSymbols, u"Mine", SymbolsBag({u"AA", u"IBM"}).Get(),
                                 IdBlock({7, 7, 7, 7}).Get());
    const auto bare = NewSpecial(kQmdeSpecialKindSymbols, u"Bare");
    const auto registry = NodeRegistry<CQmdeNodeSpecial>();
    for (const auto& original : {node, bare}) {
        CZorPtr<IZorUiExpTreeNode> read;
        EXPECT_FALSE(ReadNode(RecordOf(static_cast<IZorUiExpTreeNode*>(original.Get())), registry.Get(), read));
        const auto special = CZorPtr<IQmdeNodeSpecial>::Query(read);
        ASSERT_TRUE(special);
        EXPECT_EQ(LabelOf(read.Get()), LabelOf(original.Get()));
        EXPECT_EQ(IdOf(read.Get()), IdOf(original.Get()));
        EXPECT_EQ(special->GetKind(), kQmdeSpecialKindSymbols);
        EXPECT_EQ(ZorComparable::Compare(SettingsOf(special.Get()).Get(), SettingsOf(original.Get()).Get()), 0);
        tree.Add(read, top.Get());
        tree.Add(original, top.Get());
        EXPECT_EQ(SourceOf(CZorPtr<IQmdeNodeSource>::Query(read).Get()), SourceOf(original.Get()));
    }
}

TEST_F(SpecialNodeTest, BrokenRecordsFailWithBadData)
{
    const auto registry = NodeRegistry<CQmdeNodeSpecial>();
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4}).Get());
    const ByteVector label = RecordOf(XZorString::Of(u"L").Get());
    const ByteVector null = Bytes().Null().bytes;
    // Builds the record of a params bag. Either the kind, the settings object, or both can be left
    // out, and a null settings object can still be set.
    auto bagOf = [](bool kind, IZorBase* settings, bool withSettings) {
        XZorCompatibleParams bag;
        if (kind)
            bag.SetUnsigned(kQmdeSpecialKindKey, kQmdeSpecialKindSymbols);
        if (withSettings)
            bag.Objects()->Set(kQmdeSpecialSettingsKey, settings);
        CZorPtr<IZorCompatibleParams> built;
        bag.Build(built);
        return RecordOf(built.Get());
    };
    const auto symbols = SymbolsBag({u"XOM"});
    struct Case {
        const char* what;
        ByteVector bag;
        bool loads;
        uint64_t kind = 0;
        bool hasSettings = false;
    };
    // Four records load: kind with settings, kind with null settings, kind alone, and a null bag
    // that loads as kind 0. Three are rejected: a bag with no kind, settings that are not a bag,
    // and a string in the bag's place.
    const Case cases[] = {
        {"kind and settings", bagOf(true, symbols.Get(), true), true, kQmdeSpecialKindSymbols, true},
        {"kind, null settings", bagOf(true, nullptr, true), true, kQmdeSpecialKindSymbols},
        {"kind only", bagOf(true, nullptr, false), true, kQmdeSpecialKindSymbols},
        {"no bag", null, true, 0},
        {"no kind", bagOf(false, symbols.Get(), true), false},
        {"settings no bag", bagOf(true, XZorString::Of(u"x").Get(), true), false},
        {"string for bag", RecordOf(XZorString::Of(u"x").Get()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorTraceCapture traces;
        // The record's elements are label, id, two nulls and the bag. When the record is expected
        // to fail, no node comes back and the case stops here.
        const auto read = ReadElementsExpecting(c.loads, CQmdeNodeSpecial::kClassId, {label, id, null, null, c.bag},
                                                registry.Get());
        if (!read)
            continue;
        const auto special = CZorPtr<IQmdeNodeSpecial>::Query(read);
        EXPECT_EQ(special->GetKind(), c.kind);
        EXPECT_EQ(!SettingsOf(special.Get()).IsNull(), c.hasSettings);
        // A node read with kind 0 gives an empty source even inside a tree.
        if (c.kind == 0) {
            NodeTree tree;
            const auto top = tree.Folder(u"Sources", kQmdeFolderKindSource);
            tree.Add(read, top.Get());
            EXPECT_EQ(SourceOf(CZorPtr<IQmdeNodeSource>::Query(read).Get()), u"");
        }
    }
    // A damaged base record is wrapped, not passed on bare; the missing label
    // and the read past the end are traced.
    CZorPtr<IZorUiExpTreeNode> node;
    const ZorTraceCapture traces;
    // A record with a single null element fails. The return value is truthy on failure, and no
    // node is produced.
    const auto rc = ReadElements(CQmdeNodeSpecial::kClassId, {null}, registry.Get(), node);
    EXPECT_TRUE(rc);
    EXPECT_FALSE(node);
    EXPECT_NE(traces.Count(), 0u);
}
