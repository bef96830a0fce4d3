/*
 * Checks that ZorAcStructureRanks, built over the classes a ZorAcStructureIndex collects, gives
 * the same sign as ZorComparable::Compare for every ordered pair of class representatives. Two
 * compiled programs feed the check. One is a 40-level chain in which each level reads the previous
 * one twice. The other mixes a user function with library calls. A third case puts a NaN constant
 * into the index and expects Build to refuse.
 */
#include "math/ac/Optimization/BuildVariablesList/AcOptStructureIndex.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/tests/AcProgramTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace zor_ac_test;

using AcOptStructureRanksTest = ZorLeakCheckTest;

// Folds a comparison result of any size to -1, 0 or 1, the form Find reports; a Compare result of
// -7 becomes -1.
int64_t Sign(int64_t x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// Every pair of classes: the ranks give what the full comparison gives
// (made with no order installed, so it walks both objects).
void ExpectRanksMatchComparison(std::u16string_view text, std::u16string_view top)
{
    const auto program = CompileProgram(text);
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    const auto root = LookUp(program.map.Get(), top);
    ASSERT_TRUE(root);
    ZorAcStructureIndex index;
    index.ClassOf(root.Get());
    // One ClassOf call on the root must yield more than ten classes, so it indexes the root's
    // sub-objects too and the pairwise check is not trivially small.
    ASSERT_GT(index.Count(), 10u);
    ZorAcStructureRanks ranks(index);
    ASSERT_TRUE(ranks.Build());
    // Covers every ordered pair, including each class against itself, where both the rank and the
    // comparison must give 0.
    for (ZorAcStructureIndex::Class x = 0; x < index.Count(); ++x) {
        for (ZorAcStructureIndex::Class y = 0; y < index.Count(); ++y) {
            IZorBase* a = index.Representative(x);
            IZorBase* b = index.Representative(y);
            int64_t ranked = 0;
            ASSERT_TRUE(ranks.Find(a, b, ranked));
            ASSERT_EQ(ranked, Sign(ZorComparable::Compare(a, b))) << x << " against " << y;
        }
    }
}

TEST_F(AcOptStructureRanksTest, RanksGiveTheStructuralOrderOfASharedChain)
{
    std::u16string text = u"real a0;\n";
    // Level k reads level k-1 twice; k = 1 gives "a1 = Math.Sin(a0) * 2 + Math.Cos(a0) / 3;", so
    // each level is a shared sub-expression of the next.
    for (int k = 1; k <= 40; ++k) {
        // std::to_string yields ASCII digits, which are widened one by one to char16_t.
        std::u16string level;
        for (const char c : std::to_string(k))
            level.push_back(static_cast<char16_t>(c));
        std::u16string previous;
        for (const char c : std::to_string(k - 1))
            previous.push_back(static_cast<char16_t>(c));
        text += u"a" + level + u" = Math.Sin(a" + previous + u") * 2 + Math.Cos(a" + previous + u") / 3;\n";
    }
    // The trailing "a40" is the program's final expression, and a40 is also the root that is
    // looked up.
    ExpectRanksMatchComparison(text + u"a40", u"a40");
}

TEST_F(AcOptStructureRanksTest, RanksGiveTheStructuralOrderOfMixedFormulas)
{
    ExpectRanksMatchComparison(u"real x, y; f(t) = t * t - 2 * t + 1;\n"
                               u"z = f(x) + f(y) * Math.Exp(x - y) + Math.Sin(x) ** 2 / f(x + y) - Math.Cos(y * 0.5);\n"
                               u"z",
                               u"z");
}

// NaN orders neither below nor above anything, so comparisons through it
// are not transitive and cannot be ranked.
TEST_F(AcOptStructureRanksTest, ANaNConstantIsNotRanked)
{
    ZorAcStructureIndex index;
    index.ClassOf(ZorNew<CZorAcrConstant>(1.0)->AsBase());
    index.ClassOf(ZorNew<CZorAcrConstant>(std::numeric_limits<double>::quiet_NaN())->AsBase());
    ZorAcStructureRanks ranks(index);
    EXPECT_FALSE(ranks.Build());
}

} // namespace
