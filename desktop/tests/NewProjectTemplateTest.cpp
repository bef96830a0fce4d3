// "&New Project" (Ctrl+N) in the explorer's main window, offscreen, over the
// real application: it opens the template the build generated.
#include "core/common/System/ProcessReferences.h"
#include "desktop/Application/Application.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/PriceLockMade.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "model/Optimization/RealVariable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/ui/UiTesting.h"
#include "ui/Common/MessageBox/MessageBox.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Session/WinSession.h"
#include "ui/WinMain/WinMain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The program's application, with a look at the project the explorer hands
// it to open.
class CWatchedApplication final : public CZorBaseImpl<CZorObject, IZorUiExpApplication> {
public:
    CWatchedApplication() { CQmdeApplication::Create(inner_); }

    CZorPtr<IZorStnStorage> storage;
    CZorPtr<IZorString> path;
    int opened = 0;

    void GetClassFactory(CZorPtr<IZorIntegerMap>& out) override { inner_->GetClassFactory(out); }
    void GetImageList(CZorPtr<IZorBase>& out) override { inner_->GetImageList(out); }
    void GetExtraList(CZorPtr<IZorArray>& out) override { inner_->GetExtraList(out); }
    void GetMessageCaption(CZorPtr<IZorString>& out) override { inner_->GetMessageCaption(out); }
    void GetFileType(CZorPtr<IZorString>& description, CZorPtr<IZorString>& extension) override
    {
        inner_->GetFileType(description, extension);
    }
    bool Initialize() override { return inner_->Initialize(); }
    void OnExit() override { inner_->OnExit(); }
    void CreateEmptyCallback(IZorUiExpEmptyControl* control, CZorPtr<IZorUiExpEmptyCallback>& out) override
    {
        inner_->CreateEmptyCallback(control, out);
    }
    bool InitNewProject(IZorStnStorage* s, const char16_t* name) override { return inner_->InitNewProject(s, name); }
    bool OpenProject(IZorString* p, IZorUiExpProjectControl* control, IZorUiExpCommands* commands, IZorStnStorage* s,
                     CZorPtr<IZorUiExpProjectCallback>& out) override
    {
        ++opened;
        storage.Assign(s);
        path.Assign(p);
        return inner_->OpenProject(p, control, commands, s, out);
    }
    void OnProjectClosed(IZorUiExpProjectControl* control) override
    {
        storage = nullptr;
        inner_->OnProjectClosed(control);
    }
    void GetMainWindowOptions(bool& maximized, CZorPtr<IZorBase>& first, CZorPtr<IZorBase>& second) override
    {
        inner_->GetMainWindowOptions(maximized, first, second);
    }
    void GetMinTrackSize(IZorUiPoint* minimum, IZorUiPoint* maximum, CZorPtr<IZorUiPoint>& newMinimum,
                         CZorPtr<IZorUiPoint>& newMaximum) override
    {
        inner_->GetMinTrackSize(minimum, maximum, newMinimum, newMaximum);
    }
    uint64_t GetFileVersion() override { return inner_->GetFileVersion(); }
    bool AcceptFileVersion(uint64_t tag) override { return inner_->AcceptFileVersion(tag); }
    void GetHelpFile(CZorPtr<IZorString>& p, CZorPtr<IZorString>& windowType) override
    {
        inner_->GetHelpFile(p, windowType);
    }
    void ShowHelpContents(IZorUiHelp* help) override { inner_->ShowHelpContents(help); }

private:
    ~CWatchedApplication() override = default;
    CZorPtr<IZorUiExpApplication> inner_;
};

class NewProjectTemplateTest : public ZorLeakChecked<qmde_test::PriceLockMade> {
protected:
    NewProjectTemplateTest()
        : session_(ZorNew<CZorUiWinSession>(pui::GetModuleHandleW(nullptr))), previousBox_(XZorUiMessageBox::Install())
    {
        // The examples wizard would otherwise open by itself over the pane.
        EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
        pui::SetMessageBoxHook([this](pui::HWND, std::u16string_view caption, std::u16string_view text, pui::UINT) {
            boxes_.emplace_back(caption, text);
            return pui::IDOK;
        });
        main_ = CreateExpMainCallback(app_.Get());
        ZorUiWindowRecord record;
        record.callback = main_;
        record.resizable = true;
        ZorUiCreateWindow(record, window_);
        session_->SetMainWindow(Hwnd());
        uitest::RunUntilIdle();
    }
    ~NewProjectTemplateTest() override
    {
        if (window_)
            window_->Destroy();
        window_.Reset();
        main_.Reset();
        app_.Reset();
        // As the entry routine lets the help object go.
        ZorUiSetHelp(nullptr);
        ZorUiSetMessageBoxHandler(previousBox_);
        pui::ClearTestHooks();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }

    pui::HWND Hwnd()
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    std::u16string Title()
    {
        char16_t text[256] = {};
        pui::GetWindowTextW(Hwnd(), text, 256);
        return text;
    }

    CZorPtr<IZorUiWinSession> session_;
    ZorUiMessageBoxHandler previousBox_;
    CZorPtr<CWatchedApplication> app_ = ZorNew<CWatchedApplication>();
    CZorPtr<IZorUiWindowCallback> main_;
    CZorPtr<IZorUiWindow> window_;
    std::vector<std::pair<std::u16string, std::u16string>> boxes_;
};

TEST_F(NewProjectTemplateTest, CtrlNOpensTheDefaultTreeWithACompilingSkeletonAndNoPath)
{
    ASSERT_EQ(app_->opened, 0);
    window_->SendCommand(kQmdeCmdNewProject, 0);
    uitest::RunUntilIdle();
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(app_->opened, 1);
    EXPECT_FALSE(app_->path);
    EXPECT_EQ(Title(), u"Velmora");
    ASSERT_TRUE(app_->storage);

    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::FindChildrenByClass(0, true, XQmdeStorageRoot::GetProjectTop(app_->storage.Get()).Get(),
                                              keys);
    std::vector<std::u16string> labels;
    CZorPtr<IQmdeNodeModel> model;
    std::u16string source;
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const auto node = ZorUiExpNodeOf(CZorPtr<IZorStnKey>::Query(element).Get());
        CZorPtr<IZorString> label;
        node->GetText(label);
        labels.push_back(ZorTestText(label));
        if (const auto found = CZorPtr<IQmdeNodeModel>::Query(node))
            model = found;
        if (const auto found = CZorPtr<IQmdeNodeSource>::Query(node)) {
            CZorPtr<IZorString> text;
            found->GetSourceText(text);
            source = ZorTestText(text);
        }
    }
    const std::vector<std::u16string> expected = {u"Project1",  u"Strategy",         u"Model1",    u"Source1",
                                                  u"Realtime Trading", u"Portfolio", u"$",         u"Broker"};
    EXPECT_EQ(labels, expected);
    EXPECT_TRUE(source.starts_with(u"/*\r\n")) << zor::platform::Utf16ToUtf8(source);
    EXPECT_NE(source.find(u"PriceChangeRate( Symbol ) =\r\n"), std::u16string::npos);

    ASSERT_TRUE(model);
    CZorPtr<IZorArray> discrete;
    CZorPtr<IZorArray> real;
    const auto rc = QmdeReadModelVariables(model.Get(), discrete, real, nullptr);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->GetCount(), 1u);
}

} // namespace
