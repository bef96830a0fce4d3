// The bytes an object is stored as: two objects read from the same bytes,
// or the same object before and after it was copied through a stream, hold
// the same content exactly when these agree.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <optional>
#include <vector>

// Nothing when the object cannot be written.
[[nodiscard]] std::optional<std::vector<unsigned char>> ZorStoredBytes(IZorBase* object);
