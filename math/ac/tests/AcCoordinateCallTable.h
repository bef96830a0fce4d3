// The table of calls that both coordinate procedures answer alike, over
// three coordinates (or elements); each procedure's test runs it with its
// own site ids.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zor_ac_test {

inline constexpr uint64_t kCoordinateCount = 3;

enum class CoordinateArgKind { kConstant, kAbsent, kNotConstant };

struct CoordinateArg {
    // Null: the unlabelled argument. kNonStringLabel: a key that is no string.
    const char16_t* label;
    CoordinateArgKind kind;
    double value = 0;
};
inline const char16_t kNonStringLabel[] = u"<constant key>";

struct CoordinateCallRow {
    const char* what;
    std::vector<CoordinateArg> args;
    // Which failure of the procedure's site list, from 1; 0 for success.
    int failure;
    uint32_t code;
    std::u16string name;
    // The coordinate answered on success, from 0.
    uint64_t index;
    bool nullMap = false;
};

inline std::vector<CoordinateCallRow> CoordinateCallRows()
{
    using K = CoordinateArgKind;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The largest double below 2^64: a whole number that fits, far too big.
    const double belowTwoTo64 = std::nextafter(18446744073709551616.0, 0.0);
    return {
        {"IndexOne", {{u"Index", K::kConstant, 1}}, 0, 0, u"", 0},
        {"IndexEqualToTheCount", {{u"Index", K::kConstant, 3}}, 0, 0, u"", 2},
        {"Unlabelled", {{nullptr, K::kConstant, 2}}, 0, 0, u"", 1},
        {"AbsentValueIsOne", {{u"Index", K::kAbsent}}, 0, 0, u"", 0},
        {"NoArguments", {}, 1, 0x300A, u"Index", 0},
        {"NullMap", {}, 1, 0x300A, u"Index", 0, true},
        {"LowerCaseLabel", {{u"index", K::kConstant, 1}}, 2, 0x3006, u"index", 0},
        {"LongerLabel", {{u"IndexX", K::kConstant, 1}}, 2, 0x3006, u"IndexX", 0},
        {"NonStringLabel", {{kNonStringLabel, K::kConstant, 1}}, 2, 0x3006, u"", 0},
        {"IndexAndOtherLabel", {{u"Index", K::kConstant, 1}, {u"Other", K::kConstant, 2}}, 2, 0x3006, u"Other", 0},
        {"IndexAndUnlabelled", {{nullptr, K::kConstant, 1}, {u"Index", K::kConstant, 2}}, 3, 0x3006, u"Index", 0},
        // The second argument fails before its value is looked at.
        {"SecondBeforeItsValue", {{nullptr, K::kConstant, 1}, {u"Index", K::kConstant, 2.5}}, 3, 0x3006, u"Index", 0},
        {"NotAConstant", {{u"Index", K::kNotConstant}}, 4, 0x3005, u"Index", 0},
        {"Fraction", {{u"Index", K::kConstant, 2.5}}, 5, 0x3005, u"Index", 0},
        {"Negative", {{u"Index", K::kConstant, -1}}, 5, 0x3005, u"Index", 0},
        {"Huge", {{u"Index", K::kConstant, 1e300}}, 5, 0x3005, u"Index", 0},
        {"TwoTo64", {{u"Index", K::kConstant, 18446744073709551616.0}}, 5, 0x3005, u"Index", 0},
        {"NaN", {{u"Index", K::kConstant, nan}}, 5, 0x3005, u"Index", 0},
        {"Infinity", {{u"Index", K::kConstant, inf}}, 5, 0x3005, u"Index", 0},
        {"Zero", {{u"Index", K::kConstant, 0}}, 6, 0x3008, u"Index", 0},
        {"NegativeZero", {{u"Index", K::kConstant, -0.0}}, 6, 0x3008, u"Index", 0},
        {"OneBeyondTheCount", {{u"Index", K::kConstant, 4}}, 6, 0x3008, u"Index", 0},
        {"LargestWholeBelowTwoTo64", {{u"Index", K::kConstant, belowTwoTo64}}, 6, 0x3008, u"Index", 0},
    };
}

inline std::string CoordinateRowName(const testing::TestParamInfo<CoordinateCallRow>& info)
{
    return info.param.what;
}

// The row's argument map as the resolver builds it; null for a null map.
inline CZorPtr<IZorObjectMap> ArgumentsOf(const CoordinateCallRow& row)
{
    if (row.nullMap)
        return nullptr;
    const auto map = ZorNew<CZorObjectMapV>();
    for (const CoordinateArg& arg : row.args) {
        CZorPtr<IZorBase> key;
        if (arg.label == kNonStringLabel)
            key = Const(1);
        else if (arg.label)
            key = XZorString::Of(arg.label);
        CZorPtr<IZorBase> value;
        if (arg.kind == CoordinateArgKind::kConstant)
            value = CZorPtr<IZorAcrValue>(ZorNew<CZorAcrConstant>(arg.value));  // keeps -0
        else if (arg.kind == CoordinateArgKind::kNotConstant)
            value = Proxy(u"i");
        map->Set(key.Get(), value.Get());
    }
    return map;
}

struct CoordinateFailure {
    uint64_t site = 0;
    uint32_t code = 0;
    std::u16string name;
    bool located = false;
};

// The fields of a CZorAccRc; fails the test for any other code.
inline CoordinateFailure InspectCoordinateFailure(IZorRc* rc)
{
    CoordinateFailure f;
    const auto id = CZorPtr<IZorClassId>::Query(rc);
    EXPECT_TRUE(id && id->GetClassId() == CZorAccRc::kClassId) << "not a CZorAccRc";
    if (!id || id->GetClassId() != CZorAccRc::kClassId)
        return f;
    auto* acc = static_cast<CZorAccRc*>(CZorObject::FromClassId(id.Get()));
    f.site = acc->GetSiteId();
    f.code = acc->GetCode();
    f.located = acc->GetLine() != 0;
    CZorPtr<IZorString> name;
    acc->GetName(name);
    f.name = Str(name);
    return f;
}

// Calls the procedure with the row's arguments and checks a failure against
// sites (the procedure's six sites in the order of the failures); on success
// out holds the answer for the caller to check.
inline void RunCoordinateCall(IZorAcProcedurePointer* procedure, const CoordinateCallRow& row,
                              const std::array<uint64_t, 6>& sites, CZorPtr<IZorAcOperator>& out)
{
    out = CZorPtr<IZorAcOperator>(procedure);
    const auto rc = procedure->Call(ArgumentsOf(row).Get(), out);
    if (row.failure == 0) {
        EXPECT_FALSE(rc);
        return;
    }
    EXPECT_FALSE(out);
    ASSERT_TRUE(rc);
    const CoordinateFailure f = InspectCoordinateFailure(rc.Get());
    EXPECT_EQ(f.code, row.code);
    EXPECT_EQ(f.name, row.name);
    EXPECT_EQ(f.site, sites[static_cast<size_t>(row.failure - 1)]);
    EXPECT_FALSE(f.located);
}

} // namespace zor_ac_test
