// The caption and text of the message box that shows a return code to the
// user. Every error the desktop shows goes through QmdeBuildErrorMessage, so
// one table decides how each kind of failure is worded.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorStnStorage;

// Filled by the caller; QmdeBuildErrorMessage replaces caption and text.
struct QmdeErrorMessage {
    // The open project's storage, or null: only used to name the node that
    // holds a compile error.
    CZorPtr<IZorStnStorage> storage;
    CZorPtr<IZorString> caption;
    // Null only for a missing file reported without its path.
    CZorPtr<IZorString> text;
    // Joins the parts of a compile error's text with "\r\n" rather than ", ".
    bool lineBreaks = false;
};

// rc must not be null.
void QmdeBuildErrorMessage(QmdeErrorMessage& message, IZorRc* rc);
// The desktop's wording of a formula or model error code, else the formula
// language's; null for a code without text.
CZorPtr<IZorString> QmdeGetCompileErrorText(uint32_t code);
// The tree path ("$/" and the labels) of the node whose text holds a compile
// error. The source names the node either by its storage key id in decimal
// or by its node id block; null when it names none of the project's nodes.
CZorPtr<IZorString> QmdeGetErrorLocationText(IZorStnStorage* storage, IZorBase* source);
