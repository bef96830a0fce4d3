/*
 * Implements Math.Integral(F, X1, X2, N), where the bounds may be any real functions and N is an
 * optional point count. F is called once at compile time with a proxy variable. The real body it
 * returns goes with the proxy, the bounds and the count to MakeIntegral, and a result that fails
 * ZorAcIsFiniteResult is rejected. All integral procedures compare equal.
 */
#include "math/ac/Resolution/System/Math/AcMathProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIntegral/AcrIntegral.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Resolution/System/Math/AcMathResult.h"

#include <cmath>
#include <utility>

namespace {

namespace Site {
constexpr uint64_t kUnlabelled = 0xf174514f02950e60;
constexpr uint64_t kX1NotReal = 0xdc8250c439c64cd;
constexpr uint64_t kX2NotReal = 0x29ab977031c8db49;
constexpr uint64_t kFNotProcedure = 0x8a1e483a63d4d1cd;
constexpr uint64_t kNNotConstant = 0x601a1589b601f267;
constexpr uint64_t kNInvalid = 0xf389386e5f256387;
constexpr uint64_t kNTooLarge = ZOR_SITE("AcMathIntProcedure.cpp:TooManyPoints");
constexpr uint64_t kFMissing = 0x6f895fdc74102f1a;
constexpr uint64_t kX1Missing = 0x751b5b74a4a09f43;
constexpr uint64_t kX2Missing = 0xe432a56b0a4d31bd;
constexpr uint64_t kFResultNotReal = 0x6f895fdc74102f1a;
constexpr uint64_t kNotFinite = ZOR_SITE("AcMathIntProcedure.cpp:NotFinite");
} // namespace Site

// 2^64, exactly representable.
constexpr double kTwoTo64 = 18446744073709551616.0;

// The count is tested as a double first: converting NaN or a value out of
// the unsigned range to an integer is undefined.
[[nodiscard]] CZorPtr<IZorRc> ReadPointCount(IZorBase* value, uint64_t& points)
{
    // N must already be a real constant, so a computed count is rejected with an argument type
    // error.
    const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
    if (!constant)
        return ZorAccRcNew(Site::kNNotConstant, ZorAccErrorCode::kArgumentType);
    const double n = constant->Value();
    // Counts below 2 are refused; 1.9 fails here while 2.7 passes and truncates to 2 points.
    if (std::isnan(n) || n < 2 || n >= kTwoTo64)
        return ZorAccRcNew(Site::kNInvalid, ZorAccErrorCode::kInvalidArgumentValue);
    points = static_cast<uint64_t>(n);
    // The cap is tested after truncation, so a value just above kMaxPoints that truncates to it
    // still passes.
    if (points > CZorAcMathIntProcedure::kMaxPoints)
        return ZorAccRcNew(Site::kNTooLarge, ZorAccErrorCode::kInvalidArgumentValue);
    return nullptr;
}

} // namespace

int64_t CZorAcMathIntProcedure::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId)
        return ZorComparable::CompareClassIds(AsBase(), other);
    // Every integral procedure has the same behaviour, so two of them always compare equal.
    return 0;
}

CZorPtr<IZorRc> CZorAcMathIntProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // N is optional; without it the integral uses the default count.
    uint64_t points = kZorAcIntegralDefaultPoints;
    CZorPtr<IZorAcrValue> lower;
    CZorPtr<IZorAcrValue> upper;
    CZorPtr<IZorAcProcedurePointer> f;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (!label)
                return ZorAccRcNew(Site::kUnlabelled, ZorAccErrorCode::kUnknownArgumentLabel);
            if (ZorAcLabelIs(label, u"X1")) {
                lower.QueryFrom(value);
                if (!lower)
                    return ZorAccRcNew(Site::kX1NotReal, ZorAccErrorCode::kArgumentType);
            } else if (ZorAcLabelIs(label, u"X2")) {
                upper.QueryFrom(value);
                if (!upper)
                    return ZorAccRcNew(Site::kX2NotReal, ZorAccErrorCode::kArgumentType);
            } else if (ZorAcLabelIs(label, u"F")) {
                f.QueryFrom(value);
                if (!f)
                    return ZorAccRcNew(Site::kFNotProcedure, ZorAccErrorCode::kArgumentType);
            } else if (ZorAcLabelIs(label, u"N")) {
                // The point count is read and range-checked on the spot, so a bad N ends the loop.
                return ReadPointCount(value, points);
            }
            // Unknown labels are ignored.
            return nullptr;
        }))
        return rc;
    // Missing arguments are reported in the order F, X1, X2.
    if (!f)
        return ZorAccRcNew(Site::kFMissing, ZorAccErrorCode::kMissingArgument, u"F");
    if (!lower)
        return ZorAccRcNew(Site::kX1Missing, ZorAccErrorCode::kMissingArgument, u"X1");
    if (!upper)
        return ZorAccRcNew(Site::kX2Missing, ZorAccErrorCode::kMissingArgument, u"X2");

    // F sees the variable as an ordinary real function, so its body comes
    // back as a function of the proxy that the integral sets as it samples.
    const auto variable = ZorNew<CZorAcrProxy>(u"Integral");
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    // The proxy goes in under a null key, so F receives it as its single unlabelled argument.
    b->Set(nullptr, static_cast<IZorAcrProxy*>(variable.Get()));
    CZorPtr<IZorObjectMap> fArguments;
    XZorObjectMap::Freeze(b, fArguments);

    CZorPtr<IZorAcOperator> result;
    // F runs once, not per sample; the integrand is built as an expression over the proxy.
    if (auto rc = f->Call(fArguments.Get(), result))
        return rc;
    const auto body = CZorPtr<IZorAcrValue>::Query(result);
    if (!body)
        return ZorAccRcNew(Site::kFResultNotReal, ZorAccErrorCode::kArgumentType, u"F");

    CZorPtr<IZorAcrValue> integral;
    // points is at least 2 and at most kMaxPoints here, or the default.
    MakeIntegral(body.Get(), static_cast<IZorAcrProxy*>(variable.Get()), lower.Get(), upper.Get(), points, integral);
    // A result that ZorAcIsFiniteResult rejects becomes an invalid argument value error, and out
    // stays null.
    if (!ZorAcIsFiniteResult(integral.Get()))
        return ZorAccRcNew(Site::kNotFinite, ZorAccErrorCode::kInvalidArgumentValue);
    out = std::move(integral);
    return nullptr;
}
