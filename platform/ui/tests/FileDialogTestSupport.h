// Qt's own file dialog as the user meets it: no hook answers it and no
// handler fails the test for the missing hook; the dialog on screen, and
// keys sent to its widgets as the window system delivers them.
#pragma once

#include "platform/ui/Internal/TestHooks.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "testing/TestFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>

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

private:
    MissingHookHandler missing_;
};

} // namespace zor::platform::ui::tests
