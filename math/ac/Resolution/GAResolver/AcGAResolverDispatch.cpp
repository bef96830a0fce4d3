// Which step resolves which operation code. Codes that are not listed fail
// with 0x3003 at the node (see the header on adding a step).
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "math/ac/Compiler/LinearInput/AccOpCode.h"

#include <array>
#include <cstddef>

namespace {

using R = CZorAcGAResolver;
namespace Op = ZorAccOpCode;

// Rows must follow the ascending order of the operation codes, not a grouping by meaning. A new
// row goes where its code falls, and the check below rejects a misplaced or repeated code at
// compile time. Several codes may share one step, as the three constant codes share
// ResolveConstant.
constexpr std::array kDispatch = {
    R::Dispatch{Op::kName, &R::ResolveName},
    R::Dispatch{Op::kIntegerConstant, &R::ResolveConstant},
    R::Dispatch{Op::kRealConstant, &R::ResolveConstant},
    R::Dispatch{Op::kStringConstant, &R::ResolveConstant},
    R::Dispatch{Op::kCall, &R::ResolveCall},
    R::Dispatch{Op::kBlock, &R::ResolveBlock},
    R::Dispatch{Op::kMember, &R::ResolveMember},
    R::Dispatch{Op::kNegate, &R::ResolveSign},
    R::Dispatch{Op::kUnaryPlus, &R::ResolveSign},
    R::Dispatch{Op::kPower, &R::ResolveArithmetic},
    R::Dispatch{Op::kMultiply, &R::ResolveArithmetic},
    R::Dispatch{Op::kDivide, &R::ResolveArithmetic},
    R::Dispatch{Op::kRemainder, &R::ResolveArithmetic},
    R::Dispatch{Op::kAdd, &R::ResolveArithmetic},
    R::Dispatch{Op::kSubtract, &R::ResolveArithmetic},
    R::Dispatch{Op::kLess, &R::ResolveLogical},
    R::Dispatch{Op::kLessOrEqual, &R::ResolveLogical},
    R::Dispatch{Op::kGreater, &R::ResolveLogical},
    R::Dispatch{Op::kGreaterOrEqual, &R::ResolveLogical},
    R::Dispatch{Op::kEqual, &R::ResolveLogical},
    R::Dispatch{Op::kNotEqual, &R::ResolveLogical},
    R::Dispatch{Op::kStructurallyEqual, &R::ResolveLogical},
    R::Dispatch{Op::kStructurallyNotEqual, &R::ResolveLogical},
    R::Dispatch{Op::kAnd, &R::ResolveLogical},
    R::Dispatch{Op::kOr, &R::ResolveLogical},
    R::Dispatch{Op::kJuxtaposition, &R::ResolveJuxtaposition},
    R::Dispatch{Op::kDefine, &R::ResolveDefinition},
    R::Dispatch{Op::kSequence, &R::ResolveStatements},
};

// The lookup is a binary search, so the order is part of the table.
constexpr bool StrictlyAscending()
{
    // Each adjacent pair is compared. The >= test catches both a descending pair and a duplicate,
    // so codes 4, 4 fail just as 5, 4 do.
    for (size_t i = 1; i < kDispatch.size(); ++i)
        if (kDispatch[i - 1].code >= kDispatch[i].code)
            return false;
    return true;
}
// Because this is checked at compile time, a table that would break the binary search in
// ResolveOperation never builds.
static_assert(StrictlyAscending(), "dispatch codes must ascend without duplicates");

} // namespace

// Returns a view of the static table that stays valid for the whole run. The span refers to the
// constexpr array without copying it.
std::span<const CZorAcGAResolver::Dispatch> CZorAcGAResolver::DispatchTable() noexcept
{
    return kDispatch;
}
