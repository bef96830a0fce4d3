/*
 * Tests a named collection of items, each an optional source object with an optional text. A
 * cursor made from the collection walks only the items that existed when the cursor was made, and
 * it can be reset to walk them again. The fingerprint is a CRC over the item texts and the name,
 * and it ignores the sources. The collection is written and read both through the binary writer
 * and reader and through a fake data stream. Those tests check the round trip, and that bad or
 * failing stored fields are reported at a site for each field.
 */
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Values/CRC/Crc.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceCursor.h"
#include "testing/AccParseTestSupport.h"
#include "testing/BinStdTestSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using AcStdSourceFactoryTest = ZorLeakCheckTest;

// Makes an empty collection with the given name.
CZorPtr<IZorAcStdSourceFactory> NewCollection(const char16_t* name)
{
    return ZorNew<CZorAcStdSourceFactory>(name);
}

// Copies a block's words into a vector; a null block gives an empty vector, so comparisons still
// run when no block came back.
std::vector<int64_t> Words(IZorBlockInteger* block)
{
    std::vector<int64_t> words;
    for (uint64_t i = 0; block && i < block->GetCount(); ++i)
        words.push_back(block->Get(i));
    return words;
}

// GetFingerprint is expected to return a null code and a block, whose words are returned for
// equality checks.
std::vector<int64_t> Fingerprint(IZorAcStdSourceFactory* collection)
{
    CZorPtr<IZorBlockInteger> fingerprint;
    EXPECT_FALSE(collection->GetFingerprint(fingerprint));
    EXPECT_TRUE(fingerprint);
    return Words(fingerprint.Get());
}

// One cursor step as plain values; hasText separates a missing text from an empty one, since both
// leave text empty.
struct Item {
    bool more = false;
    CZorPtr<IZorBase> source;
    std::u16string text;
    bool hasText = false;
};

Item NextOf(IZorAcSourceCursor* cursor)
{
    Item item;
    CZorPtr<IZorString> text;
    EXPECT_FALSE(cursor->Next(item.more, item.source, text));
    item.hasText = static_cast<bool>(text);
    item.text = std::u16string(XZorString::View(text));
    return item;
}

TEST_F(AcStdSourceFactoryTest, TheCursorWalksTheItemsThatExistedWhenItWasMade)
{
    const auto collection = NewCollection(u"Model");
    CZorPtr<IZorAcSourceCursor> empty;
    // On an empty collection, the first step already reports no more items.
    collection->GetCursor(empty);
    EXPECT_FALSE(NextOf(empty.Get()).more);

    const auto source = ZorNew<CZorInteger>(7);
    collection->Add(source->AsBase(), XZorString::Of(u"a = 1").Get());
    // An item may have neither a source nor a text.
    collection->Add(nullptr, nullptr);
    CZorPtr<IZorAcSourceCursor> cursor;
    collection->GetCursor(cursor);
    // Added after the cursor was made, so the cursor never reaches this item.
    collection->Add(nullptr, XZorString::Of(u"late").Get());

    // The second pass runs after Reset, showing that the cursor restarts at the first item and
    // still ignores the late one.
    for (int pass = 0; pass < 2; ++pass) {
        const Item first = NextOf(cursor.Get());
        EXPECT_TRUE(first.more);
        EXPECT_TRUE(ZorComparable::IsSame(first.source.Get(), source->AsBase()));
        EXPECT_EQ(first.text, u"a = 1");
        const Item second = NextOf(cursor.Get());
        EXPECT_TRUE(second.more);
        EXPECT_FALSE(second.source);
        EXPECT_FALSE(second.hasText);

        bool more = true;
        // The outputs start non-null so the test can show that the end of the walk clears them as
        // well as more.
        CZorPtr<IZorBase> leftSource(source->AsBase());
        CZorPtr<IZorString> leftText = XZorString::Of(u"x");
        EXPECT_FALSE(cursor->Next(more, leftSource, leftText));
        EXPECT_FALSE(more);
        EXPECT_FALSE(leftSource);
        EXPECT_FALSE(leftText);

        // Reset is reached through the concrete cursor type.
        CZorAcStdSourceCursor* std = CZorAcStdSourceCursor::Of(cursor.Get());
        ASSERT_TRUE(std);
        std->Reset();
    }
    CZorPtr<IZorString> name;
    collection->GetName(name);
    EXPECT_EQ(XZorString::View(name), u"Model");
}

