/*
 * Tests of the program's application object as the explorer drives it. Each test gets a fresh
 * application from the fixture, asks it for captions, file types, window limits, help, error
 * wording, file versions and titles, and compares the answers with fixed values. ReadTree builds
 * stored trees that have only forward links and stale back links, so the opening tests can show
 * that OpenProject rewrites the parent and previous links of each tree hung under a storage root.
 * The fixture is leak-checked over SeriesLockMade, whose constructor makes the economic-series
 * family's lock before the application makes its own driver.
 */
#include "desktop/Application/Application.h"
#include "desktop/Application/ApplicationBitmaps.h"
#include "desktop/MainTree/Callback/ProjectResources.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/TabFixture.h"

#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/ProcessReferences.h"
#include "explorer/MainWindow/Accelerators.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "platform/ui/Resource.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/explorer/FakeApplication.h"
#include "ui/Geometry/Point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;

namespace {

class ApplicationTest : public ZorLeakChecked<SeriesLockMade> {
protected:
    // Create fills the out pointer. EXPECT is used instead of ASSERT because gtest's ASSERT macros
    // only work in functions returning void, so a null result is reported and still returned.
    CZorPtr<IZorUiExpApplication> NewApplication()
    {
        CZorPtr<IZorUiExpApplication> application;
        CQmdeApplication::Create(application);
        EXPECT_TRUE(application);
        return application;
    }

    // Made as a member, so every test starts with one live application; tests that check what its
    // end does call Reset on it themselves.
    CZorPtr<IZorUiExpApplication> app_ = NewApplication();
};

TEST_F(ApplicationTest, AnswersTheExplorersQuestionsWithTheProgramsOwnValues)
{
    // Querying through the IZorBase view must give back the very same object, not a wrapper.
    EXPECT_EQ(CZorPtr<IZorUiExpApplication>::Query(static_cast<IZorBase*>(app_.Get())).Get(), app_.Get());
    CZorPtr<IZorString> caption;
    app_->GetMessageCaption(caption);
    EXPECT_EQ(ZorTestText(caption), u"Q M D E");

    CZorPtr<IZorString> description, extension;
    app_->GetFileType(description, extension);
    EXPECT_EQ(ZorTestText(description), u"Velmora files");
    EXPECT_EQ(ZorTestText(extension), u"zeq");

    bool maximized = false;
    CZorPtr<IZorBase> first, second;
    app_->GetMainWindowOptions(maximized, first, second);
    EXPECT_TRUE(maximized);

    // The maximum is passed in already set, so the pointer comparison below shows the call left
    // the caller's value in place while it filled the minimum: 600 by 400 when 640 by 480 is
    // offered.
    const CZorPtr<IZorUiPoint> keptMaximum = CZorUiPoint::New(2000, 1500);
    CZorPtr<IZorUiPoint> minimum;
    CZorPtr<IZorUiPoint> maximum = keptMaximum;
    app_->GetMinTrackSize(CZorUiPoint::New(640, 480).Get(), nullptr, minimum, maximum);
    ASSERT_TRUE(minimum);
    EXPECT_EQ(minimum->GetX(), 600);
    EXPECT_EQ(minimum->GetY(), 400);
    EXPECT_EQ(maximum.Get(), keptMaximum.Get()) << "the maximum is left alone";

    // The help file lies beside the executable, in the program's own window.
    CZorPtr<IZorString> helpFile;
    // windowType goes in as "main" and comes back replaced by the program's own window type name.
    CZorPtr<IZorString> windowType = XZorString::Of(u"main");
    app_->GetHelpFile(helpFile, windowType);
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ZorTestText(helpFile), exe.parent_path().u16string() + u"/Velmora.chm");
    EXPECT_EQ(ZorTestText(windowType), u"QmWindow");

    const auto help = ZorNew<CHelpRecorder>();
    app_->ShowHelpContents(help.Get());
    EXPECT_EQ(help->topics, std::vector<std::u16string>{u"home.htm"});
    // Help asked for without a target is traced once rather than shown.
    ZorTraceCapture traces;
    app_->ShowHelpContents(nullptr);
    EXPECT_EQ(traces.Count(), 1u);
}

