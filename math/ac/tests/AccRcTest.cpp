/*
 * Tests the compile-error return code made by ZorAccRcNew and ZorAccRcAt. The first tests cover
 * its text and message for codes with and without a message, and its error id. They also cover the
 * location it copies from a CZorAccLocation, which SetLocation later replaces or clears. The store
 * tests write the stored form field by field through a fake stream, read it back and write it
 * again. They also check that a non-string name is rejected and that a failing write or read
 * reports a site per field. The loader map from ZorAccRegisterRcLoaders is checked, and both this
 * code and CZorAccLinkRc travel through the real byte format.
 */
#include "math/ac/Compiler/Error/AccRc.h"

#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRcLoaders.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/BinStdTestSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {
using zor_ac_test::Str;

using AccRcTest = ZorLeakCheckTest;

// Gives null when rc is not a compile-error code.
CZorPtr<IZorAccRc> AsAccRc(const CZorPtr<IZorRc>& rc)
{
    return CZorPtr<IZorAccRc>::Query(rc);
}

std::u16string RcTextOf(const CZorPtr<IZorRc>& rc)
{
    CZorPtr<IZorString> text;
    rc->ToText(text);
    return Str(text);
}

// present tells a null message from an empty one.
std::u16string MessageOf(const CZorPtr<IZorAccRc>& rc, bool* present)
{
    CZorPtr<IZorString> message;
    rc->GetMessage(message);
    *present = static_cast<bool>(message);
    return Str(message);
}

// ---------------------------------------------------------------- text forms

TEST_F(AccRcTest, TextAndMessageNameTheCodeAndTheName)
{
    struct Row {
        uint32_t code;
        const char16_t* name;
        std::u16string text;
        bool hasMessage;
    };
    // Codes that have a message, such as 0x3001 and 0x2001, print that message, with the name in
    // parentheses when there is one. An empty name still adds "()". Other codes print "Error" and
    // the code in decimal, 0x3016 giving 12310, and their GetMessage gives null.
    const Row rows[] = {
        {0x3001, u"x", u"Unknown name (x)", true},
        {0x2001, nullptr, u"Brackets do not match", true},
        {0x3016, nullptr, u"Error 12310", false},
        {0x3016, u"y", u"Error 12310 (y)", false},
        {0xF000, nullptr, u"Error 61440", false},
        {0x4001, nullptr, u"Error 16385", false},
        {0x3001, u"", u"Unknown name ()", true},
    };
    for (const Row& row : rows) {
        const auto rc = ZorAccRcNew(0x77, row.code, row.name);
        const auto acc = AsAccRc(rc);
        ASSERT_TRUE(acc);
        EXPECT_EQ(rc->GetErrorId(), ZorErrAccCompile);
        EXPECT_EQ(acc->GetCode(), row.code);
        EXPECT_EQ(RcTextOf(rc), row.text) << std::hex << row.code;
        bool present = false;
        const std::u16string message = MessageOf(acc, &present);
        EXPECT_EQ(present, row.hasMessage) << std::hex << row.code;
        if (row.hasMessage) {
            EXPECT_EQ(message, row.text);
        }
    }
}

TEST_F(AccRcTest, IsNoFirstHandCodeOfTheCoreSoNeverTheMissingValue)
{
    // Even with the kUnknownValue code, a compile-error code offers no IZorRcEx, and
    // ZorAcIsUnknownValueRc does not take it for the missing value.
    const auto rc = ZorAccRcNew(1, ZorAccErrorCode::kUnknownValue);
    EXPECT_FALSE(CZorPtr<IZorRcEx>::Query(rc));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(rc.Get()));
}

// ------------------------------------------------------------------ location

