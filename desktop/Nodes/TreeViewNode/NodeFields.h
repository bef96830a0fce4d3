// The stored field that only node records have, for their field lists: the
// node base that every record starts with, wrapping a failure with its site.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/FieldSites.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

struct QmdeNodeBaseField {
    CQmdeTreeViewNode& node;
    ZorWriteSite write;
    ZorReadSite read;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const { return write.Wrap(node.WriteBase(out)); }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        return read.Wrap(node.ReadBase(in, registry));
    }
};
