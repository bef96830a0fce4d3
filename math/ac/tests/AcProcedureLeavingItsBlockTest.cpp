// A procedure handed out of the block (or call) that defined it still sees
// every name of the scopes it was defined in, however many of those scopes
// have ended, and a compiled program leaves nothing behind once it is
// dropped, cycles between a scope and the procedures it holds included.
#include "core/common/Object/Object.h"
#include "math/ac/tests/AcProgramTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

using namespace zor_ac_test;

class AcProcedureLeavingItsBlockTest : public ZorLeakCheckTest {};

// Each program defines z, which must be 3.
constexpr std::u16string_view kLeavingPrograms[] = {
    // the block's parent holds a name the procedure needs
    u"y = 3; k = { g = { f(x) = y; f }; g }; z = k(1);",
    // a parameter of the call that made the procedure
    u"mk(a) = { g = { f(x) = x + a; f }; g }; p = mk(2); z = p(1);",
    // a name of the ended block itself
    u"k = { n = 2; g = { f(x) = x + n; f }; g }; z = k(1);",
    // three ended blocks between the procedure and the name
    u"y = 3; k = { g = { h = { e = { f(x) = y; f }; e }; h }; g }; z = k(0);",
    // through two calls, each of which has ended
    u"mk(a) = { g = { f(x) = x + a; f }; g }; mk2(b) = { m = mk(b); m }; p = mk2(1); z = p(2);",
    // a sibling procedure of the ended block, called from the escaped one
    u"k = { d(v) = 2 * v; g = { f(x) = d(x) + 1; f }; g }; z = k(1);",
};

TEST_F(AcProcedureLeavingItsBlockTest, ItStillSeesTheNamesOfItsEndedScopes)
{
    for (const std::u16string_view text : kLeavingPrograms) {
        const auto program = CompileProgram(text);
        ASSERT_FALSE(program.rc) << Narrow(text) << ": " << Narrow(RcText(program.rc.Get()));
        EXPECT_TRUE(IsConst(LookUp(program.map.Get(), u"z").Get(), 3)) << Narrow(text);
    }
}

// A program compiled again and again, its map dropped each time: the
// objects it made, the scopes the procedures kept among them, are all gone.
TEST_F(AcProcedureLeavingItsBlockTest, RepeatedCompilesLeaveTheLiveObjectCountWhereItWas)
{
    constexpr int kCompiles = 20;
    for (const std::u16string_view text : kLeavingPrograms) {
        const int64_t before = ZorLiveObjectCount();
        for (int i = 0; i < kCompiles; ++i)
            ASSERT_FALSE(CompileProgram(text).rc) << Narrow(text);
        EXPECT_EQ(ZorLiveObjectCount(), before) << Narrow(text);
    }
}

} // namespace
