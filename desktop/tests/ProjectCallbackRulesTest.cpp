/*
 * Tests the rules the project callback applies to the project tree: which node kinds may be
 * deleted, copied, renamed, placed, moved or linked; renames and inserts as undoable commands;
 * fresh ids for added nodes; redraws of links; context menus and help topics; and context commands
 * run against a model project. A fixture builds one fixed tree in a NodeTree storage and makes its
 * project node the storage root's object before constructing the callback over a recording control
 * and a command stack. Each test asks the callback a question or sends it a command, then inspects
 * tree children, the recorder's fields or the command stack. ContextCommandWorld builds a second
 * world from a ModelProject with trading nodes.
 */
#include "core/common/Object/Comparable.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ContextMenus.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Trading/NewSymbolDialog.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/TabFixture.h"
#include "desktop/tests/TradingNodes.h"
#include "explorer/Commands/Commands.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "core/common/System/ProcessReferences.h"
#include "testing/LeakCheck.h"
#include "ui/Session/WinSession.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Placement modes passed to CanPlace, CanMove and CanLink. The value 3 is none of them and serves
// as the unknown mode in the placing test.
constexpr uint64_t kAfter = 1;
constexpr uint64_t kBefore = 2;
constexpr uint64_t kInto = 4;

// One question about placing, moving or linking the node at the target.
struct EditCase {
    // Printed with a failed expectation, so the offending case can be told apart in a long table.
    const char* name;
    IZorStnKey* node;
    uint64_t mode;
    IZorStnKey* target;
    // The answer the rule must give for this node, mode and target.
    bool allowed;
};
using EditRule = bool (CQmdeProjectCallback::*)(IZorStnKey*, uint64_t, IZorStnKey*);

