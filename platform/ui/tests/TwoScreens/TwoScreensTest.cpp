// Dialogs and message boxes on the screen their owner is on, with a second
// screen, narrower in height than the first, right of the primary one.
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogTestSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <string>
#include <vector>

namespace zor::platform::ui::tests {
namespace {

constexpr DWORD kCentredPopup = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_CENTER;
constexpr DWORD kFramed = WS_VISIBLE | WS_CAPTION;
// The owners' size, and how far the one at the second screen's corner
// hangs off it (its centre still on it).
constexpr int kOwnerWidth = 400;
constexpr int kOwnerHeight = 300;
constexpr int kHangingOff = 100;
// A centred window's centre may lie half a pixel off its owner's.
constexpr int kCentring = 1;

class TwoScreensTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "the program's main sets up the screens of screens.json";
        ASSERT_EQ(screens[0], QGuiApplication::primaryScreen());
        const QRect second = screens[1]->availableGeometry();
        second_ = RECT{second.left(), second.top(), second.left() + second.width(), second.top() + second.height()};
    }

    // Where a window goes over its owner: centred on it, kept to the second
    // screen's right and bottom edges, or (as tall as the screen) inside it.
    enum class Placed { Centred, AtTheCorner, Inside };
    struct Owner {
        const char* name;
        int x;
        int y;
        Placed placed;
    };
    // Owners whose centre is on the second screen.
    std::vector<Owner> Owners() const
    {
        return {{"in the middle of the second screen", second_.left + 300, second_.top + 150, Placed::Centred},
                {"hanging off the second screen's bottom right corner", second_.right - kOwnerWidth + kHangingOff,
                 second_.bottom - kOwnerHeight + kHangingOff, Placed::AtTheCorner}};
    }

    // The window, framed, inside the second screen's work area, and placed
    // as asked over its owner.
    void ExpectPlaced(HWND window, HWND owner, Placed placed) const
    {
        const RECT framed = testing::FramedRectangle(window);
        EXPECT_TRUE(RectInside(framed, second_)) << RectText(framed) << " outside " << RectText(second_);
        RECT rect{};
        RECT around{};
        GetWindowRect(window, &rect);
        GetWindowRect(owner, &around);
        if (placed == Placed::Centred) {
            EXPECT_LE(std::abs((rect.left + rect.right) / 2 - (around.left + around.right) / 2), kCentring) << RectText(rect);
            EXPECT_LE(std::abs((rect.top + rect.bottom) / 2 - (around.top + around.bottom) / 2), kCentring) << RectText(rect);
        } else if (placed == Placed::AtTheCorner) {
            EXPECT_EQ(framed.right, second_.right) << RectText(framed);
            EXPECT_EQ(framed.bottom, second_.bottom) << RectText(framed);
        }
    }

    RECT second_{};
};

TEST_F(TwoScreensTest, ACentredDialogStaysOnItsOwnersScreen)
{
    static const char16_t* const name = RegisterTemplate(9301, ShellDialog(200, 120, kCentredPopup, {}));
    for (const Owner& where : Owners()) {
        SCOPED_TRACE(where.name);
        const HWND owner = TopLevel(where.x, where.y, kOwnerWidth, kOwnerHeight, kFramed);
        bool looked = false;
        SetModalDialogHook([&](HWND dialog) {
            testing::WhenIdle([&, dialog] {
                ExpectPlaced(dialog, owner, where.placed);
                looked = true;
                EndDialog(dialog, IDCANCEL);
            });
        });
        EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), name, owner, LoggingDialogProcedure, 0), IDCANCEL);
        EXPECT_TRUE(looked);
        DestroyWindow(owner);
    }
}

// A box too tall for the second screen (shorter than the first) fits it,
// its buttons in view.
TEST_F(TwoScreensTest, AMessageBoxFitsItsOwnersScreenWithItsButtonsInView)
{
    const std::u16string manyLines = ManyLines();
    for (const Owner& where : Owners()) {
        for (const std::u16string& text : {std::u16string(u"Cannot save."), manyLines}) {
            SCOPED_TRACE(std::string(where.name) + (text.size() > 100 ? ", many lines" : ", one line"));
            const HWND owner = TopLevel(where.x, where.y, kOwnerWidth, kOwnerHeight, kFramed);
            bool looked = false;
            SetModalDialogHook([&](HWND box) {
                testing::WhenIdle([&, box] {
                    // Where a box goes that leaves its owner's middle is the
                    // dialog test's: here it stays on the owner's screen.
                    ExpectPlaced(box, owner,
                                 text.size() > 100 || where.placed != Placed::Centred ? Placed::Inside : Placed::Centred);
                    RECT button{};
                    GetWindowRect(GetDlgItem(box, IDOK), &button);
                    EXPECT_TRUE(RectInside(button, second_)) << RectText(button);
                    looked = true;
                    testing::PressKey(box, VK_ESCAPE);
                });
            });
            EXPECT_EQ(MessageBoxW(owner, text.c_str(), u"Velmora", MB_OK | MB_ICONERROR), IDOK);
            EXPECT_TRUE(looked);
            DestroyWindow(owner);
        }
    }
}

} // namespace
} // namespace zor::platform::ui::tests
