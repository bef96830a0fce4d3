/*
 * Tests CZorAccLinkRc, a return code that carries a site id and an optional symbol name. The first
 * test checks its text, its error id, that it offers no IZorRcEx and what it gives back when there
 * is no name. The store tests write it through a fake data stream and read it back, with and
 * without a name. They also check that a non-string stored as the name is rejected, and that a
 * failing write or read reports a different site for each stored field.
 */
#include "math/ac/Compiler/Error/AccLinkRc.h"

#include "core/common/Values/Integers.h"
#include "math/ac/Compiler/Error/AccErrors.h"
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

using AccLinkRcTest = ZorLeakCheckTest;

// Returns the text as a u16string and reports through present whether ToText produced a string at
// all, so a null text and an empty text can be told apart; rc and present must not be null.
std::u16string LinkRcTextOf(IZorRc* rc, bool* present)
{
    CZorPtr<IZorString> text;
    rc->ToText(text);
    *present = static_cast<bool>(text);
    return Str(text);
}

TEST_F(AccLinkRcTest, TextNamesTheSymbolAndIsEmptyWithoutOne)
{
    bool present = false;
    const auto named = ZorNew<CZorAccLinkRc>(7, u"abc");
    EXPECT_EQ(LinkRcTextOf(named.Get(), &present), u"Symbol not defined: abc");
    EXPECT_EQ(named->GetErrorId(), ZorErrAccLink);
    // The link code does not expose IZorRcEx, so callers that query for it get null.
    EXPECT_FALSE(CZorPtr<IZorRcEx>::Query(named.Get()));

    // Without a name the text is an empty string that is still present, while GetName gives null.
    const auto unnamed = ZorNew<CZorAccLinkRc>(7, nullptr);
    EXPECT_EQ(LinkRcTextOf(unnamed.Get(), &present), u"");
    EXPECT_TRUE(present);
    CZorPtr<IZorString> name;
    unnamed->GetName(name);
    EXPECT_FALSE(name);
}

class AccLinkRcStoreTest : public ZorLeakCheckTest {
protected:
    // Registers a loader for each class a test may write, so ReadObject can rebuild it;
    // CZorInteger is needed by the test that stores an integer where the name belongs.
    AccLinkRcStoreTest()
    {
        stream_->AddLoaderOf<CZorAccLinkRc>();
        stream_->AddLoaderOf<CZorString>();
        stream_->AddLoaderOf<CZorInteger>();
    }

    CZorPtr<CZorFakeDataStream> stream_ = ZorNew<CZorFakeDataStream>();
};

TEST_F(AccLinkRcStoreTest, ReadsBackSiteAndName)
{
    for (const char16_t* name : {u"Volatility", static_cast<const char16_t*>(nullptr)}) {
        // A fresh stream in each pass holds only the object written in that pass; the name loop
        // runs once with a name and once with null.
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->AddLoaderOf<CZorAccLinkRc>();
        stream->AddLoaderOf<CZorString>();
        const auto original = ZorNew<CZorAccLinkRc>(0x5e5690557f084f42, name);
        // Writes return a null rc on success, hence ASSERT_FALSE.
        ASSERT_FALSE(stream->WriteObject(static_cast<IZorRc*>(original.Get())));
        CZorPtr<IZorBase> object;
        ASSERT_FALSE(stream->ReadObject(nullptr, object));
        const auto loaded = CZorPtr<IZorAccLinkRc>::Query(object);
        ASSERT_TRUE(loaded);
        CZorPtr<IZorString> loadedName;
        loaded->GetName(loadedName);
        EXPECT_EQ(static_cast<bool>(loadedName), name != nullptr);
        EXPECT_EQ(Str(loadedName), name ? std::u16string(name) : std::u16string());
        // No interface exposes the site id, so the test goes from the IZorClassId view back to the
        // concrete class and checks that all 64 bits survived.
        EXPECT_EQ(static_cast<CZorAccLinkRc*>(CZorObject::FromClassId(CZorPtr<IZorClassId>::Query(object).Get()))
                      ->GetSiteId(),
                  0x5e5690557f084f42u);
    }
}

TEST_F(AccLinkRcStoreTest, NameThatIsNoStringIsBadData)
{
    const ZorTraceCapture traces;  // the name that is no string is traced
    // The stored form is written by hand: the class id, the site id (1 here), and then an integer
    // object where the name string belongs.
    ASSERT_FALSE(stream_->WriteUInteger(CZorAccLinkRc::kClassId));
    ASSERT_FALSE(stream_->WriteUInteger(1));
    ASSERT_FALSE(stream_->WriteObject(ZorNew<CZorInteger>(5)->AsBase()));
    CZorPtr<IZorBase> loaded;
    // The load fails with ZorErrBadData at the name-reading site and yields no object.
    EXPECT_TRUE(FailedWith(stream_->ReadObject(nullptr, loaded), 0x4819e6adb2854ddf, ZorErrBadData, 0));
    EXPECT_FALSE(loaded);
}

TEST_F(AccLinkRcStoreTest, EachFailingFieldNamesItsSite)
{
    const auto rc = ZorNew<CZorAccLinkRc>(1, u"x");
    // One site per stored field, in order: the site id first, then the name.
    const std::array<uint64_t, 2> writeSites{0xdda43a8e924357db, 0xdf0859a0fef4a0a7};
    const std::array<uint64_t, 2> readSites{0x9b6543c556e7a829, 0x215aa7e077d668d1};
    for (size_t field = 0; field < 2; ++field) {
        const auto out = ZorNew<CZorFakeDataStream>();
        // Serialize writes no class id, so field 0 fails the first write and field 1 lets it
        // through and fails the second.
        out->FailWritesFrom(field);
        EXPECT_TRUE(FailedAt(rc->Serialize(*out), writeSites[field], ZorErrFileIo)) << field;

        const auto in = ZorNew<CZorFakeDataStream>();
        in->AddLoaderOf<CZorAccLinkRc>();
        in->AddLoaderOf<CZorString>();
        ASSERT_FALSE(in->WriteObject(static_cast<IZorRc*>(rc.Get())));
        // Reads are shifted by one because WriteObject put the class id first and read 0 reads it
        // back.
        in->FailReadsFrom(field + 1);
        CZorPtr<IZorBase> loaded;
        EXPECT_TRUE(FailedAt(in->ReadObject(nullptr, loaded), readSites[field], ZorErrFileIo)) << field;
        EXPECT_FALSE(loaded);
    }
}

} // namespace