// project
//   Sources (source folder): S1, S2, Sub (source folder): S3
//   L1 -> S1, LL -> L1
//   Strategy: Models (models folder), M1: MS (source), L2 -> S1
//   Trading: Port: Cash, A (stock); Broker: Instr
class ProjectCallbackRulesTest : public ZorLeakChecked<SeriesLockMade> {
protected:
    // Order matters here: the storage root is initialised and given the project node before any
    // child is added, and the callback is built last so it sees the finished tree. Note that ll_
    // links to the link l1_ rather than to a source, and l2_ is a second link to S1, held inside
    // the model M1.
    ProjectCallbackRulesTest()
    {
        // Init and SetObject report success as false, hence EXPECT_FALSE.
        EXPECT_FALSE(XQmdeStorageRoot::Init(tree_.Storage()));
        project_ = tree_.Add(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(), nullptr));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(tree_.Storage())->SetObject(project_.Get()));
        sources_ = tree_.Folder(u"Sources", kQmdeFolderKindSource, project_.Get());
        s1_ = tree_.Source(u"S1", u"x = 1;", sources_.Get());
        s2_ = tree_.Source(u"S2", u"", sources_.Get());
        sub_ = tree_.Folder(u"Sub", kQmdeFolderKindSource, sources_.Get());
        s3_ = tree_.Source(u"S3", u"", sub_.Get());
        l1_ = tree_.Add(ZorNew<CQmdeNodeLink>(nullptr, s1_.Get()), project_.Get());
        ll_ = tree_.Add(ZorNew<CQmdeNodeLink>(nullptr, l1_.Get()), project_.Get());
        strategy_ = tree_.Kind(u"Strategy", kQmdeNodeModellingClassId, project_.Get());
        models_ = tree_.Folder(u"Models", kQmdeFolderKindModels, strategy_.Get());
        m1_ = tree_.Kind(u"M1", kQmdeNodeModelClassId, strategy_.Get());
        ms_ = tree_.Source(u"MS", u"", m1_.Get());
        l2_ = tree_.Add(ZorNew<CQmdeNodeLink>(nullptr, s1_.Get()), m1_.Get());
        trading_ = tree_.Kind(u"Trading", kQmdeNodeTradingClassId, project_.Get());
        port_ = tree_.Kind(u"Port", kQmdeNodePortClassId, trading_.Get());
        cash_ = tree_.Kind(u"$", kQmdeNodeCashClassId, port_.Get());
        // The stock is added after the cash node, so it is the portfolio's last child, which the
        // rename test relies on.
        stock_ = tree_.Add(ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(u"A").Get(), 100.0, false), port_.Get());
        broker_ = tree_.Kind(u"Broker", kQmdeNodeBrokerClassId, trading_.Get());
        instr_ = tree_.Kind(u"A + 25", kQmdeNodeManualInstructionClassId, broker_.Get());
        control_->linksNodes = true;
        callback_ = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()),
                                                 static_cast<IZorUiExpCommands*>(commands_.Get()), tree_.Storage(),
                                                 nullptr);
    }
    // Releases the callback in the body, before any member or the leak-checked base is torn down.
    ~ProjectCallbackRulesTest() override { callback_.Reset(); }

    // Calls the given member function through the pointer for each case. EXPECT keeps going after
    // a mismatch, so every case is checked and each failure carries its name.
    void ExpectAnswers(EditRule rule, std::initializer_list<EditCase> cases)
    {
        for (const EditCase& c : cases)
            EXPECT_EQ((callback_.Get()->*rule)(c.node, c.mode, c.target), c.allowed) << c.name;
    }
    // Reads the object behind the parent's last child and queries it for I. The result is empty
    // when that object does not implement I; a failed GetObject is flagged as a test failure.
    template <class I>
    CZorPtr<I> LastChildAs(IZorStnKey* parent)
    {
        CZorPtr<IZorBase> node;
        EXPECT_FALSE(XZorUiExpTreeControl::GetLastChild(parent)->GetObject(node));
        return CZorPtr<I>::Query(node);
    }

    // Declared first, so the storage outlives every key and the callback when members are
    // destroyed.
    NodeTree tree_;
    CZorPtr<IZorStnKey> project_, sources_, s1_, s2_, sub_, s3_, l1_, ll_, strategy_, models_, m1_, ms_, l2_,
        trading_, port_, cash_, stock_, broker_, instr_;
    // Records what the callback asks of the control (selections, refreshed nodes, error boxes),
    // which the tests then compare.
    const CZorPtr<CCallbackControlRecorder> control_ = ZorNew<CCallbackControlRecorder>();
    // A real command stack, so the tests can check CanUndo and drive Undo and Redo.
    const CZorPtr<CZorUiExpCommands> commands_ = ZorNew<CZorUiExpCommands>();
    CZorPtr<CQmdeProjectCallback> callback_;
};

// One row per node kind with the expected answers of CanDelete, CanCopy and CanRename. For
// example, a stock may be deleted and renamed but not copied, a link deleted and copied but not
// renamed, and a null key is refused by all three.
TEST_F(ProjectCallbackRulesTest, DeleteCopyAndRenameFollowTheNodeKind)
{
    struct Row {
        const char* name;
        IZorStnKey* key;
        bool del, copy, rename;
    };
    for (const Row& r : {Row{"project", project_.Get(), false, false, true},
                    {"folder", sources_.Get(), true, true, true},
                    {"models folder", models_.Get(), true, true, true},
                    {"link", l1_.Get(), true, true, false}, Row{"source", s1_.Get(), true, true, true},
                    {"model", m1_.Get(), true, true, true},
                    {"strategy", strategy_.Get(), false, false, true},
                    {"trading", trading_.Get(), false, false, false},
                    {"portfolio", port_.Get(), false, false, false},
                    {"stock", stock_.Get(), true, false, true}, Row{"cash", cash_.Get(), false, false, false},
                    {"broker", broker_.Get(), false, false, false},
                    {"instruction", instr_.Get(), true, false, false}, Row{"no key", nullptr, false, false, false}}) {
        // Names the row in any failure from the three checks below.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(callback_->CanDelete(r.key), r.del);
        EXPECT_EQ(callback_->CanCopy(r.key), r.copy);
        EXPECT_EQ(callback_->CanRename(r.key), r.rename);
    }
}