// The explorer's error box words a formula error as every other box does:
// each part on a line of its own.
TEST_F(ApplicationTest, WordsAFormulaErrorWithItsLineNumberOnALineOfItsOwn)
{
    // The location's second number, 21, is the one the reason reports as its line number.
    const auto at = ZorNew<CZorAccLocation>(XZorString::Of(u"1").Get(), 4, 21, 4);
    const CZorPtr<IZorRc> rc =
        ZorAccRcAt(ZOR_SITE("ApplicationTest.cpp:Line"), ZorAccErrorCode::kUnknownName, at.Get(), u"y");
    CZorPtr<IZorString> caption, reason;
    app_->GetErrorMessage(rc.Get(), caption, reason);
    EXPECT_EQ(ZorTestText(caption), u"Compilation Error 3001");
    EXPECT_EQ(ZorTestText(reason), u"Unknown name (y).\r\nLine number: 21");
}

// The cases cover zero, the neighbours one above and one below, the top bit flipped and all bits
// set; only an exact match is accepted.
TEST_F(ApplicationTest, AcceptsOnlyItsOwnFileVersion)
{
    constexpr uint64_t kVersion = 0xc68b38a2281cf03a;
    EXPECT_EQ(app_->GetFileVersion(), kVersion);
    const struct {
        uint64_t tag;
        bool accepted;
    } cases[] = {
        {kVersion, true},     {0, false},           {kVersion + 1, false},
        {kVersion - 1, false}, {kVersion ^ (1ull << 63), false}, {~0ull, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app_->AcceptFileVersion(c.tag), c.accepted) << std::hex << c.tag;
}

// Two calls must give two distinct empty arrays, so filling one list leaves the next untouched.
TEST_F(ApplicationTest, EveryExtraListIsANewEmptyArray)
{
    CZorPtr<IZorArray> first, second;
    app_->GetExtraList(first);
    app_->GetExtraList(second);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->GetCount(), 0u);
    EXPECT_EQ(second->GetCount(), 0u);
    EXPECT_NE(first.Get(), second.Get());
}

TEST_F(ApplicationTest, TitlesNameTheOpenFileOrTheProgram)
{
    const auto control = ZorNew<CLinkingControl>();
    struct {
        const char16_t* path;
        std::u16string title;
    } cases[] = {
        {nullptr, u"Velmora"},
        {u"/home/ann/Projects/Growth.zeq", u"/home/ann/Projects/Growth.zeq - Velmora"},
        // The path exactly as the explorer passes it, odd as it may be.
        {u"relative dir/x.zeq", u"relative dir/x.zeq - Velmora"},
        {u"", u" - Velmora"},
    };
    NodeTree storage;
    // A false result means success here, as with NewKey and SetObject further down.
    ASSERT_FALSE(XQmdeStorageRoot::Init(storage.Storage()));
    for (const auto& c : cases) {
        // Cleared for each case, so each open must set exactly one title. A null path gives the
        // bare program name; an empty string still gets the " - " separator, which is why OfOrNull
        // keeps null and empty apart.
        control->titles.clear();
        CZorPtr<IZorUiExpProjectCallback> callback;
        EXPECT_TRUE(app_->OpenProject(XZorString::OfOrNull(c.path).Get(), control.Get(), nullptr,
                                      storage.Storage(), callback));
        EXPECT_EQ(control->titles, std::vector<std::u16string>{c.title});
    }

    control->titles.clear();
    // Closing a project puts the program name back as the title.
    app_->OnProjectClosed(control.Get());
    EXPECT_EQ(control->titles, std::vector<std::u16string>{u"Velmora"});

    ZorTraceCapture traces;
    app_->OnProjectClosed(nullptr);
    EXPECT_EQ(traces.Count(), 1u);
}

// A tree as a project file brings it: nodes hold only their next-sibling and
// first-child links. parents[i] is node i's parent (-1: top level); siblings
// follow each other in the order given. Every node starts with stale parent
// and previous links (its own key), which relinking must replace.
struct ReadTree {
    // parents[i] is node i's parent index; keys[i] is node i's key in the same order.
    std::vector<int> parents;
    std::vector<CZorPtr<IZorStnKey>> keys;

