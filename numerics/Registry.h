// The numerics' part of the class registry: class id to loader for every
// class of this library that can be stored.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"

// A new frozen map; a reader joins it with the other modules' maps.
void ZorLabRegisterClasses(CZorPtr<IZorIntegerMap>& out);
