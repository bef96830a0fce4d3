// The read of a stored object field that may be null or must answer I: a
// stream failure is wrapped with readSite, an object of another kind fails
// first-hand at badSite. out is left untouched for a null object.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

template <class I>
[[nodiscard]] CZorPtr<IZorRc> QmrtReadOptionalObject(IZorDataStreamI& in, IZorIntegerMap* registry, uint64_t readSite,
                                                     uint64_t badSite, CZorPtr<I>& out)
{
    CZorPtr<IZorBase> read;
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(readSite, rc);
    if (!read)
        return nullptr;
    out.QueryFrom(read);
    if (!out) {
        ZOR_TRACE();
        return ZorRcNew(badSite, ZorErrBadData);
    }
    return nullptr;
}

// The read of a stored object field that must answer I: as above, and a null
// object fails first-hand at nullSite.
template <class I>
[[nodiscard]] CZorPtr<IZorRc> QmrtReadRequiredObject(IZorDataStreamI& in, IZorIntegerMap* registry, uint64_t readSite,
                                                     uint64_t badSite, uint64_t nullSite, CZorPtr<I>& out)
{
    if (auto rc = QmrtReadOptionalObject(in, registry, readSite, badSite, out))
        return rc;
    if (!out) {
        ZOR_TRACE();
        return ZorRcNew(nullSite, ZorErrBadData);
    }
    return nullptr;
}
