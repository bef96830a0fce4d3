// Where a stored record reports each failure, in stored order: a write that
// fails at each stored value in turn, and a read of its bytes cut short
// after each byte in turn.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Serialization/Stream.h"
#include "testing/BinStdTestSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zor_binstd_test {

// One entry per stored field in the order written: a site that stands for
// several values (an object's inner ones) counts once.
inline std::vector<uint64_t> WriteFailureSites(IZorDataStreamable* record)
{
    std::vector<uint64_t> sites;
    for (size_t failing = 0;; ++failing) {
        const auto out = ZorNew<CZorFakeDataStream>();
        out->FailWritesFrom(failing);
        const auto rc = record->Serialize(*out);
        if (!rc)
            return sites;
        EXPECT_EQ(rc->GetErrorId(), ZorErrFileIo) << failing;
        if (const uint64_t site = ZorRcOuterSite(rc); sites.empty() || sites.back() != site)
            sites.push_back(site);
    }
}

using RecordLoad = CZorPtr<IZorRc> (*)(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);

// The same for reads; 0 stands for a failure passed on without a site of the
// record's own. The whole bytes must read back.
inline std::vector<uint64_t> ReadFailureSites(IZorDataStreamable* record, RecordLoad load,
                                              IZorIntegerMap* registry)
{
    Writer w;
    EXPECT_FALSE(record->Serialize(w.Out()));
    const ByteVector bytes = w.Bytes();
    // A stream cut short traces where it runs dry.
    const ZorTraceCapture traces;
    std::vector<uint64_t> sites;
    for (size_t length = 0; length < bytes.size(); ++length) {
        CZorPtr<IZorBase> read;
        const auto rc = load(*ReaderOver(ByteVector(bytes.begin(), bytes.begin() + length)), registry, read);
        EXPECT_TRUE(rc) << length;
        if (const uint64_t site = ZorRcOuterSite(rc); sites.empty() || sites.back() != site)
            sites.push_back(site);
    }
    CZorPtr<IZorBase> read;
    EXPECT_FALSE(load(*ReaderOver(bytes), registry, read));
    return sites;
}

} // namespace zor_binstd_test