TEST_F(AccRcTest, CopiesTheLocationAndSetLocationReplacesOrClearsIt)
{
    const auto source = XZorString::Of(u"Model.src");
    const auto at = ZorNew<CZorAccLocation>(source.Get(), 42, 3, 7);
    const auto rc = AsAccRc(ZorAccRcAt(5, 0x3001, at.Get(), u"abc"));
    CZorPtr<IZorBase> got;
    rc->GetSource(got);
    EXPECT_TRUE(ZorComparable::IsSame(got.Get(), source.Get()));
    EXPECT_EQ(rc->GetOffset(), 42u);
    EXPECT_EQ(rc->GetLine(), 3u);
    EXPECT_EQ(rc->GetColumn(), 7u);
    EXPECT_EQ(rc->GetReserved(), 0u);
    CZorPtr<IZorString> name;
    rc->GetName(name);
    EXPECT_EQ(Str(name), u"abc");

    rc->SetLocation(nullptr);
    rc->GetSource(got);
    EXPECT_FALSE(got);
    // After SetLocation(nullptr) the source is null and the sum of the four numbers is 0.
    EXPECT_EQ(rc->GetOffset() + rc->GetLine() + rc->GetColumn() + rc->GetReserved(), 0u);

    const auto other = ZorNew<CZorAccLocation>(nullptr, 9, 2, 0);
    // A new location replaces the old numbers rather than adding to them.
    rc->SetLocation(other.Get());
    EXPECT_EQ(rc->GetOffset(), 9u);
    EXPECT_EQ(rc->GetLine(), 2u);
}

TEST_F(AccRcTest, WithoutLocationOrNameEverythingIsEmpty)
{
    const auto rc = AsAccRc(ZorAccRcNew(5, 0x3003));
    CZorPtr<IZorBase> source;
    rc->GetSource(source);
    CZorPtr<IZorString> name;
    rc->GetName(name);
    EXPECT_FALSE(source);
    EXPECT_FALSE(name);
    EXPECT_EQ(rc->GetLine(), 0u);
}

// --------------------------------------------------------------- stored form

class AccRcStoreTest : public ZorLeakCheckTest {
protected:
    AccRcStoreTest()
    {
        stream_->AddLoaderOf<CZorAccRc>();
        stream_->AddLoaderOf<CZorString>();
        stream_->AddLoaderOf<CZorInteger>();
    }

    // The stored form written field by field, so that every field can hold
    // what no constructor would put there.
    void Store(uint64_t code, uint64_t site, uint64_t offset, uint64_t line, uint64_t column, uint64_t fourth,
               IZorBase* source, IZorBase* name)
    {
        // The stored form is the class id, then six integers (code, site, offset, line, column and
        // the fourth field), then the source object and the name object.
        ASSERT_FALSE(stream_->WriteUInteger(CZorAccRc::kClassId));
        for (const uint64_t value : {code, site, offset, line, column, fourth})
            ASSERT_FALSE(stream_->WriteUInteger(value));
        ASSERT_FALSE(stream_->WriteObject(source));
        ASSERT_FALSE(stream_->WriteObject(name));
    }

    // Returns the read's rc; out is null when the read failed or the object is no compile-error
    // code.
    CZorPtr<IZorRc> Read(CZorPtr<IZorAccRc>& out)
    {
        CZorPtr<IZorBase> object;
        auto rc = stream_->ReadObject(nullptr, object);
        out.QueryFrom(object);
        return rc;
    }

    CZorPtr<CZorFakeDataStream> stream_ = ZorNew<CZorFakeDataStream>();
};

