// The commands the explorer main window handles itself, by menu or key.
#pragma once

#include <cstdint>

// Each id must stay distinct from the others and from an application's own command ids.
inline constexpr uint16_t ZorUiExpCmdNew = 40001;
inline constexpr uint16_t ZorUiExpCmdOpen = 40002;
inline constexpr uint16_t ZorUiExpCmdSave = 40003;
inline constexpr uint16_t ZorUiExpCmdSaveAs = 40004;
inline constexpr uint16_t ZorUiExpCmdExit = 40005;
inline constexpr uint16_t ZorUiExpCmdUndo = 40006;
inline constexpr uint16_t ZorUiExpCmdRedo = 40007;
// The tree's context handlers switch on Cut, Copy, Paste, Paste Link, Delete and Rename before the
// rules see a command, so an application id equal to one of these would be taken by the explorer.
inline constexpr uint16_t ZorUiExpCmdCut = 40008;
inline constexpr uint16_t ZorUiExpCmdCopy = 40009;
inline constexpr uint16_t ZorUiExpCmdPaste = 40010;
inline constexpr uint16_t ZorUiExpCmdPasteLink = 40011;
inline constexpr uint16_t ZorUiExpCmdDelete = 40012;
inline constexpr uint16_t ZorUiExpCmdRename = 40013;
inline constexpr uint16_t ZorUiExpCmdFocusTree = 40014;
inline constexpr uint16_t ZorUiExpCmdTimerTick = 40015;
inline constexpr uint16_t ZorUiExpCmdHelp = 40016;
inline constexpr uint16_t ZorUiExpCmdNextPane = 40017;
// Ctrl+V; the menu's Paste is 40010.
inline constexpr uint16_t ZorUiExpCmdPasteKey = 40018;
