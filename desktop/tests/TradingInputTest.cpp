/*
 * Tests the builder that turns a project's realtime-trading folder into the input of a trading
 * run: portfolio items from the cash and stock nodes, a source collection from the sources and
 * link targets under the folder, and the trading configuration from the broker. TradingProject
 * builds each tree through ModelProject's tree helper, and ItemsOf and NodeIdOf read the results
 * back. Further tests check that each missing node fails with its own site and clears the output,
 * that a loop of links is an error, and the order in which the built input serializes its parts,
 * with a fake stream that refuses writes partway.
 */
#include "desktop/Nodes/Trading/Input/TradingInput.h"
#include "desktop/Nodes/Trading/Input/TradingInputBuilder.h"
#include "desktop/Nodes/Trading/RealtimeEntries.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/SourceItems.h"
#include "desktop/tests/TradingNodes.h"

#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace qmde_test;

namespace {

using Items = std::vector<std::pair<std::u16string, double>>;

// A project with a strategy, a realtime-trading folder holding the broker
// and the portfolio, and whatever the test hangs below them.
struct TradingProject : ModelProject {
    // Each key stays null when its flag is off.
    CZorPtr<IZorStnKey> trading;
    CZorPtr<IZorStnKey> broker;
    CZorPtr<IZorStnKey> port;

    // withBroker and withPort count only when withTrading is set. The broker has a maximum cost of
    // 0.25 and standard parameters with a base cost of 5.0 and 0.01 per share; the first test
    // reads the 0.25 back from the configuration.
    explicit TradingProject(bool withTrading = true, bool withBroker = true, bool withPort = true)
    {
        if (!withTrading)
            return;
        trading = tree.Add(ZorNew<CQmdeNodeTrading>(nullptr), project.Get());
        if (withBroker)
            broker = tree.Add(Broker(0.25, StdParams(5.0, 0.01)), trading.Get());
        if (withPort)
            port = tree.Add(ZorNew<CQmdeNodePort>(nullptr), trading.Get());
    }
    // Cash and Stock hang their nodes under port, so they need a project built with the portfolio.
    CZorPtr<IZorStnKey> Cash(double amount)
    {
        return tree.Add(ZorNew<CQmdeNodeCash>(nullptr, amount), port.Get());
    }
    CZorPtr<IZorStnKey> Stock(std::u16string_view symbol, double shares)
    {
        // The last argument turns the stock's show-implied setting off.
        return tree.Add(ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(symbol).Get(), shares, false), port.Get());
    }
};

// A null array gives an empty list. Each element is read as a symbol port item and recorded as its
// symbol text and quantity, in array order.
Items ItemsOf(IZorArray* items)
{
    Items out;
    for (uint64_t i = 0; items && i < items->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        items->Get(element, i);
        const auto item = CZorPtr<IQmrtSymbolPortItem>::Query(element);
        CZorPtr<IZorString> symbol;
        item->GetSymbol(symbol);
        out.emplace_back(ZorTestText(symbol), item->GetQuantity());
    }
    return out;
}

// The node id is returned as a plain base object so SameValue can compare it with the ids the
// source collection holds.
CZorPtr<IZorBase> NodeIdOf(IZorStnKey* key)
{
    CZorPtr<IZorBlockInteger> id;
    CZorPtr<IQmdeNodeId>::Query(ZorUiExpNodeOf(key))->GetNodeId(id);
    return CZorPtr<IZorBase>(id.Get());
}

} // namespace

// The leak-check fixture reports objects still alive when a test ends.
class TradingInputTest : public ZorLeakCheckTest {};

