/*
 * Checks what QmdeInitNewProject lays into an empty storage. It places four root elements at keys
 * 11 to 14 and eight default nodes at keys 15 to 22, each with a label, a class id and forward
 * links. The tests also check the settings each node starts with, that each project draws its own
 * node ids, and that storages it cannot lay out are refused. Each test makes its own NewStorage
 * and reads nodes from it by key id, so the expected ids count from a fresh storage.
 */
#include "desktop/MainTree/NewProject/NewProject.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/tests/NodeTree.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "project/storage/Key/KeyPointer.h"
#include "project/storage/Storage/Storage.h"

#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A storage that is emptied at the end, so that the nodes' keys let go of
// each other.
class NewStorage {
public:
    NewStorage() { ZorStnCreateStorage(storage_); }
    // Runs even when an ASSERT leaves the test body early, because the storage is a local object.
    ~NewStorage() { storage_->Clear(); }
    IZorStnStorage* Get() const { return storage_.Get(); }

    // Returns whatever FindKey put in the pointer; a pointer it left empty stays null, and KeyIdOf
    // turns that into 0.
    CZorPtr<IZorStnKey> Key(uint64_t id) const
    {
        CZorPtr<IZorStnKey> key;
        storage_->FindKey(key, id);
        return key;
    }
    template <class I>
    CZorPtr<I> Node(uint64_t id) const
    {
        CZorPtr<I> node;
        CZorStxKeyPointer<I>::Get(Key(id).Get(), node);
        return node;
    }

private:
    CZorPtr<IZorStnStorage> storage_;
};

class NewProjectTest : public ZorLeakCheckTest {};

using qmde_test::KeyIdOf;

} // namespace

TEST_F(NewProjectTest, DefaultTreeTakesKeysFifteenToTwentyTwoInOrder)
{
    NewStorage storage;
    ASSERT_TRUE(QmdeInitNewProject(storage.Get(), u"Project1"));
    // Root element n sits at key 11 + n. For example, n = 3 gives key 14, which leaves 15 as the
    // first key for the project's own nodes.
    for (uint64_t n = 0; n < 4; ++n)
        EXPECT_EQ(KeyIdOf(XQmdeStorageRoot::GetRootKey(storage.Get(), n)), 11 + n);
    EXPECT_EQ(KeyIdOf(XQmdeStorageRoot::GetProjectTop(storage.Get())), 15u);
    EXPECT_EQ(storage.Get()->GetKeyCount(), 13u) << "the root key, four root elements and eight nodes";

    // One expected node: its key, label and class id, plus the key ids of its first child and next
    // sibling, where 0 means no link.
    struct Row {
        uint64_t key;
        const char16_t* label;
        uint64_t classId;
        uint64_t firstChild;
        uint64_t next;
    };
    // Read through the links, the tree is Project1 over Strategy and Realtime Trading. Strategy
    // holds Model1, which holds Source1. Realtime Trading holds Portfolio (which holds $) and then
    // Broker. For example, Strategy's first child is 17 and its next sibling is 19.
    const Row rows[] = {
        {15, u"Project1", 0xa13a9bc55388f437, 16, 0},
        {16, u"Strategy", 0x3433bb9ea727e771, 17, 19},
        {17, u"Model1", 0x1042552637f22b4d, 18, 0},
        {18, u"Source1", 0xf31469c88fb2b92a, 0, 0},
        {19, u"Realtime Trading", 0xafd7b7f6450dfbc8, 20, 0},
        {20, u"Portfolio", 0x09ea94454a45558d, 21, 22},
        {21, u"$", 0x53f0c9417b398af2, 0, 0},
        {22, u"Broker", 0xd3e0208f1534bf5a, 0, 0},
    };
    for (const Row& row : rows) {
        // Each key must hold an object that answers the tree node interface; the key id goes into
        // the failure message so a missing row names itself.
        const auto node = storage.Node<IZorUiExpTreeNode>(row.key);
        ASSERT_TRUE(node) << row.key;
        CZorPtr<IZorString> label;
        node->GetText(label);
        EXPECT_EQ(ZorTestText(label), row.label);
        // The class id is read through a separate IZorClassId query on the same node.
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(node)->GetClassId(), row.classId) << row.key;
        CZorPtr<IZorStnKey> link;
        node->GetFirstChildKey(link);
        EXPECT_EQ(KeyIdOf(link), row.firstChild) << row.key;
        // link is reused, so GetNextKey writes over the first child that was just checked.
        node->GetNextKey(link);
        EXPECT_EQ(KeyIdOf(link), row.next) << row.key;
        // Opening the project sets the backward links.
        node->GetParentKey(link);
        // Holds for every node, the top one included, because only forward links exist right after
        // QmdeInitNewProject.
        EXPECT_FALSE(link) << row.key;
        node->GetPreviousKey(link);
        EXPECT_FALSE(link) << row.key;
    }
}

