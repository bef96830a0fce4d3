/*
 * Tests the clipboard writer and reader against the platform's clipboard: text blocks and their
 * zero unit, formats registered by name, the object the session holds while the program owns the
 * clipboard, reads of absent formats, and a clipboard another window has open. Each test runs with
 * a framework main window and a second window. The destructor closes the clipboard, drops the held
 * object, destroys both windows and removes the quit request the main window's end leaves behind.
 * Helpers make a fresh writer, reader or format each time they are called.
 */
#include "ui/Clipboard/Clipboard.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "testing/ui/UiTesting.h"
#include "ui/tests/UiTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Lays the units out as a clipboard block holds them, two bytes each: "ab" gives 4 bytes. The copy
// is skipped for an empty text, whose vector may have no data pointer.
std::vector<std::byte> BytesOf(const std::u16string& units)
{
    std::vector<std::byte> bytes(units.size() * sizeof(char16_t));
    if (!bytes.empty())
        std::memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

// "<null>" keeps a failed read apart from an empty text in failure messages.
std::u16string TextOf(const CZorPtr<IZorString>& text)
{
    return text ? std::u16string(XZorString::View(text)) : u"<null>";
}

// The buffer's bytes, read as characters, so expectations can compare them with plain strings.
std::string BufferText(const CZorPtr<IZorBuffer>& buffer)
{
    return buffer ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize()) : "<null>";
}

// A new writer on each call; one kept in a local holds whatever it opened until its scope ends.
CZorPtr<IZorUiClipboardWrite> Writer()
{
    CZorPtr<IZorUiClipboardWrite> writer;
    ZorUiCreateClipboardWriter(writer);
    return writer;
}

CZorPtr<IZorUiClipboardRead> Reader()
{
    CZorPtr<IZorUiClipboardRead> reader;
    ZorUiCreateClipboardReader(reader);
    return reader;
}

// The explorer's format, as every caller registers it.
CZorPtr<IZorInteger> SubtreeFormat()
{
    CZorPtr<IZorInteger> format;
    ZorUiRegisterExplorerClipboardFormat(format);
    return format;
}

// A framework main window owns the clipboard, so that the clipboard's
// emptying reaches the window procedure as it does in the program.
class ClipboardTest : public UiSessionTest {
protected:
    // callback_ is kept so tests can read what the main window recorded. Running until idle lets
    // the creation messages finish before any test step.
    ClipboardTest()
        : callback_(ZorNew<CRecordingCallback>()), main_(NewWindow(callback_.Get(), 300, 200, true)),
          other_(NewWindow(ZorNew<CRecordingCallback>().Get()))
    {
        uitest::RunUntilIdle();
    }
    ~ClipboardTest() override
    {
        // Closed first, since a failing assertion can leave the clipboard open. The held object is
        // dropped before the windows go.
        pui::CloseClipboard();
        session_->HoldObject(nullptr);
        main_->Destroy();
        other_->Destroy();
        uitest::RunUntilIdle();
        // The main window's end asks the loop to quit; with no loop of the
        // program here, the test takes that request itself, or every later
        // loop of the process would stop at it.
        pui::MSG quit;
        pui::PeekMessageW(&quit, nullptr, pui::WM_QUIT, pui::WM_QUIT, pui::PM_REMOVE);
    }

    CZorPtr<CRecordingCallback> callback_;
    CZorPtr<IZorUiWindow> main_;
    CZorPtr<IZorUiWindow> other_;
};

// The block is raw bytes; the text stops at the first zero unit. For example, "a\0b\0" gives "a",
// and a 5-byte block holds only 2 whole units.
TEST(ClipboardTextBlockTest, TextEndsAtTheFirstZeroUnitOrTheBlock)
{
    const struct {
        std::u16string block;
        std::u16string text;
    } rows[] = {
        {std::u16string(u"ab\0", 3), u"ab"},
        {u"abc", u"abc"},  // no terminator: the whole block, nothing beyond it
        {std::u16string(u"a\0b\0", 4), u"a"},
        {std::u16string(u"\0", 1), u""},
        {u"", u""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZorUiClipboardTextOfBlock(BytesOf(row.block)), row.text);

    std::vector<std::byte> odd = BytesOf(u"xy");
    odd.push_back(std::byte{'z'});
    EXPECT_EQ(ZorUiClipboardTextOfBlock(odd), u"xy") << "half a unit is no unit";
}

TEST_F(ClipboardTest, TextGoesOnWithItsZeroUnitAndNullIsTheEmptyText)
{
    // A non-ASCII character checks that the units travel unchanged both ways.
    ASSERT_TRUE(Writer()->SetText(u"Zürich 1.5"));
    CZorPtr<IZorString> text;
    EXPECT_TRUE(Reader()->GetText(&text));
    EXPECT_EQ(TextOf(text), u"Zürich 1.5");

    // A null text still writes a block: one zero unit, 2 bytes, both zero.
    ASSERT_TRUE(Writer()->SetText(nullptr));
    ASSERT_TRUE(pui::OpenClipboard(nullptr));
    const auto block = pui::GetClipboardData(pui::CF_UNICODETEXT);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 2u);
    EXPECT_EQ((*block)[0], std::byte{0});
    EXPECT_EQ((*block)[1], std::byte{0});
    ASSERT_TRUE(pui::CloseClipboard());
    EXPECT_TRUE(Reader()->GetText(&text)) << "one zero unit is text, and empty";
    EXPECT_EQ(TextOf(text), u"");
}

