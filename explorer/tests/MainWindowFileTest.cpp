/*
 * Drives the explorer's main window through opening, saving and closing project files, with the
 * fixture's queued answers standing in for message boxes and file dialogs. Tests check the bytes
 * and listing of the test folder, the text, caption, style and owner of each recorded box, and the
 * fake application's log of reasons, paths and calls. Helpers build a valid saved file once, make
 * a change through the Delete command so the project needs saving, and match the last error box
 * against its expected layout. Counts of boxes before and after each step show exactly which calls
 * report a failure themselves.
 */
#include "core/common/ReturnCode/ErrorIds.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "platform/Text/Format.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"
#include "testing/explorer/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class MainWindowFileTest : public ExplorerMainWindowTest {
protected:
    // The top node's key of the open project.
    CZorPtr<IZorStnKey> Top()
    {
        CZorPtr<IZorStnKey> top;
        if (app_->storage)
            (void)app_->storage->GetRootKey(top);
        return top;
    }
    // Deletes the top node's first child as the Delete command does.
    void Modify()
    {
        const auto children = FakeChildKeys(Top().Get());
        // Stops only this helper; the calling test goes on.
        ASSERT_FALSE(children.empty());
        app_->control->SelectNode(children[0].Get());
        Command(ZorUiExpCmdDelete);
    }
    // A project counts as open exactly when Save is enabled.
    bool ProjectOpen() { return Enabled(ZorUiExpCmdSave); }
    // Entry names in the test folder, in the order directory iteration yields them.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The last box is the error box of a failed open or save of the file:
    // owned by the main window, OK only, the lead and the path, then the
    // application's words for the failure.
    void ExpectFailureBox(std::u16string_view lead, const std::string& name, std::u16string_view reason)
    {
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxOwners_.back(), Hwnd());
        EXPECT_EQ(boxStyles_.back(), pui::MB_OK | pui::MB_ICONERROR);
        EXPECT_EQ(boxCaptions_.back(), u"Fake failure");
        // For example: lead, blank line, the path indented four spaces, blank line, then the
        // reason.
        EXPECT_EQ(boxes_.back(), std::u16string(lead) + u"\r\n\r\n    " + Path(name) + u"\r\n\r\n" +
                                     std::u16string(reason));
        ASSERT_FALSE(Log().errorReasons.empty());
        // The same reason reached the application's log.
        EXPECT_EQ(Log().errorReasons.back(), reason);
    }
    // A project file written by the explorer itself.
    std::string SavedProjectBytes()
    {
        // Saves a fresh project through Save As, reads the bytes, closes and deletes the file so
        // the folder starts empty.
        OpenProject();
        AnswerDialogs("saved.fkp");
        EXPECT_TRUE(Main().SaveProjectAs());
        const std::string bytes = Content("saved.fkp");
        Close();
        std::filesystem::remove(Native("saved.fkp"));
        return bytes;
    }
};