TEST_F(TradingInputTest, BuildsTheWholeInputFromTheTree)
{
    TradingProject p;
    p.Cash(100000);
    CZorPtr<IQmrtTradingInput> input;
    // The builder returns an error object that is null on success.
    ASSERT_FALSE(XQmdeTradingInput::BuildTradingInput(p.project.Get(), input));
    ASSERT_TRUE(input);

    CZorPtr<IZorArray> items;
    input->GetPortItems(items);
    // The cash node becomes one item whose symbol is "$" and whose quantity is its amount.
    EXPECT_EQ(ItemsOf(items.Get()), (Items{{u"$", 100000}}));

    CZorPtr<IZorAcStdSourceFactory> sources;
    input->GetSources(sources);
    // The collection takes the folder's name even when the folder holds no sources.
    ASSERT_TRUE(sources) << "a folder without sources still gives a collection";
    CZorPtr<IZorString> name;
    sources->GetName(name);
    EXPECT_EQ(ZorTestText(name), u"RealtimeTrading");
    EXPECT_TRUE(SourceItems(sources.Get()).empty());

    CZorPtr<IQmrtTradingConfig> config;
    input->GetTradingConfig(config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetMaxCost(), 0.25);
    CZorPtr<IQmrtTransactionCost> cost;
    config->GetTransactionCost(cost);
    EXPECT_TRUE(cost);

    CZorPtr<IQmrtProjectInput> projectInput;
    input->GetProjectInput(projectInput);
    EXPECT_TRUE(projectInput) << "the strategy's input";
    // The model project holds no results, so the input says it has none.
    EXPECT_FALSE(input->HasProjectResults()) << "the model holds no results";

    // The value tabs reach the same builder through their entry.
    CZorPtr<IQmrtTradingInput> viaEntry;
    // QmdeBuildTradingInput is the entry the value tabs use, and it must give an input from the
    // same tree.
    ASSERT_FALSE(QmdeBuildTradingInput(p.project.Get(), viaEntry));
    EXPECT_TRUE(viaEntry);
}

// Cash items always come first, in their own order, then the stocks in child order; for {A, $300,
// B} that gives {$300, A, B}. A trace is expected exactly when the portfolio does not hold one
// single cash item: with two, with none and with an empty portfolio.
TEST_F(TradingInputTest, PortItemsListCashFirstThenStocksInChildOrder)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::u16string, double>> children; // "$" is a cash item
        Items expected;
        bool traced;
    };
    const Case cases[] = {
        {"cash between stocks", {{u"A", 10}, {u"$", 300}, {u"B", 5}}, {{u"$", 300}, {u"A", 10}, {u"B", 5}}, false},
        {"cash last", {{u"B", 5}, {u"A", 10}, {u"$", 1}}, {{u"$", 1}, {u"B", 5}, {u"A", 10}}, false},
        {"two cash items", {{u"$", 1}, {u"A", 2}, {u"$", 3}}, {{u"$", 1}, {u"$", 3}, {u"A", 2}}, true},
        {"no cash", {{u"A", 2}}, {{u"A", 2}}, true},
        {"empty portfolio", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh project, so children of earlier cases never leak in.
        TradingProject p;
        for (const auto& [symbol, amount] : c.children) {
            if (symbol == u"$")
                p.Cash(amount);
            else
                p.Stock(symbol, amount);
        }
        // Nodes of other kinds in the portfolio, or below a stock, are no items.
        p.tree.Source(u"Note", u"n = 1;\r\n", p.port.Get());
        // Only traces written while the items are built are counted.
        ZorTraceCapture trace;
        CZorPtr<IZorArray> items;
        ASSERT_FALSE(XQmdeTradingInput::BuildPortItems(p.project.Get(), items));
        ASSERT_TRUE(items);
        EXPECT_EQ(ItemsOf(items.Get()), c.expected);
        EXPECT_EQ(trace.Count() > 0, c.traced);
    }
}

// The folder holds a source and a link to the model's shared node. Both come back in child order,
// the link as its target's node id and text, not as the link itself.
TEST_F(TradingInputTest, SourcesFollowLinksUnderTheFolder)
{
    TradingProject p;
    const auto quotes = p.tree.Source(u"Quotes", u"StockSymbols = 1;\r\n", p.trading.Get());
    p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, p.shared.Get()), p.trading.Get());
    CZorPtr<IZorAcStdSourceFactory> sources;
    ASSERT_FALSE(XQmdeTradingInput::BuildSources(p.project.Get(), sources));
    ASSERT_TRUE(sources);
    const auto found = SourceItems(sources.Get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(SameValue(found[0].first.Get(), NodeIdOf(quotes.Get()).Get()));
    EXPECT_EQ(found[0].second, u"StockSymbols = 1;\r\n");
    EXPECT_TRUE(SameValue(found[1].first.Get(), NodeIdOf(p.shared.Get()).Get())) << "the link's target";
    EXPECT_EQ(found[1].second, u"s = 2;\r\n");
}