// Placing into a target is decided by what the target admits. Placing beside a node is decided by
// that node's parent: a source after MS lands inside the model and is allowed, while a source
// before M1 lands in the strategy and is refused.
TEST_F(ProjectCallbackRulesTest, PlacingFollowsWhatEachTargetAdmits)
{
    // The capture counts traces raised while it is in scope.
    const ZorTraceCapture traces; // the unknown mode, and nothing else, is traced
    ExpectAnswers(&CQmdeProjectCallback::CanPlace, {
        {"source into source folder", s1_.Get(), kInto, sub_.Get(), true},
        {"source into model", s1_.Get(), kInto, m1_.Get(), true},
        {"source into trading", s1_.Get(), kInto, trading_.Get(), true},
        {"source into project", s1_.Get(), kInto, project_.Get(), true},
        {"source into strategy", s1_.Get(), kInto, strategy_.Get(), false},
        {"source into models folder", s1_.Get(), kInto, models_.Get(), false},
        {"source into source", s1_.Get(), kInto, s2_.Get(), false},
        {"model into strategy", m1_.Get(), kInto, strategy_.Get(), true},
        {"model into models folder", m1_.Get(), kInto, models_.Get(), true},
        {"model into source folder", m1_.Get(), kInto, sources_.Get(), false},
        {"model into project", m1_.Get(), kInto, project_.Get(), false},
        {"source folder into model", sub_.Get(), kInto, m1_.Get(), true},
        {"source folder into models folder", sub_.Get(), kInto, models_.Get(), false},
        {"source folder into strategy", sub_.Get(), kInto, strategy_.Get(), false},
        {"models folder into strategy", models_.Get(), kInto, strategy_.Get(), true},
        {"models folder into source folder", models_.Get(), kInto, sources_.Get(), false},
        {"models folder into project", models_.Get(), kInto, project_.Get(), false},
        {"source beside a model's source", s1_.Get(), kAfter, ms_.Get(), true},
        {"source beside a model", s1_.Get(), kBefore, m1_.Get(), false},
        {"model beside a model", m1_.Get(), kBefore, models_.Get(), true},
        {"source beside the project", s1_.Get(), kAfter, project_.Get(), false},
        {"unknown mode", s1_.Get(), 3, sub_.Get(), false},
        {"stock into portfolio", stock_.Get(), kInto, port_.Get(), false},
        {"cash into portfolio", cash_.Get(), kInto, port_.Get(), false},
        {"portfolio into trading", port_.Get(), kInto, trading_.Get(), false},
        {"broker into trading", broker_.Get(), kInto, trading_.Get(), false},
        {"instruction into broker", instr_.Get(), kInto, broker_.Get(), false},
        {"strategy into project", strategy_.Get(), kInto, project_.Get(), false},
        {"trading into project", trading_.Get(), kInto, project_.Get(), false},
        {"project beside strategy", project_.Get(), kAfter, strategy_.Get(), false},
    });
    // Exactly one trace over the whole table: the case with mode 3.
    EXPECT_EQ(traces.Count(), 1u);
}

// On top of the placing rules, a move that would leave the node where it already stands is
// refused. S1 before S2 is refused because S1 is already just before it, while S1 after S2 changes
// the order and is allowed. A folder may not enter itself or its own subtree.
TEST_F(ProjectCallbackRulesTest, MovesThatChangeNothingOrEnterTheOwnSubtreeAreRefused)
{
    ExpectAnswers(&CQmdeProjectCallback::CanMove, {
        {"before its own next sibling", s1_.Get(), kBefore, s2_.Get(), false},
        {"after its own previous sibling", s2_.Get(), kAfter, s1_.Get(), false},
        {"after its next sibling", s1_.Get(), kAfter, s2_.Get(), true},
        {"folder into its descendant", sources_.Get(), kInto, sub_.Get(), false},
        {"folder into itself", sub_.Get(), kInto, sub_.Get(), false},
        {"source into a sub folder", s1_.Get(), kInto, sub_.Get(), true},
        {"source into a model", s3_.Get(), kInto, m1_.Get(), true},
        {"stock within its portfolio", stock_.Get(), kBefore, cash_.Get(), false},
        {"instruction", instr_.Get(), kInto, broker_.Get(), false},
    });
}

