/*
 * Builds the explorer's accelerator entries: Ctrl with a key for the file, undo and clipboard
 * commands, and plain virtual keys for Escape, F1 and Tab. Ctrl+1 and Escape both lead to
 * ZorUiExpCmdFocusTree, and Ctrl+V maps to ZorUiExpCmdPasteKey rather than ZorUiExpCmdPaste.
 */
#include "explorer/MainWindow/Accelerators.h"

#include "explorer/MainWindow/CommandIds.h"
#include "platform/ui/Keyboard.h"

namespace pui = zor::platform::ui;

std::vector<pui::ACCEL> ZorUiExpAcceleratorEntries()
{
    constexpr pui::BYTE ctrl = pui::FVIRTKEY | pui::FCONTROL;
    constexpr pui::BYTE plain = pui::FVIRTKEY;
    return {
        {ctrl, 'O', ZorUiExpCmdOpen},       {ctrl, 'S', ZorUiExpCmdSave},
        {ctrl, 'Z', ZorUiExpCmdUndo},       {ctrl, 'Y', ZorUiExpCmdRedo},
        {ctrl, 'X', ZorUiExpCmdCut},        {ctrl, 'C', ZorUiExpCmdCopy},
        {ctrl, 'V', ZorUiExpCmdPasteKey},   {ctrl, '1', ZorUiExpCmdFocusTree},
        {plain, pui::VK_ESCAPE, ZorUiExpCmdFocusTree},
        {plain, pui::VK_F1, ZorUiExpCmdHelp},
        {plain, pui::VK_TAB, ZorUiExpCmdNextPane},
    };
}
