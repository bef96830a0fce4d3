// Where each node record reports a failed write and a read cut short, field
// by field in stored order: the sites name the field, except where a record
// passes the stream's own failure on (0, or the site of the object reader
// that failed inside). Each record also reads back into the same bytes.

#include "client/runtime/Port/PortInstruction.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Broker/BrokerNode.h"
#include "desktop/Nodes/Broker/StdBrokerParams.h"
#include "desktop/Nodes/Folder/FolderNode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/StrategyRecords.h"
#include "desktop/tests/TradingNodes.h"
#include "testing/BinStdTestSupport.h"
#include "testing/RecordFailureSites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A failure passed on as the stream gave it.
constexpr uint64_t kPassedOn = 0;

using zor_binstd_test::ReadFailureSites;
using zor_binstd_test::RecordLoad;
using zor_binstd_test::WriteFailureSites;

// One record kind under test. name labels failures through SCOPED_TRACE, make builds the record,
// and load is the class's own Load. writes and reads list the site expected, in stored order, when
// each field's write fails or the input is cut before that field is read.
struct RecordSites {
    const char* name;
    std::function<CZorPtr<IZorDataStreamable>()> make;
    RecordLoad load;
    std::vector<uint64_t> writes;
    std::vector<uint64_t> reads;
};

template <class Node>
CZorPtr<IZorDataStreamable> Streamable(const CZorPtr<Node>& node)
{
    // Casts statically, so Node must derive from IZorDataStreamable; a node that does not fails to
    // compile, where a Query would have given null.
    return CZorPtr<IZorDataStreamable>(static_cast<IZorDataStreamable*>(node.Get()));
}

// Serializes the record body into fresh bytes. A returned code means the write failed and fails
// the test, but the bytes written so far are still returned.
zor_binstd_test::ByteVector BodyOf(IZorDataStreamable* record)
{
    zor_binstd_test::Writer w;
    EXPECT_FALSE(record->Serialize(w.Out()));
    return w.Bytes();
}

// For each row, compares the write and read failure sites with the expected lists, then
// round-trips the record. It loads the body with the row's loader and the registry, and requires
// the loaded copy to serialize to exactly the same bytes.
void ExpectSites(const std::vector<RecordSites>& rows, IZorIntegerMap* registry)
{
    for (const RecordSites& row : rows) {
        SCOPED_TRACE(row.name);
        // One record serves all three checks; WriteFailureSites and ReadFailureSites drive the
        // failures on it field by field.
        const auto record = row.make();
        EXPECT_EQ(WriteFailureSites(record.Get()), row.writes);
        EXPECT_EQ(ReadFailureSites(record.Get(), row.load, registry), row.reads);

        const auto bytes = BodyOf(record.Get());
        CZorPtr<IZorBase> read;
        // A failed load ends ExpectSites at once, skipping the rest of this row and any rows after
        // it, because there would be no copy to compare.
        ASSERT_FALSE(row.load(*zor_binstd_test::ReaderOver(bytes), registry, read));
        // The loaded object must answer IZorDataStreamable again before its bytes can be compared.
        const auto copy = CZorPtr<IZorDataStreamable>::Query(read);
        ASSERT_TRUE(copy);
        EXPECT_EQ(BodyOf(copy.Get()), bytes);
    }
}

// A compatible-parameters bag holding one unsigned setting, so the special node's record carries a
// non-empty bag.
CZorPtr<IZorBase> SettingsBag()
{
    XZorCompatibleParams settings;
    settings.SetUnsigned(0x51, 3);
    CZorPtr<IZorCompatibleParams> bag;
    settings.Build(bag);
    return CZorPtr<IZorBase>(bag.Get());
}

