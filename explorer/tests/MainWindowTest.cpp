#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/MainWindow/ProjectFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "testing/RcCheck.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

CZorPtr<IZorCompatibleParams> SplitBag(std::optional<int64_t> split)
{
    XZorCompatibleParams builder;
    builder.SetBool(0x1234, true); // another setting, which a stored split keeps
    if (split)
        builder.SetInteger(ZorUiExpSplitPositionKey, *split);
    CZorPtr<IZorCompatibleParams> bag;
    builder.Build(bag);
    return bag;
}

class MainWindowTest : public ExplorerMainWindowTest {
protected:
    // A new project with two children under "Project1".
    void OpenProject(FakeApplicationOptions options = {})
    {
        if (options.children.empty())
            options.children = {u"first", u"second"};
        Open(std::move(options));
        Command(ZorUiExpCmdNew);
    }
    CZorPtr<IZorUiFrame> Control(uint64_t id)
    {
        CZorPtr<IZorUiFrame> control;
        window_->GetControl(id, control);
        return control;
    }
    // The tree's rectangle in client coordinates.
    CZorPtr<IZorUiRectangle> TreeArea()
    {
        CZorPtr<IZorUiRectangle> area;
        if (auto tree = Control(ZorUiExpTreeId))
            tree->GetRectangle(area);
        return area;
    }
    void Resize(int64_t width, int64_t height)
    {
        window_->SetSize(CZorUiPoint::New(width, height).Get());
        uitest::RunUntilIdle();
    }
    int64_t ClientWidth()
    {
        CZorPtr<IZorUiPoint> client;
        window_->GetClientSize(client);
        return client->GetX();
    }
};

TEST_F(MainWindowTest, SplitPositionIsTheProjectsClampedToTheClientWidth)
{
    struct Row {
        const char* name;
        int64_t width; // client width; 0 keeps the window's
        bool giveBag;
        std::optional<int64_t> stored;
        int64_t expected;
    };
    const Row rows[] = {
        {"client narrower than 100", 90, true, 300, 50},
        {"stored 10", 0, true, 10, 50},
        {"stored 5000 in a 700 wide client", 700, true, 5000, 650},
        {"bag without the key", 0, true, std::nullopt, 50},
        {"no bag", 0, false, std::nullopt, 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeApplicationOptions options;
        options.minTrackSize = CZorUiPoint::New(40, 40);
        options.giveBag = row.giveBag;
        options.bag = SplitBag(row.stored);
        OpenProject(std::move(options));
        if (row.width) {
            Resize(row.width + 800 - ClientWidth(), 600);
            ASSERT_EQ(ClientWidth(), row.width);
        }
        EXPECT_EQ(Main().SplitPosition(), row.expected);
        // The bar and the tree's right edge stand there.
        const auto tree = TreeArea();
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetRight(), Main().SplitPosition() - 2);
        Close();
    }
}

TEST_F(MainWindowTest, WithoutProjectTheSplitIs300AndUndoRedoDoNothing)
{
    Open();
    EXPECT_EQ(Main().SplitPosition(), 300);
    for (uint64_t command : {ZorUiExpCmdUndo, ZorUiExpCmdRedo})
        Command(command);
    EXPECT_TRUE(Log().emptyCommands.empty());
    for (uint64_t command : {ZorUiExpCmdCopy, ZorUiExpCmdPasteKey, ZorUiExpCmdCut, ZorUiExpCmdDelete})
        Command(command);
    EXPECT_EQ(Log().emptyCommands,
              (std::vector<uint64_t>{ZorUiExpCmdCopy, ZorUiExpCmdPasteKey, ZorUiExpCmdCut, ZorUiExpCmdDelete}));
    EXPECT_TRUE(Log().Heard("Initialize"));
    EXPECT_TRUE(Log().Heard("empty.OnActivated"));
}

} // namespace
