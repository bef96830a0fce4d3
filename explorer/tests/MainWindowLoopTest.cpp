// The explorer inside the entry routine's loop, where typed accelerators and
// the window's close box work as they do for a user.
#include "platform/ui/Dialog.h"
#include "testing/TraceCapture.h"
#include "testing/explorer/MainWindowLoopFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Reads eight bytes from offset as little-endian: the byte at offset+7 goes in first and ends
// highest, so bytes 01 02 then six zeros give 0x0201; offset+8 must not exceed the size.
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
    // One dialog: the Save dialog for the unnamed new project.
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(boxes_.empty()) << "nothing to save after Ctrl+S";
    const std::string bytes = Content("project.fkp");
    // Three eight-byte values are read at offsets 0, 8 and 16.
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
    const ZorTraceCapture traces;  // each answer Cancel to the save-changes prompt is traced
    uitest::WhenIdle([&] {
        NewModifiedProject();
        // The starting answer cancels this prompt, as the checks below show, so the window stays.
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
    // Prompts from the first close, from New and from the final close.
    ASSERT_EQ(boxes_.size(), 3u);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        EXPECT_EQ(boxes_[i], u"Do you want to save the changes?");
        EXPECT_EQ(styles_[i], pui::MB_YESNOCANCEL | pui::MB_ICONWARNING);
    }
    EXPECT_EQ(dialogs_, 0);
    // Every prompt was answered without saving, so nothing was written.
    EXPECT_FALSE(Exists("project.fkp"));
}

} // namespace
