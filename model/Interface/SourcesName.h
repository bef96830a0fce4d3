// The name of a model's source collection.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"

// Only a standard collection has a name, and the standard collection turns
// a missing name into the empty one: so null both for a collection that is
// no standard one and for the empty name.
CZorPtr<IZorString> QmcxSourcesName(IZorAcSourceFactory* sources);