TEST_F(MainWindowFileTest, UnreadableFilesOpenNothingAndLeaveTheEmptyPane)
{
    const std::string good = SavedProjectBytes();
    ASSERT_GT(good.size(), 24u);
    std::string wrongMagic = good;
    // Flips the lowest bit of the first byte; the length stays the same.
    wrongMagic[0] ^= 0x01;
    struct Row {
        const char* name;
        std::string bytes;
        bool acceptVersion;
        uint64_t badDataSite; // 0: the reading's own code
    };
    const Row rows[] = {
        {"wrong magic", wrongMagic, true, ZorUiExpProjectFileWrongMagicSite},
        {"refused version tag", good, false, ZorUiExpProjectFileVersionRefusedSite},
        {"truncated body", good.substr(0, 30), true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Put("project.fkp", row.bytes);
        FakeApplicationOptions options;
        options.acceptVersion = row.acceptVersion;
        OpenProject(std::move(options));
        // Empty panes shown so far, to find the one a failed open shows.
        const auto panesBefore = std::count(Log().calls.begin(), Log().calls.end(), "CreateEmptyCallback");
        AnswerBoxes(pui::IDOK);
        const size_t boxesBefore = boxes_.size();
        const CZorPtr<IZorRc> rc = Main().OpenPath(Path("project.fkp").c_str());
        ASSERT_TRUE(rc);
        EXPECT_EQ(boxes_.size(), boxesBefore) << "open by path leaves the words to its caller";
        if (row.badDataSite) {
            const auto first = CZorPtr<IZorRcEx>::Query(rc);
            ASSERT_TRUE(first) << ZorRcTextUtf8(rc);
            EXPECT_EQ(first->GetErrorId(), ZorErrBadData);
            EXPECT_EQ(first->GetSiteId(), row.badDataSite);
        }
        EXPECT_FALSE(ProjectOpen());
        // A failed open shows exactly one empty pane.
        EXPECT_EQ(std::count(Log().calls.begin(), Log().calls.end(), "CreateEmptyCallback"), panesBefore + 1);

        // The Open dialog ends the same way, answering false, and says why.
        Command(ZorUiExpCmdNew);
        AnswerDialogs("project.fkp");
        Command(ZorUiExpCmdOpen);
        EXPECT_FALSE(ProjectOpen());
        // Only the Open command showed a box; OpenPath showed none.
        ASSERT_EQ(boxes_.size(), boxesBefore + 1);
        ExpectFailureBox(u"Failed to open the project file", "project.fkp", ZorRcText(rc.Get()));
        // Called directly it also answers false and shows one more box.
        EXPECT_FALSE(Main().OpenProjectFile());
        EXPECT_EQ(boxes_.size(), boxesBefore + 2);
        Close();
    }
    // The first two rows check distinct failure sites.
    EXPECT_NE(ZorUiExpProjectFileWrongMagicSite, ZorUiExpProjectFileVersionRefusedSite);

    // The good file opens, and an empty path does nothing at all.
    Put("project.fkp", good);
    Open();
    // A null result means success.
    EXPECT_FALSE(Main().OpenPath(Path("project.fkp").c_str()));
    EXPECT_TRUE(ProjectOpen());
    EXPECT_EQ(FakeNodeOf(Top().Get())->Label(), u"Project1");
    EXPECT_EQ(FakeChildKeys(Top().Get()).size(), 2u);
    {
        const ZorTraceCapture traces;
        // An empty path opens nothing, closes nothing and writes one trace.
        EXPECT_FALSE(Main().OpenPath(u""));
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_TRUE(ProjectOpen());
}

TEST_F(MainWindowFileTest, OpenThenCancelKeepsTheProjectAfterTheUserDeclinedSaving)
{
    OpenProject();
    Modify();
    // No at the save-changes prompt, then an empty dialog answer, cancels the open.
    AnswerBoxes(pui::IDNO);
    AnswerDialogs("");
    Command(ZorUiExpCmdOpen);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(dialogs_, (std::vector<bool>{false}));
    EXPECT_EQ(filter_, u"Fake projects (*.fkp)");
    EXPECT_TRUE(ProjectOpen());
    // The deletion is still there: one of two children left.
    EXPECT_EQ(FakeChildKeys(Top().Get()).size(), 1u);
    EXPECT_TRUE(Enabled(ZorUiExpCmdUndo)) << "the history stays";
}

TEST_F(MainWindowFileTest, ProjectOpenedByPathAsksForANameOnItsFirstSave)
{
    OpenProject();
    AnswerDialogs("a.fkp");
    ASSERT_TRUE(Main().SaveProjectAs());
    const std::string original = Content("a.fkp");

    EXPECT_FALSE(Main().OpenPath(Path("a.fkp").c_str()));
    ASSERT_TRUE(ProjectOpen());
    // A project opened by path records no path and reports none, so the next Save must ask for a
    // name.
    EXPECT_EQ(Log().openedPaths.back(), u"<none>");
    CZorPtr<IZorString> path;
    Main().GetProjectPath(path);
    EXPECT_FALSE(path);

    Modify();
    dialogs_.clear();
    AnswerDialogs("b.fkp");
    Command(ZorUiExpCmdSave);
    // Save showed a dialog instead of writing over a.fkp.
    EXPECT_EQ(dialogs_, (std::vector<bool>{true}));
    EXPECT_EQ(Content("a.fkp"), original);
    EXPECT_TRUE(Exists("b.fkp"));
    EXPECT_EQ(Log().savingPaths.back(), Path("b.fkp"));

    // By the Open dialog the project keeps the chosen path.
    AnswerDialogs("a.fkp");
    AnswerBoxes(pui::IDCANCEL);
    // Opening right after saving asks nothing, so the Cancel answer is never used.
    EXPECT_TRUE(Main().OpenProjectFile());
    EXPECT_TRUE(boxes_.empty()) << "just saved: nothing to ask";
    EXPECT_EQ(Log().openedPaths.back(), Path("a.fkp"));
    Main().GetProjectPath(path);
    EXPECT_EQ(XZorString::View(path), Path("a.fkp"));
}

TEST_F(MainWindowFileTest, FailedSaveKeepsTheOldFileAndTheNewName)
{
    FakeApplicationOptions options;
    // The top node refuses to be written, so every save below fails at that node's site.
    options.onNewProject = [](IZorStnStorage*, IZorStnKey* top) { FakeNodeOf(top)->MakeUnwritable(); };
    OpenProject(std::move(options));
    Modify();
    AnswerBoxes(pui::IDOK);
    std::u16string unwritableSite;
    // The site formatted as "File:", hex digits and ";", expected inside the reason.
    zor::platform::AppendFormatted(unwritableSite, u"File:%I64X;", CFakeNode::kUnwritableSite);

    AnswerDialogs("new.fkp");
    Command(ZorUiExpCmdSaveAs);
    CZorPtr<IZorString> path;
    Main().GetProjectPath(path);
    // The chosen name is kept although writing failed.
    EXPECT_EQ(XZorString::View(path), Path("new.fkp"));
    // No partial or temporary file remains.
    EXPECT_TRUE(FolderNames().empty()) << "neither the file nor a temporary one";
    ASSERT_EQ(boxes_.size(), 1u);
    ASSERT_FALSE(Log().errorReasons.empty());
    EXPECT_NE(Log().errorReasons.back().find(unwritableSite), std::u16string::npos)
        << "the node's own failure is the reason";
    ExpectFailureBox(u"Failed to save the project file", "new.fkp", Log().errorReasons.back());

    Put("old.fkp", "old bytes");
    AnswerDialogs("old.fkp");
    EXPECT_FALSE(Main().SaveProjectAs());
    // SaveProjectAs fails, so SaveProject runs too; with the Save As command and the call above
    // that makes four boxes.
    EXPECT_FALSE(Main().SaveProjectAs() || Main().SaveProject());
    EXPECT_EQ(Content("old.fkp"), "old bytes");
    // old.fkp is untouched and still the only entry.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"old.fkp"}));
    EXPECT_EQ(boxes_.size(), 4u) << "every failed save says so";
    ExpectFailureBox(u"Failed to save the project file", "old.fkp", Log().errorReasons.back());

    // Held, the same failure shows nothing and hands its box back.
    CZorPtr<IZorString> caption, text;
    // Fails the same way but shows no box, handing its caption and text to the caller.
    EXPECT_FALSE(app_->control->CommitAndSaveHoldingFailure(caption, text));
    EXPECT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(XZorString::View(caption), boxCaptions_.back());
    EXPECT_EQ(XZorString::View(text), boxes_.back());

    // Not marked saved: leaving still asks.
    AnswerBoxes(pui::IDCANCEL);
    const ZorTraceCapture traces;  // the answer Cancel is traced
    // Cancel at the prompt keeps the window; the prompt is the fifth box.
    EXPECT_FALSE(Main().CanClose());
    EXPECT_EQ(boxes_.size(), 5u);
    EXPECT_EQ(boxes_.back(), u"Do you want to save the changes?");
}

// A file in the place of the chosen folder: nothing can be written under it,
// whoever runs the test.
TEST_F(MainWindowFileTest, SavingIntoAnUnwritableFolderSaysSoAndClosingWaits)
{
    OpenProject();
    Modify();
    // A file named blocked makes any path under blocked unwritable.
    Put("blocked", "a file, not a folder");
    AnswerBoxes(pui::IDOK);
    AnswerDialogs("blocked/new.fkp");
    Command(ZorUiExpCmdSaveAs);
    ASSERT_EQ(boxes_.size(), 1u);
    ASSERT_FALSE(Log().errorReasons.empty());
    ExpectFailureBox(u"Failed to save the project file", "blocked/new.fkp", Log().errorReasons.back());
    EXPECT_TRUE(ProjectOpen());
    EXPECT_EQ(Content("blocked"), "a file, not a folder");

    // Yes at the save-changes prompt runs the same failing save: the window
    // stays, and says why.
    zor::platform::ui::SetMessageBoxHook([this](pui::HWND owner, std::u16string_view caption,
                                                std::u16string_view text, pui::UINT style) {
        boxes_.emplace_back(text);
        boxStyles_.push_back(style);
        boxOwners_.push_back(owner);
        boxCaptions_.emplace_back(caption);
        // Records each box as the fixture does and answers Yes to three-button prompts, OK
        // otherwise.
        return (style & pui::MB_YESNOCANCEL) == pui::MB_YESNOCANCEL ? pui::IDYES : pui::IDOK;
    });
    Command(ZorUiExpCmdExit);
    EXPECT_TRUE(pui::IsWindow(Hwnd()));
    EXPECT_TRUE(ProjectOpen());
    // The first failure, the save-changes prompt, then the second failure.
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[1], u"Do you want to save the changes?");
    ExpectFailureBox(u"Failed to save the project file", "blocked/new.fkp", Log().errorReasons.back());
}

TEST_F(MainWindowFileTest, ClosingAProjectWhoseNodeHoldsADeletedKeyLeavesNothingAlive)
{
    FakeApplicationOptions options;
    options.children = {u"holder", u"deleted"};
    options.onNewProject = [](IZorStnStorage*, IZorStnKey* top) {
        const auto children = FakeChildKeys(top);
        // holder keeps the key of deleted, so that key stays referenced after its node is deleted.
        FakeNodeOf(children[0].Get())->HoldKey(children[1].Get());
    };
    Open(std::move(options));
    // Counted before New, so everything the new project creates must be gone at the end.
    const int64_t before = ZorLiveObjectCount();
    Command(ZorUiExpCmdNew);
    ASSERT_TRUE(ProjectOpen());
    {
        const auto children = FakeChildKeys(Top().Get());
        app_->control->SelectNode(children[1].Get());
        Command(ZorUiExpCmdDelete);
        // Detached, yet still held by holder and by the undo history.
        EXPECT_TRUE(children[1]->IsDetached());
    }
    ASSERT_TRUE(Enabled(ZorUiExpCmdUndo));
    Main().ShowEmptyControl();
    // Lets pending window messages run before objects are counted.
    uitest::RunUntilIdle();
    EXPECT_EQ(ZorLiveObjectCount(), before);
}

} // namespace