TEST_F(AcStdSourceFactoryTest, FingerprintFoldsTextsAndNameButNotSources)
{
    // Builds a collection whose sources are consecutive integers from sourceBase and returns its
    // fingerprint, so a different sourceBase changes every source but no text.
    const auto build = [](const char16_t* name, std::vector<const char16_t*> texts, int64_t sourceBase) {
        auto collection = NewCollection(name);
        for (const char16_t* text : texts) {
            const auto source = ZorNew<CZorInteger>(sourceBase++);
            collection->Add(source->AsBase(), XZorString::OfOrNull(text).Get());
        }
        return Fingerprint(collection.Get());
    };
    const auto base = build(u"M", {u"a", u"b"}, 0);
    // The fingerprint has eight words.
    EXPECT_EQ(base.size(), 8u);
    // The same name and texts with different sources give the same fingerprint.
    EXPECT_EQ(build(u"M", {u"a", u"b"}, 100), base);
    // The order of texts, the name, an extra empty text, and a missing text versus an empty one
    // each change the fingerprint.
    EXPECT_NE(build(u"M", {u"b", u"a"}, 0), base);
    EXPECT_NE(build(u"N", {u"a", u"b"}, 0), base);
    EXPECT_NE(build(u"M", {u"a", u"b", u""}, 0), base);
    EXPECT_NE(build(u"M", {u"a", u"b", nullptr}, 0), build(u"M", {u"a", u"b", u""}, 0));

    // The exact words: the text's units with their terminator, the fixed
    // word for an item without text, then the name's units.
    XZorCrc::State state = XZorCrc::NewState();
    // "a" plus its terminator is two 16-bit units, so 4 bytes.
    XZorCrc::Add(state, u"a", 4);
    // The fixed word is added as its eight in-memory bytes, so the expected result follows the
    // machine's byte order.
    const auto word = std::bit_cast<std::array<unsigned char, 8>>(uint64_t{0x7f5a07edf5b366e5});
    XZorCrc::Add(state, word.data(), word.size());
    // The name, 4 bytes with its terminator, comes after all items.
    XZorCrc::Add(state, u"M", 4);
    CZorPtr<IZorBlockInteger> expected;
    XZorCrc::Result(state, expected);
    // The sources are left out of the expected CRC, and the built collection still matches it.
    EXPECT_EQ(build(u"M", {u"a", nullptr}, 0), Words(expected.Get()));
}

// The fake stream needs a loader for every class a stored collection's fields can hold, including
// the collection itself.
CZorPtr<CZorFakeDataStream> NewFakeStream()
{
    auto stream = ZorNew<CZorFakeDataStream>();
    stream->AddLoaderOf<CZorString>();
    stream->AddLoaderOf<CZorArray>();
    stream->AddLoaderOf<CZorArrayV>();
    stream->AddLoaderOf<CZorInteger>();
    stream->AddLoaderOf<CZorAcStdSourceFactory>();
    return stream;
}

TEST_F(AcStdSourceFactoryTest, AStoredCollectionReadsBackWithItsFingerprint)
{
    const auto collection = NewCollection(u"Strategy");
    const auto source = ZorNew<CZorInteger>(42);
    collection->Add(source->AsBase(), XZorString::Of(u"x = 1;").Get());
    collection->Add(nullptr, XZorString::Of(u"").Get());

    // Builds the frozen map of loaders that the binary reader uses to rebuild each stored object.
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    zor_binstd_test::AddLoader<CZorString>(b);
    zor_binstd_test::AddLoader<CZorArrayV>(b);
    zor_binstd_test::AddLoader<CZorInteger>(b);
    zor_binstd_test::AddLoader<CZorAcStdSourceFactory>(b);
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);

    zor_binstd_test::Writer writer;
    // A null result code means the write succeeded.
    ASSERT_FALSE(writer.Out().WriteObject(collection.Get()));
    const auto reader = zor_binstd_test::ReaderOver(writer.Bytes());
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(reader->ReadObject(registry.Get(), read));
    const auto copy = CZorPtr<IZorAcStdSourceFactory>::Query(read);
    ASSERT_TRUE(copy);

    CZorPtr<IZorString> name;
    copy->GetName(name);
    EXPECT_EQ(XZorString::View(name), u"Strategy");
    CZorPtr<IZorAcSourceCursor> cursor;
    copy->GetCursor(cursor);
    const Item first = NextOf(cursor.Get());
    EXPECT_EQ(first.text, u"x = 1;");
    // The source read back is a new object equal in value, so Compare is used instead of identity.
    EXPECT_EQ(ZorComparable::Compare(first.source.Get(), source->AsBase()), 0);
    const Item second = NextOf(cursor.Get());
    // A stored empty text reads back as a present, empty text, not as a missing one.
    EXPECT_TRUE(second.more && second.hasText && second.text.empty());
    EXPECT_FALSE(second.source);
    EXPECT_FALSE(NextOf(cursor.Get()).more);
    // The copy's fingerprint matches the original's.
    EXPECT_EQ(Fingerprint(copy.Get()), Fingerprint(collection.Get()));
}

