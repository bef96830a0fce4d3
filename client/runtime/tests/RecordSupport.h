// Round trips of the runtime's records through BinStd in tests.
#pragma once

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "numerics/Registry.h"
#include "testing/BinStdTestSupport.h"
#include "testing/RecordFailureSites.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmrt_record_test {

using namespace zor_binstd_test;

inline void Join(XZorIntegerMap::Builder& b, IZorIntegerMap* registry)
{
    CZorPtr<IZorIntegerMapCursor> cursor;
    registry->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> loader;
        cursor->GetValue(loader);
        b->Set(cursor->GetKey(), loader.Get());
    }
}

// The core's and the numerics' classes with the listed runtime records.
template <class... Records>
CZorPtr<IZorIntegerMap> Registry()
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    Join(b, core.Get());
    CZorPtr<IZorIntegerMap> numerics;
    ZorLabRegisterClasses(numerics);
    Join(b, numerics.Get());
    (AddLoader<Records>(b), ...);
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

// An array of the elements, nulls kept, as the records hold their parts.
inline CZorPtr<IZorArray> ObjectArrayOf(const std::vector<IZorBase*>& elements)
{
    return XZorArray::Of(elements);
}

inline ByteVector Written(IZorBase* object)
{
    Writer w;
    EXPECT_FALSE(w.Out().WriteObject(object));
    return w.Bytes();
}

inline CZorPtr<IZorRc> ReadBack(const ByteVector& bytes, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto in = ReaderOver(bytes);
    return in->ReadObject(registry, out);
}

// What object writes reads back into out, which writes the very same bytes.
inline ::testing::AssertionResult RoundTrips(IZorBase* object, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto bytes = Written(object);
    if (const auto rc = ReadBack(bytes, registry, out))
        return ::testing::AssertionFailure() << "read back: " << ZorRcTextUtf8(rc);
    if (Written(out.Get()) != bytes)
        return ::testing::AssertionFailure() << "the copy writes other bytes";
    return ::testing::AssertionSuccess();
}

// The reader refuses bytes as bad data at site, traces once (the rejected
// field) and hands out no object.
inline ::testing::AssertionResult RefusedAt(const ByteVector& bytes, IZorIntegerMap* registry, uint64_t site)
{
    const ZorTraceCapture traces;
    CZorPtr<IZorBase> read;
    if (auto result = FailedWith(ReadBack(bytes, registry, read), site, ZorErrBadData, 0); !result)
        return result;
    if (traces.Count() != 1)
        return ::testing::AssertionFailure() << traces.Count() << " traces";
    if (read)
        return ::testing::AssertionFailure() << "an object was read";
    return ::testing::AssertionSuccess();
}

} // namespace qmrt_record_test
