#include "testing/RowNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RowNamesTest, NameIsTheIndexThenTheWordsOfTheDescription)
{
    EXPECT_EQ(ZorRowName("a = 1;\n  b = a + 2", 37), "37_a_1_b_a_2");
    EXPECT_EQ(ZorRowName("", 0), "0");
    EXPECT_EQ(ZorRowName("  sin(x) ", 4), "4_sin_x");
    // Long programs are cut, so the list of tests stays readable.
    EXPECT_EQ(ZorRowName(std::string(200, 'x'), 1).size(), 60u);
}

} // namespace
