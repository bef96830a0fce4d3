// The procedures that the Math name space hands out: the elementary
// functions (Exp, Ln, Sin, Cos, ACos, ATan, ATan2, Sqrt and the refused Erf)
// and the integral. They run at compile time, check their arguments and call
// the factories, which fold constant arguments.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorObjectMap;

// The function a CZorAcMathProcedure builds, by member name.
namespace ZorAcMathFunction {
inline constexpr uint32_t kExp = 1;
inline constexpr uint32_t kLn = 2;
inline constexpr uint32_t kSin = 3;
inline constexpr uint32_t kCos = 4;
inline constexpr uint32_t kACos = 5;
inline constexpr uint32_t kATan = 6;
inline constexpr uint32_t kATan2 = 7;
inline constexpr uint32_t kSqrt = 8;
inline constexpr uint32_t kErf = 9;
} // namespace ZorAcMathFunction

class CZorAcMathProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x64ce80abe599c344;

    // function: one of ZorAcMathFunction; any other number makes a
    // procedure whose every call is refused as Erf's is.
    explicit CZorAcMathProcedure(uint32_t function) noexcept : function_(function) {}

    uint64_t GetClassId() override { return kClassId; }
    // By function number; another class by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId + function_; }

    uint32_t Function() const noexcept { return function_; }

    // One unlabelled real function (ATan2: labels "y" and "x"); out is a
    // real function as IZorAcOperator. A result that is a constant but not
    // finite is refused with 0x3008. Failures are CZorAccRc codes without
    // location.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcMathProcedure() override = default;

    [[nodiscard]] CZorPtr<IZorRc> CallUnary(IZorObjectMap* arguments, CZorPtr<IZorAcrValue>& out);
    [[nodiscard]] CZorPtr<IZorRc> CallATan2(IZorObjectMap* arguments, CZorPtr<IZorAcrValue>& out);

    const uint32_t function_;
};

// Math.Integral(F: f, X1: a, X2: b, N: n): calls f once, at compile time,
// with a fresh real proxy as its only, unlabelled argument, and integrates
// the result over that proxy from a to b with n points (100 by default;
// 2 to 1,000,000 accepted).
class CZorAcMathIntProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x913e9dbe9e790f1b;
    // The largest point count accepted: each evaluation of the integral
    // evaluates its body once per point.
    static constexpr uint64_t kMaxPoints = 1000000;

    CZorAcMathIntProcedure() noexcept = default;

    uint64_t GetClassId() override { return kClassId; }
    // All objects of the class are equal; another class by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId; }

    // out: the integral as IZorAcOperator. Failures are CZorAccRc codes
    // without location, except that a failure of f is returned unchanged.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcMathIntProcedure() override = default;
};

// The procedure for a member name of Math other than "e", "pi" and
// "Integral": the nine function names give a CZorAcMathProcedure, "Min" and
// "Max" a CZorAcExtremaClassProcedure, code 0. Any other name (an absent
// one traced) gives no object and code 0x3002. Names match exactly.
void MakeMathProcedure(IZorString* name, uint32_t& code, CZorPtr<IZorAcOperator>& out);
