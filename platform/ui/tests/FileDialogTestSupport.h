// Qt's own file dialog as the user meets it: no hook answers it and no
// handler fails the test for the missing hook; the dialog on screen, and
// keys sent to its widgets as the window system delivers them.
#pragma once

#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/Timer.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "testing/TestFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace zor::platform::ui::tests {

class UserFileDialogTest : public ZorTestFolder<UiTest> {
protected:
    void SetUp() override
    {
        ZorTestFolder<UiTest>::SetUp();
        missing_ = std::move(internal::Hooks().missing);
        internal::Hooks().missing = nullptr;
    }
    void TearDown() override
    {
        internal::Hooks().missing = std::move(missing_);
        ZorTestFolder<UiTest>::TearDown();
    }

    static QFileDialog* ShownDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    static void Press(QWidget* widget, Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(widget, &release);
    }

    // Runs next once the shown dialog shows what the condition asks for,
    // looking again each time the dialog hears from its listings (Qt's own
    // thread). A dialog that never shows it fails the test, saying what it
    // waited for, and is closed.
    static void WhenShown(std::function<bool()> condition, std::function<void()> next, std::string what)
    {
        WhenShownBy(std::chrono::steady_clock::now() + kShownLimit, std::move(condition), std::move(next), std::move(what));
    }

private:
    // Long enough for a listing on a loaded machine, so that only a fault
    // reaches it; the longest one look waits for news before it looks again.
    static constexpr auto kShownLimit = std::chrono::seconds(60);
    static constexpr std::int64_t kLookAgainMilliseconds = 50;

    static void WhenShownBy(std::chrono::steady_clock::time_point limit, std::function<bool()> condition,
                            std::function<void()> next, std::string what)
    {
        testing::WhenIdle([limit, condition = std::move(condition), next = std::move(next), what = std::move(what)]() mutable {
            if (condition()) {
                next();
                return;
            }
            if (std::chrono::steady_clock::now() >= limit) {
                ADD_FAILURE() << "the file dialog never showed " << what;
                if (QFileDialog* dialog = ShownDialog())
                    dialog->reject();
                return;
            }
            WaitForEvents(kLookAgainMilliseconds);
            WhenShownBy(limit, std::move(condition), std::move(next), std::move(what));
        });
    }

    MissingHookHandler missing_;
};

} // namespace zor::platform::ui::tests
