// Matrices and blocks from lists of values and back, and stored bodies, for
// the numerics tests.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "numerics/Algebra/LinearAlgebra/Matrix.h"
#include "numerics/Algebra/LinearAlgebra/SymmetricMatrix.h"
#include "testing/FakeDataStream.h"
#include "testing/RealBlocks.h"
#include "testing/RcCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

// A rows x cols CZorLabMatrix filled row by row from values.
inline CZorPtr<IZorLabMatrix> ZorTestMatrix(uint64_t rows, uint64_t cols, const std::vector<double>& values = {})
{
    const auto matrix = ZorNew<CZorLabMatrix>(rows, cols);
    for (uint64_t i = 0; i < values.size(); ++i)
        matrix->Set(i / cols, i % cols, values[i]);
    return CZorPtr<IZorLabMatrix>(static_cast<IZorLabMatrix*>(matrix.Get()));
}

// Every element inside the reported size, row by row.
inline std::vector<double> ZorTestElements(IZorLabMatrix* matrix)
{
    uint64_t rows = 0;
    uint64_t cols = 0;
    matrix->GetSize(&rows, &cols);
    std::vector<double> values;
    for (uint64_t i = 0; i < rows; ++i)
        for (uint64_t j = 0; j < cols; ++j)
            values.push_back(matrix->Get(i, j));
    return values;
}

inline std::pair<uint64_t, uint64_t> ZorTestSize(IZorLabMatrix* matrix)
{
    uint64_t rows = 0;
    uint64_t cols = 0;
    matrix->GetSize(&rows, &cols);
    return {rows, cols};
}

// The kind and raw bits of each value written to the stream.
inline std::vector<std::pair<CZorFakeDataStream::Kind, uint64_t>> ZorTestWritten(const CZorFakeDataStream& stream)
{
    std::vector<std::pair<CZorFakeDataStream::Kind, uint64_t>> out;
    for (const auto& value : stream.Values())
        out.emplace_back(value.kind, value.bits);
    return out;
}

inline uint64_t ZorTestBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Written as an object and read back through its class's loader.
inline CZorPtr<IZorLabMatrix> ZorTestRoundTrip(IZorLabMatrix* matrix)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    stream->AddLoaderOf<CZorLabMatrix>();
    stream->AddLoaderOf<CZorLabSymmetricMatrix>();
    EXPECT_FALSE(stream->WriteObject(matrix));
    CZorPtr<IZorBase> read;
    const auto rc = stream->ReadObject(nullptr, read);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    EXPECT_EQ(ZorComparable::CompareClassIds(read.Get(), matrix), 0);
    return CZorPtr<IZorLabMatrix>::Query(read);
}

// Each write from failFrom on fails: Serialize names writeSite last. Each
// read from failFrom on fails: load names readSite last and hands out nothing.
using ZorTestLoader = CZorPtr<IZorRc> (*)(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);
inline void ZorTestExpectFailureSites(IZorLabMatrix* matrix, ZorTestLoader load, size_t failFrom, uint64_t writeSite,
                                      uint64_t readSite)
{
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(matrix);
    const auto failing = ZorNew<CZorFakeDataStream>();
    failing->FailWritesFrom(failFrom);
    EXPECT_TRUE(FailedAt(streamable->Serialize(*failing), writeSite, ZorErrFileIo)) << "write " << failFrom;

    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(streamable->Serialize(*stream));
    stream->FailReadsFrom(failFrom);
    CZorPtr<IZorBase> read;
    EXPECT_TRUE(FailedAt(load(*stream, nullptr, read), readSite, ZorErrFileIo)) << "read " << failFrom;
    EXPECT_TRUE(read.IsNull());
}

// Stored fields as a loader reads them: the given unsigned integers, then a
// block of `count` elements (its count, then the elements).
inline CZorPtr<IZorRc> ZorTestLoadStored(ZorTestLoader load, std::initializer_list<uint64_t> head, uint64_t count,
                                         CZorPtr<IZorBase>& read)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    for (const uint64_t value : head)
        EXPECT_FALSE(stream->WriteUInteger(value));
    EXPECT_FALSE(stream->WriteUInteger(count));
    for (uint64_t i = 0; i < count; ++i)
        EXPECT_FALSE(stream->WriteReal(static_cast<double>(i)));
    return load(*stream, nullptr, read);
}
