// The class loaders of the two formula return codes, for the registries of
// everyone that reads stored codes (the runtime joins them into its own).
#pragma once

#include "core/common/Object/Ptr.h"

struct IZorIntegerMap;

// A new map from the class ids of CZorAccRc and CZorAccLinkRc to their loaders.
[[nodiscard]] CZorPtr<IZorIntegerMap> ZorAccRegisterRcLoaders();
