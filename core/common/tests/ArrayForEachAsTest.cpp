#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ArrayForEachAsTest : public ZorLeakCheckTest {
protected:
    // "A", an empty slot, an element of another kind, "B".
    CZorPtr<IZorArray> mixed_ = XZorArray::Of(
        {XZorString::Of(u"A").Get(), nullptr, ZorNew<CZorInteger>(7)->AsBase(), XZorString::Of(u"B").Get()});

    static std::u16string TextOf(const CZorPtr<IZorString>& text)
    {
        return text ? std::u16string(XZorString::View(text)) : u"-";
    }
};

// Every slot is visited in order, as the interface or as null.
TEST_F(ArrayForEachAsTest, VisitsEverySlotInOrder)
{
    std::u16string seen;
    ZorArrayForEachAs<IZorString>(mixed_.Get(), [&seen](const CZorPtr<IZorString>& text) { seen += TextOf(text); });
    EXPECT_EQ(seen, u"A--B");

    bool called = false;
    ZorArrayForEachAs<IZorString>(nullptr, [&called](const CZorPtr<IZorString>&) { called = true; });
    EXPECT_FALSE(called);
}

// An answer that tests true ends the walk and is handed back; none that does
// lets the walk answer empty.
TEST_F(ArrayForEachAsTest, StopsAtTheFirstAnswerThatTestsTrue)
{
    constexpr uint64_t kSite = 0x5151;
    std::u16string seen;
    const auto failed = ZorArrayForEachAs<IZorString>(
        mixed_.Get(), [&seen](const CZorPtr<IZorString>& text) -> CZorPtr<IZorRc> {
            seen += TextOf(text);
            return seen.size() == 3 ? ZorRcNew(kSite, ZorErrBadData) : nullptr;
        });
    EXPECT_TRUE(FailedWith(failed, kSite, ZorErrBadData, 0));
    EXPECT_EQ(seen, u"A--");

    EXPECT_TRUE(ZorArrayForEachAs<IZorString>(mixed_.Get(), [](const CZorPtr<IZorString>& text) { return !text; }));
    EXPECT_FALSE(ZorArrayForEachAs<IZorInteger>(mixed_.Get(),
                                            [](const CZorPtr<IZorInteger>& n) { return n && n->GetValue() != 7; }));
    EXPECT_FALSE(ZorArrayForEachAs<IZorString>(nullptr, [](const CZorPtr<IZorString>&) { return CZorPtr<IZorRc>(); }));
}

} // namespace
