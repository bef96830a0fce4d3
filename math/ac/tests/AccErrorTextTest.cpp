/*
 * Pins the message that ZorAccErrorText returns for each compiler error code. Every code in the
 * table must map to exactly its text. Codes outside the table, including gaps inside the numbered
 * groups, must give nothing.
 */
#include "math/ac/Compiler/Error/AccErrorText.h"

#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using zor_ac_test::Str;

using AccErrorTextTest = ZorLeakCheckTest;

TEST_F(AccErrorTextTest, EveryListedCodeHasItsText)
{
    const std::vector<std::pair<uint32_t, std::u16string>> table{
        {0x1001, u"Unknown operator"},
        {0x1002, u"Unknown character"},
        {0x1003, u"Unexpected character in constant"},
        {0x1004, u"Comment operators do not match"},
        {0x2001, u"Brackets do not match"},
        {0x2002, u"Unsupported operator"},
        {0x2003, u"Operand required"},
        {0x2004, u"Unsupported operation"},
        {0x2005, u"Redefinition of an object"},
        {0x3001, u"Unknown name"},
        {0x3002, u"Unknown member of a structure"},
        {0x3003, u"Unknown operation"},
        {0x3004, u"Arguments number is incorrect"},
        {0x3005, u"Argument type is incorrect"},
        {0x3006, u"Unknown argument label"},
        {0x3007, u"Duplicate argument label"},
        {0x3008, u"Invalid argument value"},
        {0x3009, u"Unexpected function call argument"},
        {0x300A, u"Missing argument"},
        {0x300B, u"Is not an element of"},
        {0x300C, u"Not a function"},
        {0x300D, u"Not a variable"},
        {0x300E, u"Not a primitive name"},
        {0x300F, u"Not an operator"},
        {0x3010, u"Not a left hand side"},
        {0x3011, u"Not a constant"},
        {0x3012, u"Not a structure"},
        {0x3013, u"Not a real variable"},
        {0x3014, u"Not an integer"},
        {0x3015, u"Not a kernel"},
        {0x3017, u"Operator required"},
        {0x3018, u"Symbol redefinition"},
        {0x3019, u"Dividing by zero"},
        {0x301A, u"Constant syntax"},
        {0x301C, u"Type mismatch"},
        {0x301D, u"Dimensions mismatch"},
        {0x301E, u"Undefined Symbol"},
        {0x301F, u"Error Directive"},
        {0x4002, u"Index out of Range"},
        {0x4003, u"Invalid Parameter"},
        {0x4004, u"Overflow"},
        {0x4005, u"Invalid Argument"},
        {0x4006, u"Unexpected"},
    };
    // The count guards the table itself, so a row added to or dropped from it shows up here.
    ASSERT_EQ(table.size(), 43u);
    for (const auto& [code, text] : table) {
        const auto found = ZorAccErrorText(code);
        // Stops the test at the first code without text, before Str reads an empty result; the hex
        // code names the failing entry.
        ASSERT_TRUE(found) << std::hex << code;
        EXPECT_EQ(Str(found), text) << std::hex << code;
    }
}

TEST_F(AccErrorTextTest, CodesOutsideTheTableHaveNone)
{
    // The list mixes gaps inside the groups (0x3016, 0x301B, 0x4001), values just past each end
    // (0x1000, 0x1005, 0x3020, 0x4007), zero and the maximum. It also has 0x13001, which must not
    // be read as 0x3001 by dropping its high bits.
    for (const uint32_t code : {0x3016u, 0x301Bu, 0x4001u, 0xF000u, 0u, 0x1000u, 0x1005u, 0x3020u, 0x4007u,
                                0x13001u, 0xFFFFFFFFu})
        EXPECT_FALSE(ZorAccErrorText(code)) << std::hex << code;
}

} // namespace
