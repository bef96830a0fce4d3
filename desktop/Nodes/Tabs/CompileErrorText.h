// The text a tab shows in place of its content when the model it reads does
// not compile: a heading line, then the error's caption and message as the
// program's message boxes word them.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"

// heading + "\r\n\r\n" + caption + ".\r\n" + message + "."; the parts of a
// formula error's message (its location, its line) on lines of their own.
CZorPtr<IZorString> QmdeCompileErrorText(const char16_t* heading, IZorRc* error);