    // Each node is stored under a new key with its parent and previous links pointing at that key.
    // Only forward links are made: with shape {-1, 0, 0, 2}, node 1 becomes node 0's first child,
    // node 1's next is node 2, and node 3 is node 2's first child.
    ReadTree(IZorStnStorage* storage, std::vector<int> shape) : parents(std::move(shape))
    {
        for (size_t i = 0; i < parents.size(); ++i) {
            CZorPtr<IZorStnKey> key;
            EXPECT_FALSE(storage->NewKey(key));
            const auto node = ZorNew<CKindNode>(u"node", 0x5a17);
            node->SetParentKey(key.Get());
            node->SetPreviousKey(key.Get());
            EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
            keys.push_back(key);
            if (const int previous = PreviousSibling(i); previous >= 0)
                ZorUiExpNodeOf(keys[static_cast<size_t>(previous)].Get())->SetNextKey(key.Get());
            else if (parents[i] >= 0)
                ZorUiExpNodeOf(keys[static_cast<size_t>(parents[i])].Get())->SetFirstChildKey(key.Get());
        }
    }

    // Scans back for the nearest earlier node with the same parent. Top-level nodes share parent
    // -1, so in {-1, 0, -1} node 2's previous sibling is node 0, and node 1 has none.
    int PreviousSibling(size_t i) const
    {
        for (size_t j = i; j-- > 0;)
            if (parents[j] == parents[i])
                return static_cast<int>(j);
        return -1;
    }

    // Maps -1 to null, so a top-level node expects no parent and a first child expects no previous
    // key.
    IZorStnKey* KeyAt(int index) const { return index < 0 ? nullptr : keys[static_cast<size_t>(index)].Get(); }

    void ExpectLinked(const char* what) const
    {
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto node = ZorUiExpNodeOf(keys[i].Get());
            EXPECT_EQ(ZorUiExpParentKey(node.Get()).Get(), KeyAt(parents[i])) << what << " node " << i;
            EXPECT_EQ(ZorUiExpPreviousKey(node.Get()).Get(), KeyAt(PreviousSibling(i))) << what << " node " << i;
        }
    }

    // A parent link still pointing at the node's own key means relinking never reached this tree;
    // only the parent link is checked.
    bool Untouched() const
    {
        for (const auto& key : keys)
            if (ZorUiExpParentKey(ZorUiExpNodeOf(key.Get()).Get()).Get() != key.Get())
                return false;
        return true;
    }
};

// The shape is a root, node 0, with children 1, 2 and 6; node 2 has children 3 and 4, node 4 has
// child 5, and node 6 has child 7.
TEST_F(ApplicationTest, OpeningRelinksEveryStoredTree)
{
    // A project, its folders and a nested chain: every kind of link.
    const std::vector<int> shape = {-1, 0, 0, 2, 2, 4, 0, 6};
    const struct {
        const char* what;
        bool background;
        bool spare;
    } cases[] = {
        {"the project tree alone", false, false},
        {"with a background copy", true, false},
        {"with all three trees", true, true},
    };
    // Each case starts from new storage, and all three trees are always built; a tree left off its
    // root key must come out untouched.
    for (const auto& c : cases) {
        NodeTree storage;
        ASSERT_FALSE(XQmdeStorageRoot::Init(storage.Storage()));
        const ReadTree project(storage.Storage(), shape);
        const ReadTree background(storage.Storage(), shape);
        const ReadTree spare(storage.Storage(), {-1, 0, -1});
        // A root key's object is the key of its tree's top node.
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(storage.Storage())->SetObject(project.keys[0].Get()));
        if (c.background) {
            EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundRootKey(storage.Storage())->SetObject(background.keys[0].Get()));
        }
        if (c.spare) {
            // Root index 2 is the third tree, beside the project and background roots.
            EXPECT_FALSE(XQmdeStorageRoot::GetRootKey(storage.Storage(), 2)->SetObject(spare.keys[0].Get()));
        }

        const auto control = ZorNew<CLinkingControl>();
        CZorPtr<IZorUiExpProjectCallback> callback;
        ZorTraceCapture traces;
        EXPECT_TRUE(app_->OpenProject(nullptr, control.Get(), nullptr, storage.Storage(), callback));
        EXPECT_EQ(traces.Count(), 0u) << c.what << ": an empty tree is skipped quietly";
        project.ExpectLinked(c.what);
        if (c.background) {
            background.ExpectLinked(c.what);
        } else {
            EXPECT_TRUE(background.Untouched()) << c.what;
        }
        if (c.spare) {
            spare.ExpectLinked(c.what);
        } else {
            EXPECT_TRUE(spare.Untouched()) << c.what;
        }
        // A null path gives the bare program name as the title.
        EXPECT_EQ(control->titles, std::vector<std::u16string>{u"Velmora"});
    }
}

