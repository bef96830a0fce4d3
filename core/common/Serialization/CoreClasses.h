// The class registry of the core library: one loader for each storable core
// class, keyed by the class id written in front of its stored body.
//
// A program that reads objects of several modules joins their registries
// into one builder (XZorIntegerMap::AddAll, later modules replacing earlier
// entries for the same class id), adds its own loaders and freezes it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"

#include <cstdint>

// Every call builds a new map with new loaders, handed out with one reference.
void ZorCoreRegisterClasses(CZorPtr<IZorIntegerMap>& out);

// How many classes ZorCoreRegisterClasses registers.
inline constexpr uint64_t ZorCoreClassCount = 28;
