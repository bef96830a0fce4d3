/*
 * Checks the message-box path by installing a handler that copies what it is asked to show and
 * returns a fixed answer, so no window opens. Answer installs that handler and keeps the one it
 * replaced, and TearDown puts that one back, so Answer must run before the call under test. The
 * tests cover the system error box's defaults, the defaults of a fresh record, how unknown buttons
 * and answers are mapped and traced, and the traced fallback when the test sets no handler.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/System/MessageBox.h"
#include "core/common/System/System.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// What a handler saw of the record, kept after the record is gone.
struct SeenBox {
    bool hasOwner = false;
    std::optional<std::u16string> caption;
    std::optional<std::u16string> text;
    uint32_t buttons = 0;
    uint32_t icon = 0;
    uint64_t defaultButton = 0;
    bool ownerLastActivePopup = false;
};

// A null string pointer becomes nullopt, so tests can tell a missing caption or text from an empty
// one.
std::optional<std::u16string> TextOf(const CZorPtr<IZorString>& string)
{
    return string ? std::optional<std::u16string>(XZorString::View(string)) : std::nullopt;
}

// Installs a handler that records the box and gives a fixed answer; puts the
// previous handler back at the end.
class MessageBox : public ZorLeakCheckTest {
protected:
    void Answer(int32_t answer)
    {
        // The lambda captures this, so it must not outlive the fixture. Answer stores whatever it
        // replaced in previous_, so calling it twice without restoring loses the first handler.
        previous_ = ZorUiSetMessageBoxHandler([this, answer](const ZorUiMessageBoxParams& params) {
            seen_ = SeenBox{!params.owner.IsNull(),   TextOf(params.caption), TextOf(params.text), params.buttons,
                            params.icon,              params.defaultButton,   params.ownerLastActivePopup};
            // shown_ counts calls, so tests can assert the handler ran exactly once per box before
            // they read seen_.
            ++shown_;
            return answer;
        });
    }
    void TearDown() override { ZorUiSetMessageBoxHandler(std::move(previous_)); }

    ZorUiMessageBoxHandler previous_;
    SeenBox seen_;
    int shown_ = 0;
};

TEST_F(MessageBox, ErrorBoxAsksForAnErrorIconOkAndTheLastActivePopup)
{
    Answer(ZorUiMbAnswerOk);
    XZorSystem::ShowMessageBox(u"Caption", u"Text");
    ASSERT_EQ(shown_, 1);
    EXPECT_FALSE(seen_.hasOwner);
    EXPECT_EQ(seen_.caption, u"Caption");
    EXPECT_EQ(seen_.text, u"Text");
    EXPECT_EQ(seen_.buttons, ZorUiMbButtonsOk);
    EXPECT_EQ(seen_.icon, ZorUiMbIconError);
    EXPECT_EQ(seen_.defaultButton, 1u);
    EXPECT_TRUE(seen_.ownerLastActivePopup);

    // Null caption and text reach the handler as null, not as empty strings.
    XZorSystem::ShowMessageBox(nullptr, nullptr);
    ASSERT_EQ(shown_, 2);
    EXPECT_EQ(seen_.caption, std::nullopt);
    EXPECT_EQ(seen_.text, std::nullopt);
}

TEST_F(MessageBox, ARecordAsMadeAsksForOkWithoutIconOverTheLastActivePopup)
{
    Answer(ZorUiMbAnswerOk);
    ZorUiMessageBoxParams params;
    // A fresh record starts with result 0 before any box is shown.
    EXPECT_EQ(params.result, 0);
    EXPECT_TRUE(ZorUiShowMessageBox(params));
    ASSERT_EQ(shown_, 1);
    EXPECT_FALSE(seen_.hasOwner);
    EXPECT_EQ(seen_.caption, std::nullopt);
    EXPECT_EQ(seen_.text, std::nullopt);
    EXPECT_EQ(seen_.buttons, ZorUiMbButtonsOk);
    EXPECT_EQ(seen_.icon, ZorUiMbIconNone);
    EXPECT_EQ(seen_.defaultButton, 1u);
    EXPECT_TRUE(seen_.ownerLastActivePopup);
}

TEST_F(MessageBox, UnknownButtonsBecomeOkAndUnknownAnswersZero)
{
    struct Row {
        uint32_t buttons;
        int32_t answer;
        uint32_t shownButtons;
        int32_t result;
        size_t traces;
    };
    // Buttons 0 and 5 are unknown, so the handler sees Ok and one trace is written. Answers 0 and
    // 7 likewise end as result 0 with one trace.
    const Row rows[] = {
        {ZorUiMbButtonsYesNoCancel, ZorUiMbAnswerNo, ZorUiMbButtonsYesNoCancel, ZorUiMbAnswerNo, 0},
        {ZorUiMbButtonsOkCancel, ZorUiMbAnswerCancel, ZorUiMbButtonsOkCancel, ZorUiMbAnswerCancel, 0},
        {0, ZorUiMbAnswerOk, ZorUiMbButtonsOk, ZorUiMbAnswerOk, 1},
        {5, ZorUiMbAnswerYes, ZorUiMbButtonsOk, ZorUiMbAnswerYes, 1},
        {ZorUiMbButtonsYesNo, 0, ZorUiMbButtonsYesNo, 0, 1},
        {ZorUiMbButtonsYesNo, 7, ZorUiMbButtonsYesNo, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.buttons);
        Answer(row.answer);
        ZorTraceCapture capture;
        ZorUiMessageBoxParams params;
        params.buttons = row.buttons;
        // 99 is no valid answer, so each row shows the call overwrote result, with 0 where the
        // answer was unknown.
        params.result = 99;
        ZorUiShowMessageBox(params);
        EXPECT_EQ(seen_.buttons, row.shownButtons);
        EXPECT_EQ(params.result, row.result);
        EXPECT_EQ(capture.Count(), row.traces);
        // Restores the handler before the next row calls Answer. Without this, previous_ would be
        // overwritten with this test's own handler and TearDown could not put the original back.
        ZorUiSetMessageBoxHandler(std::move(previous_));
    }
}

TEST_F(MessageBox, WithoutWindowsTheBoxIsTracedAndAnsweredOk)
{
    ZorTraceCapture capture;
    ZorUiMessageBoxParams params;
    params.buttons = ZorUiMbButtonsYesNo;
    params.text = XZorString::Of(u"Disk full");
    // Answer is not called here, so the box goes to the trace as one line holding its text. The
    // result reads Ok even though the buttons were YesNo.
    ZorUiShowMessageBox(params);
    EXPECT_EQ(params.result, ZorUiMbAnswerOk);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"Disk full"), std::u16string::npos);
}

} // namespace
