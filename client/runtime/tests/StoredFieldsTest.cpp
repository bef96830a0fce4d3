#include "client/runtime/Input/StoredFields.h"

#include "core/common/ReturnCode/ErrorIds.h"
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

constexpr uint64_t kWriteSite = 0x31;
constexpr uint64_t kReadSite = 0x41;

// What a lenient string field reads back from the object stored in its place.
CZorPtr<IZorRc> ReadLenient(IZorBase* stored, CZorPtr<IZorString>& text)
{
    Writer w;
    EXPECT_FALSE(w.Out().WriteObject(stored));
    const auto registry = TestRegistry();
    return QmrtReadFields(*ReaderOver(w.Bytes()), registry.Get(),
                          std::tuple{QmrtLenientObjectField{text, kWriteSite, kReadSite}});
}

} // namespace

// A stored string is kept; a null or an object of another kind leaves the
// field null, replacing what it held, and is no failure.
TEST(StoredFieldsTest, LenientObjectKeepsOnlyItsKind)
{
    const auto stored = XZorString::Of(u"notes");
    CZorPtr<IZorString> text = XZorString::Of(u"before");
    EXPECT_FALSE(ReadLenient(stored.Get(), text));
    EXPECT_EQ(Text(text), u"notes");

    EXPECT_FALSE(ReadLenient(ZorNew<CZorInteger>(int64_t{7})->AsBase(), text));
    EXPECT_FALSE(text);

    text = XZorString::Of(u"before");
    EXPECT_FALSE(ReadLenient(nullptr, text));
    EXPECT_FALSE(text);
}

// The stream's failures name the field's sites, and the field is written as
// the object it holds.
TEST(StoredFieldsTest, LenientObjectNamesItsSites)
{
    CZorPtr<IZorString> text = XZorString::Of(u"notes");
    const auto fields = std::tuple{QmrtLenientObjectField{text, kWriteSite, kReadSite}};
    const auto out = ZorNew<CZorFakeDataStream>();
    out->FailWritesFrom(0);
    EXPECT_TRUE(FailedAt(QmrtWriteFields(*out, fields), kWriteSite, ZorErrFileIo));

    Writer w;
    ASSERT_FALSE(QmrtWriteFields(w.Out(), fields));
    Writer object;
    ASSERT_FALSE(object.Out().WriteObject(text.Get()));
    EXPECT_EQ(w.Bytes(), object.Bytes());

    const ZorTraceCapture traces;
    const auto registry = TestRegistry();
    auto bytes = w.Bytes();
    bytes.pop_back();
    EXPECT_EQ(ZorRcOuterSite(QmrtReadFields(*ReaderOver(bytes), registry.Get(), fields)), kReadSite);
}
