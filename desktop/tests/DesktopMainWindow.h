// The program's own main window, offscreen: the explorer's main window over
// the real application object, started with no project as the entry routine
// starts it. Settings start empty, the process-wide "wizard started" flag
// clear, example files come from the test's own folder unless the test
// keeps the ones the build generated, and every message box, modal dialog,
// file dialog and opened page is answered or recorded by the fixture.
#pragma once

#include "core/common/System/MessageBox.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/System/System.h"
#include "core/common/Values/String.h"
#include "desktop/Application/Application.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Empty/EmptyCallback.h"
#include "desktop/tests/MainWindowSlot.h"
#include "desktop/tests/PriceLockMade.h"
#include "desktop/tests/RecordingApplication.h"
#include "desktop/tests/SettingsFile.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "platform/Text/CodePage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmde_test {

// The price driver's lock is made before the leak check counts: the
// examples the window opens compile models that read daily prices.
class DesktopMainWindowTest : public ZorTestFolder<ZorLeakChecked<PriceLockMade>> {
protected:
    using Step = std::function<void(zor::platform::ui::HWND)>;
    // A message box as the user saw it.
    struct Box {
        std::u16string caption;
        std::u16string text;

        bool operator==(const Box&) const = default;
        friend void PrintTo(const Box& box, std::ostream* os)
        {
            *os << zor::platform::Utf16ToUtf8(box.caption) << ": " << zor::platform::Utf16ToUtf8(box.text);
        }
    };

    // Where the example files come from: "ZXmpls/" in the test's folder, or
    // the build's beside the executable.
    enum class Examples { InTestFolder, Built };

