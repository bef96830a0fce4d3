// The formula return code placed at a parse node: how the resolver reports a
// failure at the node that caused it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorAccGOperation;

// A CZorAccRc at the node's location; a null node, or one without location,
// leaves the location empty. A null name leaves the name null.
[[nodiscard]] CZorPtr<IZorRc> ZorAccRcAtNode(uint64_t siteId, uint32_t code, IZorAccGOperation* node,
                                             const char16_t* name = nullptr);
