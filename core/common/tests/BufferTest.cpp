/*
 * Tests CZorBufferV, whose data always ends in eight zero bytes right after its last byte, through
 * creation, resizing, appending and shrinking. It also checks hashing, byte-wise ordering,
 * conversion of wide text to single bytes, freezing a builder, and storing and loading through a
 * binary stream. EightZerosAt checks the zero padding at a given offset. BufferOf builds a buffer
 * holding a string's bytes.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/Integers.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace zor_binstd_test;

using BufferTest = ZorLeakCheckTest;

CZorPtr<CZorBufferV> BufferOf(const std::string& text)
{
    auto buffer = CZorBufferV::NewSized(text.size());
    std::memcpy(buffer->GetWritableData(), text.data(), text.size());
    return buffer;
}

::testing::AssertionResult EightZerosAt(IZorBuffer* buffer, uint64_t offset)
{
    // This reads past GetSize, so it relies on the buffer keeping those eight bytes readable.
    for (uint64_t i = 0; i < 8; ++i) {
        if (buffer->GetData()[offset + i] != 0)
            return ::testing::AssertionFailure() << "byte " << offset + i << " is not zero";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(BufferTest, TheBlockEndsInEightZeroBytesWhateverTheSize)
{
    const auto empty = ZorNew<CZorBufferV>();
    EXPECT_EQ(empty->GetSize(), 0u);
    EXPECT_TRUE(EightZerosAt(empty.Get(), 0));

    const auto buffer = BufferOf("0123456789");
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 10));
    // Resize returns the data pointer, and shrinking keeps the leading bytes.
    const unsigned char* data = buffer->Resize(3);
    EXPECT_EQ(buffer->GetSize(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 3), "012");
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 3));
    buffer->Resize(20);
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 20));
    EXPECT_EQ(std::memcmp(buffer->GetData(), "012", 3), 0);

    // A new sized buffer reads as empty text until written.
    const auto sized = CZorBufferV::NewSized(5);
    EXPECT_EQ(sized->GetData()[0], 0);
    EXPECT_TRUE(EightZerosAt(sized.Get(), 5));
}

TEST_F(BufferTest, AppendingRowByRowKeepsEveryByteAndTheZerosBehind)
{
    // Growth keeps room in reserve; what the buffer holds must not show it.
    const auto buffer = ZorNew<CZorBufferV>();
    std::string expected;
    for (int row = 0; row < 2000; ++row) {
        const std::string text = "row " + std::to_string(row) + "\r\n";
        const uint64_t size = buffer->GetSize();
        // The pointer Resize returns is used to copy each row at the old end. 2000 rows pass
        // through many growth steps.
        std::memcpy(buffer->Resize(size + text.size()) + size, text.data(), text.size());
        expected += text;
        ASSERT_TRUE(EightZerosAt(buffer.Get(), buffer->GetSize())) << row;
    }
    ASSERT_EQ(buffer->GetSize(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), expected.size()), expected);
    // The hash must equal HashBytes over the same bytes, so any spare capacity never affects it.
    EXPECT_EQ(buffer->Hash(), CZorBufferV::HashBytes(reinterpret_cast<const unsigned char*>(expected.data()),
                                                     expected.size()));

    // Shrinking far and growing again.
    buffer->Resize(4);
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 4));
    EXPECT_EQ(std::memcmp(buffer->GetData(), "row ", 4), 0);
    buffer->Resize(6);
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 6));
    EXPECT_EQ(std::memcmp(buffer->GetData(), "row ", 4), 0);
}

TEST_F(BufferTest, HashFollowsTheThreeStepRule)
{
    // An empty buffer hashes to 0.
    EXPECT_EQ(ZorNew<CZorBufferV>()->Hash(), 0u);
    EXPECT_EQ(BufferOf("a")->Hash(), 0xf47bu);
    EXPECT_EQ(BufferOf("abc")->Hash(), 0x1cab8a52a2u);
    EXPECT_NE(BufferOf("abcd")->Hash(), BufferOf("abce")->Hash());
}

TEST_F(BufferTest, BuffersOrderByteByByteThenByLength)
{
    struct Row {
        const char* a;
        const char* b;
        int sign;
    };
    const Row rows[] = {
        {"ab", "abc", -1}, {"abd", "abc", 1}, {"", "", 0}, {"abc", "abc", 0}, {"\xff", "\x01\x02", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        const int64_t order = ZorComparable::Compare(BufferOf(row.a)->AsBase(), BufferOf(row.b)->AsBase());
        // Compare may return any magnitude, so only its sign is checked.
        EXPECT_EQ((order > 0) - (order < 0), row.sign);
    }

    // Asked directly about another class, a buffer falls back to class-id order.
    ZorTraceCapture traces;
    const auto box = ZorNew<CZorInteger>(1);
    EXPECT_GT(BufferOf("a")->Compare(static_cast<CZorObject*>(box.Get())), 0);  // 0x6459... > 0x42c7...
    EXPECT_GE(traces.Count(), 1u);
}

TEST_F(BufferTest, WideTextBecomesCodePageBytes)
{
    CZorPtr<IZorBufferV> buffer;
    // Each character maps to one byte of a single-byte code page: é becomes 0xe9 and € becomes
    // 0x80. A character with no byte, such as the last one, becomes '?'.
    XZorWinBufferV::FromWideText(buffer, u"a\u00e9\u20ac\u4e2d");
    ASSERT_TRUE(buffer);
    EXPECT_EQ(BufferBytes(buffer.Get()), (ByteVector{'a', 0xe9, 0x80, '?'}));
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 4));

    // Null text gives a null buffer, while empty text gives a non-null buffer with no bytes.
    XZorWinBufferV::FromWideText(buffer, nullptr);
    EXPECT_FALSE(buffer);
    XZorWinBufferV::FromWideText(buffer, u"");
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetSize(), 0u);
}

TEST_F(BufferTest, FreezeHandsOverAndEmptiesTheBuilder)
{
    auto b = BufferOf("xy");
    CZorPtr<IZorBufferV> frozen;
    XZorBufferV::Freeze(b, frozen);
    EXPECT_FALSE(b);
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->GetSize(), 2u);
    // The builder is already empty, so a second Freeze gives null.
    XZorBufferV::Freeze(b, frozen);
    EXPECT_FALSE(frozen);
}

TEST_F(BufferTest, TheBodyIsTheSizeThenTheBytes)
{
    Writer writer;
    ASSERT_FALSE(writer.Out().WriteObject(static_cast<IZorBufferV*>(BufferOf("hi!").Get())));
    // A stored buffer is its class id, then its size as a 64-bit value, then the raw bytes.
    const ByteVector expected = Bytes{}.U64(CZorBufferV::kClassId).U64(3).Byte('h').Byte('i').Byte('!').bytes;
    EXPECT_EQ(writer.Bytes(), expected);

    const auto registry = TestRegistry();
    CZorPtr<IZorBase> loaded;
    ASSERT_FALSE(ReaderOver(expected)->ReadObject(registry.Get(), loaded));
    const auto buffer = CZorPtr<IZorBufferV>::Query(loaded);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(BufferBytes(buffer.Get()), (ByteVector{'h', 'i', '!'}));
    EXPECT_TRUE(EightZerosAt(buffer.Get(), 3));
}

TEST_F(BufferTest, AStoredSizeBeyondTheInputIsRefusedBeforeAllocating)
{
    const auto registry = TestRegistry();
    // A size of 4 is one more than the three bytes present; the others are far larger. Each is
    // refused with bad data and no object.
    for (const uint64_t size : {uint64_t{4}, uint64_t{1} << 40, UINT64_MAX}) {
        SCOPED_TRACE(size);
        const ByteVector bytes = Bytes{}.U64(CZorBufferV::kClassId).U64(size).Byte('a').Byte('b').Byte('c').bytes;
        CZorPtr<IZorBase> loaded;
        const auto rc = ReaderOver(bytes)->ReadObject(registry.Get(), loaded);
        ASSERT_TRUE(rc);
        EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
        EXPECT_FALSE(loaded);
    }
}

} // namespace
