// The message box as the core sees it: a record the caller fills and one call
// that shows it. The window layer installs the box itself as the handler;
// until it does (and in programs without windows) the default handler writes
// caption and text to the trace log and standard error and answers OK.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>
#include <functional>

inline constexpr uint32_t ZorUiMbButtonsOk = 1;
inline constexpr uint32_t ZorUiMbButtonsOkCancel = 2;
inline constexpr uint32_t ZorUiMbButtonsYesNo = 3;
inline constexpr uint32_t ZorUiMbButtonsYesNoCancel = 4;

inline constexpr uint32_t ZorUiMbIconNone = 1;
inline constexpr uint32_t ZorUiMbIconInformation = 2;
inline constexpr uint32_t ZorUiMbIconWarning = 3;
inline constexpr uint32_t ZorUiMbIconError = 4;

// Answers; 0 stands for anything else.
inline constexpr int32_t ZorUiMbAnswerCancel = 1;
inline constexpr int32_t ZorUiMbAnswerOk = 2;
inline constexpr int32_t ZorUiMbAnswerYes = 3;
inline constexpr int32_t ZorUiMbAnswerNo = 4;

struct ZorUiMessageBoxParams {
    // The window object the box belongs to (asked for its window), or null for
    // the main window.
    CZorPtr<IZorBase> owner;
    // Null shows as the empty text.
    CZorPtr<IZorString> caption;
    CZorPtr<IZorString> text;
    // ZorUiMbButtons…; any other value is traced and taken as OK only.
    uint32_t buttons = ZorUiMbButtonsOk;
    // ZorUiMbIcon…; any other value shows no icon.
    uint32_t icon = ZorUiMbIconNone;
    // 0 or 1 the first button, 2 the second, 3 the third, 4 or more the fourth.
    uint64_t defaultButton = 1;
    // Out: a ZorUiMbAnswer…, or 0.
    int32_t result = 0;
    // Moves the owner on to its last active popup window, so that a box
    // asked for over an open popup is not hidden behind it.
    bool ownerLastActivePopup = true;
};

// Shows the box modally on the calling thread and waits for the answer: true
// for OK, Yes and No, false for Cancel and anything else (the record's result
// tells which). Nothing fails toward the caller.
bool ZorUiShowMessageBox(ZorUiMessageBoxParams& params);

// Shows the box and answers a ZorUiMbAnswer…; an answer outside them is
// traced and becomes 0. Runs on the thread that shows the box.
using ZorUiMessageBoxHandler = std::function<int32_t(const ZorUiMessageBoxParams&)>;

// Installs a handler and returns the one it replaces; an empty handler puts
// the default back. A box already showing keeps the handler it started with.
ZorUiMessageBoxHandler ZorUiSetMessageBoxHandler(ZorUiMessageBoxHandler handler);
