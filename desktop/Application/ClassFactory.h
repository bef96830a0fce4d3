// The application's class registry: the loaders with which every stored
// object of a project is read back (the project file, clipboard transfers,
// subtree copies). Built once by the application and frozen.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"

// A new frozen map from class id to IZorClassLoader: the core's registry,
// then the runtime's (whose entries win for the same ids), then one loader
// for each storable desktop class. A registry that a library does not hand
// out is skipped.
void QmdeBuildClassFactory(CZorPtr<IZorIntegerMap>& out);
