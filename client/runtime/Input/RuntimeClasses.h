// The runtime's class registry: class id to loader for everything the runtime
// stores: the core library's classes, the numerics', the formula return
// codes, the formula source collection and the runtime's own records. The
// desktop joins it into its own registry, which adds the broker instruction.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"

// A new frozen registry with new loaders on every call; callers keep it. It
// can be shared by all threads.
void QmrtRegisterClasses(CZorPtr<IZorIntegerMap>& out);