TEST(NodeRecordSites, EachFieldFailsAtItsOwnSiteInStoredOrder)
{
    // Besides the kinds the rows build, the registry also holds classes no row builds as its own
    // record, such as CQmrtPortInstruction and CZorDate, for whatever the rows' loads read inside
    // their records.
    const auto registry = qmde_test::RunRecordRegistry<
        CQmdeNodeStock, CQmdeNodeCash, CQmdeNodeFolder, CQmdeNodeSource, CQmdeNodeProject, CQmdeNodeManualInstruction,
        CQmrtPortInstruction, CZorDate, CQmdeNodeBroker, CQmdeStdBrokerParams, CQmdeNodeTrading, CQmdeNodePort,
        CQmdeNodeSpecial, CQmdeNodeModel, CQmdeAtomicConfig, CQmdeNodeModelling>();
    // Most sites are given as ZOR_SITE over a file, record and step name. The model, modelling and
    // configuration rows give raw site numbers instead. kPassedOn marks a field whose read failure
    // is the stream's own code.
    const std::vector<RecordSites> rows{
        {"stock",
         [] { return Streamable(ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(u"ABC").Get(), 12.5, true)); },
         &CQmdeNodeStock::Load,
         {ZOR_SITE("StockNode.cpp:Stock:WriteBase"), ZOR_SITE("StockNode.cpp:Stock:WriteShares"),
          ZOR_SITE("StockNode.cpp:Stock:WriteShowImplied"), ZOR_SITE("StockNode.cpp:Stock:WriteFlags"),
          ZOR_SITE("StockNode.cpp:Stock:WriteBag")},
         {ZOR_SITE("StockNode.cpp:Stock:ReadBase"), ZOR_SITE("StockNode.cpp:Stock:ReadShares"),
          ZOR_SITE("StockNode.cpp:Stock:ReadShowImplied"), ZOR_SITE("StockNode.cpp:Stock:ReadFlags"),
          ZOR_SITE("StockNode.cpp:Stock:ReadBag")}},
        {"cash",
         [] { return Streamable(ZorNew<CQmdeNodeCash>(nullptr, 250.75)); },
         &CQmdeNodeCash::Load,
         {ZOR_SITE("StockNode.cpp:Cash:WriteBase"), ZOR_SITE("StockNode.cpp:Cash:WriteAmount"),
          ZOR_SITE("StockNode.cpp:Cash:WriteReserved"), ZOR_SITE("StockNode.cpp:Cash:WriteBag")},
         {ZOR_SITE("StockNode.cpp:Cash:ReadBase"), ZOR_SITE("StockNode.cpp:Cash:ReadAmount"),
          ZOR_SITE("StockNode.cpp:Cash:ReadReserved"), ZOR_SITE("StockNode.cpp:Cash:ReadBag")}},
        {"folder",
         [] { return Streamable(ZorNew<CQmdeNodeFolder>(XZorString::Of(u"Sources").Get(), 3)); },
         &CQmdeNodeFolder::Load,
         {ZOR_SITE("FolderNode.cpp:WriteBase"), ZOR_SITE("FolderNode.cpp:WriteKind"),
          ZOR_SITE("FolderNode.cpp:WriteBag")},
         {ZOR_SITE("FolderNode.cpp:ReadBase"), ZOR_SITE("FolderNode.cpp:ReadKind"),
          ZOR_SITE("FolderNode.cpp:ReadBag")}},
        {"source",
         [] {
             return Streamable(
                 ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(u"Prices").Get(), XZorString::Of(u"x = 1").Get()));
         },
         &CQmdeNodeSource::Load,
         {ZOR_SITE("SourceNode.cpp:WriteBase"), ZOR_SITE("SourceNode.cpp:WriteText"),
          ZOR_SITE("SourceNode.cpp:WriteBag")},
         {ZOR_SITE("SourceNode.cpp:ReadBase"), ZOR_SITE("SourceNode.cpp:ReadText"),
          ZOR_SITE("SourceNode.cpp:ReadBag")}},
        {"project",
         [] {
             return Streamable(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(),
                                                        XZorString::Of(u"notes").Get()));
         },
         &CQmdeNodeProject::Load,
         {ZOR_SITE("ProjectNode.cpp:WriteBase"), ZOR_SITE("ProjectNode.cpp:WriteReserved"),
          ZOR_SITE("ProjectNode.cpp:WriteDescription"), ZOR_SITE("ProjectNode.cpp:WriteBag")},
         {ZOR_SITE("ProjectNode.cpp:ReadBase"), ZOR_SITE("ProjectNode.cpp:ReadReserved"),
          ZOR_SITE("ProjectNode.cpp:ReadDescription"), ZOR_SITE("ProjectNode.cpp:ReadBag")}},
        {"instruction",
         [] { return Streamable(qmde_test::InstructionNode(qmde_test::Instruction(u"IBM", 1, 100))); },
         &CQmdeNodeManualInstruction::Load,
         {ZOR_SITE("ManualInstructionNode.cpp:WriteBase"), ZOR_SITE("ManualInstructionNode.cpp:WriteInstruction"),
          ZOR_SITE("ManualInstructionNode.cpp:WriteBag")},
         {ZOR_SITE("ManualInstructionNode.cpp:ReadBase"), ZOR_SITE("ManualInstructionNode.cpp:ReadInstruction"),
          ZOR_SITE("ManualInstructionNode.cpp:ReadBag")}},
        {"broker parameters",
         [] {
             // The broker parameters are not a tree node, so the record is reached by a query for
             // IZorDataStreamable rather than the static cast in Streamable.
             return CZorPtr<IZorDataStreamable>::Query(qmde_test::StdParams(4.0, 0.001).Get());
         },
         &CQmdeStdBrokerParams::Load,
         {ZOR_SITE("StdBrokerParams.cpp:WriteBaseCost"), ZOR_SITE("StdBrokerParams.cpp:WritePerShareCost"),
          ZOR_SITE("StdBrokerParams.cpp:WriteKind"), ZOR_SITE("StdBrokerParams.cpp:WriteFirstTable"),
          ZOR_SITE("StdBrokerParams.cpp:WriteSecondTable"), ZOR_SITE("StdBrokerParams.cpp:WriteBag")},
         {ZOR_SITE("StdBrokerParams.cpp:ReadBaseCost"), ZOR_SITE("StdBrokerParams.cpp:ReadPerShareCost"),
          ZOR_SITE("StdBrokerParams.cpp:ReadKind"), ZOR_SITE("StdBrokerParams.cpp:ReadFirstTable"),
          ZOR_SITE("StdBrokerParams.cpp:ReadSecondTable"), ZOR_SITE("StdBrokerParams.cpp:ReadBag")}},
        {"broker",
         [] { return Streamable(qmde_test::Broker(0.1)); },
         &CQmdeNodeBroker::Load,
         {ZOR_SITE("BrokerNode.cpp:WriteBase"), ZOR_SITE("BrokerNode.cpp:WriteParams"),
          ZOR_SITE("BrokerNode.cpp:WriteMaximumCost"), ZOR_SITE("BrokerNode.cpp:WriteBag")},
         {ZOR_SITE("BrokerNode.cpp:ReadBase"), ZOR_SITE("BrokerNode.cpp:ReadParams"),
          ZOR_SITE("BrokerNode.cpp:ReadMaximumCost"), ZOR_SITE("BrokerNode.cpp:ReadBag")}},
        {"trading",
         [] { return Streamable(ZorNew<CQmdeNodeTrading>(nullptr)); },
         &CQmdeNodeTrading::Load,
         {ZOR_SITE("TradingNode.cpp:Trading:WriteBase"), ZOR_SITE("TradingNode.cpp:Trading:WriteBag")},
         {ZOR_SITE("TradingNode.cpp:Trading:ReadBase"), ZOR_SITE("TradingNode.cpp:Trading:ReadBag")}},
        {"portfolio",
         [] { return Streamable(ZorNew<CQmdeNodePort>(nullptr)); },
         &CQmdeNodePort::Load,
         {ZOR_SITE("TradingNode.cpp:Port:WriteBase"), ZOR_SITE("TradingNode.cpp:Port:WriteBag")},
         {ZOR_SITE("TradingNode.cpp:Port:ReadBase"), ZOR_SITE("TradingNode.cpp:Port:ReadBag")}},
        {"special",
         [] {
             // Its last read entry is kPassedOn: a read cut inside the settings bag reports the
             // failure as the stream gave it, not at a site of the special node.
             return Streamable(ZorNew<CQmdeNodeSpecial>(nullptr, XZorString::Of(u"Dates").Get(),
                                                        kQmdeSpecialKindHistoricalDates, SettingsBag().Get()));
         },
         &CQmdeNodeSpecial::Load,
         {ZOR_SITE("SpecialNode.cpp:WriteBase"), ZOR_SITE("SpecialNode.cpp:WriteBag")},
         {ZOR_SITE("SpecialNode.cpp:ReadBase"), kPassedOn}},
        {"model",
         [] {
             // The model reports writes at only two sites whatever field fails, and its second
             // read site is passed on from the stream.
             return Streamable(ZorNew<CQmdeNodeModel>(nullptr, XZorString::Of(u"Model1").Get(), nullptr, 0.2, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, false,
                                                      XZorString::Of(u"IBM").Get(), 2));
         },
         &CQmdeNodeModel::Load,
         {0x8ee20d0889c6677e, 0x6ec80b8efa73f10e},
         {0xd158f2d8512d2a54, kPassedOn}},
        {"modelling",
         [] {
             // The portfolio parameters are a separate object, handed to the node through its base
             // interface.
             const auto params = ZorNew<CQmrtPortParams>();
             return Streamable(ZorNew<CQmdeNodeModelling>(nullptr, XZorString::Of(u"Strategy").Get(), 1,
                                                          params->AsBase(), 5, nullptr, false, 7));
         },
         &CQmdeNodeModelling::Load,
         {0x86daa6df516d8fe3, 0x8aef133b2e372fcd},
         {0xabea1e5d1031a9d1, 0x27ce85b8080c568f}},
        {"model configuration",
         [] { return Streamable(ZorNew<CQmdeAtomicConfig>(100)); },
         &CQmdeAtomicConfig::Load,
         {0x12b105e14a723f17},
         {kPassedOn}},
    };
    // SCOPED_TRACE inside ExpectSites names the row behind any failure.
    ExpectSites(rows, registry.Get());
}

