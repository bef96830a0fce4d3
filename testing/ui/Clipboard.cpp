/*
 * Clipboard helpers for UI tests: one puts text on the clipboard through Qt, as another program
 * would, and the other empties it through the system's clipboard calls.
 */
#include "testing/ui/Clipboard.h"

#include "platform/ui/Clipboard.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace zor::platform::ui::testing {

void AnotherProgramCopiesText(std::u16string_view text)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void EmptyTheClipboard()
{
    if (!OpenClipboard(nullptr)) {
        ADD_FAILURE() << "the clipboard is held open";
        return;
    }
    EmptyClipboard();
    CloseClipboard();
}

} // namespace zor::platform::ui::testing
