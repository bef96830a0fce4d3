/*
 * Tests the output and input streams over a resizable buffer. A writer grows the buffer to exactly
 * the bytes written. A fresh writer starts again at the first byte and only overwrites. A read
 * longer than what remains fails and leaves the position unmoved, and a null destination skips
 * bytes. A stream over something that is not a buffer, or over null, returns errors. WriterInto
 * and ReaderOf wrap a CZorBufferV through its IZorBufferV interface.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zor_binstd_test;

using BufferStreamTest = ZorLeakCheckTest;

CZorPtr<IZorBinaryStreamO> WriterInto(const CZorPtr<CZorBufferV>& buffer)
{
    return CZorPtr<IZorBinaryStreamO>(ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(buffer.Get())).Get());
}

CZorPtr<IZorBinaryStreamI> ReaderOf(const CZorPtr<CZorBufferV>& buffer)
{
    return CZorPtr<IZorBinaryStreamI>(ZorNew<CZorBufferStreamI>(static_cast<IZorBufferV*>(buffer.Get())).Get());
}

TEST_F(BufferStreamTest, WritesGrowTheBufferToExactlyWhatWasWritten)
{
    const auto buffer = ZorNew<CZorBufferV>();
    const auto first = WriterInto(buffer);
    ASSERT_FALSE(first->Write("abc", 3));
    ASSERT_FALSE(first->Write("de", 2));
    ASSERT_FALSE(first->Write(nullptr, 0));
    ASSERT_FALSE(first->Flush());
    EXPECT_EQ(buffer->GetSize(), 5u);
    // The 13 bytes are the 5 written plus the eight zero bytes the buffer keeps after its data.
    const std::string expected("abcde\0\0\0\0\0\0\0\0", 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), 13), expected);

    // Another stream starts over at the first byte and only overwrites.
    ASSERT_FALSE(WriterInto(buffer)->Write("X", 1));
    // The buffer does not shrink to the one byte the second writer wrote.
    EXPECT_EQ(buffer->GetSize(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), 5), "Xbcde");
}

TEST_F(BufferStreamTest, AReadPastTheEndFailsWithoutMoving)
{
    auto buffer = CZorBufferV::NewSized(6);
    std::memcpy(buffer->GetWritableData(), "abcdef", 6);
    const auto reader = ReaderOf(buffer);
    char out[8] = {};
    ASSERT_FALSE(reader->Read(out, 2));
    EXPECT_EQ(std::string(out, 2), "ab");
    EXPECT_EQ(reader->GetRemaining(), 4u);

    ZorTraceCapture traces;
    // Asking for 5 bytes when 4 remain fails with bad data.
    EXPECT_TRUE(FailedWith(reader->Read(out, 5), 0x97f91b132d3d7e0b, ZorErrBadData, 0));
    EXPECT_EQ(reader->GetRemaining(), 4u);
    // Skipping one byte leaves exactly "def" to read.
    ASSERT_FALSE(reader->Read(nullptr, 1));  // a null destination skips
    ASSERT_FALSE(reader->Read(out, 3));
    EXPECT_EQ(std::string(out, 3), "def");
    EXPECT_EQ(reader->GetRemaining(), 0u);
    EXPECT_FALSE(reader->Read(out, 0));
    // Once nothing remains, a zero-byte read succeeds but a one-byte read fails.
    EXPECT_TRUE(reader->Read(out, 1));
}

TEST_F(BufferStreamTest, AStreamOverSomethingElseFailsInsteadOfCrashing)
{
    ZorTraceCapture traces;
    const auto box = ZorNew<CZorInteger>(1);
    // The writer is given an integer's interface instead of a buffer, and Write answers with an
    // invalid-call error.
    const auto writer = ZorNew<CZorBufferStreamO>(static_cast<IZorIntegerV*>(box.Get()));
    const auto rc = writer->Write("a", 1);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
    const auto reader = ZorNew<CZorBufferStreamI>(nullptr);
    char byte = 0;
    EXPECT_TRUE(reader->Read(&byte, 1));
    EXPECT_EQ(reader->GetRemaining(), 0u);
}

} // namespace
