/*
 * Checks that names made by ZorAcMakeUniqueName and by a new proxy take consecutive numbers from
 * one counter, written in hex after the prefix and an '@'.
 */
#include "math/ac/Functions/UniqueName.h"

#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zor_ac_test::Str;
using zor_ac_test::TextOf;

using UniqueNameTest = ZorLeakCheckTest;

// Proxies and direct calls draw from the one counter.
TEST_F(UniqueNameTest, OneCounterServesEveryName)
{
    const std::u16string first = Str(ZorAcMakeUniqueName(u"a"));
    ASSERT_EQ(first.substr(0, 2), u"a@");
    // The digits after 'a@' are read as hex: 'a@1F' gives n = 31, so the proxy must be 'b@20', and
    // null or empty prefixes then give bare '@21' and '@22'.
    const uint64_t n = std::stoull(std::string(first.begin() + 2, first.end()), nullptr, 16);
    const CZorPtr<IZorAcrProxy> proxy = ZorNew<CZorAcrProxy>(u"b");
    EXPECT_EQ(TextOf(proxy.Get()), u"b@" + zor::platform::Format(u"%I64X", n + 1));
    EXPECT_EQ(Str(ZorAcMakeUniqueName(nullptr)), u"@" + zor::platform::Format(u"%I64X", n + 2));
    EXPECT_EQ(Str(ZorAcMakeUniqueName(u"")), u"@" + zor::platform::Format(u"%I64X", n + 3));
}

} // namespace