// A link is judged by what it finally points at: LL points to L1, which points to S1, so LL into
// M1 gets the same answer as S1 into M1. L1 into its own target S1 is refused. Models and models
// folders cannot be linked, and nothing is linked into the strategy or the models folder, or
// beside their children.
TEST_F(ProjectCallbackRulesTest, LinksResolveLinksAndStayOutOfModelsAndTheirOwnTarget)
{
    ExpectAnswers(&CQmdeProjectCallback::CanLink, {
        {"source into model", s1_.Get(), kInto, m1_.Get(), true},
        {"link to link judged by its target", ll_.Get(), kInto, m1_.Get(), true},
        {"folder into project", sub_.Get(), kInto, project_.Get(), true},
        {"folder into itself", sub_.Get(), kInto, sub_.Get(), false},
        {"folder into its subtree", sources_.Get(), kInto, sub_.Get(), false},
        {"folder beside a child of its own", sources_.Get(), kAfter, s3_.Get(), false},
        {"link of a folder into it", l1_.Get(), kInto, s1_.Get(), false},
        {"model", m1_.Get(), kInto, strategy_.Get(), false},
        {"models folder", models_.Get(), kInto, strategy_.Get(), false},
        {"into strategy", s1_.Get(), kInto, strategy_.Get(), false},
        {"into models folder", s1_.Get(), kInto, models_.Get(), false},
        {"beside a strategy child", s1_.Get(), kAfter, m1_.Get(), false},
        {"beside a models-folder child", models_.Get(), kBefore, m1_.Get(), false},
        {"beside a source in a model", s1_.Get(), kAfter, ms_.Get(), true},
        {"beside the project", s1_.Get(), kAfter, project_.Get(), false},
    });
    CZorPtr<IZorUiExpTreeNode> link;
    // CreateLink builds a link node whose target is the given key; the check below reads that
    // target back.
    callback_->CreateLink(link, s1_.Get());
    const auto asLink = CZorPtr<IQmdeNodeLink>::Query(link);
    ASSERT_TRUE(asLink);
    CZorPtr<IZorStnKey> target;
    asLink->GetTarget(target);
    EXPECT_EQ(target.Get(), s1_.Get());
}

// A rename with null text still answers true but pushes no command and keeps the label. Renaming a
// stock changes its symbol, and a single Undo brings back the old symbol.
TEST_F(ProjectCallbackRulesTest, RenameIsOneUndoableCommandAndAStocksLabelIsItsSymbol)
{
    CZorPtr<IZorRc> rc;
    EXPECT_TRUE(callback_->Rename(s1_.Get(), nullptr, rc));
    EXPECT_FALSE(commands_->CanUndo()) << "a cancelled edit changes nothing";
    EXPECT_EQ(TextOf(s1_.Get()), u"S1");

    EXPECT_TRUE(callback_->Rename(stock_.Get(), u"B", rc));
    // The result code stays empty when the rename succeeds.
    EXPECT_FALSE(rc);
    CZorPtr<IZorString> symbol;
    LastChildAs<IQmdeNodeStock>(port_.Get())->GetSymbol(symbol);
    EXPECT_EQ(ZorTestText(symbol), u"B");
    commands_->Undo();
    // The stock is looked up again after Undo rather than reusing the earlier pointer.
    LastChildAs<IQmdeNodeStock>(port_.Get())->GetSymbol(symbol);
    EXPECT_EQ(ZorTestText(symbol), u"A");
}

