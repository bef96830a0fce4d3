/*
 * Tests the clipboard layer against Qt's desktop clipboard. Only one window can open the clipboard
 * at a time. Ownership passes to whichever window empties it, and the previous owner gets
 * WM_DESTROYCLIPBOARD. Text blocks are copied and read back with their terminator. Registered
 * formats ignore case and appear on the desktop clipboard as MIME data. Each test opens and closes
 * the clipboard itself, and the fixture closes it again afterwards.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <string>

namespace zor::platform::ui::tests {
namespace {

class ClipboardTest : public UiTest {
protected:
    // An ASSERT that fails between OpenClipboard and CloseClipboard returns early; closing here
    // keeps the clipboard from staying held into the next test, where a second opener is refused.
    void TearDown() override
    {
        CloseClipboard();
        UiTest::TearDown();
    }

    // Views the UTF-16 units and the terminating zero as bytes; for u"one" that is (3 + 1) * 2 = 8
    // bytes. The span points into `text`, so the string must outlive the SetClipboardData call.
    static std::span<const std::byte> Bytes(const std::u16string& text)
    {
        return {reinterpret_cast<const std::byte*>(text.c_str()), (text.size() + 1) * sizeof(char16_t)};
    }

    // Rebuilds UTF-16 from a block, dropping an odd trailing byte; any terminator in the block
    // stays in the string, which is why the expectations spell out a \0.
    static std::u16string Text(std::span<const std::byte> block)
    {
        std::u16string text(block.size() / 2, u'\0');
        std::memcpy(text.data(), block.data(), text.size() * 2);
        return text;
    }
};

TEST_F(ClipboardTest, EmptyingByASecondWindowTellsTheFirstOwnerAndOnlyOneOpensAtATime)
{
    const HWND first = TopLevel();
    const HWND second = TopLevel();
    ASSERT_TRUE(OpenClipboard(first));
    EXPECT_FALSE(OpenClipboard(second)) << "another opener holds it";
    ASSERT_TRUE(EmptyClipboard());
    const std::u16string text = u"one";
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, Bytes(text)));
    ASSERT_TRUE(CloseClipboard());
    // Closing alone notifies nobody; WM_DESTROYCLIPBOARD comes only when a later EmptyClipboard
    // takes ownership away.
    EXPECT_TRUE(Logs(WM_DESTROYCLIPBOARD).empty());

    ASSERT_TRUE(OpenClipboard(second));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(Logs(WM_DESTROYCLIPBOARD, first).size(), 1u);
    EXPECT_TRUE(Logs(WM_DESTROYCLIPBOARD, second).empty());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "emptying dropped the text";
    ASSERT_TRUE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(first));
    ASSERT_TRUE(EmptyClipboard());
    // The second window emptied last, so it is now the one told.
    EXPECT_EQ(Logs(WM_DESTROYCLIPBOARD, second).size(), 1u) << "the second window had become the owner";
}

TEST_F(ClipboardTest, TextReadsBackWithItsTerminatorAndStaysValidUntilClosed)
{
    const HWND window = TopLevel();
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    std::u16string text = u"Zürich 1.5";
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, Bytes(text)));
    // Changing the source after SetClipboardData shows that the layer kept its own copy rather
    // than the caller's memory.
    text = u"changed";
    ASSERT_TRUE(CloseClipboard());

    EXPECT_FALSE(GetClipboardData(CF_UNICODETEXT)) << "nothing is read from a closed clipboard";
    // A null window still opens the clipboard for reading.
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto first = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(first);
    const auto second = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(second);
    EXPECT_EQ(Text(*first), std::u16string(u"Zürich 1.5\0", 11)) << "the layer copied the block, terminator included";
    EXPECT_EQ(Text(*second), Text(*first)) << "an earlier block survives a later read";
}

TEST_F(ClipboardTest, RegisteredNamesIgnoreCaseAndAnotherProgramsCopyRemovesTheBlocks)
{
    const UINT format = RegisterClipboardFormatW(u"ZorTestSubtree");
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(u"zortestsubtree"), format);
    EXPECT_NE(RegisterClipboardFormatW(u"ZorTestOther"), format);
    // An empty name registers nothing and answers 0.
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);

    const HWND window = TopLevel();
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    const std::byte bytes[] = {std::byte{1}, std::byte{0}, std::byte{255}};
    ASSERT_TRUE(SetClipboardData(format, bytes));
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(IsClipboardFormatAvailable(format));
    const QMimeData* const desktop = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(desktop, nullptr);
    // The desktop sees the three raw bytes, the zero among them, under a MIME type built from the
    // lower-cased registered name.
    EXPECT_EQ(desktop->data(QStringLiteral("application/x-velmora-zortestsubtree")), QByteArray("\x01\x00\xff", 3));

    // A copy by another program takes ownership away: the window is told, the registered block
    // disappears, and only the new text can be read.
    testing::AnotherProgramCopiesText(u"from elsewhere");
    EXPECT_EQ(Logs(WM_DESTROYCLIPBOARD, window).size(), 1u);
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(GetClipboardData(format));
    const auto text = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(text);
    EXPECT_EQ(Text(*text), std::u16string(u"from elsewhere\0", 15));
}

} // namespace
} // namespace zor::platform::ui::tests