// Registered formats come from the platform's range, which starts at 0xC000. Registering the same
// name again answers the same value.
TEST_F(ClipboardTest, FormatsAreRegisteredOnceByNameAndTheTextNameStandsForFormatOne)
{
    const CZorPtr<IZorInteger> format = SubtreeFormat();
    ASSERT_TRUE(format);
    EXPECT_GE(format->GetValue(), 0xC000);
    EXPECT_EQ(SubtreeFormat()->GetValue(), format->GetValue());

    CZorPtr<IZorInteger> text;
    ZorUiRegisterClipboardFormat(u"ZOR_CF_TEXT", text);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetValue(), 1);
    const ZorTraceCapture traces;
    ZorUiRegisterClipboardFormat(u"", text);
    EXPECT_FALSE(text) << "a refused name gives no format";
    EXPECT_EQ(traces.Count(), 1u);
}

// The copied subtree's object is held while the program owns the clipboard:
// as soon as anyone empties it, the object goes.
TEST_F(ClipboardTest, HeldObjectLastsUntilTheClipboardIsEmptiedByAnyone)
{
    // Only the test's pointer holds thing at first, so a count of 1 later shows the session has
    // let go of it.
    const auto thing = ZorNew<CCountedThing>();
    const char bytes[] = "subtree";
    {
        const auto writer = Writer();
        ASSERT_TRUE(writer->SetData(SubtreeFormat().Get(), bytes, 7));
        ASSERT_TRUE(writer->SetHeldObject(thing->AsBase()));
        writer->Close();
    }
    const auto reader = Reader();
    CZorPtr<IZorBase> held;
    ASSERT_TRUE(reader->GetHeldObject(&held));
    EXPECT_EQ(held.Get(), thing->AsBase());
    held.Reset();
    CZorPtr<IZorBuffer> data;
    ASSERT_TRUE(reader->GetData(SubtreeFormat().Get(), &data));
    EXPECT_EQ(BufferText(data), "subtree");
    reader->Close();

    // Our own next writer empties the clipboard before it holds anything.
    {
        const auto writer = Writer();
        // The reader cannot open the clipboard while this writer has it, and each such failure is
        // traced.
        const ZorTraceCapture traces;  // no reader opens the clipboard our writer holds
        EXPECT_FALSE(Reader()->GetHeldObject(nullptr));
        ASSERT_TRUE(writer->SetHeldObject(thing->AsBase()));
    }
    // Once that writer's scope ends, the object it held stays held.
    EXPECT_TRUE(Reader()->GetHeldObject(nullptr));

    // Emptying by another program reaches the main window, and the session then drops the object
    // along with the subtree data.
    uitest::AnotherProgramCopiesText(u"from elsewhere");
    EXPECT_FALSE(Reader()->GetHeldObject(&held));
    EXPECT_FALSE(held);
    EXPECT_EQ(thing->References(), 1) << "the session let go of it";
    EXPECT_FALSE(Reader()->GetData(SubtreeFormat().Get(), nullptr));
}

// Each out starts as a stale buffer, so a read that answers false must also empty it.
TEST_F(ClipboardTest, AbsentFormatOrNoFormatAnswersFalseAndEmptiesTheOut)
{
    ASSERT_TRUE(Writer()->SetText(u"only text"));
    const auto reader = Reader();
    const auto stale = CZorBufferV::NewSized(4);
    const auto notAnInteger = ZorNew<CCountedThing>();
    const auto absent = SubtreeFormat();
    const struct {
        const char* what;
        IZorBase* format;
    } rows[] = {
        {"absent format", absent.Get()},
        {"no format", nullptr},
        {"not an integer", notAnInteger->AsBase()},
    };
    const ZorTraceCapture traces;  // a format that is no integer is traced
    for (const auto& row : rows) {
        CZorPtr<IZorBuffer> out(stale);
        EXPECT_FALSE(reader->GetData(row.format, &out)) << row.what;
        EXPECT_FALSE(out) << row.what;
    }
}

// other_ opens the clipboard first, so the writer must fail every call without emptying the
// clipboard, closing it or taking a reference to the object.
TEST_F(ClipboardTest, WriterFindsTheClipboardHeldByAnotherWindowAndTouchesNothing)
{
    ASSERT_TRUE(Writer()->SetText(u"kept"));
    ASSERT_TRUE(pui::OpenClipboard(Handle(other_)));
    {
        const auto thing = ZorNew<CCountedThing>();
        const ZorTraceCapture traces;  // the busy clipboard is traced
        const auto writer = Writer();
        EXPECT_FALSE(writer->SetText(u"lost"));
        EXPECT_FALSE(writer->SetData(SubtreeFormat().Get(), "x", 1));
        EXPECT_FALSE(writer->SetHeldObject(thing->AsBase()));
        EXPECT_EQ(thing->References(), 1);
        writer->Close();
    }
    EXPECT_TRUE(pui::IsClipboardFormatAvailable(pui::CF_UNICODETEXT)) << "the busy writer emptied nothing";
    ASSERT_TRUE(pui::CloseClipboard()) << "and did not close the other window's clipboard";

    CZorPtr<IZorString> text;
    EXPECT_TRUE(Reader()->GetText(&text));
    EXPECT_EQ(TextOf(text), u"kept");
}

} // namespace
