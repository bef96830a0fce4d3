/*
 * Tests the binary data stream converters through helper Writer and ReaderOver objects: values are
 * written to a byte buffer and read back. The tests pin the exact bytes for each kind, round-trip
 * extreme values, and check the failures for bad bool bytes, unknown or non-loader registry
 * entries, objects that cannot be written, short inputs, oversized string lengths and nesting
 * deeper than 256 levels. Failures are matched by site, error id and extra value. Each test states
 * whether a failed read clears its output or leaves it as it was.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/Media/FileInput.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Bools.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using namespace zor_binstd_test;

using BinStdTest = ZorLeakCheckTest;

// Stored as its class id alone.
class EmptyBody final : public CZorBaseImpl<CZorObject, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x14556f57;
    uint64_t GetClassId() override { return kClassId; }
    // Returns null, meaning success, after writing no values at all.
    CZorPtr<IZorRc> Serialize(IZorDataStreamO&) override { return nullptr; }
};

// Has a class id but no body to write.
class NotStreamable final : public CZorBaseImpl<CZorObject> {
public:
    static constexpr uint64_t kClassId = 0x77;
    uint64_t GetClassId() override { return kClassId; }
};

// Answers no class id at all.
class NoClassId final : public CZorBaseImpl<CZorObject> {
public:
    // Answers only IZorBase, so the writer finds neither a class id nor a body to write.
    void* QueryInterface(uint64_t iid) override
    {
        return iid == IZorBase::kIid ? CZorBaseImpl::QueryInterface(iid) : nullptr;
    }
};

// Wraps arrays depth times. The first level is an empty array and each later level holds the
// previous one as its only element, so depth 1 gives one empty array and depth 0 gives null.
CZorPtr<IZorArray> NestedArrays(int depth)
{
    CZorPtr<IZorArray> inner;
    for (int level = 0; level < depth; ++level) {
        XZorArray::Builder b;
        XZorArray::New(b);
        if (inner)
            XZorArray::Append(b, inner.Get());
        XZorArray::Freeze(b, inner);
    }
    return inner;
}

TEST_F(BinStdTest, ValuesAreStoredLittleEndianWithoutSeparators)
{
    Writer writer;
    ASSERT_FALSE(writer.Out().WriteInteger(-2));
    ASSERT_FALSE(writer.Out().WriteBool(true));
    ASSERT_FALSE(writer.Out().WriteString(3, u"abc"));
    ASSERT_FALSE(writer.Out().WriteObject(nullptr));
    // The expected bytes pin the width and byte order of every kind, written back to back with
    // nothing between them.
    const ByteVector expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xB5, 0x03, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63,
                                 0x00, 0x3A, 0x98, 0x76, 0x5E, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(writer.Bytes(), expected);

    Writer more;
    ASSERT_FALSE(more.Out().WriteReal(1.0));
    ASSERT_FALSE(more.Out().WriteBool(false));
    ASSERT_FALSE(more.Out().WriteObject(static_cast<IZorDataStreamable*>(ZorNew<EmptyBody>().Get())));
    ASSERT_FALSE(more.Out().WriteString(0, nullptr));
    ASSERT_FALSE(more.Out().WriteBytes(2, "\x01\x02"));
    ASSERT_FALSE(more.Out().Flush());
    // EmptyBody contributes only what WriteObject writes for it, and WriteString(0, nullptr)
    // contributes only its zero length.
    const ByteVector expectedMore = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x5A, 0x57, 0x6F, 0x55, 0x14,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02};
    EXPECT_EQ(more.Bytes(), expectedMore);
}

TEST_F(BinStdTest, EveryKindReadsBackAsWritten)
{
    Writer writer;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_FALSE(writer.Out().WriteInteger(INT64_MIN));
    ASSERT_FALSE(writer.Out().WriteUInteger(UINT64_MAX));
    ASSERT_FALSE(writer.Out().WriteBool(false));
    // A negative NaN, so the round trip must keep the sign bit as well as the NaN.
    ASSERT_FALSE(writer.Out().WriteReal(-nan));
    // Two code points, the second one a surrogate pair, so the string is three UTF-16 units long.
    const std::u16string units = u"\u00e9\U0001F600";
    ASSERT_FALSE(writer.Out().WriteString(units.size(), units.data()));
    ASSERT_FALSE(writer.Out().WriteString(0, u""));
    ASSERT_FALSE(writer.Out().WriteBytes(3, "xyz"));
    ASSERT_FALSE(writer.Out().WriteObject(XZorString::Of(u"boxed").Get()));

    const auto in = ReaderOver(writer.Bytes());
    int64_t integer = 0;
    uint64_t unsignedValue = 0;
    bool flag = true;
    double real = 0;
    CZorPtr<IZorString> text;
    CZorPtr<IZorString> empty;
    char bytes[3] = {};
    ASSERT_FALSE(in->ReadInteger(integer));
    ASSERT_FALSE(in->ReadUInteger(unsignedValue));
    ASSERT_FALSE(in->ReadBool(flag));
    ASSERT_FALSE(in->ReadReal(real));
    ASSERT_FALSE(in->ReadString(text));
    ASSERT_FALSE(in->ReadString(empty));
    ASSERT_FALSE(in->ReadBytes(3, bytes));
    EXPECT_EQ(integer, INT64_MIN);
    EXPECT_EQ(unsignedValue, UINT64_MAX);
    EXPECT_FALSE(flag);
    // Checked by property rather than equality, because a NaN never compares equal, even to
    // itself.
    EXPECT_TRUE(std::isnan(real) && std::signbit(real));
    EXPECT_EQ(Text(text), units);
    ASSERT_TRUE(empty);  // an empty string is an object, not null
    EXPECT_EQ(empty->GetLength(), 0u);
    EXPECT_EQ(std::string(bytes, 3), "xyz");

    const auto registry = TestRegistry();
    CZorPtr<IZorBase> object;
    ASSERT_FALSE(in->ReadObject(registry.Get(), object));
    EXPECT_EQ(Text(CZorPtr<IZorString>::Query(object)), u"boxed");
    // Nothing left over shows that each read consumed exactly what its write produced.
    EXPECT_EQ(in->GetRemaining(), 0u);
}

TEST_F(BinStdTest, ABoolByteOtherThanTheTwoIsBadDataAndFalse)
{
    // Only the bytes the writer produces for true and false are valid (see
    // BoolBoxesStoreTheirByte). Any other byte is bad data and sets value to false.
    for (const unsigned char byte : {0x01, 0x00, 0xB4}) {
        SCOPED_TRACE(int(byte));
        ZorTraceCapture traces;
        bool value = true;
        EXPECT_TRUE(FailedWith(ReaderOver({byte})->ReadBool(value), 0x2ec9172536473109, ZorErrBadData, 0));
        EXPECT_FALSE(value);
    }
    // Reading past the end of the buffer is traced.
    ZorTraceCapture traces;
    bool value = true;
    EXPECT_TRUE(ReaderOver({})->ReadBool(value));
    EXPECT_FALSE(value);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(BinStdTest, ObjectsAreFoundThroughTheRegistry)
{
    const auto registry = TestRegistry();
    ZorTraceCapture traces;
    CZorPtr<IZorBase> object = XZorString::Of(u"stale");
    // An unknown class id fails with that id as the extra value and clears object, which starts
    // non-null to show this.
    EXPECT_TRUE(FailedWith(ReaderOver(Bytes{}.U64(0x1234).bytes)->ReadObject(registry.Get(), object),
                           0xf1918e75732f63e0, ZorErrBadData, 0x1234));
    EXPECT_FALSE(object);

    // A null object needs no registry at all.
    object = XZorString::Of(u"stale");
    // Even with a null registry, a non-null class id fails the same way as an unknown one.
    EXPECT_FALSE(ReaderOver(Bytes{}.Null().bytes)->ReadObject(nullptr, object));
    EXPECT_FALSE(object);
    EXPECT_TRUE(FailedWith(ReaderOver(Bytes{}.Integer(1).bytes)->ReadObject(nullptr, object), 0xf1918e75732f63e0,
                           ZorErrBadData, CZorInteger::kClassId));

    // An entry that is no loader is as good as none.
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    // The entry's value is a string, not a loader, so the read below fails as if no entry existed.
    b->Set(CZorInteger::kClassId, XZorString::Of(u"not a loader").Get());
    CZorPtr<IZorIntegerMap> odd;
    XZorIntegerMap::Freeze(b, odd);
    EXPECT_TRUE(FailedWith(ReaderOver(Bytes{}.Integer(1).bytes)->ReadObject(odd.Get(), object), 0xf1918e75732f63e0,
                           ZorErrBadData, CZorInteger::kClassId));
}

TEST_F(BinStdTest, ObjectsThatCannotBeWrittenAreProgrammingErrors)
{
    ZorTraceCapture traces;
    Writer noId;
    // Without a class id, nothing at all is written.
    EXPECT_TRUE(FailedWith(noId.Out().WriteObject(ZorNew<NoClassId>()->AsBase()), 0x440669a411141dd4,
                           ZorErrInvalidCall, 0));
    EXPECT_TRUE(noId.Bytes().empty());

    Writer noBody;
    EXPECT_TRUE(FailedWith(noBody.Out().WriteObject(ZorNew<NotStreamable>()->AsBase()), 0x138e456453534a01,
                           ZorErrInvalidCall, NotStreamable::kClassId));
    // With a class id but no IZorDataStreamable, the id is already out before the failure, so the
    // output holds exactly that id.
    EXPECT_EQ(noBody.Bytes(), Bytes{}.U64(NotStreamable::kClassId).bytes);
}

TEST_F(BinStdTest, AShortInputFailsWithoutMoving)
{
    const auto in = ReaderOver({1, 2, 3, 4, 5});
    int64_t value = 0;
    ZorTraceCapture traces;
    // Five bytes cannot hold an eight-byte integer. The read fails without consuming any of them,
    // so ReadBytes still finds all five.
    EXPECT_TRUE(FailedWith(in->ReadInteger(value), 0x97f91b132d3d7e0b, ZorErrBadData, 0));
    EXPECT_EQ(in->GetRemaining(), 5u);
    unsigned char bytes[5] = {};
    ASSERT_FALSE(in->ReadBytes(5, bytes));
    EXPECT_EQ(bytes[4], 5);
}

TEST_F(BinStdTest, AStringLongerThanTheInputIsRefusedBeforeAllocating)
{
    for (const uint64_t length : {uint64_t{5}, uint64_t{1} << 62, UINT64_MAX}) {
        SCOPED_TRACE(length);
        CZorPtr<IZorString> text = XZorString::Of(u"kept");
        // The length is followed by only eight bytes. Length 5 needs ten bytes, and the larger
        // lengths far more, so each is refused with bad data and text keeps "kept".
        const auto rc = ReaderOver(Bytes{}.U64(length).U64(0).bytes)->ReadString(text);
        ASSERT_TRUE(rc);
        EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
        EXPECT_EQ(Text(text), u"kept");
    }
}

TEST_F(BinStdTest, TheVersionIsASideValueStartingAtZero)
{
    const auto in = ReaderOver({});
    EXPECT_EQ(in->GetVersion(), 0u);
    // The version is held by the reader and read back exactly as it was set.
    in->SetVersion(0xc68b38a2281cf03a);
    EXPECT_EQ(in->GetVersion(), 0xc68b38a2281cf03au);
}

TEST_F(BinStdTest, NestingIsLimitedTo256Levels)
{
    const auto registry = TestRegistry();
    struct Row {
        int depth;
        bool loads;
    };
    // 256 nested arrays load. At 257 and beyond the read fails with bad data and loaded stays
    // null.
    for (const Row row : {Row{256, true}, Row{257, false}, Row{300, false}}) {
        SCOPED_TRACE(row.depth);
        Writer writer;
        ASSERT_FALSE(writer.Out().WriteObject(NestedArrays(row.depth).Get()));
        CZorPtr<IZorBase> loaded;
        const auto rc = ReaderOver(writer.Bytes())->ReadObject(registry.Get(), loaded);
        if (row.loads) {
            EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
            EXPECT_TRUE(CZorPtr<IZorArray>::Query(loaded));
        } else {
            ASSERT_TRUE(rc);
            EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
            EXPECT_FALSE(loaded);
        }
    }
}

TEST_F(BinStdTest, AFileInputAnswersTheBytesItHasLeft)
{
    // The file's directory comes from the environment, and the test stops if it is not set.
    const char* home = std::getenv("VELMORA_TEST_HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path file = std::filesystem::path(home) / "binstd-remaining.bin";
    std::ofstream(file, std::ios::binary) << std::string(20, 'z');
    CZorPtr<IZorBinaryStreamI> bytes;
    ASSERT_FALSE(ZorWinOpenFileForReading(file.u16string().c_str(), bytes));
    const auto in = ZorNew<CZorBinStdToDataIConverter>(bytes.Get());
    EXPECT_EQ(in->GetRemaining(), 20u);
    int64_t value = 0;
    ASSERT_FALSE(in->ReadInteger(value));
    // An eight-byte integer leaves 12 of the 20 bytes.
    EXPECT_EQ(in->GetRemaining(), 12u);
    // A string length beyond the file is refused, not allocated.
    CZorPtr<IZorString> text;
    // The next eight bytes, read as a string length, ask for more units than the 12 bytes left, so
    // the read fails before allocating and text stays null.
    EXPECT_TRUE(in->ReadString(text));
    EXPECT_FALSE(text);
}

} // namespace

namespace {

TEST_F(BinStdTest, BoolBoxesStoreTheirByte)
{
    for (const bool value : {true, false}) {
        auto box = ZorNew<CZorBool>(value);
        Writer writer;
        ASSERT_FALSE(writer.Out().WriteObject(box->AsBase()));
        // A bool box is stored as its class id followed by one byte, the same byte that WriteBool
        // writes for that value.
        const ByteVector expected = Bytes().U64(CZorBool::kClassId).Byte(value ? 0xB5 : 0x5A).bytes;
        EXPECT_EQ(writer.Bytes(), expected);
    }
}

} // namespace
