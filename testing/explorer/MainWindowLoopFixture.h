// A test fixture that runs the explorer inside the entry routine's loop over
// the fake application, with the explorer's accelerators, so that typed keys
// and the window's close box work as they do for a user. Tests script the
// loop with WhenIdle steps and end it by closing the window; they may change
// app_->options before Run.
#pragma once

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

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;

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