    explicit DesktopMainWindowTest(Examples examples = Examples::InTestFolder)
        : examples_(examples),
          session_(ZorNew<CZorUiWinSession>(zor::platform::ui::GetModuleHandleW(nullptr))),
          previousBox_(XZorUiMessageBox::Install())
    {
        namespace pui = zor::platform::ui;
        QmdeResetExamplesWizardStarted();
        ForgetSettings();
        pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view caption, std::u16string_view text, pui::UINT) {
            boxes.push_back({std::u16string(caption), std::u16string(text)});
            return boxAnswer;
        });
        pui::SetModalDialogHook([this](pui::HWND dialog) {
            ++dialogs;
            // Each dialog takes the steps queued for it; one with none is
            // cancelled, so that no test waits on it.
            std::vector<Step> steps = dialogSteps.empty() ? std::vector<Step>{} : std::move(dialogSteps.front());
            if (!dialogSteps.empty())
                dialogSteps.erase(dialogSteps.begin());
            if (steps.empty())
                steps.push_back([](pui::HWND d) { pui::SendMessageW(d, pui::WM_CLOSE, 0, 0); });
            for (auto& step : steps)
                zor::platform::ui::testing::WhenIdle([step, dialog] { step(dialog); });
        });
        pui::SetFileDialogHook([this](const pui::OPENFILENAMEW&, bool save) -> std::optional<std::u16string> {
            fileDialogs.push_back(save);
            return fileDialogAnswer;
        });
        pui::SetOpenerHook([this](std::u16string_view text) { opened.emplace_back(text); });
    }

    void SetUp() override
    {
        ZorTestFolder::SetUp();
        if (examples_ == Examples::InTestFolder)
            XQmdeExamples::SetTestFolder(Folder().Get());
    }

    ~DesktopMainWindowTest() override
    {
        Close();
        main_.Reset();
        app.Reset();
        // The help slot lets go of the window's help object as the entry
        // routine does at exit.
        ZorUiSetHelp(nullptr);
        zor::platform::ui::testing::RunUntilIdle();
        zor::platform::ui::MSG quit;
        zor::platform::ui::PeekMessageW(&quit, nullptr, 0, 0, zor::platform::ui::PM_REMOVE);
        zor::platform::ui::testing::ResetLoopScript();
        XQmdeExamples::SetTestFolder(nullptr);
        ZorUiSetMessageBoxHandler(previousBox_);
        zor::platform::ui::ClearTestHooks();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
        QmdeResetExamplesWizardStarted();
        ForgetSettings();
    }

    // Creates the main window as the entry routine does, over the program's
    // application (recorded in app) unless the test brings its own, and runs
    // the loop until what start-up posted has been delivered.
    void Start(IZorUiExpApplication* application = nullptr, int64_t width = ZorUiDefaultPosition,
               int64_t height = ZorUiDefaultPosition)
    {
        if (!application) {
            app = ZorNew<CRecordingApplication>();
            application = app.Get();
        }
        main_ = CreateExpMainCallback(application);
        ZorUiWindowRecord record;
        record.callback = main_;
        record.resizable = true;
        record.main = true;
        record.width = width;
        record.height = height;
        ZorUiCreateWindow(record, window_);
        PublishMainWindow(window_.Get());
        zor::platform::ui::testing::RunUntilIdle();
    }
    // Closes the window, and with it the project, and delivers what that
    // posted: for a test that waits on what the project let go.
    void Close()
    {
        if (window_)
            window_->Destroy();
        window_.Reset();
        zor::platform::ui::testing::RunUntilIdle();
        PublishMainWindow(nullptr);
    }

    zor::platform::ui::HWND Hwnd() const
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    IZorUiWindow* Window() const { return window_.Get(); }
    IZorUiWindowCallback* MainCallback() const { return main_.Get(); }

    // A command as the menu sends it, and what it posted.
    void Command(uint64_t command)
    {
        window_->SendCommand(command, 0);
        zor::platform::ui::testing::RunUntilIdle();
    }

    std::u16string Title() const
    {
        char16_t text[512] = {};
        zor::platform::ui::GetWindowTextW(Hwnd(), text, 512);
        return text;
    }
    // Whether a project is shown: its tree exists only then.
    bool ProjectShown() const
    {
        CZorPtr<IZorUiFrame> tree;
        window_->GetControl(ZorUiExpTreeId, tree);
        return static_cast<bool>(tree);
    }

    // Finds the row of that label, expanding rows on the way, and selects it.
    bool SelectRow(std::u16string_view label)
    {
        CZorPtr<IZorUiFrame> frame;
        window_->GetControl(ZorUiExpTreeId, frame);
        const auto tree = CZorPtr<IZorUiWinFrame>::Query(frame);
        if (!tree)
            return false;
        const zor::platform::ui::HWND hwnd = tree->GetHwnd();
        std::vector<zor::platform::ui::HTREEITEM> rows{reinterpret_cast<zor::platform::ui::HTREEITEM>(
            zor::platform::ui::SendMessageW(hwnd, zor::platform::ui::TVM_GETNEXTITEM, zor::platform::ui::TVGN_ROOT, 0))};
        while (!rows.empty()) {
            const zor::platform::ui::HTREEITEM row = rows.back();
            rows.pop_back();
            if (!row)
                continue;
            char16_t text[256] = {};
            zor::platform::ui::TVITEMW item;
            item.mask = zor::platform::ui::TVIF_TEXT;
            item.hItem = row;
            item.pszText = text;
            item.cchTextMax = 256;
            zor::platform::ui::SendMessageW(hwnd, zor::platform::ui::TVM_GETITEMW, 0, reinterpret_cast<zor::platform::ui::LPARAM>(&item));
            if (label == text) {
                zor::platform::ui::SendMessageW(hwnd, zor::platform::ui::TVM_SELECTITEM, zor::platform::ui::TVGN_CARET, reinterpret_cast<zor::platform::ui::LPARAM>(row));
                zor::platform::ui::testing::RunUntilIdle();
                return true;
            }
            zor::platform::ui::SendMessageW(hwnd, zor::platform::ui::TVM_EXPAND, zor::platform::ui::TVE_EXPAND, reinterpret_cast<zor::platform::ui::LPARAM>(row));
            rows.push_back(reinterpret_cast<zor::platform::ui::HTREEITEM>(
                zor::platform::ui::SendMessageW(hwnd, zor::platform::ui::TVM_GETNEXTITEM, zor::platform::ui::TVGN_NEXT, reinterpret_cast<zor::platform::ui::LPARAM>(row))));
            rows.push_back(reinterpret_cast<zor::platform::ui::HTREEITEM>(
                zor::platform::ui::SendMessageW(hwnd, zor::platform::ui::TVM_GETNEXTITEM, zor::platform::ui::TVGN_CHILD, reinterpret_cast<zor::platform::ui::LPARAM>(row))));
        }
        return false;
    }

    // The test's folder as the program spells folders.
    CZorPtr<IZorString> Folder() const
    {
        XZorString::Builder b;
        const std::u16string path = Path("");
        XZorString::FromText(b, path.c_str());
        if (path.empty() || path.back() != u'/')
            XZorString::Append(b, u"/");
        CZorPtr<IZorString> out;
        XZorString::Freeze(b, out);
        return out;
    }
    // Writes the application's default new project as the example file of
    // that name ("ZXmpls/" + name + ".zex" in the test's folder).
    void WriteExample(const std::string& name)
    {
        std::filesystem::create_directories(Native("ZXmpls"));
        CZorPtr<IZorUiExpApplication> application;
        CQmdeApplication::Create(application);
        CZorPtr<IZorStnStorage> storage;
        ZorStnCreateStorage(storage);
        ASSERT_TRUE(application->InitNewProject(storage.Get(), u"Example"));
        const std::u16string path = Path("ZXmpls/" + name + ".zex");
        EXPECT_FALSE(ZorUiExpWriteProjectFile(path.c_str(), application->GetFileVersion(), storage.Get(), [] {}));
        storage->Clear();
    }

    // The program's application as Start made it.
    CZorPtr<CRecordingApplication> app;
    // Steps for the modal dialogs to come, one list per dialog, in order.
    std::vector<std::vector<Step>> dialogSteps;
    int dialogs = 0;
    std::vector<Box> boxes;
    int boxAnswer = zor::platform::ui::IDOK;
    std::vector<bool> fileDialogs; // true for a save dialog
    std::optional<std::u16string> fileDialogAnswer;
    std::vector<std::u16string> opened;

private:
    Examples examples_;
    CZorPtr<IZorUiWinSession> session_;
    ZorUiMessageBoxHandler previousBox_;
    CZorPtr<IZorUiWindowCallback> main_;
    CZorPtr<IZorUiWindow> window_;
};

} // namespace qmde_test
