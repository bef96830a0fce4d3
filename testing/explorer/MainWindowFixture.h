// A test fixture that runs the explorer main window over the fake
// application, made directly (not through the entry routine) in a UI session
// of its own, with the message box installed and a folder for project files.
#pragma once

#include "core/common/System/MessageBox.h"
#include "core/common/System/ProcessReferences.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/explorer/FakeApplication.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

class ExplorerMainWindowTest : public ZorTestFolder<ZorLeakChecked<UiLockMade>> {
protected:
    ExplorerMainWindowTest()
        : ZorTestFolder("explorer"), instance_(zor::platform::ui::GetModuleHandleW(nullptr)),
          session_(ZorNew<CZorUiWinSession>(instance_)), previousBox_(XZorUiMessageBox::Install())
    {
    }
    ~ExplorerMainWindowTest() override
    {
        Close();
        ZorUiSetMessageBoxHandler(previousBox_);
        zor::platform::ui::ClearTestHooks();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }

    // Makes the main window over a new fake application; it shows the empty
    // pane.
    void Open(FakeApplicationOptions options = {})
    {
        app_ = ZorNew<CFakeApplication>(std::move(options));
        callback_ = CreateExpMainCallback(app_.Get());
        ZorUiWindowRecord record;
        record.callback = callback_;
        record.x = 0;
        record.y = 0;
        record.resizable = true;
        ZorUiCreateWindow(record, window_);
        zor::platform::ui::testing::RunUntilIdle();
    }
    // Destroys the window, which closes the project; what the help slot
    // holds goes as the entry routine would let it go.
    void Close()
    {
        if (window_)
            window_->Destroy();
        window_.Reset();
        callback_.Reset();
        app_.Reset();
        ZorUiSetHelp(nullptr);
    }

    CZorUiExpMainCallback& Main() { return *static_cast<CZorUiExpMainCallback*>(callback_.Get()); }
    FakeExplorerLog& Log() { return *app_->log; }
    zor::platform::ui::HWND Hwnd() const
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    // A command as the menu or a key sends it.
    void Command(uint64_t command)
    {
        window_->SendCommand(command, 0);
        zor::platform::ui::testing::RunUntilIdle();
    }
    bool Enabled(uint64_t command)
    {
        ZorUiCommandState state;
        Main().GetCommandState(command, state);
        return state.enabled;
    }

    zor::platform::ui::HINSTANCE instance_;
    CZorPtr<IZorUiWinSession> session_;
    ZorUiMessageBoxHandler previousBox_;
    CZorPtr<CFakeApplication> app_;
    CZorPtr<IZorUiWindowCallback> callback_;
    CZorPtr<IZorUiWindow> window_;
};