TEST_F(TradingInputTest, ALoopOfLinksIsASourceStructureError)
{
    TradingProject p;
    // The folder links to the realtime-trading folder, which links back to the folder, so
    // following links would never end.
    const auto folder = p.tree.Folder(u"Loop", kQmdeFolderKindSource, p.project.Get());
    p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, p.trading.Get()), folder.Get());
    p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, folder.Get()), p.trading.Get());
    CZorPtr<IQmrtTradingInput> input;
    EXPECT_TRUE(FailedWith(XQmdeTradingInput::BuildTradingInput(p.project.Get(), input), 0x4d160b365dc11262,
                           0x20001, 0));
    // The failed build leaves no input behind.
    EXPECT_FALSE(input);
}

TEST_F(TradingInputTest, MissingNodesFailWithTheirSite)
{
    struct Case {
        const char* name;
        bool trading, broker, port;
        uint64_t site;
    };
    // Each case leaves out one node, and the expected site tells the three failures apart.
    const Case cases[] = {
        {"no realtime-trading folder", false, false, false, 0xac8464709ba3edd1},
        {"no broker", true, false, true, 0x454b2abca7efbe31},
        {"no portfolio", true, true, false, 0x431f292fb6ab9f36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TradingProject p(c.trading, c.broker, c.port);
        ZorTraceCapture trace;
        // The input starts as a real object so the check below shows that a failure empties it.
        CZorPtr<IQmrtTradingInput> input = ZorNew<CQmdeTradingInput>(nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(FailedWith(XQmdeTradingInput::BuildTradingInput(p.project.Get(), input), c.site, ZorErrBadData,
                               0));
        EXPECT_FALSE(input) << "emptied on failure";
    }
    // Without the folder there is simply no collection.
    TradingProject bare(false);
    CZorPtr<IZorAcStdSourceFactory> sources;
    ZorTraceCapture trace;
    EXPECT_FALSE(XQmdeTradingInput::BuildSources(bare.project.Get(), sources));
    EXPECT_FALSE(sources);
}

TEST_F(TradingInputTest, WritesFieldsInStoredOrderAndStopsAtTheFirstFailure)
{
    // The configuration has a maximum cost of 0.1 and no transaction cost, and one of the input's
    // four parts is null, so the stream carries nulls among the class ids.
    const auto config = ZorNew<CQmrtTradingConfig>(0.1, nullptr);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"RealtimeTrading");
    const auto input = ZorNew<CQmdeTradingInput>(config->AsBase(), nullptr, sources->AsBase(),
                                                 XZorArray::NewEmpty().Get());
    // Pins the class id the input reports.
    EXPECT_EQ(input->GetClassId(), 0xcef1a65132331649u);

    const auto whole = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(input->Serialize(*whole));
    std::vector<uint64_t> classIds;
    // Only unsigned words equal to one of the three class ids are kept, so the order of the
    // input's parts can be read from the whole write.
    for (const auto& value : whole->Values()) {
        if (value.kind == CZorFakeDataStream::Kind::UInteger &&
            (value.bits == CQmrtTradingConfig::kClassId || value.bits == CZorAcStdSourceFactory::kClassId ||
             value.bits == ZorClassIdNull))
            classIds.push_back(value.bits);
    }
    ASSERT_GE(classIds.size(), 3u);
    EXPECT_EQ(classIds[0], CQmrtTradingConfig::kClassId);
    // The configuration's own missing cost writes a null first.
    const auto sourcesAt = std::find(classIds.begin(), classIds.end(), CZorAcStdSourceFactory::kClassId);
    ASSERT_NE(sourcesAt, classIds.end());
    ASSERT_NE(sourcesAt + 1, classIds.end());
    EXPECT_EQ(*(sourcesAt + 1), ZorClassIdNull) << "the missing project input comes after the sources";

    // This is the position of the sources' class id among every value written; the checks above
    // have shown that it exists.
    size_t sourcesIndex = 0;
    while (whole->Values()[sourcesIndex].bits != CZorAcStdSourceFactory::kClassId)
        ++sourcesIndex;
    const auto failing = ZorNew<CZorFakeDataStream>();
    // The failing stream refuses every write from that position on, so serialization must stop
    // exactly when it reaches the sources.
    failing->FailWritesFrom(sourcesIndex);
    EXPECT_TRUE(FailedAt(input->Serialize(*failing), 0xdb9fc704c7934267, ZorErrFileIo));
    // The count equals the position, so nothing was written after the first refused write.
    EXPECT_EQ(failing->Values().size(), sourcesIndex) << "nothing written after the failure";
}