// The target key is passed on as the stream gave it: a cut in its class id
// as the stream's own failure, one in its id with the key loader's site.
TEST(NodeRecordSites, LinkPassesItsTargetsStreamFailureOn)
{
    // The site for a cut inside the target key's id. It is given as a raw number because the key
    // loader reports it, not the link.
    constexpr uint64_t kKeyIdSite = 0x94c6fad3e8410231;
    qmde_test::NodeTree tree;
    // The target is a real stored key, so the link's record carries that key's id.
    const auto target = tree.Source(u"Target", u"t");
    // The key loader is built over the target alone, so reading the link resolves the stored id
    // back to that key.
    const auto registry = qmde_test::NodeRegistry<CQmdeNodeLink>({target.Get()});
    const std::vector<RecordSites> rows{
        {"link",
         [&target] { return Streamable(ZorNew<CQmdeNodeLink>(nullptr, target.Get())); },
         &CQmdeNodeLink::Load,
         {ZOR_SITE("LinkNode.cpp:WriteBase"), ZOR_SITE("LinkNode.cpp:WriteTarget"), ZOR_SITE("LinkNode.cpp:WriteBag")},
         {ZOR_SITE("LinkNode.cpp:ReadBase"), kPassedOn, kKeyIdSite, ZOR_SITE("LinkNode.cpp:ReadBag")}},
    };
    ExpectSites(rows, registry.Get());
}

} // namespace
