/*
 * Tests that a project file keeps a whole project. A new default project is extended with one node
 * of each remaining kind and with settings that refer to keys. It is then written, read back
 * through the application's class factory, and compared node by node and byte by byte. Reading
 * accepts only the version tag the tests write, and every storage made or read is kept so the
 * fixture can clear it at teardown. Opening a storage through the application relinks its trees
 * before they are compared.
 */
#include "desktop/Application/Application.h"
#include "desktop/MainTree/NewProject/NewProject.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "desktop/MainTree/ProjectSettings/ProjectSettings.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Special/SpecialNode.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/TradingNodes.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "project/storage/Storage/Storage.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// The version tag written into every test file and the only one Read accepts.
constexpr uint64_t kFileVersion = 0xc68b38a2281cf03a;

// One node as the file keeps it: its key, its record (label, node id,
// forward links, settings) and the backward links that opening rebuilds.
struct StoredNode {
    uint64_t key;
    zor_binstd_test::ByteVector record;
    // Parent and previous are kept as key ids, so trees in two storages compare equal when their
    // shapes and records match.
    uint64_t parent;
    uint64_t previous;
    // Comparing whole nodes checks the key, the record bytes and both backward links together.
    bool operator==(const StoredNode&) const = default;
};

class NewProjectFileTest : public ZorTestFolder<ZorLeakChecked<SeriesLockMade>> {
protected:
    NewProjectFileTest() { CQmdeApplication::Create(app_); }
    ~NewProjectFileTest() override
    {
        // Clearing each storage releases the objects its keys hold before the leak-checked base
        // ends.
        for (const auto& storage : storages_)
            storage->Clear();
    }

    CZorPtr<IZorStnStorage> NewStorage()
    {
        CZorPtr<IZorStnStorage> storage;
        ZorStnCreateStorage(storage);
        storages_.push_back(storage);
        return storage;
    }

    CZorPtr<IZorRc> Read(const std::string& name, CZorPtr<IZorStnStorage>& out)
    {
        CZorPtr<IZorIntegerMap> factory;
        app_->GetClassFactory(factory);
        // The predicate rejects every version tag but kFileVersion. A storage is recorded only
        // when the read produced one, since a failed read leaves it null.
        auto rc = ZorUiExpReadProjectFile(Path(name).c_str(), factory.Get(),
                                          [](uint64_t tag) { return tag == kFileVersion; }, out);
        if (out)
            storages_.push_back(out);
        return rc;
    }

    template <class Node>
    static CZorPtr<IZorStnKey> Insert(IZorStnStorage* storage, const CZorPtr<Node>& node, IZorStnKey* parent,
                                      IZorStnKey* after)
    {
        CZorPtr<IZorStnKey> key;
        // Failures are reported through gtest expectations rather than returned, so the caller
        // always gets the key back. The new key takes the node and is then linked under parent
        // after the given sibling.
        EXPECT_FALSE(storage->NewKey(key));
        EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), parent, after, nullptr));
        return key;
    }

    // Opening relinks the trees, as the explorer does after a new project
    // and after a read.
    void Open(IZorStnStorage* storage)
    {
        const auto control = ZorNew<CLinkingControl>();
        CZorPtr<IZorUiExpProjectCallback> callback;
        EXPECT_TRUE(app_->OpenProject(nullptr, control.Get(), nullptr, storage, callback));
    }

    static std::vector<StoredNode> ProjectTree(IZorStnStorage* storage)
    {
        CZorPtr<IZorArray> keys;
        // Every key found under the project top, in the order the search returns them, becomes one
        // StoredNode. A null array gives an empty list.
        XZorUiExpTreeControl::FindChildrenByClass(0, true, XQmdeStorageRoot::GetProjectTop(storage).Get(), keys);
        std::vector<StoredNode> nodes;
        for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            keys->Get(element, i);
            const auto key = CZorPtr<IZorStnKey>::Query(element);
            const auto node = ZorUiExpNodeOf(key.Get());
            CZorPtr<IZorStnKey> parent;
            node->GetParentKey(parent);
            CZorPtr<IZorStnKey> previous;
            node->GetPreviousKey(previous);
            // The parent and previous links are rebuilt by Open, so they only match after both
            // storages have been opened.
            nodes.push_back({KeyIdOf(key), RecordOf(node.Get()), KeyIdOf(parent), KeyIdOf(previous)});
        }
        return nodes;
    }

    static zor_binstd_test::ByteVector SettingsRecord(IZorStnStorage* storage)
    {
        return RecordOf(XQmdeStorageRoot::GetProjectSettings(storage).Get());
    }

    // The default project with a node of every other kind and settings that
    // name keys.
    CZorPtr<IZorStnStorage> ExtendedProject()
    {
        const auto storage = NewStorage();
        // The default nodes are looked up by their fixed key ids, and each one serves as a parent
        // or sibling for the insertions below.
        EXPECT_TRUE(QmdeInitNewProject(storage.Get(), u"Project1"));
        Open(storage.Get());
        CZorPtr<IZorStnKey> strategy, model, source, port, cash, broker;
        storage->FindKey(strategy, 16);
        storage->FindKey(model, 17);
        storage->FindKey(source, 18);
        storage->FindKey(port, 20);
        storage->FindKey(cash, 21);
        storage->FindKey(broker, 22);

        // A special node goes under the model after the source, a folder goes under the strategy
        // after the model, a link to the source goes inside the folder, a stock goes under the
        // portfolio after cash, and an instruction goes under the broker.
        Insert(storage.Get(),
               ZorNew<CQmdeNodeSpecial>(nullptr, nullptr, kQmdeSpecialKindHistoricalDates, nullptr), model.Get(),
               source.Get());
        const auto folder = Insert(storage.Get(), ZorNew<CQmdeNodeFolder>(XZorString::Of(u"Shared").Get(),
                                                                          kQmdeFolderKindSource),
                                   strategy.Get(), model.Get());
        Insert(storage.Get(), ZorNew<CQmdeNodeLink>(nullptr, source.Get()), folder.Get(), nullptr);
        Insert(storage.Get(), ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(u"IBM").Get(), 12.5, false), port.Get(),
               cash.Get());
        Insert(storage.Get(), InstructionNode(Instruction(u"IBM", CQmrtPortInstruction::kBuy, 10)), broker.Get(),
               nullptr);

        // The open items, selected key and layout all refer to existing keys or hold values, so a
        // read must restore them exactly for the settings records to match.
        const auto settings = XQmdeStorageRoot::GetProjectSettings(storage.Get());
        XZorArray::Builder open;
        XZorArray::New(open);
        XZorArray::Append(open, strategy.Get());
        XZorArray::Append(open, folder.Get());
        CZorPtr<IZorArray> items;
        XZorArray::Freeze(open, items);
        settings->SetOpenItems(items.Get());
        settings->SetSelectedKey(model.Get());
        XZorCompatibleParams layout;
        layout.SetInteger(0xef3e82f3ec82bff2, 280);
        CZorPtr<IZorCompatibleParams> bag;
        layout.Build(bag);
        settings->SetLayout(bag.Get());
        settings->SetBackgroundExecution(true);
        return storage;
    }

    CZorPtr<IZorUiExpApplication> app_;
    std::vector<CZorPtr<IZorStnStorage>> storages_;
};

} // namespace

