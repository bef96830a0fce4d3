#include "core/common/Serialization/StoredFields.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Serialization/BagFields.h"
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/BinStdTestSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace {

using namespace zor_binstd_test;

constexpr ZorWriteSite kWriteSite{0x31};
constexpr ZorReadSite kReadSite{0x41};
constexpr uint64_t kKindId = 0x51;
constexpr uint64_t kNullId = 0x61;

CZorPtr<IZorIntegerMap> Registry()
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    XZorIntegerMap::AddAll(b, TestRegistry().Get());
    AddLoader<CZorCompatibleParams>(b);
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

ByteVector ObjectBytes(IZorBase* stored)
{
    Writer w;
    EXPECT_FALSE(w.Out().WriteObject(stored));
    return w.Bytes();
}

// What the fields read from bytes, the registry knowing bags.
template <class... F>
CZorPtr<IZorRc> ReadFrom(const ByteVector& bytes, const std::tuple<F...>& fields)
{
    const auto registry = Registry();
    return ZorReadFields(*ReaderOver(bytes), registry.Get(), fields);
}

template <class C>
CZorPtr<IZorRc> ReadString(IZorBase* stored, CZorPtr<IZorString>& text, C check)
{
    return ReadFrom(ObjectBytes(stored), std::tuple{ZorObjectField{text, kWriteSite, kReadSite, check}});
}

ByteVector Cut(ByteVector bytes)
{
    bytes.pop_back();
    return bytes;
}

} // namespace

// A stored string is kept; a null or an object of another kind leaves the
// field null, replacing what it held, and is no failure.
TEST(StoredFieldsTest, LenientObjectKeepsOnlyItsKind)
{
    const auto stored = XZorString::Of(u"notes");
    CZorPtr<IZorString> text = XZorString::Of(u"before");
    EXPECT_FALSE(ReadString(stored.Get(), text, ZorLenient{}));
    EXPECT_EQ(Text(text), u"notes");

    EXPECT_FALSE(ReadString(ZorNew<CZorInteger>(int64_t{7})->AsBase(), text, ZorLenient{}));
    EXPECT_FALSE(text);

    text = XZorString::Of(u"before");
    EXPECT_FALSE(ReadString(nullptr, text, ZorLenient{}));
    EXPECT_FALSE(text);
}

// The stream's failures name the field's sites, and the field is written as
// the object it holds; in place of a read site the stream's code comes
// back as it was.
TEST(StoredFieldsTest, ObjectNamesItsSitesOrPassesTheStreamsCodeOn)
{
    CZorPtr<IZorString> text = XZorString::Of(u"notes");
    const auto fields = std::tuple{ZorObjectField{text, kWriteSite, kReadSite, ZorLenient{}}};
    const auto out = ZorNew<CZorFakeDataStream>();
    out->FailWritesFrom(0);
    EXPECT_TRUE(FailedAt(ZorWriteFields(*out, fields), kWriteSite.Id(), ZorErrFileIo));

    Writer w;
    ASSERT_FALSE(ZorWriteFields(w.Out(), fields));
    EXPECT_EQ(w.Bytes(), ObjectBytes(text.Get()));

    const ZorTraceCapture traces;
    EXPECT_EQ(ZorRcOuterSite(ReadFrom(Cut(w.Bytes()), fields)), kReadSite.Id());
    const auto passedOn = std::tuple{ZorObjectField{text, kWriteSite, ZorPassedOn{}, ZorLenient{}}};
    const auto rc = ReadFrom(Cut(w.Bytes()), passedOn);
    EXPECT_TRUE(rc);
    EXPECT_EQ(ZorRcOuterSite(rc), 0u);
}

