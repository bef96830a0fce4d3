/*
 * Implements the Math name space's elementary functions and its lookup. MakeMathProcedure matches
 * a member name against kFunctionNames to build a CZorAcMathProcedure for one function code, or
 * builds an extrema procedure for Min and Max. Call sends ATan2 to CallATan2, which takes labelled
 * y and x, and every other function to CallUnary, which takes one unlabelled real. Either way the
 * built expression must pass ZorAcIsFiniteResult, and procedures compare by function code.
 */
#include "math/ac/Resolution/System/Math/AcMathProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrACos/AcrACos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan/AcrAtan.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan2/AcrAtan2.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Resolution/System/Math/AcExtremaClassProcedure.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Resolution/System/Math/AcMathResult.h"

#include <string_view>
#include <utility>

namespace {

namespace Site {
constexpr uint64_t kArgumentCount = 0xa11f7c44b74e3ecc;
constexpr uint64_t kLabelled = 0xf174514f02950e60;
constexpr uint64_t kNotReal = 0x99724cf55980b0b4;
constexpr uint64_t kLn = 0xcaac0cb38102a01;
constexpr uint64_t kACos = 0xf37cf88b728348e0;
constexpr uint64_t kErf = 0x774a5e836abf171e;
constexpr uint64_t kATan2Unlabelled = 0xe01c20e1a1d2d58d;
constexpr uint64_t kATan2YNotReal = 0xe346cf3a0ba696c3;
constexpr uint64_t kATan2XNotReal = 0xb8fa79b5c04bebff;
constexpr uint64_t kATan2YMissing = 0x4dc6926c5de01f56;
constexpr uint64_t kATan2XMissing = 0x71669df36ee2229d;
constexpr uint64_t kNotFinite = ZOR_SITE("AcMathProcedure.cpp:NotFinite");
} // namespace Site

// Names match exactly and case-sensitively; the table's order only sets the search order and no
// name repeats.
constexpr std::pair<std::u16string_view, uint32_t> kFunctionNames[] = {
    {u"Exp", ZorAcMathFunction::kExp},   {u"Ln", ZorAcMathFunction::kLn},     {u"Sin", ZorAcMathFunction::kSin},
    {u"Cos", ZorAcMathFunction::kCos},   {u"ACos", ZorAcMathFunction::kACos}, {u"ATan", ZorAcMathFunction::kATan},
    {u"ATan2", ZorAcMathFunction::kATan2}, {u"Sqrt", ZorAcMathFunction::kSqrt}, {u"Erf", ZorAcMathFunction::kErf},
};

} // namespace

int64_t CZorAcMathProcedure::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId)
        return ZorComparable::CompareClassIds(AsBase(), other);
    // Same class id, so the cast reaches the same procedure type and only the function codes are
    // compared.
    const auto& that = static_cast<CZorAcMathProcedure&>(*CZorObject::FromClassId(other));
    return ZorComparable::CompareUnsigned(function_, that.function_);
}

CZorPtr<IZorRc> CZorAcMathProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcrValue> result;
    // ATan2 is the only two-argument function; all others go through CallUnary.
    auto rc = function_ == ZorAcMathFunction::kATan2 ? CallATan2(arguments, result) : CallUnary(arguments, result);
    if (rc)
        return rc;
    // Checked after the expression is built, for both the unary and the two-argument path.
    if (!ZorAcIsFiniteResult(result.Get()))
        return ZorAccRcNew(Site::kNotFinite, ZorAccErrorCode::kInvalidArgumentValue);
    out = std::move(result);
    return nullptr;
}

