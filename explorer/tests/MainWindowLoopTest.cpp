// The explorer inside the entry routine's loop, where typed accelerators and
// the window's close box work as they do for a user.
#include "explorer/MainWindow/Accelerators.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/explorer/FakeApplication.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class MainWindowLoopTest : public ZorTestFolder<ZorLeakChecked<UiLockMade>> {
protected:
    MainWindowLoopTest() : ZorTestFolder("explorer")
    {
        auto table = std::make_shared<pui::AcceleratorResource>();
        table->entries = ZorUiExpAcceleratorEntries();
        pui::AddResource(pui::GetModuleHandleW(nullptr), pui::ResourceKind::Accelerator, ZorUiExpAcceleratorTableId,
                         table);
        FakeApplicationOptions options;
        options.children = {u"first", u"second"};
        app_ = ZorNew<CFakeApplication>(std::move(options));
        pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view, std::u16string_view text, pui::UINT style) {
            boxes_.emplace_back(text);
            styles_.push_back(style);
            return answer_;
        });
        pui::SetFileDialogHook([this](const pui::OPENFILENAMEW&, bool) -> std::optional<std::u16string> {
            ++dialogs_;
            return Path("project.fkp");
        });
    }
    ~MainWindowLoopTest() override
    {
        pui::ClearTestHooks();
        app_.Reset();
    }

    // Runs the explorer until its window is gone; answers the exit code.
    int32_t Run()
    {
        ZorUiWinMainHooks hooks;
        hooks.createMainCallback = [this] { return CreateExpMainCallback(app_.Get()); };
        return ZorUiWinMain(pui::GetModuleHandleW(nullptr), hooks);
    }
    static pui::HWND MainHandle()
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(ZorUiGetMainWindow());
        return frame ? frame->GetHwnd() : nullptr;
    }
    static void Send(uint64_t command) { ZorUiGetMainWindow()->SendCommand(command, 0); }
    static void CloseBox() { pui::PostMessageW(MainHandle(), pui::WM_CLOSE, 0, 0); }
    CZorPtr<IZorStnKey> Top()
    {
        CZorPtr<IZorStnKey> top;
        if (app_->storage)
            (void)app_->storage->GetRootKey(top);
        return top;
    }
    // New Empty Project, then its first child deleted.
    void NewModifiedProject()
    {
        Send(ZorUiExpCmdNew);
        const auto children = FakeChildKeys(Top().Get());
        ASSERT_EQ(children.size(), 2u);
        app_->control->SelectNode(children[0].Get());
        Send(ZorUiExpCmdDelete);
    }

    CZorPtr<CFakeApplication> app_;
    std::vector<std::u16string> boxes_;
    std::vector<pui::UINT> styles_;
    int answer_ = pui::IDCANCEL;
    int dialogs_ = 0;
};

uint64_t LittleEndianAt(const std::string& bytes, size_t offset)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

TEST_F(MainWindowLoopTest, CtrlSSavesANewProjectThroughTheSaveDialog)
{
    uitest::WhenIdle([&] {
        NewModifiedProject();
        uitest::PressKey(MainHandle(), 'S', uitest::kControlKey);
    });
    // Saved: closing must ask nothing.
    uitest::WhenIdle(CloseBox);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(boxes_.empty()) << "nothing to save after Ctrl+S";
    const std::string bytes = Content("project.fkp");
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(LittleEndianAt(bytes, 0), 0xf64ae48d018c9e23u);
    EXPECT_EQ(LittleEndianAt(bytes, 8), kFakeFileVersion);
    EXPECT_EQ(LittleEndianAt(bytes, 16), 0x20c14f98419bb34cu);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"project.fkp"})) << "no temporary file left";
}

TEST_F(MainWindowLoopTest, UnsavedChangesAreAskedAboutAndCancelKeepsEverything)
{
    bool aliveAfterCancel = false;
    size_t childrenAfterNew = 0;
    uitest::WhenIdle([&] {
        NewModifiedProject();
        CloseBox();
    });
    uitest::WhenIdle([&] {
        aliveAfterCancel = pui::IsWindow(MainHandle());
        Send(ZorUiExpCmdNew);
        childrenAfterNew = FakeChildKeys(Top().Get()).size();
        answer_ = pui::IDNO;
        CloseBox();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(aliveAfterCancel);
    EXPECT_EQ(childrenAfterNew, 1u) << "New was cancelled too";
    ASSERT_EQ(boxes_.size(), 3u);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        EXPECT_EQ(boxes_[i], u"Do you want to save the changes?");
        EXPECT_EQ(styles_[i], pui::MB_YESNOCANCEL | pui::MB_ICONWARNING);
    }
    EXPECT_EQ(dialogs_, 0);
    EXPECT_FALSE(Exists("project.fkp"));
}

} // namespace
