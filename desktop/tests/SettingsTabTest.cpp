/*
 * Tests the model node's settings tab, CQmdeModelConfigCallback, and its iterations edit. The
 * fixture wraps a CQmdeAtomicConfig holding a given iteration count in a model node, stores that
 * node as the object of a storage key, and opens the tab for the key in the TabTest panel. Each
 * test then reads the edit's text and the configuration GetConfig hands out, sometimes after
 * clearing the edit or clicking into it and typing. Open must run before Edit, Shown or Applied,
 * because those reach tab_ and the open panel.
 */
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Model/Tabs/SettingsTab.h"
#include "desktop/tests/TabFixture.h"

#include "platform/ui/WindowPlacement.h"
#include "project/storage/Storage/Storage.h"
#include "testing/Strings.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class ModelTabsSettingsTest : public TabTest {
protected:
    ModelTabsSettingsTest()
    {
        // The tab's resources are added to the fixture's instance here, before any Open builds a
        // tab from them.
        CQmdeModelConfigCallback::AddResources(Instance());
        ZorStnCreateStorage(storage_);
        // NewKey returns a failure code, so false means the key was made.
        EXPECT_FALSE(storage_->NewKey(key_));
    }
    ~ModelTabsSettingsTest() override
    {
        // The panel is closed while tab_ is still held. The key is dropped before the storage that
        // made it is cleared.
        ClosePanel();
        tab_.Reset();
        key_.Reset();
        storage_->Clear();
    }

    // A model node with that many iterations, its tab open.
    void Open(uint64_t iterations)
    {
        // stored_ is kept so a test can compare the configuration the tab hands out with the one
        // the node started from.
        stored_ = ZorNew<CQmdeAtomicConfig>(iterations);
        // The model takes stored_ through AsBase. The key then holds the model as its object, so
        // the tab, given only the key, reaches the count through it.
        const auto model = ZorNew<CQmdeNodeModel>(nullptr, nullptr, nullptr, 0.2, nullptr, nullptr, nullptr, nullptr,
                                                  stored_->AsBase(), true, nullptr, 0);
        EXPECT_FALSE(key_->SetObject(static_cast<IZorUiExpTreeNode*>(model.Get())));
        tab_ = ZorNew<CQmdeModelConfigCallback>(key_.Get());
        OpenPanel(tab_.Get());
    }
    CZorPtr<IZorUiEditControl> Edit() const
    {
        return Control<IZorUiEditControl>(CQmdeModelConfigCallback::kIterationsEdit);
    }
    std::u16string Shown() const
    {
        CZorPtr<IZorString> text;
        Edit()->GetText(text);
        return ZorTestText(text);
    }
    // The count the tab hands out, none for no configuration.
    std::optional<uint64_t> Applied()
    {
        CZorPtr<IQmrtAtomicConfig> config;
        tab_->GetConfig(config);
        // A closed or never opened tab leaves config null, as AClosedTabHandsOutNoConfiguration
        // checks.
        if (!config)
            return std::nullopt;
        return config->GetMaxDiscreteIterations();
    }

    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<CQmdeAtomicConfig> stored_;
    CZorPtr<CQmdeModelConfigCallback> tab_;
};

} // namespace

// A count of 0 shows as an empty edit. Applying then hands out a configuration still at 0, which
// compares equal to the stored one.
TEST_F(ModelTabsSettingsTest, NoIterationsShowEmptyAndApplyUnchanged)
{
    Open(0);
    ASSERT_TRUE(Edit());
    EXPECT_EQ(Shown(), u"");
    CZorPtr<IQmrtAtomicConfig> config;
    tab_->GetConfig(config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetMaxDiscreteIterations(), 0u);
    // The property compares by count: nothing to record.
    EXPECT_EQ(stored_->Compare(CZorPtr<IZorClassId>::Query(config).Get()), 0);
}

TEST_F(ModelTabsSettingsTest, TheEditedCountIsHandedOut)
{
    struct Row {
        const char* what;
        uint64_t stored;
        std::u16string typed;
        bool clear;
        uint64_t applied;
    };
    // Every row stores 100. Left alone it applies 100, and emptied it applies 0, matching the
    // empty edit of a zero count. Emptied and then typed into with real keystrokes, it applies
    // 250.
    for (const Row& row : {Row{"shown as stored", 100, u"", false, 100}, Row{"emptied", 100, u"", true, 0},
                           Row{"typed", 100, u"250", true, 250}}) {
        SCOPED_TRACE(row.what);
        Open(row.stored);
        ASSERT_TRUE(Edit());
        // The edit shows the stored count, 100 in each row, before anything is changed.
        EXPECT_EQ(Shown(), u"100");
        if (row.clear)
            Edit()->SetText(u"");
        if (!row.typed.empty()) {
            // The click lands at the middle of the edit's client area, so a 100 by 20 rectangle is
            // clicked at (50, 10). This gives the edit the focus before the keystrokes are sent.
            const pui::HWND edit = CZorPtr<IZorUiWinFrame>::Query(Edit())->GetHwnd();
            pui::RECT rect{};
            pui::GetClientRect(edit, &rect);
            uitest::Click(edit, pui::POINT{rect.right / 2, rect.bottom / 2});
            uitest::TypeText(edit, row.typed);
            // Typed keys arrive as window messages, so they must be run before Applied reads the
            // edit.
            uitest::RunUntilIdle();
        }
        EXPECT_EQ(Applied(), row.applied);
    }
}

// Once the panel is closed the tab hands out nothing. A second tab made for the same key but never
// opened hands out nothing either.
TEST_F(ModelTabsSettingsTest, AClosedTabHandsOutNoConfiguration)
{
    Open(100);
    ClosePanel();
    EXPECT_EQ(Applied(), std::nullopt);
    const auto unopened = ZorNew<CQmdeModelConfigCallback>(key_.Get());
    CZorPtr<IQmrtAtomicConfig> config;
    unopened->GetConfig(config);
    EXPECT_FALSE(config);
}
