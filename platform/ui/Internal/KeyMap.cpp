/*
 * Translates Qt key codes to virtual-key codes and back. Digits, letters and F1 to F12 map by
 * ranges; every other key is looked up in one table whose keypad flag separates number-pad keys.
 */
#include "platform/ui/Internal/QtSession.h"

#include "platform/ui/Keyboard.h"

#include <Qt>


namespace zor::platform::ui::internal {
namespace {

struct KeyPair {
    int qtKey;
    int virtualKey;
    bool keypad;
};

constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK, false},
    {Qt::Key_Tab, VK_TAB, false},
    {Qt::Key_Backtab, VK_TAB, false},
    {Qt::Key_Return, VK_RETURN, false},
    {Qt::Key_Enter, VK_RETURN, true},
    {Qt::Key_Shift, VK_SHIFT, false},
    {Qt::Key_Control, VK_CONTROL, false},
    {Qt::Key_Alt, VK_MENU, false},
    {Qt::Key_Escape, VK_ESCAPE, false},
    {Qt::Key_Space, VK_SPACE, false},
    {Qt::Key_PageUp, VK_PRIOR, false},
    {Qt::Key_PageDown, VK_NEXT, false},
    {Qt::Key_End, VK_END, false},
    {Qt::Key_Home, VK_HOME, false},
    {Qt::Key_Left, VK_LEFT, false},
    {Qt::Key_Up, VK_UP, false},
    {Qt::Key_Right, VK_RIGHT, false},
    {Qt::Key_Down, VK_DOWN, false},
    {Qt::Key_Delete, VK_DELETE, false},
    {Qt::Key_Menu, VK_APPS, false},
    {Qt::Key_Plus, VK_ADD, true},
    {Qt::Key_Minus, VK_SUBTRACT, true},
};

} // namespace

// Answers 0 for any key it does not know; F3 gives VK_F1 + 2.
int VirtualKeyOfQtKey(int qtKey, bool keypad)
{
    // Digits and letters share their codes with ASCII capitals in both systems.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyPair& pair : kKeys) {
        if (pair.qtKey != qtKey)
            continue;
        // Plus and minus have codes of their own on the number pad only.
        if ((qtKey == Qt::Key_Plus || qtKey == Qt::Key_Minus) && !keypad)
            return 0;
        return pair.virtualKey;
    }
    return 0;
}

// The first matching row wins, so VK_TAB gives Key_Tab, never Key_Backtab. The flag tells whether
// the key comes from the number pad: VK_ADD gives Key_Plus with true.
std::pair<int, bool> QtKeyOfVirtualKey(int virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return {virtualKey, false};
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return {Qt::Key_F1 + (virtualKey - VK_F1), false};
    for (const KeyPair& pair : kKeys)
        if (pair.virtualKey == virtualKey)
            return {pair.qtKey, pair.keypad && virtualKey != VK_RETURN};
    return {0, false};
}

} // namespace zor::platform::ui::internal