// Reads the starting settings of the nodes at keys 15 (project), 16 (strategy), 17 (model), 18
// (source), 21 (cash) and 22 (broker); keys 19 and 20 are not checked here.
TEST_F(NewProjectTest, DefaultNodesCarryTheirStartingSettings)
{
    NewStorage storage;
    ASSERT_TRUE(QmdeInitNewProject(storage.Get(), u"Project1"));

    CZorPtr<IZorString> text;
    // The description must be an empty string rather than a null one, and the ASSERT that follows
    // tells the two apart.
    storage.Node<IQmdeNodeProject>(15)->GetDescription(text);
    ASSERT_TRUE(text);
    EXPECT_EQ(ZorTestText(text), u"");

    const auto strategy = storage.Node<IQmdeNodeModelling>(16);
    ASSERT_TRUE(strategy);
    EXPECT_EQ(strategy->GetOptimizationTime(), 4u);
    EXPECT_EQ(strategy->GetSeed(), 0u);
    EXPECT_EQ(strategy->GetSelectedTab(), 0u);
    EXPECT_TRUE(strategy->GetShowIndexPerformance());
    CZorPtr<IQmrtPortParams> port;
    strategy->GetPortParams(port);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->GetExposure(), 0.2);
    EXPECT_EQ(port->GetMaxMargin(), 2.0);
    EXPECT_EQ(port->GetMaxShort(), 1.0);
    EXPECT_EQ(port->GetMaxBorrow(), 1.0);
    // A new strategy has no results yet, so the out pointer must stay null.
    CZorPtr<IQmrtProjectResults> projectResults;
    strategy->GetProjectResults(projectResults);
    EXPECT_FALSE(projectResults);

    const auto model = storage.Node<IQmdeNodeModel>(17);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetSelfTestVolatility(), 0.2);
    EXPECT_TRUE(model->GetShowIndexPerformance());
    EXPECT_EQ(model->GetSelectedTab(), 0u);
    CZorPtr<IQmrtAtomicConfig> config;
    model->GetConfig(config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetMaxDiscreteIterations(), 100u);
    // discrete and real are reused for two calls, and each call must leave both of them null for a
    // new model.
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    model->GetSelfTestValues(discrete, real);
    EXPECT_FALSE(discrete || real);
    model->GetGraphValues(discrete, real);
    EXPECT_FALSE(discrete || real);
    model->GetGraphSymbol(text);
    EXPECT_FALSE(text);
    CZorPtr<IQmrtAtomicResults> results;
    // With no results, GetResults returns false and leaves the pointer empty.
    EXPECT_FALSE(model->GetResults(results));
    EXPECT_FALSE(results);

    storage.Node<IQmdeNodeSource>(18)->GetSourceText(text);
    EXPECT_EQ(ZorTestText(text), u"");
    // The cash node, labelled $ under Portfolio, starts at 100000.0.
    EXPECT_EQ(storage.Node<IQmdeNodeCash>(21)->GetAmount(), 100000.0);

    const auto broker = storage.Node<IQmdeNodeBroker>(22);
    ASSERT_TRUE(broker);
    EXPECT_EQ(broker->GetMaximumCost(), 0.1);
    // The parameters come through the general broker interface and are then queried for the
    // standard kind; any other kind fails the ASSERT.
    CZorPtr<IQmdeBrokerParams> params;
    broker->GetBrokerParams(params);
    const auto standard = CZorPtr<IQmdeStdBrokerParams>::Query(params);
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->GetBaseCost(), 4.0);
    EXPECT_EQ(standard->GetPerShareCost(), 0.001);
}

// Two projects made under the same name must still differ in every node's id block: for each key
// from 15 to 22, Compare on the two blocks must not return 0.
TEST_F(NewProjectTest, EveryNewProjectDrawsFreshNodeIds)
{
    NewStorage first;
    NewStorage second;
    ASSERT_TRUE(QmdeInitNewProject(first.Get(), u"Project1"));
    ASSERT_TRUE(QmdeInitNewProject(second.Get(), u"Project1"));
    for (uint64_t key = 15; key <= 22; ++key) {
        CZorPtr<IZorBlockInteger> a;
        first.Node<IQmdeNodeId>(key)->GetNodeId(a);
        CZorPtr<IZorBlockInteger> b;
        second.Node<IQmdeNodeId>(key)->GetNodeId(b);
        ASSERT_TRUE(a && b);
        EXPECT_NE(ZorComparable::Compare(a.Get(), b.Get()), 0) << key;
    }
}

TEST_F(NewProjectTest, RefusesStoragesItCannotLayOut)
{
    // The refusals below are expected to trace, but the test only requires at least one trace in
    // total.
    ZorTraceCapture traces;
    NewStorage storage;
    ASSERT_TRUE(QmdeInitNewProject(storage.Get(), u"Project1"));
    // The key count is taken here so the test can show that the refused second call added no keys.
    const uint64_t keys = storage.Get()->GetKeyCount();
    // A storage that already holds a project cannot be laid out again.
    EXPECT_FALSE(QmdeInitNewProject(storage.Get(), u"Project2"));
    EXPECT_EQ(storage.Get()->GetKeyCount(), keys);

    // An object that is not a storage is refused just as a null pointer is.
    EXPECT_FALSE(QmdeInitNewProject(XZorString::Of(u"no storage").Get(), u"Project1"));
    EXPECT_FALSE(QmdeInitNewProject(nullptr, u"Project1"));
    EXPECT_GT(traces.Count(), 0u);
}