TEST_F(AccRcStoreTest, ReadsBackEveryField)
{
    const auto source = XZorString::Of(u"Sources/Main");
    const auto name = XZorString::Of(u"Price");
    // The code has a bit set above its low 32, and the fourth field, 7, comes back through
    // GetReserved.
    Store(0x1'0000'3005, 0xabcdef, 11, 2, 5, 7, source.Get(), name.Get());
    CZorPtr<IZorAccRc> loaded;
    ASSERT_FALSE(Read(loaded));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetCode(), 0x3005u);  // the stored field is wider than the code
    EXPECT_EQ(loaded->GetOffset(), 11u);
    EXPECT_EQ(loaded->GetLine(), 2u);
    EXPECT_EQ(loaded->GetColumn(), 5u);
    EXPECT_EQ(loaded->GetReserved(), 7u);
    CZorPtr<IZorBase> loadedSource;
    loaded->GetSource(loadedSource);
    EXPECT_EQ(ZorComparable::Compare(loadedSource.Get(), source.Get()), 0);
    CZorPtr<IZorString> loadedName;
    loaded->GetName(loadedName);
    EXPECT_EQ(Str(loadedName), u"Price");

    // Written again, it gives the same stored values, the site id included.
    const auto again = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(again->WriteObject(loaded.Get()));
    ASSERT_EQ(again->Values().size(), stream_->Values().size());
    for (size_t i = 0; i < again->Values().size(); ++i) {
        // Value 0 is the class id; value 1 is the code, which comes back as 0x3005 because the
        // high bit was dropped on reading. Every other value, and every text, must match.
        const uint64_t expected = i == 1 ? 0x3005 : stream_->Values()[i].bits;
        EXPECT_EQ(again->Values()[i].bits, expected) << i;
        EXPECT_EQ(again->Values()[i].text, stream_->Values()[i].text) << i;
    }
}

TEST_F(AccRcStoreTest, SourceOfAnyClassIsKeptAndNullsStayNull)
{
    const auto source = ZorNew<CZorInteger>(12);
    // A source of any class is read back as it was, and a null name stays null.
    Store(0x3001, 1, 0, 1, 0, 0, source->AsBase(), nullptr);
    CZorPtr<IZorAccRc> loaded;
    ASSERT_FALSE(Read(loaded));
    CZorPtr<IZorBase> loadedSource;
    loaded->GetSource(loadedSource);
    EXPECT_EQ(ZorComparable::Compare(loadedSource.Get(), source->AsBase()), 0);
    CZorPtr<IZorString> name;
    loaded->GetName(name);
    EXPECT_FALSE(name);
}

TEST_F(AccRcStoreTest, NameThatIsNoStringIsBadData)
{
    const ZorTraceCapture traces;  // the name that is no string is traced
    const auto notAString = ZorNew<CZorInteger>(3);
    Store(0x3001, 1, 0, 1, 0, 0, nullptr, notAString->AsBase());
    CZorPtr<IZorAccRc> loaded;
    const auto rc = Read(loaded);
    // The non-string name fails with ZorErrBadData, and the read yields no object.
    EXPECT_TRUE(FailedWith(rc, 0xa2a105fefb02500, ZorErrBadData, 0));
    EXPECT_FALSE(loaded);
}

TEST_F(AccRcStoreTest, EachFailingWriteNamesItsField)
{
    const std::array<uint64_t, 8> sites{0xb47e486e676247fa, 0x26837b83c04f4189, 0x35f0cae73dcaffa0,
                                        0xc35e452d2f158215, 0x661b098e874523aa, 0xb0894eb2c7a24f06,
                                        0x93cffb4e0e9b5374, 0xe2c24b37c96e9c3};
    // Serialize writes no class id, so field k fails the write of field k, from the code through
    // to the name.
    const auto rc = ZorAccRcNew(1, 0x3001);  // no source, no name: one write per field
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(rc);
    ASSERT_TRUE(streamable);
    for (size_t field = 0; field < sites.size(); ++field) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->FailWritesFrom(field);
        EXPECT_TRUE(FailedAt(streamable->Serialize(*stream), sites[field], ZorErrFileIo)) << field;
    }
}

TEST_F(AccRcStoreTest, EachFailingReadNamesItsFieldAndYieldsNothing)
{
    // The last two reads, the source and the name objects, report the same site.
    const std::array<uint64_t, 8> sites{0xa5648dabdeba578a, 0x9ffddee28a1c3489, 0x8729c77c06b77cba,
                                        0x8203159c2d78b933, 0x33da34262ca9295a, 0x207e26984f0a33e7,
                                        0x683dbc1c1998e01f, 0x683dbc1c1998e01f};
    for (size_t field = 0; field < sites.size(); ++field) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->AddLoaderOf<CZorAccRc>();
        ASSERT_FALSE(stream->WriteObject(ZorAccRcNew(1, 0x3001).Get()));
        stream->FailReadsFrom(field + 1);  // read 0 is the class id
        CZorPtr<IZorBase> loaded;
        EXPECT_TRUE(FailedAt(stream->ReadObject(nullptr, loaded), sites[field], ZorErrFileIo)) << field;
        EXPECT_FALSE(loaded) << field;
    }
}

