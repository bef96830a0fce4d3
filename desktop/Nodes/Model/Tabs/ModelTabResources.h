// The templates of the model's tabs and of the test-values dialog they open.
#pragma once

#include "platform/ui/Types.h"

void QmdeAddModelTabResources(zor::platform::ui::HINSTANCE instance);
