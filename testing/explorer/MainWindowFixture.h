// A test fixture that runs the explorer main window over the fake
// application, made directly (not through the entry routine) in a UI session
// of its own, with the message box installed and a folder for project files.
#pragma once

#include "core/common/System/MessageBox.h"
#include "core/common/System/ProcessReferences.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"
#include "testing/explorer/FakeApplication.h"
#include "testing/explorer/PropertiesPane.h"
#include "testing/ui/Clipboard.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
        // What a test copied would be pasted by a later test of the process.
        zor::platform::ui::testing::EmptyTheClipboard();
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
        // The program's main window, as the entry routine makes it: what
        // looks for the main window (the clipboard, message boxes) finds it.
        record.main = true;
        // A test that opens it again gives the one session a second main
        // window, which the session traces; nothing else may trace here.
        std::optional<ZorTraceCapture> again;
        if (opened_)
            again.emplace();
        ZorUiCreateWindow(record, window_);
        if (again) {
            EXPECT_EQ(again->Count(), 1u);
        }
        opened_ = true;
        zor::platform::ui::testing::RunUntilIdle();
    }
    // Destroys the window, which closes the project; what the help slot
    // holds goes as the entry routine would let it go.
    void Close()
    {
        if (window_) {
            window_->Destroy();
            // The main window's end asks the program's loop to stop; no loop
            // of the test is the program's.
            zor::platform::ui::MSG quit;
            zor::platform::ui::PeekMessageW(&quit, nullptr, zor::platform::ui::WM_QUIT, zor::platform::ui::WM_QUIT,
                                            zor::platform::ui::PM_REMOVE);
        }
        window_.Reset();
        callback_.Reset();
        app_.Reset();
        ZorUiSetHelp(nullptr);
    }

    // A new project with two children under "Project1", each showing one
    // panel unless the test makes other properties.
    void OpenProject(FakeApplicationOptions options = {})
    {
        if (options.children.empty())
            options.children = {u"first", u"second"};
        if (!options.makeProperty)
            options.makeProperty = [](CZorPtr<IZorUiExpProperty>& out) { out = ZorNew<CFakeProperty>(0); };
        Open(std::move(options));
        Command(ZorUiExpCmdNew);
    }
    CZorPtr<IZorUiFrame> Control(uint64_t id)
    {
        CZorPtr<IZorUiFrame> control;
        window_->GetControl(id, control);
        return control;
    }
    // A click on the properties pane's tab of that index, then the loop runs
    // until the tab is shown.
    void ClickTab(int index) { ZorTestClickPropertiesTab(window_.Get(), index); }
    // The control of that id on the main window's panel of that control id:
    // ZorUiExpPropertiesId for a property of one panel, and one past it for
    // each tab's panel in turn.
    template <class Interface = IZorUiFrame>
    CZorPtr<Interface> PanelControl(uint64_t panelId, uint64_t id)
    {
        const auto panel = CZorPtr<IZorUiWindow>::Query(Control(panelId));
        CZorPtr<IZorUiFrame> control;
        if (panel)
            panel->GetControl(id, control);
        return CZorPtr<Interface>::Query(control);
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
    CZorPtr<IZorStnKey> Top()
    {
        CZorPtr<IZorStnKey> top;
        if (app_ && app_->storage)
            (void)app_->storage->GetRootKey(top);
        return top;
    }
    CZorPtr<IZorUiTreeViewControl> Tree() { return CZorPtr<IZorUiTreeViewControl>::Query(Control(ZorUiExpTreeId)); }
    zor::platform::ui::HWND TreeHwnd()
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(Control(ZorUiExpTreeId));
        return frame ? frame->GetHwnd() : nullptr;
    }
    // The key's row text in the tree's client coordinates; empty without row.
    zor::platform::ui::RECT RowRect(IZorStnKey* key)
    {
        CZorPtr<IZorUiRectangle> rect;
        if (const auto row = Main().RowOf(key))
            Tree()->GetItemRect(row.Get(), false, rect);
        EXPECT_TRUE(rect) << "the key has a row on screen";
        if (!rect)
            return {};
        return {static_cast<int>(rect->GetLeft()), static_cast<int>(rect->GetTop()),
                static_cast<int>(rect->GetRight()), static_cast<int>(rect->GetBottom())};
    }
    zor::platform::ui::POINT RowCentre(IZorStnKey* key)
    {
        const zor::platform::ui::RECT rect = RowRect(key);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // The labels of the rows the tree shows, top to bottom.
    std::vector<std::u16string> VisibleLabels()
    {
        std::vector<std::u16string> labels;
        CZorPtr<IZorArray> keys;
        app_->control->GetVisibleKeys(keys);
        for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            keys->Get(element, i);
            const auto node = FakeNodeOf(CZorPtr<IZorStnKey>::Query(element).Get());
            labels.push_back(node ? node->Label() : u"<none>");
        }
        return labels;
    }
    uint64_t KeyCount() { return app_->storage->GetKeyCount(); }
    bool Enabled(uint64_t command)
    {
        ZorUiCommandState state;
        Main().GetCommandState(command, state);
        return state.enabled;
    }

    // Answers every message box with the answer, recording each box.
    void AnswerBoxes(int answer)
    {
        zor::platform::ui::SetMessageBoxHook(
            [this, answer](zor::platform::ui::HWND owner, std::u16string_view caption, std::u16string_view text,
                           zor::platform::ui::UINT style) {
                boxes_.emplace_back(text);
                boxStyles_.push_back(style);
                boxOwners_.push_back(owner);
                boxCaptions_.emplace_back(caption);
                return answer;
            });
    }
    // Answers every file dialog with the file of the test's folder (empty:
    // cancel), recording whether each was a Save dialog.
    void AnswerDialogs(const std::string& name)
    {
        zor::platform::ui::SetFileDialogHook(
            [this, name](const zor::platform::ui::OPENFILENAMEW& record,
                         bool save) -> std::optional<std::u16string> {
                dialogs_.push_back(save);
                filter_ = record.lpstrFilter ? record.lpstrFilter : u"";
                if (name.empty())
                    return std::nullopt;
                return Path(name);
            });
    }

    zor::platform::ui::HINSTANCE instance_;
    CZorPtr<IZorUiWinSession> session_;
    bool opened_ = false;
    ZorUiMessageBoxHandler previousBox_;
    CZorPtr<CFakeApplication> app_;
    CZorPtr<IZorUiWindowCallback> callback_;
    CZorPtr<IZorUiWindow> window_;
    std::vector<std::u16string> boxes_;
    std::vector<zor::platform::ui::UINT> boxStyles_;
    std::vector<zor::platform::ui::HWND> boxOwners_;
    std::vector<std::u16string> boxCaptions_;
    std::vector<bool> dialogs_;
    std::u16string filter_;
};
