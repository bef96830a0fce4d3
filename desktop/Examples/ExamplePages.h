// The templates of the examples wizard's pages (29011 to 29027).
#pragma once

#include "platform/ui/Types.h"

// Adds the templates the module does not hold yet.
void QmdeAddExamplePages(zor::platform::ui::HINSTANCE instance);
