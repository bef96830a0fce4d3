// "&New Project" (Ctrl+N) in the explorer's main window, offscreen, over the
// real application: it opens the template the build generated.
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/tests/DesktopMainWindow.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The template is the one the build generated beside the executable.
class NewProjectTemplateTest : public qmde_test::DesktopMainWindowTest {
protected:
    // Examples::Built points the window at the template the build placed beside the executable.
    NewProjectTemplateTest() : DesktopMainWindowTest(Examples::Built)
    {
        // The examples wizard would otherwise open by itself over the pane.
        EXPECT_TRUE(QmxxSetShowExamplesWizardAtStartup(false));
    }
};

TEST_F(NewProjectTemplateTest, CtrlNOpensTheDefaultTreeWithACompilingSkeletonAndNoPath)
{
    Start();
    // Start opens no project, so opened counts only the one the command opens.
    ASSERT_EQ(app->opened, 0);
    Command(kQmdeCmdNewProject);
    // No message box appeared.
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(app->opened, 1);
    // The template opens with no path kept, and the title shows only the application name.
    EXPECT_FALSE(app->path);
    EXPECT_EQ(Title(), u"Velmora");
    ASSERT_TRUE(app->storage);

    CZorPtr<IZorArray> keys;
    // Walks every key under the project top, collecting labels in order and keeping the model node
    // and the source text.
    XZorUiExpTreeControl::FindChildrenByClass(0, true, XQmdeStorageRoot::GetProjectTop(app->storage.Get()).Get(),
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
    // The source keeps CRLF line ends and starts with a block comment.
    EXPECT_TRUE(source.starts_with(u"/*\r\n")) << zor::platform::Utf16ToUtf8(source);
    EXPECT_NE(source.find(u"PriceChangeRate( Symbol ) =\r\n"), std::u16string::npos);

    ASSERT_TRUE(model);
    CZorPtr<IZorArray> discrete;
    CZorPtr<IZorArray> real;
    // Reading the model's variables must succeed and yield exactly one real variable, which shows
    // the skeleton source is usable by the model.
    const auto rc = QmdeReadModelVariables(model.Get(), discrete, real, nullptr);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->GetCount(), 1u);
}

// However a project comes, the tree takes the keyboard with a current row
// whose page shows: New Empty Project, the template by Ctrl+N (opened by
// path, as an example is) and a file by File > Open.
TEST_F(NewProjectTemplateTest, EveryWayToAProjectLeavesACurrentRowWhosePageShows)
{
    Start();
    const std::u16string saved = Path("saved.zeq");
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    // Each way replaces the project the window holds. File > Open first saves the current project,
    // starts a new one and then opens the saved file, so that way really reads from disk.
    const Way ways[] = {
        {"New Empty Project", [&] { Command(ZorUiExpCmdNew); }},
        {"Ctrl+N", [&] { Command(kQmdeCmdNewProject); }},
        {"File > Open",
         [&] {
             // The same answer serves both file dialogs, Save As and then Open.
             fileDialogAnswer = saved;
             Command(ZorUiExpCmdSaveAs);
             ASSERT_TRUE(std::filesystem::exists(Native("saved.zeq")));
             Command(ZorUiExpCmdNew);
             Command(ZorUiExpCmdOpen);
             ASSERT_TRUE(app->path);
             EXPECT_EQ(XZorString::View(app->path), saved);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        ASSERT_TRUE(app->control);
        CZorPtr<IZorStnKey> selected;
        CZorPtr<IZorStnKey> shown;
        app->control->GetSelectedKey(selected);
        app->control->GetShownKey(shown);
        // After each way, the selected key and the shown key must be the same non-null key, and a
        // properties page must exist for it.
        ASSERT_TRUE(selected) << "the tree has a current row";
        EXPECT_EQ(shown.Get(), selected.Get()) << "whose page shows";
        CZorPtr<IZorUiFrame> page;
        app->control->GetPropertiesFrame(page);
        EXPECT_TRUE(page);
    }
    // None of the three ways raised a message box.
    EXPECT_TRUE(boxes.empty());
}

} // namespace