// OnNodeAdded gives each added node an id that differs from its old one and from every other
// node's id. It still answers true for a folder, which has no id, and for a null key.
TEST_F(ProjectCallbackRulesTest, AddedNodesGetFreshIdsAndAreNeverRefused)
{
    // Queries IQmdeNodeId without checking the result, so it is only used on source nodes, which
    // have an id.
    auto idOf = [](IZorStnKey* key) {
        CZorPtr<IZorBase> node;
        EXPECT_FALSE(key->GetObject(node));
        CZorPtr<IZorBlockInteger> id;
        CZorPtr<IQmdeNodeId>::Query(node)->GetNodeId(id);
        return id;
    };
    const auto before1 = idOf(s1_.Get());
    const auto before2 = idOf(s2_.Get());
    EXPECT_TRUE(callback_->OnNodeAdded(s1_.Get()));
    EXPECT_TRUE(callback_->OnNodeAdded(s2_.Get()));
    const auto after1 = idOf(s1_.Get());
    const auto after2 = idOf(s2_.Get());
    EXPECT_NE(ZorComparable::Compare(before1.Get(), after1.Get()), 0);
    EXPECT_NE(ZorComparable::Compare(before2.Get(), after2.Get()), 0);
    EXPECT_NE(ZorComparable::Compare(after1.Get(), after2.Get()), 0);
    EXPECT_TRUE(callback_->OnNodeAdded(sources_.Get())) << "a folder has no node id";
    EXPECT_TRUE(callback_->OnNodeAdded(nullptr));
}

// Changing S1 refreshes L1 and L2, the links that point straight at it, in that order and each
// with true. LL points at L1, not at S1, so it is left alone. S2 has no links, so nothing is
// refreshed.
TEST_F(ProjectCallbackRulesTest, AChangedSourceRedrawsExactlyTheLinksToIt)
{
    callback_->OnNodeChanged(s1_.Get());
    const std::vector<std::pair<uint64_t, bool>> expected{{l1_->GetId(), true}, {l2_->GetId(), true}};
    EXPECT_EQ(control_->refreshed, expected);
    control_->refreshed.clear();
    callback_->OnNodeChanged(s2_.Get());
    EXPECT_TRUE(control_->refreshed.empty());
}

