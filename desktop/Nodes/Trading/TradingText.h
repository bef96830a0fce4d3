// The texts the trading nodes and their tabs share: numbers shown in and read
// from a panel's edit fields.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorUiWindow;

// The number in edit id of window as "%lg" reads it: false (value untouched)
// without a window, without that edit (traced) or when the text does not
// begin with a number.
bool QmdeReadEditReal(IZorUiWindow* window, uint64_t id, double& value);

// Sets edit id's text to value with decimals places ("%.*f"), cutting
// trailing zeros and a bare point unless keep. A missing window or edit is
// traced.
void QmdeShowEditReal(IZorUiWindow* window, uint64_t id, double value, int decimals, bool keep);
