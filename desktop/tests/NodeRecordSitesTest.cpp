// Where each node record reports a failed write and a read cut short, field
// by field in stored order: the sites name the field, never the stream.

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
#include "desktop/Nodes/Instruction/ManualInstructionNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/TradingNodes.h"
#include "testing/RecordFailureSites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using zor_binstd_test::ReadFailureSites;
using zor_binstd_test::RecordLoad;
using zor_binstd_test::WriteFailureSites;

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
    return CZorPtr<IZorDataStreamable>(static_cast<IZorDataStreamable*>(node.Get()));
}

TEST(NodeRecordSites, EachFieldFailsAtItsOwnSiteInStoredOrder)
{
    const auto registry =
        qmde_test::NodeRegistry<CQmdeNodeStock, CQmdeNodeCash, CQmdeNodeFolder, CQmdeNodeSource, CQmdeNodeProject,
                                CQmdeNodeManualInstruction, CQmrtPortInstruction, CZorDate, CQmdeNodeBroker,
                                CQmdeStdBrokerParams, CQmdeNodeTrading, CQmdeNodePort>();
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
    };
    for (const RecordSites& row : rows) {
        SCOPED_TRACE(row.name);
        const auto record = row.make();
        EXPECT_EQ(WriteFailureSites(record.Get()), row.writes);
        EXPECT_EQ(ReadFailureSites(record.Get(), row.load, registry.Get()), row.reads);
    }
}

} // namespace