// Each row pairs a node kind with its context menu id and help topic. A null topic means
// GetHelpTopic answers false and records nothing. Cash has menu 0, so no resource lookup is made
// for it.
TEST_F(ProjectCallbackRulesTest, ContextMenusAndHelpTopicsByNodeKind)
{
    struct Row {
        const char* name;
        IZorStnKey* key;
        uint64_t menu;
        const char16_t* topic;
    };
    for (const Row& r : {Row{"source folder", sources_.Get(), 204, nullptr}, Row{"models folder", models_.Get(), 7607, nullptr},
                    {"source", s1_.Get(), 205, nullptr}, Row{"project", project_.Get(), 206, u"home.htm"},
                    {"link", l1_.Get(), 207, nullptr}, Row{"instruction", instr_.Get(), 208, u"Node.Broker.htm"},
                    {"broker", broker_.Get(), 210, u"Node.Broker.htm"},
                    {"model", m1_.Get(), 7602, u"Node.Model.htm"},
                    {"strategy", strategy_.Get(), 7603, u"Node.Modelling.htm"},
                    {"trading", trading_.Get(), 7604, u"Node.Trading.htm"},
                    {"portfolio", port_.Get(), 7605, u"Node.Trading.htm"},
                    {"stock", stock_.Get(), 7606, u"Node.Trading.htm"},
                    {"cash", cash_.Get(), 0, u"Node.Trading.htm"}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(callback_->GetContextMenu(r.key), r.menu);
        const auto help = ZorNew<CHelpRecorder>();
        EXPECT_EQ(callback_->GetHelpTopic(help.Get(), r.key), r.topic != nullptr);
        EXPECT_EQ(help->topics, r.topic ? std::vector<std::u16string>{r.topic} : std::vector<std::u16string>{});
        // Each nonzero menu id must exist as a menu resource in the running module and hold a
        // single top-level pop-up.
        if (r.menu != 0) {
            const auto menu = pui::FindResourceOf<pui::MenuResource>(pui::GetModuleHandleW(nullptr),
                                                                    pui::ResourceKind::Menu,
                                                                    static_cast<uint32_t>(r.menu));
            ASSERT_TRUE(menu);
            ASSERT_EQ(menu->items.size(), 1u) << "one pop-up";
        }
    }
    // The broker's pop-up holds exactly one item; its text and command id are checked below.
    const auto broker = pui::FindResourceOf<pui::MenuResource>(pui::GetModuleHandleW(nullptr), pui::ResourceKind::Menu,
                                                               kQmdeMenuBroker);
    ASSERT_EQ(broker->items[0].items.size(), 1u);
    EXPECT_EQ(broker->items[0].items[0].text, u"Claculate &Instructions");
    EXPECT_EQ(broker->items[0].items[0].id, 50014u);
}

// Inserts are appended as the last child and named with the lowest unused number. Folder1 and
// Folder3 already exist, so the new folder is Folder2. The existing source1 occupies number 1 even
// though its case differs, so the new source is Source2.
TEST_F(ProjectCallbackRulesTest, InsertsTakeTheFirstFreeNumberAsTheLastChild)
{
    tree_.Folder(u"Folder1", kQmdeFolderKindSource, sub_.Get());
    tree_.Folder(u"Folder3", kQmdeFolderKindSource, sub_.Get());
    tree_.Source(u"source1", u"", sub_.Get());
    EXPECT_TRUE(callback_->OnContextCommand(sub_.Get(), kQmdeCmdInsertFolder));
    EXPECT_TRUE(callback_->OnContextCommand(sub_.Get(), kQmdeCmdInsertSource));
    EXPECT_EQ(HeldChildren(sub_.Get()),
              (std::vector<std::u16string>{u"S3", u"Folder1", u"Folder3", u"source1", u"Folder2", u"Source2"}));
    CZorPtr<IZorString> text;
    LastChildAs<IQmdeNodeSource>(sub_.Get())->GetSourceText(text);
    // A newly inserted source starts with a single line break as its text.
    EXPECT_EQ(ZorTestText(text), u"\r\n");

    // Special nodes are not numbered: inserting twice gives two children with the same label,
    // after MS and the link labelled S1.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(callback_->OnContextCommand(m1_.Get(), kQmdeCmdInsertSpecialFirst));
    EXPECT_EQ(HeldChildren(m1_.Get()), (std::vector<std::u16string>{u"MS", u"S1", u"StockSymbols", u"StockSymbols"}));
}

// The kind of a new folder follows its target: a strategy or a models folder gives a models
// folder, while a model, trading node or project gives a source folder. A source or a portfolio
// takes no folder, which is traced once and adds nothing.
TEST_F(ProjectCallbackRulesTest, FoldersTakeTheKindOfWhereTheyStand)
{
    struct Row {
        const char* name;
        IZorStnKey* target;
        bool inserted;
        uint32_t kind;
    };
    for (const Row& r : {Row{"model", m1_.Get(), true, kQmdeFolderKindSource},
                    {"strategy", strategy_.Get(), true, kQmdeFolderKindModels},
                    {"models folder", models_.Get(), true, kQmdeFolderKindModels},
                    {"trading", trading_.Get(), true, kQmdeFolderKindSource},
                    {"project", project_.Get(), true, kQmdeFolderKindSource},
                    {"source", s1_.Get(), false, 0}, Row{"portfolio", port_.Get(), false, 0}}) {
        SCOPED_TRACE(r.name);
        // A new capture for each row, so the count below belongs to that row alone.
        const ZorTraceCapture traces; // a target that takes no folder is traced
        EXPECT_EQ(callback_->InsertFolder(r.target), r.inserted);
        EXPECT_EQ(traces.Count(), r.inserted ? 0u : 1u);
        if (r.inserted) {
            EXPECT_EQ(LastChildAs<IQmdeNodeFolder>(r.target)->GetKind(), r.kind);
        }
    }
    EXPECT_EQ(HeldChildren(s1_.Get()), std::vector<std::u16string>{});
    // A model, a special node or a stock cannot be inserted into a model. Each refusal returns
    // false and raises one trace, three in all.
    const ZorTraceCapture traces; // each refused insert is traced
    EXPECT_FALSE(callback_->InsertModel(m1_.Get()));
    EXPECT_FALSE(callback_->InsertSpecial(m1_.Get(), 40088));
    EXPECT_FALSE(callback_->InsertStock(m1_.Get()));
    EXPECT_EQ(traces.Count(), 3u);
}

// InsertModel into an empty strategy adds Model1 with volatility 0.2, the index performance shown
// and at most 100 discrete iterations. Undo removes it and Redo brings it back under the same
// name.
TEST_F(ProjectCallbackRulesTest, AModelInsertIsUndoneAndRedone)
{
    const auto strategy = tree_.Kind(u"Empty strategy", kQmdeNodeModellingClassId, project_.Get());
    ASSERT_TRUE(callback_->InsertModel(strategy.Get()));
    const auto model = LastChildAs<IQmdeNodeModel>(strategy.Get());
    ASSERT_TRUE(model);
    EXPECT_EQ(HeldChildren(strategy.Get()), std::vector<std::u16string>{u"Model1"});
    EXPECT_DOUBLE_EQ(model->GetSelfTestVolatility(), 0.2);
    EXPECT_TRUE(model->GetShowIndexPerformance());
    CZorPtr<IQmrtAtomicConfig> config;
    model->GetConfig(config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetMaxDiscreteIterations(), 100u);
    commands_->Undo();
    EXPECT_EQ(HeldChildren(strategy.Get()), std::vector<std::u16string>{});
    commands_->Redo();
    EXPECT_EQ(HeldChildren(strategy.Get()), std::vector<std::u16string>{u"Model1"});
}

TEST_F(ProjectCallbackRulesTest, InsertStockRunsTheNewStockDialog)
{
    // The dialog's template is looked up through the window session.
    CZorPtr<IZorUiWinSession> session = ZorNew<CZorUiWinSession>(pui::GetModuleHandleW(nullptr));
    // Registers the dialog's resources with the module before the command opens the dialog.
    CQmdeNewSymbolDialog::AddResources(pui::GetModuleHandleW(nullptr));
    // The hook runs for each modal dialog. It only queues the cancel; SendMessageW is called later
    // through WhenIdle. A cancelled dialog makes the command answer false, adds no stock and
    // pushes no command.
    pui::SetModalDialogHook([](pui::HWND window) {
        uitest::WhenIdle([window] { pui::SendMessageW(window, pui::WM_COMMAND, pui::IDCANCEL, 0); });
    });
    EXPECT_FALSE(callback_->OnContextCommand(port_.Get(), kQmdeCmdInsertStock));
    EXPECT_EQ(HeldChildren(port_.Get()), (std::vector<std::u16string>{u"$", Held(u"A", 100)}));
    EXPECT_FALSE(commands_->CanUndo());

    // The second dialog is filled in: symbol XYZ, then Tab to the next field for the quantity 10,
    // then Return to accept, which appends the stock after A.
    pui::SetModalDialogHook([](pui::HWND window) {
        // The symbol's edit is the first Tab stop.
        uitest::WhenIdle([window] { uitest::TypeText(window, u"XYZ"); });
        uitest::WhenIdle([window] { uitest::PressKey(window, pui::VK_TAB); });
        uitest::WhenIdle([window] { uitest::TypeText(window, u"10"); });
        uitest::WhenIdle([window] { uitest::PressKey(window, pui::VK_RETURN); });
    });
    EXPECT_TRUE(callback_->OnContextCommand(port_.Get(), kQmdeCmdInsertStock));
    EXPECT_EQ(HeldChildren(port_.Get()), (std::vector<std::u16string>{u"$", Held(u"A", 100), Held(u"XYZ", 10)}));
    // Clears the hook and the session, including the process-wide reference to it, so later tests
    // start without either.
    pui::SetModalDialogHook(nullptr);
    session.Reset();
    ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
}

// The model project with a realtime-trading folder: the broker holding one
// manual instruction to buy 5 A for 50 and, unless left out, a portfolio
// holding 300 in cash; the model holds the results of a run.
struct ContextCommandWorld {
    // Run results are stored first, so the model holds results before any command runs. Without a
    // portfolio, port stays an empty pointer. Both recorder switches are set before the callback
    // is constructed.
    explicit ContextCommandWorld(bool withPort)
    {
        EXPECT_FALSE(XQmdeStorageRoot::Init(p.tree.Storage()));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(p.tree.Storage())->SetObject(p.project.Get()));
        p.Store(p.RunResults(0));
        trading = p.tree.Add(ZorNew<CQmdeNodeTrading>(nullptr), p.project.Get());
        broker = p.tree.Add(Broker(), trading.Get());
        instruction = p.tree.Add(InstructionNode(Instruction(u"A", 1, 5, -50)), broker.Get());
        if (withPort) {
            port = p.tree.Add(ZorNew<CQmdeNodePort>(nullptr), trading.Get());
            p.tree.Add(ZorNew<CQmdeNodeCash>(nullptr, 300.0), port.Get());
        }
        control->linksNodes = true;
        control->runsCommands = true;
        callback = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control.Get()),
                                                static_cast<IZorUiExpCommands*>(commands.Get()), p.tree.Storage(),
                                                nullptr);
    }
    // Releases the callback, then empties the command stack in the body, before any member is
    // destroyed.
    ~ContextCommandWorld()
    {
        callback.Reset();
        commands->Clear();
    }
    // GetResults reports success as false; the answer is whether a results object came back.
    bool ModelHoldsResults()
    {
        CZorPtr<IQmrtAtomicResults> results;
        EXPECT_FALSE(p.Model()->GetResults(results));
        return bool(results);
    }

    ModelProject p;
    CZorPtr<IZorStnKey> trading, broker, instruction, port;
    const CZorPtr<CCallbackControlRecorder> control = ZorNew<CCallbackControlRecorder>();
    const CZorPtr<CZorUiExpCommands> commands = ZorNew<CZorUiExpCommands>();
    CZorPtr<CQmdeProjectCallback> callback;
};