CZorPtr<IZorRc> CZorAcMathProcedure::CallUnary(IZorObjectMap* arguments, CZorPtr<IZorAcrValue>& out)
{
    // A null map or any count other than one fails before the entries are visited.
    if (!arguments || arguments->GetCount() != 1)
        return ZorAccRcNew(Site::kArgumentCount, ZorAccErrorCode::kArgumentsNumber);

    CZorPtr<IZorAcrValue> u;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // The single argument must be unlabelled; a labelled one fails with its label named.
            if (label)
                return ZorAccRcNew(Site::kLabelled, ZorAccErrorCode::kUnknownArgumentLabel, ZorAcLabelText(label));
            u.QueryFrom(value);
            if (!u)
                return ZorAccRcNew(Site::kNotReal, ZorAccErrorCode::kArgumentType);
            return nullptr;
        }))
        return rc;
    // u is still null only if the iteration visited no entry.
    if (!u)
        return ZorAccRcNew(Site::kNotReal, ZorAccErrorCode::kArgumentType);

    uint32_t code = 0;
    switch (function_) {
    case ZorAcMathFunction::kExp:
        MakeExp(u.Get(), out);
        return nullptr;
    case ZorAcMathFunction::kLn:
        // MakeLn can refuse its argument through code; a nonzero code becomes an error at the Ln
        // site.
        MakeLn(u.Get(), code, out);
        return code ? ZorAccRcNew(Site::kLn, code) : nullptr;
    case ZorAcMathFunction::kSin:
        MakeSin(u.Get(), out);
        return nullptr;
    case ZorAcMathFunction::kCos:
        MakeCos(u.Get(), out);
        return nullptr;
    case ZorAcMathFunction::kACos:
        // Like Ln, but the error also names Math.ACos.
        MakeACos(u.Get(), code, out);
        return code ? ZorAccRcNew(Site::kACos, code, u"Math.ACos") : nullptr;
    case ZorAcMathFunction::kATan:
        MakeATan(u.Get(), out);
        return nullptr;
    case ZorAcMathFunction::kSqrt:
        // A root of a product stays one node: splitting it into the roots of
        // the factors would be wrong for two negative factors.
        MakePower(u.Get(), 0.5, false, out);
        return nullptr;
    default:
        // Erf is a member of the name space but has no function object.
        ZOR_TRACE();
        // Reached for Erf, the only table entry without a case here, so looking it up succeeds but
        // calling it fails.
        return ZorAccRcNew(Site::kErf, ZorAccErrorCode::kUnknownMember);
    }
}

CZorPtr<IZorRc> CZorAcMathProcedure::CallATan2(IZorObjectMap* arguments, CZorPtr<IZorAcrValue>& out)
{
    CZorPtr<IZorAcrValue> y;
    CZorPtr<IZorAcrValue> x;
    bool haveY = false;
    bool haveX = false;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // Both arguments must be labelled; labels other than y and x, which are lowercase, are
            // ignored.
            if (!label)
                return ZorAccRcNew(Site::kATan2Unlabelled, ZorAccErrorCode::kUnknownArgumentLabel);
            if (ZorAcLabelIs(label, u"y")) {
                y.QueryFrom(value);
                if (!y)
                    return ZorAccRcNew(Site::kATan2YNotReal, ZorAccErrorCode::kArgumentType, u"y");
                haveY = true;
            } else if (ZorAcLabelIs(label, u"x")) {
                x.QueryFrom(value);
                if (!x)
                    return ZorAccRcNew(Site::kATan2XNotReal, ZorAccErrorCode::kArgumentType, u"x");
                haveX = true;
            }
            return nullptr;
        }))
        return rc;
    // A missing y is reported before a missing x.
    if (!haveY)
        return ZorAccRcNew(Site::kATan2YMissing, ZorAccErrorCode::kMissingArgument, u"y");
    if (!haveX)
        return ZorAccRcNew(Site::kATan2XMissing, ZorAccErrorCode::kMissingArgument, u"x");
    MakeATan2(y.Get(), x.Get(), out);
    return nullptr;
}

void MakeMathProcedure(IZorString* name, uint32_t& code, CZorPtr<IZorAcOperator>& out)
{
    // out and code start as a failed lookup, so every path that finds nothing leaves out null and
    // code as unknown member.
    out.Reset();
    code = ZorAccErrorCode::kUnknownMember;
    // A null name is traced and reported as an unknown member.
    if (!name) {
        ZOR_TRACE();
        return;
    }
    const std::u16string_view text = XZorString::View(name);
    for (const auto& [member, function] : kFunctionNames) {
        if (text == member) {
            out = ZorNew<CZorAcMathProcedure>(function);
            code = 0;
            return;
        }
    }
    if (text == u"Min" || text == u"Max") {
        // Min and Max are matched only after the function table, and each gets the mode that
        // decides which extremum the class tracks.
        out = ZorNew<CZorAcExtremaClassProcedure>(text == u"Min" ? ZorAcExtremaMode::kMin : ZorAcExtremaMode::kMax);
        code = 0;
    }
}
