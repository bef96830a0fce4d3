/*
 * Unit tests for the trading tree nodes (the realtime-trading folder, the portfolio, the stock and
 * the cash node) and for their property pages, run without any window. The helpers encode single
 * values with the binary writer, so expected records are built field by field from real encodings,
 * and they read labels, properties and the concrete stock node behind an object. The tests cover
 * labels, images and node ids, the rounding of shares and cash, the cash-symbol kind, the stored
 * record layout and how loading takes it back, load failures named by their site, and when
 * applying a stock property replaces the node. TradingTabDoubles stands in for the value and rates
 * tabs where a test must set what those tabs answer.
 */
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/StockProperty.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/Nodes/Trading/TradingProperty.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/TradingDoubles.h"

#include "core/common/ReturnCode/SiteId.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;
using zor_binstd_test::Joined;

namespace {

class TradingNodesTest : public ZorLeakCheckTest {};

// The write is run against a fresh writer and must succeed; the bytes it produced come back. The
// value helpers below use it, so expected records hold the writer's exact encoding instead of
// bytes spelled out by hand.
ByteVector Written(const std::function<CZorPtr<IZorRc>(IZorDataStreamO&)>& write)
{
    zor_binstd_test::Writer writer;
    EXPECT_FALSE(write(writer.Out()));
    return writer.Bytes();
}

ByteVector RealBytes(double value)
{
    return Written([value](IZorDataStreamO& out) { return out.WriteReal(value); });
}

ByteVector BoolBytes(bool value)
{
    return Written([value](IZorDataStreamO& out) { return out.WriteBool(value); });
}

ByteVector WordBytes(uint64_t value)
{
    return Written([value](IZorDataStreamO& out) { return out.WriteUInteger(value); });
}

std::u16string Label(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorString> text;
    node->GetText(text);
    return ZorTestText(text);
}

// The stock node behind an object, or null.
template <class P>
CZorPtr<CQmdeNodeStock> StockOf(const P& object)
{
    const auto stock = CZorPtr<IQmdeNodeStock>::Query(object);
    return CZorPtr<CQmdeNodeStock>(stock ? static_cast<CQmdeNodeStock*>(stock.Get()) : nullptr);
}

// The return code of CreateProperty is ignored; a failure shows up as a null property.
CZorPtr<IZorUiExpProperty> PropertyOf(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorUiExpProperty> property;
    node->CreateProperty(property);
    return property;
}

} // namespace