// The fixture is empty; each row builds its own ContextCommandWorld.
class ProjectCallbackContextCommandsTest : public ZorLeakChecked<SeriesLockMade> {};

// Each row gives a context command, whether the world has a portfolio, the node the menu was
// opened on, and the checks that follow. For "Done", the 300 in cash drops by the instruction's 50
// to 250, 5 A are added to the portfolio, the instruction leaves the broker, and the model's
// results are untouched.
TEST_F(ProjectCallbackContextCommandsTest, MainMenuWorkIsDoneOnTheNodeTheMenuWasOpenedOn)
{
    using World = ContextCommandWorld;
    struct Row {
        const char* what;
        uint64_t command;
        bool withPort;
        std::function<IZorStnKey*(World&)> node;
        std::function<void(World&)> check;
    };
    const Row rows[] = {
        {"\"&Done\" on the manual instruction", kQmdeCmdInstructionDone, true,
         [](World& w) { return w.instruction.Get(); },
         [](World& w) {
             // Booked into the portfolio and gone from the broker.
             EXPECT_EQ(HeldChildren(w.port.Get()), (std::vector<std::u16string>{Held(u"$", 250), Held(u"A", 5)}));
             EXPECT_TRUE(HeldChildren(w.broker.Get()).empty());
             EXPECT_TRUE(w.ModelHoldsResults());
         }},
        {"\"Delete Optimization Results\" on the strategy", kQmdeCmdDeleteResults, true,
         [](World& w) { return w.p.strategy.Get(); },
         [](World& w) {
             // Deleting results clears the model's results but leaves the broker's instruction in
             // place.
             EXPECT_FALSE(w.ModelHoldsResults());
             EXPECT_EQ(HeldChildren(w.broker.Get()).size(), 1u);
         }},
        // Without a portfolio no trading input can be built: the calculation
        // was tried when its error is shown.
        {"\"Claculate &Instructions\" on the broker", kQmdeCmdCalculateInstructions, false,
         [](World& w) { return w.broker.Get(); },
         [](World& w) {
             // The failed calculation shows exactly one error box, leaves no broker process held
             // and keeps the model's results.
             EXPECT_EQ(w.control->errorBoxes.size(), 1u);
             EXPECT_FALSE(w.callback->HoldsBrokerProcess());
             EXPECT_TRUE(w.ModelHoldsResults());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh world for each row, so one command's effects never reach the next row.
        World w(row.withPort);
        // Traces are captured here but not counted.
        const ZorTraceCapture traces; // the portfolio without a stock, the input that cannot be built
        // OnContextCommand answers true for all three rows, including the calculation whose input
        // cannot be built.
        EXPECT_TRUE(w.callback->OnContextCommand(row.node(w), row.command));
        row.check(w);
    }
}

} // namespace
