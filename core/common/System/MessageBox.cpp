/*
 * Shows message boxes through one process-wide handler slot. Setting a handler swaps a shared copy
 * under the slot's mutex. Showing a box copies the pointer under the same mutex, runs the handler
 * unlocked and checks its answer. With no handler installed, the text is traced and printed to
 * standard error, and the answer is OK.
 */
#include "core/common/System/MessageBox.h"

#include "core/common/Object/Tracer.h"
#include "platform/Text/CodePage.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct HandlerSlot {
    std::mutex mutex;
    // Shared, so a box can run its handler outside the lock while another
    // thread installs a new one.
    std::shared_ptr<const ZorUiMessageBoxHandler> handler;
};

// A function-local static is built on first call, so it exists even when another unit's static
// initializer calls in first.
HandlerSlot& Slot()
{
    static HandlerSlot slot;
    return slot;
}

int32_t AnswerWithoutWindows(const ZorUiMessageBoxParams& params)
{
    const std::u16string_view caption = XZorString::View(params.caption);
    const std::u16string_view text = XZorString::View(params.text);
    ZorTracer::Print(u"Message box \"%s\": %s", caption, text);
    const std::string line = zor::platform::Utf16ToUtf8(caption) + ": " + zor::platform::Utf16ToUtf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
    return ZorUiMbAnswerOk;
}

} // namespace

ZorUiMessageBoxHandler ZorUiSetMessageBoxHandler(ZorUiMessageBoxHandler handler)
{
    // An empty handler is stored as null, which makes ZorUiShowMessageBox fall back to the default
    // answer.
    auto replacement = handler ? std::make_shared<const ZorUiMessageBoxHandler>(std::move(handler)) : nullptr;
    HandlerSlot& slot = Slot();
    std::shared_ptr<const ZorUiMessageBoxHandler> previous;
    {
        std::lock_guard lock(slot.mutex);
        previous = std::exchange(slot.handler, std::move(replacement));
    }
    return previous ? *previous : ZorUiMessageBoxHandler();
}

bool ZorUiShowMessageBox(ZorUiMessageBoxParams& params)
{
    // Out-of-range buttons are reset before any handler sees the record.
    if (params.buttons < ZorUiMbButtonsOk || params.buttons > ZorUiMbButtonsYesNoCancel) {
        ZOR_TRACE();
        params.buttons = ZorUiMbButtonsOk;
    }
    std::shared_ptr<const ZorUiMessageBoxHandler> handler;
    {
        HandlerSlot& slot = Slot();
        std::lock_guard lock(slot.mutex);
        handler = slot.handler;
    }
    const int32_t answer = handler ? (*handler)(params) : AnswerWithoutWindows(params);
    // An answer outside Cancel..No becomes result 0 and false. Cancel itself keeps result 1 but
    // also returns false.
    if (answer < ZorUiMbAnswerCancel || answer > ZorUiMbAnswerNo) {
        ZOR_TRACE();
        params.result = 0;
        return false;
    }
    params.result = answer;
    return answer != ZorUiMbAnswerCancel;
}