// Bit 1 of the state picks the expanded image: 2 and 3 show it, while 0, 1 and 4 do not, since 4
// sets only bit 2.
TEST_F(TradingNodesTest, TradingAndPortfolioNodesAreLabelledAndShowTheExpandedIconOnlyWithBit1)
{
    const auto trading = ZorNew<CQmdeNodeTrading>(nullptr);
    const auto port = ZorNew<CQmdeNodePort>(nullptr);
    EXPECT_EQ(Label(trading.Get()), u"Realtime Trading");
    EXPECT_EQ(Label(port.Get()), u"Portfolio");
    // A node made without an id gets a fresh block of 8 elements, different for each node.
    EXPECT_EQ(IdOf(trading.Get()).size(), 8u) << "a fresh node id";
    EXPECT_NE(IdOf(trading.Get()), IdOf(port.Get()));

    struct Row {
        uint64_t state;
        bool expanded;
    };
    for (const Row row : {Row{0, false}, Row{1, false}, Row{2, true}, Row{3, true}, Row{4, false}}) {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(trading->GetImage(row.state), row.expanded ? kQmdeTradingExpandedImage : kQmdeTradingImage);
        EXPECT_EQ(port->GetImage(row.state), row.expanded ? kQmdePortExpandedImage : kQmdePortImage);
    }
    // A given id block is kept element for element.
    const auto given = ZorNew<CQmdeNodePort>(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    EXPECT_EQ(IdOf(given.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(TradingNodesTest, TradingAndPortfolioPropertiesOpenOnTheirFirstTabAndNeverHandOutANode)
{
    const TradingTabDoubles doubles;
    const auto trading = ZorNew<CQmdeNodeTrading>(nullptr);
    const auto port = ZorNew<CQmdeNodePort>(nullptr);
    const auto tradingProperty = PropertyOf(trading.Get());
    const auto portProperty = PropertyOf(port.Get());
    EXPECT_EQ(TabTitles(tradingProperty.Get()), (std::vector<std::u16string>{u"Realtime Trading"}));
    EXPECT_EQ(TabTitles(portProperty.Get()), (std::vector<std::u16string>{u"Value", u"Return Rates"}));

    CZorPtr<IZorArray> tradingTabs;
    tradingProperty->GetTabs(tradingTabs);
    const auto page = QmdeTabOf<IQmdeTradingExposure>(tradingTabs.Get(), u"Realtime Trading");
    ASSERT_TRUE(page);
    EXPECT_EQ(CZorPtr<IZorUiPanelCallback>::Query(page)->GetTemplateId(), 29003u);

    for (IZorUiExpProperty* property : {tradingProperty.Get(), portProperty.Get()}) {
        CZorPtr<IZorUiPanelCallback> panel;
        property->GetPanel(panel);
        EXPECT_FALSE(panel);
        property->SetSelectedTab(1);
        EXPECT_EQ(property->GetSelectedTab(), 0u);
        // The slot starts out holding the portfolio node, so the check below shows that Apply
        // releases it.
        CZorPtr<IZorBase> replacement = CZorPtr<IZorBase>(static_cast<IZorUiExpTreeNode*>(port.Get()));
        EXPECT_TRUE(property->Apply(replacement));
        EXPECT_FALSE(replacement) << "what the slot held was released and nothing replaces it";
    }
}

TEST_F(TradingNodesTest, StockAndCashNumbersAreRoundedHalfUpOnTheMagnitude)
{
    struct Row {
        double given;
        double shares;
        double cash;
    };
    for (const Row row : {Row{10.12345, 10.123, 10.12}, Row{2.346, 2.346, 2.35}, Row{-2.346, -2.346, -2.35},
                          Row{0.0005, 0.001, 0.0}, Row{-1.0625, -1.063, -1.06}}) {
        SCOPED_TRACE(row.given);
        const auto stock = ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(u"ABC").Get(), row.given, false);
        const auto cash = ZorNew<CQmdeNodeCash>(nullptr, row.given);
        EXPECT_DOUBLE_EQ(stock->GetShares(), row.shares);
        EXPECT_DOUBLE_EQ(cash->GetAmount(), row.cash);
    }
    const auto cash = ZorNew<CQmdeNodeCash>(nullptr, 100000.0);
    EXPECT_EQ(Label(cash.Get()), u"$");
    // Even with the expanded bit set, the cash node shows its one image.
    EXPECT_EQ(cash->GetImage(2), kQmdeCashImage);
}

TEST_F(TradingNodesTest, TheCashSymbolMakesAStockOfKind1WithBit0Set)
{
    struct Row {
        const char16_t* symbol;
        uint64_t kind;
        uint64_t flags;
    };
    // Only the exact symbol "$" makes a cash-kind stock with flags 1; a trailing space or an empty
    // symbol keeps the stock kind and flags 0, and each symbol is kept as given.
    for (const Row row : {Row{u"$", kQmdeStockKindCash, 1}, Row{u"ABC", kQmdeStockKindStock, 0},
                          Row{u"$ ", kQmdeStockKindStock, 0}, Row{u"", kQmdeStockKindStock, 0}}) {
        // The trace names the symbol's length, since one symbol is empty.
        SCOPED_TRACE(XZorString::Of(row.symbol)->GetLength());
        const auto stock = ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(row.symbol).Get(), 1.0, true);
        EXPECT_EQ(stock->GetKind(), row.kind);
        EXPECT_EQ(stock->GetFlags(), row.flags);
        EXPECT_TRUE(stock->GetShowImplied());
        EXPECT_EQ(stock->GetImage(2), kQmdeStockImage);
        CZorPtr<IZorString> symbol;
        stock->GetSymbol(symbol);
        EXPECT_EQ(ZorTestText(symbol), row.symbol);
    }
}

TEST_F(TradingNodesTest, RecordsHoldTheBaseThenTheOwnFieldsThenAnEmptyBag)
{
    const auto id = IdBlock({1, 2, 3, 4, 5, 6, 7, 8});
    const ByteVector null = Bytes().Null().bytes;
    const ByteVector bag = Written([](IZorDataStreamO& out) { return QmdeWriteEmptyBag(out); });
    // The base record: label, node id, next-sibling and first-child keys.
    const auto base = [&](IZorUiExpTreeNode* node, const char16_t* label) {
        // The expected id comes from the node itself, which shows that the given block is what the
        // node writes.
        CZorPtr<IZorBlockInteger> nodeId;
        CZorPtr<IQmdeNodeId>::Query(node)->GetNodeId(nodeId);
        return std::vector<ByteVector>{RecordOf(XZorString::Of(label).Get()), RecordOf(nodeId.Get()), null, null};
    };
    // The node's own fields follow the base elements, and Joined puts the class id in front.
    const auto joined = [&](uint64_t classId, std::vector<ByteVector> elements, std::vector<ByteVector> own) {
        elements.insert(elements.end(), own.begin(), own.end());
        return Joined(classId, elements);
    };

    // With the "$" symbol the stock writes 10.123 for 10.12345, its show-implied flag and a flags
    // word of 1; the cash node writes 2.35 for 2.346 and a word of 0. The folder and portfolio
    // write nothing but the bag after the base.
    const auto stock = ZorNew<CQmdeNodeStock>(id.Get(), XZorString::Of(u"$").Get(), 10.12345, true);
    const auto cash = ZorNew<CQmdeNodeCash>(id.Get(), 2.346);
    const auto trading = ZorNew<CQmdeNodeTrading>(id.Get());
    const auto port = ZorNew<CQmdeNodePort>(id.Get());
    EXPECT_EQ(RecordOf(static_cast<IZorUiExpTreeNode*>(stock.Get())),
              joined(kQmdeNodeStockClassId, base(stock.Get(), u"$"), {RealBytes(10.123), BoolBytes(true), WordBytes(1), bag}));
    EXPECT_EQ(RecordOf(static_cast<IZorUiExpTreeNode*>(cash.Get())),
              joined(kQmdeNodeCashClassId, base(cash.Get(), u"$"), {RealBytes(2.35), WordBytes(0), bag}));
    EXPECT_EQ(RecordOf(static_cast<IZorUiExpTreeNode*>(trading.Get())),
              joined(kQmdeNodeTradingClassId, base(trading.Get(), u"Realtime Trading"), {bag}));
    EXPECT_EQ(RecordOf(static_cast<IZorUiExpTreeNode*>(port.Get())),
              joined(kQmdeNodePortClassId, base(port.Get(), u"Portfolio"), {bag}));
}

TEST_F(TradingNodesTest, LoadersTakeTheStoredValuesAsTheyAre)
{
    const auto registry = NodeRegistry<CQmdeNodeTrading, CQmdeNodePort, CQmdeNodeStock, CQmdeNodeCash>();
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector null = Bytes().Null().bytes;
    // In these records the bag is the record of null.
    const ByteVector bag = RecordOf(nullptr);
    const auto label = [](const char16_t* text) { return RecordOf(XZorString::Of(text).Get()); };

    // The stored labels replace the default ones.
    const auto trading =
        ReadElementsExpecting(true, kQmdeNodeTradingClassId, {label(u"My Trading"), id, null, null, bag},
                              registry.Get());
    const auto port =
        ReadElementsExpecting(true, kQmdeNodePortClassId, {label(u"Holdings"), id, null, null, bag}, registry.Get());
    ASSERT_TRUE(trading && port);
    EXPECT_EQ(Label(trading.Get()), u"My Trading");
    EXPECT_EQ(Label(port.Get()), u"Holdings");
    EXPECT_TRUE(CZorPtr<IQmdeNodeTrading>::Query(trading));
    EXPECT_TRUE(CZorPtr<IQmdeNodePort>::Query(port));

    // More than 3 decimals and a flags word that does not fit the symbol
    // stay as stored.
    const auto stockNode = ReadElementsExpecting(
        true, kQmdeNodeStockClassId, {label(u"$"), id, null, null, RealBytes(10.12345), BoolBytes(true), WordBytes(6), bag},
        registry.Get());
    const auto stock = StockOf(stockNode);
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->GetShares(), 10.12345);
    EXPECT_TRUE(stock->GetShowImplied());
    EXPECT_EQ(stock->GetFlags(), 6u);
    EXPECT_EQ(stock->GetKind(), kQmdeStockKindCash);

    // The cash amount 2.346 is kept unrounded, and the stored id is taken as the node's id.
    const auto cash = CZorPtr<IQmdeNodeCash>::Query(ReadElementsExpecting(
        true, kQmdeNodeCashClassId, {label(u"$"), id, null, null, RealBytes(2.346), WordBytes(9), bag}, registry.Get()));
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->GetAmount(), 2.346);
    EXPECT_EQ(IdOf(static_cast<CQmdeNodeCash*>(cash.Get())), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(TradingNodesTest, ARecordThatFailsHandsOutNoNodeAndNamesTheFailingField)
{
    const auto registry = NodeRegistry<CQmdeNodeTrading, CQmdeNodePort, CQmdeNodeStock, CQmdeNodeCash>();
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector null = Bytes().Null().bytes;
    const ByteVector label = RecordOf(XZorString::Of(u"X").Get());
    // A class id nobody registered: the bag cannot be read.
    const ByteVector badBag = Bytes().U64(0x0123456789abcdef).bytes;
    // An integer sits where the label is expected, so reading the portfolio's base fails.
    const ByteVector integer = Bytes().Integer(5).bytes;

    using Loader = CZorPtr<IZorRc> (*)(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);
    struct Row {
        const char* what;
        Loader load;
        std::vector<ByteVector> elements;
        uint64_t site;
    };
    // Each row breaks one record: an unreadable bag, a wrong base, or a stream that ends before
    // the flags word or the cash amount. The site named is the outermost one of the returned
    // error.
    const Row rows[] = {
        {"trading bag", &CQmdeNodeTrading::Load, {label, id, null, null, badBag},
         ZOR_SITE("TradingNode.cpp:Trading:ReadBag")},
        {"portfolio bag", &CQmdeNodePort::Load, {label, id, null, null, badBag}, ZOR_SITE("TradingNode.cpp:Port:ReadBag")},
        {"portfolio base", &CQmdeNodePort::Load, {integer, id, null, null, RecordOf(nullptr)},
         ZOR_SITE("TradingNode.cpp:Port:ReadBase")},
        {"stock bag", &CQmdeNodeStock::Load, {label, id, null, null, RealBytes(1), BoolBytes(false), WordBytes(0), badBag},
         ZOR_SITE("StockNode.cpp:Stock:ReadBag")},
        {"stock without flags", &CQmdeNodeStock::Load, {label, id, null, null, RealBytes(1), BoolBytes(false)},
         ZOR_SITE("StockNode.cpp:Stock:ReadFlags")},
        {"cash bag", &CQmdeNodeCash::Load, {label, id, null, null, RealBytes(1), WordBytes(0), badBag},
         ZOR_SITE("StockNode.cpp:Cash:ReadBag")},
        {"cash without amount", &CQmdeNodeCash::Load, {label, id, null, null}, ZOR_SITE("StockNode.cpp:Cash:ReadAmount")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        ByteVector bytes;
        // The elements are joined into one byte run and read back through a single reader, as a
        // stored record would be.
        for (const ByteVector& element : row.elements)
            bytes.insert(bytes.end(), element.begin(), element.end());
        const auto reader = zor_binstd_test::ReaderOver(bytes);
        // The output starts as a string so the check below shows that a failed load empties it.
        CZorPtr<IZorBase> out = CZorPtr<IZorBase>(XZorString::Of(u"held").Get());
        const auto rc = row.load(*reader, registry.Get(), out);
        ASSERT_TRUE(rc);
        // On a mismatch the error's text is printed with the site.
        EXPECT_EQ(ZorRcOuterSite(rc), row.site) << ZorRcTextUtf8(rc);
        EXPECT_FALSE(out);
    }
}

TEST_F(TradingNodesTest, ApplyingTheStockPropertyReplacesTheNodeOnlyWhenATabShowsSomethingNew)
{
    TradingTabDoubles doubles;
    const auto id = IdBlock({1, 2, 3, 4, 5, 6, 7, 8});
    struct Row {
        const char* what;
        double shares;
        bool showImplied;
        bool replaced;
    };
    // A change to the shares or to the check box alone gives a new node. Under IEEE comparison a
    // NaN from the value tab never equals the held 12.5, and that row also expects a replacement.
    for (const Row row : {Row{"nothing changed", 12.5, false, false}, Row{"shares", 20.25, false, true},
                          Row{"only the check box", 12.5, true, true}, Row{"no number", NAN, false, true}}) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        const auto node = ZorNew<CQmdeNodeStock>(id.Get(), XZorString::Of(u"ABC").Get(), 12.5, false);
        const auto property = PropertyOf(node.Get());
        EXPECT_EQ(TabTitles(property.Get()), (std::vector<std::u16string>{u"Value", u"Rates"}));
        // The tab makers fill value and rates when PropertyOf creates the tabs, so they point at
        // this row's tabs.
        ASSERT_TRUE(doubles.value && doubles.rates);
        doubles.value->shares = row.shares;
        doubles.rates->showImplied = row.showImplied;
        CZorPtr<IZorBase> replacement;
        EXPECT_TRUE(property->Apply(replacement));
        const auto stock = StockOf(replacement);
        EXPECT_EQ(bool(replacement), row.replaced);
        if (!stock)
            continue;
        // The replacement is a new object that keeps the old node's id and label and takes the
        // tab's show-implied setting.
        EXPECT_NE(stock.Get(), node.Get());
        EXPECT_EQ(IdOf(stock.Get()), IdOf(node.Get()));
        EXPECT_EQ(Label(stock.Get()), u"ABC");
        EXPECT_EQ(stock->GetShowImplied(), row.showImplied);
        // The NaN row skips the shares check and the second Apply.
        if (!std::isnan(row.shares)) {
            EXPECT_EQ(stock->GetShares(), row.shares);
            // The replacement is what the next Apply compares with.
            CZorPtr<IZorBase> again;
            EXPECT_TRUE(property->Apply(again));
            EXPECT_FALSE(again);
        }
    }
}

TEST_F(TradingNodesTest, WithoutStandInsThePropertiesShowTheRealtimeTabsWhichChangeNothingUnshown)
{
    ZorTraceCapture traces;
    const auto port = ZorNew<CQmdeNodePort>(nullptr);
    CZorPtr<IZorArray> portTabs;
    PropertyOf(port.Get())->GetTabs(portTabs);
    EXPECT_TRUE(QmdeTabOf<IQmdePortValue>(portTabs.Get(), u"Value"));
    EXPECT_TRUE(QmdeTabOf<IQmdePortVisualRates>(portTabs.Get(), u"Return Rates"));

    const auto stock = ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(u"ABC").Get(), 12.5, true);
    const auto property = PropertyOf(stock.Get());
    CZorPtr<IZorArray> stockTabs;
    property->GetTabs(stockTabs);
    const auto value = QmdeTabOf<IQmdeStockValue>(stockTabs.Get(), u"Value");
    const auto rates = QmdeTabOf<IQmdeStockVisualRates>(stockTabs.Get(), u"Rates");
    ASSERT_TRUE(value && rates);
    EXPECT_EQ(value->GetShares(), 12.5);
    EXPECT_TRUE(rates->GetShowImplied());
    CZorPtr<IZorBase> replacement;
    EXPECT_TRUE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
}
