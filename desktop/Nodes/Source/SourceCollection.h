// XQmdeSourceCollection: the formula sources that a model or the
// realtime-trading folder stands for, as one named collection that the
// runtime compiles.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorAcStdSourceFactory;
struct IZorStnKey;
struct IZorString;

struct XQmdeSourceCollection {
    // The source nodes from first on (its following siblings too, links
    // followed) in tree order; each node's id is the source object, which a
    // compile error names as its place. A circle through links fails with a
    // source-structure error at the caller's site. No first key: an empty
    // collection.
    [[nodiscard]] static CZorPtr<IZorRc> Build(IZorStnKey* first, IZorString* name, uint64_t site,
                                               CZorPtr<IZorAcStdSourceFactory>& out);
};