TEST_F(NewProjectFileTest, ExtendedDefaultProjectReadsBackAsTheSameTree)
{
    const auto original = ExtendedProject();
    ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("first.zeq").c_str(), kFileVersion, original.Get()));
    const std::string first = Content("first.zeq");
    ASSERT_GE(first.size(), 16u);
    // The file begins with a fixed eight-byte value followed by the version tag, 16 bytes in all.
    const zor_binstd_test::ByteVector head = zor_binstd_test::Bytes().U64(0xf64ae48d018c9e23).U64(kFileVersion).bytes;
    EXPECT_EQ(std::memcmp(first.data(), head.data(), head.size()), 0);

    CZorPtr<IZorStnStorage> read;
    const auto rc = Read("first.zeq", read);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    ASSERT_TRUE(read);
    // Open must come before ProjectTree, because the backward links it compares are rebuilt by
    // opening.
    Open(read.Get());
    const std::vector<StoredNode> tree = ProjectTree(original.Get());
    // The extended default tree holds 13 nodes, which confirms the five inserted nodes were kept.
    EXPECT_EQ(tree.size(), 13u);
    EXPECT_EQ(ProjectTree(read.Get()), tree);
    EXPECT_EQ(SettingsRecord(read.Get()), SettingsRecord(original.Get()));
    EXPECT_TRUE(XQmdeStorageRoot::GetProjectSettings(read.Get())->GetBackgroundExecution());

    ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("second.zeq").c_str(), kFileVersion, read.Get()));
    // Rewriting the read storage gives identical bytes, so the read neither lost nor reordered
    // anything.
    EXPECT_EQ(Content("second.zeq"), first);
}

TEST_F(NewProjectFileTest, AnObjectOfAnUnknownClassFailsTheWholeRead)
{
    const auto original = ExtendedProject();
    ASSERT_FALSE(ZorUiExpWriteProjectFile(Path("good.zeq").c_str(), kFileVersion, original.Get()));
    std::string bytes = Content("good.zeq");
    // The cash node's class id, which appears once, becomes one no registry knows.
    const zor_binstd_test::ByteVector cash = zor_binstd_test::Bytes().U64(0x53f0c9417b398af2).bytes;
    const size_t at = bytes.find(std::string(cash.begin(), cash.end()));
    ASSERT_NE(at, std::string::npos);
    // The second search proves the id occurs once, so only the cash node's class changes.
    ASSERT_EQ(bytes.find(std::string(cash.begin(), cash.end()), at + 1), std::string::npos);
    // Eight 0x5a bytes replace the class id in place, keeping every length and offset in the file.
    bytes.replace(at, 8, std::string(8, '\x5a'));
    Put("unknown.zeq", bytes);

    CZorPtr<IZorStnStorage> read;
    const ZorTraceCapture traces; // the unknown class is traced
    const auto rc = Read("unknown.zeq", read);
    EXPECT_EQ(traces.Count(), 1u);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    // The error text names the unknown class id in hex.
    EXPECT_NE(ZorRcTextUtf8(rc).find("5A5A5A5A5A5A5A5A"), std::string::npos) << ZorRcTextUtf8(rc);
    // A failed read hands back no storage at all, not a partial one.
    EXPECT_FALSE(read);
}