// Each refusal is traced once and fails first-hand at its own site, with
// bad data unless the check names another error id; nothing is refused
// without a reason.
TEST(StoredFieldsTest, ObjectChecksRefuseAtTheirSites)
{
    const auto number = ZorNew<CZorInteger>(int64_t{7});
    const auto string = XZorString::Of(u"x");
    const ZorRequired required{ZorKindSite{kKindId}, ZorNullSite{kNullId}};
    constexpr uint64_t kOwnErrorId = 0;
    struct Case {
        const char* name;
        IZorBase* stored;
        bool optional;
        ZorRequired check;
        uint64_t site;
        uint64_t errorId;
    };
    const Case cases[] = {
        {"optional, other kind", number->AsBase(), true, required, kKindId, ZorErrBadData},
        {"required, other kind", number->AsBase(), false, required, kKindId, ZorErrBadData},
        {"required, null", nullptr, false, required, kNullId, ZorErrBadData},
        {"one site, other kind", number->AsBase(), false, ZorRequired::OneSite(kKindId, kOwnErrorId), kKindId,
         kOwnErrorId},
        {"one site, null", nullptr, false, ZorRequired::OneSite(kKindId, kOwnErrorId), kKindId, kOwnErrorId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorTraceCapture traces;
        CZorPtr<IZorString> text;
        const auto rc = c.optional ? ReadString(c.stored, text, c.check.kind) : ReadString(c.stored, text, c.check);
        EXPECT_TRUE(FailedWith(rc, c.site, c.errorId, 0)) << ZorRcTextUtf8(rc);
        EXPECT_EQ(traces.Count(), 1u);
    }

    CZorPtr<IZorString> text;
    EXPECT_FALSE(ReadString(nullptr, text, required.kind));
    EXPECT_FALSE(text);
    EXPECT_FALSE(ReadString(string.Get(), text, required));
    EXPECT_EQ(Text(text), u"x");
}

// A value field without a read site passes the stream's code on; one that
// is only written needs none.
TEST(StoredFieldsTest, ValueNamesItsSitesOrPassesTheStreamsCodeOn)
{
    uint8_t small = 0;
    const uint64_t wide = 0x1'0000'0102;
    Writer w;
    ASSERT_FALSE(ZorWriteFields(w.Out(), std::tuple{ZorValueField{wide, kWriteSite}}));
    EXPECT_FALSE(ReadFrom(w.Bytes(), std::tuple{ZorValueField{small, kWriteSite, kReadSite}}));
    EXPECT_EQ(small, 2);

    const ZorTraceCapture traces;
    EXPECT_EQ(ZorRcOuterSite(ReadFrom(Cut(w.Bytes()), std::tuple{ZorValueField{small, kWriteSite, kReadSite}})),
              kReadSite.Id());
    const auto rc = ReadFrom(Cut(w.Bytes()), std::tuple{ZorValueField{small, kWriteSite, ZorPassedOn{}}});
    EXPECT_TRUE(rc);
    EXPECT_EQ(ZorRcOuterSite(rc), 0u);
}

namespace {

constexpr uint64_t kFlagKey = 1;
constexpr uint64_t kShownKey = 2;
constexpr uint64_t kCountKey = 3;
constexpr uint64_t kRealKey = 4;
constexpr uint64_t kTextKey = 5;
constexpr uint64_t kObjectKey = 6;
constexpr ZorKindSite kNotBagSite{0x71};
constexpr ZorKindSite kTextSite{0x72};
constexpr ZorKindSite kObjectSite{0x73};
constexpr ZorNullSite kNoCountSite{0x74};

struct Settings {
    bool flag = false;
    bool shown = false;
    uint64_t count = 0;
    double real = 0;
    CZorPtr<IZorString> text;
    CZorPtr<IZorString> object;

    // A missing count fails; a missing shown flag reads true.
    auto Fields(ZorBagNull nulls)
    {
        return std::tuple{ZorBagField{kWriteSite, kReadSite, kNotBagSite,
                                      std::tuple{
                                          ZorBagNegatedFlag{flag, kFlagKey},
                                          ZorBagValue{shown, kShownKey, true},
                                          ZorBagValue{count, kCountKey, kNoCountSite},
                                          ZorBagValue{real, kRealKey},
                                          ZorBagString{text, kTextKey, kTextSite},
                                          ZorBagObject{object, kObjectKey, kObjectSite, nulls},
                                      }}};
    }
};

CZorPtr<IZorCompatibleParams> BagOf(const ByteVector& bytes)
{
    const auto registry = Registry();
    CZorPtr<IZorBase> object;
    EXPECT_FALSE(ReaderOver(bytes)->ReadObject(registry.Get(), object));
    return CZorPtr<IZorCompatibleParams>::Query(object);
}

ByteVector BagBytes(void (*fill)(XZorCompatibleParams&))
{
    XZorCompatibleParams bag;
    fill(bag);
    Writer w;
    EXPECT_FALSE(bag.Write(w.Out()));
    return w.Bytes();
}

} // namespace

// Every entry reads back; the negated flag is stored as its opposite, and a
// null object is an empty entry or none, as the field says, and reads back
// null either way.
TEST(StoredFieldsTest, BagEntriesRoundTrip)
{
    for (const ZorBagNull nulls : {ZorBagNull::emptyEntry, ZorBagNull::noEntry}) {
        Settings written{true, false, 7, 2.5, XZorString::Of(u"t"), nullptr};
        Writer w;
        ASSERT_FALSE(ZorWriteFields(w.Out(), written.Fields(nulls)));
        const auto bag = BagOf(w.Bytes());
        ASSERT_TRUE(bag);
        bool stored = true;
        EXPECT_TRUE(bag->GetBool(kFlagKey, &stored));
        EXPECT_FALSE(stored);
        EXPECT_EQ(bag->GetObject(kObjectKey, nullptr), nulls == ZorBagNull::emptyEntry);

        Settings read;
        read.object = XZorString::Of(u"kept");
        EXPECT_FALSE(ReadFrom(w.Bytes(), read.Fields(nulls)));
        EXPECT_TRUE(read.flag);
        EXPECT_FALSE(read.shown);
        EXPECT_EQ(read.count, 7u);
        EXPECT_EQ(read.real, 2.5);
        EXPECT_EQ(Text(read.text), u"t");
        EXPECT_FALSE(read.object);
    }
}

// A null bag leaves every entry as it was; missing keys take the entries'
// defaults or fail where an entry needs its key; what an entry cannot take
// fails at its site untraced, and a stored object that is no bag fails
// traced.
TEST(StoredFieldsTest, BagReadsDefaultsAndRefusesAtEntrySites)
{
    Settings read{false, false, 9, 1.0, nullptr, nullptr};
    EXPECT_FALSE(ReadFrom(ObjectBytes(nullptr), read.Fields(ZorBagNull::noEntry)));
    EXPECT_EQ(read.count, 9u);
    EXPECT_EQ(read.real, 1.0);

    EXPECT_FALSE(ReadFrom(BagBytes([](XZorCompatibleParams& b) { b.SetUnsigned(kCountKey, 3); }),
                          read.Fields(ZorBagNull::noEntry)));
    EXPECT_TRUE(read.flag);
    EXPECT_TRUE(read.shown);
    EXPECT_EQ(read.count, 3u);
    EXPECT_EQ(read.real, 0.0);

    const auto number = ZorNew<CZorInteger>(int64_t{4});
    struct Case {
        const char* name;
        ByteVector bytes;
        uint64_t site;
        size_t traces;
    };
    const Case cases[] = {
        {"no count", BagBytes([](XZorCompatibleParams&) {}), 0x74, 0},
        {"object of another kind",
         BagBytes([](XZorCompatibleParams& b) {
             b.SetUnsigned(kCountKey, 1);
             b.Objects()->Set(kObjectKey, ZorNew<CZorInteger>(int64_t{4})->AsBase());
         }),
         0x73, 0},
        {"no bag", ObjectBytes(number->AsBase()), 0x71, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorTraceCapture traces;
        Settings settings;
        const auto rc = ReadFrom(c.bytes, settings.Fields(ZorBagNull::noEntry));
        EXPECT_TRUE(FailedWith(rc, c.site, ZorErrBadData, 0)) << ZorRcTextUtf8(rc);
        EXPECT_EQ(traces.Count(), c.traces);
    }

    // Stored bytes always give a text; a bag made here can hold an entry
    // without one.
    XZorCompatibleParams made;
    made.Builder(CZorCompatibleParams::kStrings)->Set(kTextKey, nullptr);
    CZorPtr<IZorCompatibleParams> bag;
    made.Build(bag);
    CZorPtr<IZorString> text;
    EXPECT_TRUE(FailedWith(ZorBagString{text, kTextKey, kTextSite}.Take(*bag), 0x72, ZorErrBadData, 0));

    const ZorTraceCapture traces;
    Writer w;
    ASSERT_FALSE(ZorWriteFields(w.Out(), read.Fields(ZorBagNull::noEntry)));
    EXPECT_EQ(ZorRcOuterSite(ReadFrom(Cut(w.Bytes()), read.Fields(ZorBagNull::noEntry))), kReadSite.Id());
    const auto out = ZorNew<CZorFakeDataStream>();
    out->FailWritesFrom(0);
    EXPECT_TRUE(FailedAt(ZorWriteFields(*out, read.Fields(ZorBagNull::noEntry)), kWriteSite.Id(), ZorErrFileIo));
}