// Each row writes three fields straight into the stream in the order Load reads them: the name,
// the sources and the texts. The name must be a string. The sources may be missing but not of
// another kind. The texts must be a growable array, and a fixed array is refused. A bad row fails
// with bad data at the site of its first wrong field.
TEST_F(AcStdSourceFactoryTest, BadStoredFormsFailAtTheirField)
{
    const ZorTraceCapture traces;  // the damaged fields are traced
    const auto text = XZorString::Of(u"t");
    const auto number = ZorNew<CZorInteger>(1);
    const auto growable = ZorNew<CZorArrayV>();
    growable->Append(text.Get());
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, text.Get());
    CZorPtr<IZorArray> fixed;
    XZorArray::Freeze(b, fixed);

    IZorBase* const none = nullptr;
    IZorBase* const aNumber = number->AsBase();
    IZorBase* const aString = text.Get();
    IZorBase* const aGrowable = growable->AsBase();
    IZorBase* const aFixed = fixed.Get();
    struct Row {
        std::array<IZorBase*, 3> fields;
        uint64_t site;  // 0: success
    };
    const Row rows[] = {
        {{none, aGrowable, aGrowable}, 0xafab8c0419b45923},
        {{aNumber, aGrowable, aGrowable}, 0xafab8c0419b45923},
        {{aString, aNumber, aGrowable}, 0x7ceb69156527a400},
        {{aString, aGrowable, none}, 0xde46fd60ddb810d9},
        {{aString, aGrowable, aFixed}, 0xde46fd60ddb810d9},
        {{aString, none, aGrowable}, 0},
    };
    for (const Row& row : rows) {
        const auto stream = NewFakeStream();
        for (IZorBase* field : row.fields)
            ASSERT_FALSE(stream->WriteObject(field));
        CZorPtr<IZorBase> read;
        const auto rc = CZorAcStdSourceFactory::Load(*stream, nullptr, read);
        if (row.site == 0) {
            EXPECT_FALSE(rc);
            const auto loaded = CZorPtr<IZorAcStdSourceFactory>::Query(read);
            ASSERT_TRUE(loaded);
            CZorPtr<IZorAcSourceCursor> cursor;
            loaded->GetCursor(cursor);
            const Item item = NextOf(cursor.Get());
            EXPECT_EQ(item.text, u"t");
            // With no sources array, the single item has no source.
            EXPECT_FALSE(item.source);
            continue;
        }
        // The failure carries its site and the bad-data id, and read stays null.
        EXPECT_TRUE(FailedWith(rc, row.site, ZorErrBadData, 0));
        EXPECT_FALSE(read);
    }
}

// Fails the stream from a chosen operation so that each of the three fields fails in turn, and
// checks that the outer site of the failure names that field for both writing and reading.
TEST_F(AcStdSourceFactoryTest, AFailingFieldIsWrappedWithItsSite)
{
    const auto collection = NewCollection(u"M");
    collection->Add(nullptr, XZorString::Of(u"x").Get());
    // How many stream operations the name and the objects array take.
    const auto probe = NewFakeStream();
    CZorPtr<IZorString> name;
    collection->GetName(name);
    ASSERT_FALSE(probe->WriteObject(name.Get()));
    // The number of values recorded after writing the name is the name's operation count.
    const size_t nameOps = probe->Values().size();
    const auto objects = ZorNew<CZorArrayV>();
    // One null entry matches the collection's one item without a source, so the probe writes the
    // same shape.
    objects->Append(nullptr);
    ASSERT_FALSE(probe->WriteObject(objects->AsBase()));
    // The objects array's count is the growth in recorded values after it is written.
    const size_t objectsOps = probe->Values().size() - nameOps;

    const auto streamable = CZorPtr<IZorDataStreamable>::Query(collection);
    const struct {
        size_t from;
        uint64_t writeSite;
        uint64_t readSite;
    } rows[] = {
        {0, 0x42c242fe34f5caf7, 0xd37a5f18a7756e7},
        {nameOps, 0x97ffc2b47961a774, 0xb9955c940fc12a78},
        {nameOps + objectsOps, 0xa69d7dd4f7c05d74, 0x13acbb8e79273179},
    };
    for (const auto& row : rows) {
        const auto out = NewFakeStream();
        // Failing from 0 hits the name, from nameOps the objects array, and from their sum the
        // third field.
        out->FailWritesFrom(row.from);
        EXPECT_EQ(ZorRcOuterSite(streamable->Serialize(*out)), row.writeSite);

        const auto in = NewFakeStream();
        // A good serialization fills the input first, and then reads fail from the same point.
        ASSERT_FALSE(streamable->Serialize(*in));
        in->FailReadsFrom(row.from);
        CZorPtr<IZorBase> read;
        // ZorRcOuterSite takes the outermost site, the one the collection adds around the failing
        // field.
        EXPECT_EQ(ZorRcOuterSite(CZorAcStdSourceFactory::Load(*in, nullptr, read)), row.readSite);
        EXPECT_FALSE(read);
    }
}

} // namespace
