/*
 * Runs and simplifies natural logarithms. Apply computes the value and reports a result that is
 * not finite through the context. Chain builds the derivative factor that the shared elementary
 * base asks for. MakeLn folds constant arguments and cancels an exponential before it builds a new
 * node.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cmath>

namespace {

constexpr uint64_t kDomainSite = 0x892a2813a1da7569;
constexpr const char16_t* kFailureNote = u"Math.Log";

} // namespace

double CZorAcrLn::Apply(double value, ZorAcEvaluationContext& context)
{
    // std::log(0) is -infinity and std::log(-1) is NaN, so both reach the failure below and
    // evaluation gets 0.
    const double result = std::log(value);
    if (std::isfinite(result))
        return result;
    ZOR_TRACE();
    context.Fail(kDomainSite, ZorAccErrorCode::kInvalidArgument, kFailureNote);
    return 0;
}

void CZorAcrLn::Chain(IZorAcrValue* d, CZorPtr<IZorAcrValue>& out)
{
    // An absent derivative gives the zero constant instead of a product built with a null factor.
    if (!d) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    // A zero d needs no test: the product factory turns it into zero.
    CZorPtr<IZorAcrValue> reciprocal;
    // With splitting on, a product argument x·y becomes x^-1·y^-1, and the product factory then
    // merges it with d.
    MakePower(Arg(), -1, true, reciprocal);
    MakeProduct(d, reciprocal.Get(), out);
}

void MakeLn(IZorAcrValue* argument, uint32_t& code, CZorPtr<IZorAcrValue>& out)
{
    code = 0;
    if (!argument) {
        ZOR_TRACE();
        code = ZorAccErrorCode::kInvalidArgumentValue;
        out = ZorAcMakeZeroConstant();
        return;
    }
    // A constant argument folds at build time, so ln 1 becomes the constant 0. No node is made for
    // it.
    if (const auto constant = CZorPtr<IZorAcrConstant>::Query(argument)) {
        const double c = constant->Value();
        // Written so that NaN folds: it is neither positive nor refused.
        if (c <= 0) {
            code = ZorAccErrorCode::kInvalidArgumentValue;
            out = ZorAcMakeZeroConstant();
            return;
        }
        out = ZorAcMakeRealConstant(std::log(c));
        return;
    }
    // The exponential's own argument is handed back unchanged, and code stays 0.
    if (const auto exponential = CZorPtr<IZorAcrExp>::Query(argument)) {
        CZorPtr<IZorAcrValue> inner;
        exponential->Argument(inner);
        out = std::move(inner);
        return;
    }
    out = ZorNew<CZorAcrLn>(CZorAcrLn::Key(), argument);
}
