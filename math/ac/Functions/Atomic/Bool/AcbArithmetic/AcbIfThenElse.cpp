/*
 * Resolves an if-then-else: a constant condition folds to its chosen branch, and otherwise the
 * result is a real if-then-else node. code is set only for a branch of the wrong kind.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbIfThenElse.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIfThenElse/AcrIfThenElse.h"

namespace {

bool IsRealOrAbsent(IZorBase* branch)
{
    return !branch || branch->QueryInterface(IZorAcrValue::kIid);
}

} // namespace

CZorPtr<IZorAcOperator> ZorAcbIfThenElse(IZorBase* condition, IZorBase* thenBranch, IZorBase* elseBranch,
                                         uint32_t& code)
{
    code = 0;
    if (!condition) {
        ZOR_TRACE();
        // A missing condition is traced and yields the else branch.
        return CZorPtr<IZorAcOperator>::Query(elseBranch);
    }
    if (!thenBranch && !elseBranch) {
        ZOR_TRACE();
        return {};
    }
    if (const auto constant = CZorPtr<IZorAcbConstant>::Query(condition))
        return CZorPtr<IZorAcOperator>::Query(constant->Value() ? thenBranch : elseBranch);
    // This check comes after folding, so a constant condition may pick a branch that is not a real
    // without error.
    if (!IsRealOrAbsent(thenBranch) || !IsRealOrAbsent(elseBranch)) {
        code = ZorAccErrorCode::kTypeMismatch;
        return {};
    }
    return ZorNew<CZorAcrIfThenElse>(condition, thenBranch, elseBranch);
}