// ------------------------------------------------------------------ loaders

TEST_F(AccRcTest, RegisterRcLoadersMapsBothClassesToTheirLoaders)
{
    // The map has two entries, keyed by the class each loader builds; each loader also has its own
    // class id.
    const auto map = ZorAccRegisterRcLoaders();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetCount(), 2u);
    const std::array<std::pair<uint64_t, uint64_t>, 2> expected{
        std::pair{0x1a93e6593edf2cd5ull, 0x1a93e6598565a2c5ull},
        std::pair{0x7fe8920f29de304bull, 0x7fe8920f7064a63bull}};
    for (const auto& [classId, loaderId] : expected) {
        CZorPtr<IZorBase> value;
        map->Get(value, classId, nullptr);
        const auto loader = CZorPtr<IZorClassLoader>::Query(value);
        ASSERT_TRUE(loader) << std::hex << classId;
        EXPECT_EQ(loader->GetLoadedClassId(), classId);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(loader)->GetClassId(), loaderId);
    }
}

// Through the real byte format and a registry built from the published
// loaders: stored codes come from files, so a cut stream must fail cleanly.
TEST_F(AccRcTest, TravelsThroughTheByteFormatWithThePublishedLoaders)
{
    const ZorTraceCapture traces;  // the read past the end is traced
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    // The published rc loaders plus a string loader are frozen into the registry that ReadObject
    // is given.
    XZorIntegerMap::AddAll(b, ZorAccRegisterRcLoaders().Get());
    zor_binstd_test::AddLoader<CZorString>(b);
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);

    const auto source = XZorString::Of(u"Main");
    const auto at = ZorNew<CZorAccLocation>(source.Get(), 30, 4, 2);
    // A located compile-error code and a link code are written back to back, in that order.
    const auto codes = std::array{ZorAccRcAt(0x1234, 0x300C, at.Get(), u"f"),
                                  CZorPtr<IZorRc>(ZorNew<CZorAccLinkRc>(0x99, u"g"))};
    zor_binstd_test::Writer writer;
    for (const auto& rc : codes)
        ASSERT_FALSE(writer.Out().WriteObject(rc.Get()));
    const auto bytes = writer.Bytes();

    const auto reader = zor_binstd_test::ReaderOver(bytes);
    for (const auto& rc : codes) {
        CZorPtr<IZorBase> loaded;
        ASSERT_FALSE(reader->ReadObject(registry.Get(), loaded));
        const auto loadedRc = CZorPtr<IZorRc>::Query(loaded);
        ASSERT_TRUE(loadedRc);
        EXPECT_EQ(RcTextOf(loadedRc), RcTextOf(rc));
        EXPECT_EQ(loadedRc->GetErrorId(), rc->GetErrorId());
        // Only the compile-error code answers this query; the link code skips the location checks.
        if (const auto located = AsAccRc(loadedRc)) {
            EXPECT_EQ(located->GetOffset(), 30u);
            EXPECT_EQ(located->GetLine(), 4u);
            EXPECT_EQ(located->GetColumn(), 2u);
            CZorPtr<IZorBase> loadedSource;
            located->GetSource(loadedSource);
            EXPECT_EQ(ZorComparable::Compare(loadedSource.Get(), source.Get()), 0);
        }
    }
    // Both objects together use up every byte.
    EXPECT_EQ(reader->GetRemaining(), 0u);

    auto cut = bytes;
    // A stream cut to a third of its bytes must fail to read and yield no object.
    cut.resize(bytes.size() / 3);
    CZorPtr<IZorBase> loaded;
    EXPECT_TRUE(zor_binstd_test::ReaderOver(cut)->ReadObject(registry.Get(), loaded));
    EXPECT_FALSE(loaded);
}

} // namespace