// The callback passed in already holds another project's callback; opening must still succeed and
// set a title.
TEST_F(ApplicationTest, OpeningLetsGoOfThePreviousProjectsCallback)
{
    // Any project callback will do: the fake application's.
    const auto fake = ZorNew<CFakeApplication>();
    CZorPtr<IZorUiExpProjectCallback> callback;
    fake->OpenProject(nullptr, nullptr, nullptr, nullptr, callback);
    ASSERT_TRUE(callback);
    const auto control = ZorNew<CLinkingControl>();
    NodeTree storage;
    ASSERT_FALSE(XQmdeStorageRoot::Init(storage.Storage()));
    EXPECT_TRUE(app_->OpenProject(nullptr, control.Get(), nullptr, storage.Storage(), callback));
    EXPECT_NE(control->titles.size(), 0u);
}

TEST_F(ApplicationTest, HoldsTheSeriesDriverForItsWholeLife)
{
    // A live application holds the economic-series cache reference; after Reset the reference is
    // null again.
    EXPECT_TRUE(ZorProcessReferenceGet(ZorProcessReference::EconomicSeriesCacheHolder))
        << "a live economic-series driver keeps its family's cache";
    app_.Reset();
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::EconomicSeriesCacheHolder), nullptr);
}

TEST_F(ApplicationTest, InitializeRegistersTheStripsTheTemplatesAndTheAcceleratorTable)
{
    EXPECT_TRUE(app_->Initialize());
    const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
    const struct {
        uint32_t id;
        int width;
        int height;
    } strips[] = {
        {101, 128, 16}, {102, 512, 16}, {103, 512, 16}, {104, 256, 32}, {105, 544, 32}, {106, 1024, 32},
    };
    for (const auto& s : strips) {
        const auto strip = pui::FindResourceOf<pui::BitmapResource>(instance, pui::ResourceKind::Bitmap, s.id);
        ASSERT_TRUE(strip) << s.id;
        EXPECT_EQ(strip->width, s.width) << s.id;
        EXPECT_EQ(strip->height, s.height) << s.id;
        EXPECT_FALSE(strip->monochrome);
        // One pixel entry for each pixel of the strip, so for strip 101 that is 128 times 16, or
        // 2048.
        EXPECT_EQ(strip->pixels.size(), static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) << s.id;
    }

    const auto table =
        pui::FindResourceOf<pui::AcceleratorResource>(instance, pui::ResourceKind::Accelerator, ZorUiExpAcceleratorTableId);
    ASSERT_TRUE(table);
    // The table holds the explorer's entries followed by the program's own, so its size is the sum
    // of the two lists.
    EXPECT_EQ(table->entries.size(), ZorUiExpAcceleratorEntries().size() + QmdeAcceleratorEntries().size());
    // A template or menu of each group of node kinds.
    const struct {
        pui::ResourceKind kind;
        uint32_t id;
    } resources[] = {
        {pui::ResourceKind::Dialog, 123},  // project description
        {pui::ResourceKind::Dialog, 114},  // sources folder
        {pui::ResourceKind::Dialog, 115},  // link
        {pui::ResourceKind::Dialog, 113},  // source
        {pui::ResourceKind::Dialog, 131},  // special source's text
        {pui::ResourceKind::Menu, 211},    // special source
        {pui::ResourceKind::Dialog, 163},  // strategy exposure
        {pui::ResourceKind::Dialog, 167},  // cash
        {pui::ResourceKind::Dialog, 29005}, // new stock
        {pui::ResourceKind::Dialog, 165},  // portfolio value
        {pui::ResourceKind::Menu, 210},    // broker
        {pui::ResourceKind::Menu, 208},    // manual instruction
    };
    for (const auto& r : resources)
        EXPECT_TRUE(pui::FindResourceData(instance, r.kind, r.id)) << r.id;

    // After the second call, the accelerator table found must compare equal to the one found after
    // the first.
    EXPECT_TRUE(app_->Initialize()) << "a second call finds everything in place";
    EXPECT_EQ(pui::FindResourceOf<pui::AcceleratorResource>(instance, pui::ResourceKind::Accelerator,
                                                            ZorUiExpAcceleratorTableId),
              table);
}

} // namespace
