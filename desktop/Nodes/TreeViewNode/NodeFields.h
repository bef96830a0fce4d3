// The stored fields that only node records have, for their field lists: the
// node base that every record starts with, and the empty bag that closes the
// records which keep nothing in theirs. Each wraps a failure with its site.
#pragma once

#include "client/runtime/Input/StoredFields.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

struct QmdeNodeBaseField {
    CQmdeTreeViewNode& node;
    uint64_t writeSite;
    uint64_t readSite;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        if (auto rc = node.WriteBase(out))
            return ZorRcStack(writeSite, rc);
        return nullptr;
    }

    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        if (auto rc = node.ReadBase(in, registry))
            return ZorRcStack(readSite, rc);
        return nullptr;
    }
};

struct QmdeEmptyBagField {
    uint64_t writeSite;
    uint64_t readSite;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        if (auto rc = QmdeWriteEmptyBag(out))
            return ZorRcStack(writeSite, rc);
        return nullptr;
    }

    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap* registry) const
    {
        if (auto rc = QmdeSkipBag(in, registry))
            return ZorRcStack(readSite, rc);
        return nullptr;
    }
};
