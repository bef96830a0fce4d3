// The resolver's entry, its shared steps over operand arrays, and the two
// forms that only arrange other statements: braces and sequences.
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"

#include <algorithm>

using namespace zor_ac_resolver;

namespace {

// The site given to the unknown-operation failure below.
constexpr uint64_t kSiteUnknownOperation = 0xf6fea63acfaca7d8;

// The first of real, string, bool, vector, date whose value interface the
// object answers (a value type is its interface's id), kNone for none.
uint64_t ValueKindOf(IZorBase* object)
{
    // Order matters: an object that answers both the real and the vector interface counts as real,
    // because the scan returns on the first match.
    static constexpr uint64_t kKinds[] = {IZorAcrValue::kIid, IZorAcStringVariable::kIid, IZorAcbValue::kIid,
                                          IZorAcVector::kIid, IZorAcDateValue::kIid};
    for (const uint64_t kind : kKinds)
        if (object->QueryInterface(kind))
            return kind;
    return ZorAcValueType::kNone;
}

} // namespace

CZorPtr<IZorRc> CZorAcGAResolver::ResolveOperation(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                   CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // A null node is success with no object, so an empty operand slot resolves without error and
    // leaves out empty.
    if (!node)
        return nullptr;
    if (!map) {
        ZOR_TRACE();
        return ZorAccRcAtNode(ZOR_SITE("AcGAResolver.cpp:NoMap"), ZorAccErrorCode::kInternal, node);
    }
    const int32_t code = node->GetCode();
    const auto table = DispatchTable();
    // lower_bound relies on the table being sorted by code. The equality test then rejects the
    // nearest larger row, so a code that falls between two rows fails as unknown.
    const auto found = std::lower_bound(table.begin(), table.end(), code,
                                        [](const Dispatch& row, int32_t wanted) { return row.code < wanted; });
    if (found == table.end() || found->code != code)
        return ZorAccRcAtNode(kSiteUnknownOperation, ZorAccErrorCode::kUnknownOperation, node);
    // The step receives the same out and empties it itself before filling it.
    return found->step(node, map, out);
}

CZorPtr<IZorRc> CZorAcGAResolver::ResolveOperands(IZorArray* operands, IZorAcResolutionMap* map,
                                                  CZorPtr<IZorArray>& out)
{
    out.Reset();
    if (!operands)
        return nullptr;
    const uint64_t count = operands->GetCount();
    XZorArray::Builder results;
    // The array is sized up front so that result i sits at index i, with null left for elements
    // that resolve to nothing.
    XZorArray::NewSized(results, count);
    for (uint64_t i = 0; i < count; ++i) {
        const auto node = ZorArrayGetAs<IZorAccGOperation>(operands, i);
        if (!node)
            ZOR_TRACE();
        CZorPtr<IZorAcOperator> result;
        // The first failure returns at once; out stays reset, and the partly filled builder is
        // discarded with it.
        if (auto rc = ResolveOperation(node.Get(), map, result))
            return rc;
        results->Set(i, result.Get());
    }
    XZorArray::Freeze(results, out);
    return nullptr;
}

uint64_t CZorAcGAResolver::OperandType(IZorArray* operands)
{
    uint64_t recorded = ZorAcValueType::kNone;
    for (uint64_t i = 0; i < CountOf(operands); ++i) {
        CZorPtr<IZorBase> element;
        operands->Get(element, i);
        if (!element)
            continue;
        // A set returns immediately, so a mismatch later in the array is never seen. For example,
        // [real, set, string] gives kSet, while [real, string, set] gives kMismatch.
        if (element->QueryInterface(IZorAcSet::kIid))
            return ZorAcValueType::kSet;
        // Any element that is not a formula object ends the scan with kNotFormula, whatever the
        // earlier elements were.
        if (!element->QueryInterface(IZorAcOperator::kIid)) {
            ZOR_TRACE();
            return ZorAcOperandType::kNotFormula;
        }
        const uint64_t kind = ValueKindOf(element.Get());
        // Operators that answer none of the five value interfaces, such as classes and procedures,
        // leave the recorded kind unchanged.
        if (kind == ZorAcValueType::kNone)
            continue;
        if (recorded != ZorAcValueType::kNone && recorded != kind)
            return ZorAcOperandType::kMismatch;
        recorded = kind;
    }
    return recorded;
}

// The child scope lives only as long as this call: the block's value keeps
// what it refers to, the names defined inside are gone.
CZorPtr<IZorRc> CZorAcGAResolver::ResolveBlock(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                               CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const auto operands = OperandsOf(node);
    const uint64_t count = CountOf(operands.Get());
    // An empty block succeeds with no object and opens no scope.
    if (count == 0)
        return nullptr;
    // Only the first operand is resolved; any further ones are traced and ignored.
    if (count > 1)
        ZOR_TRACE();
    const auto inner = OperandAt(operands.Get(), 0);
    if (!inner) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorAcResolutionMap> scope;
    map->NewScope(scope);
    return ResolveOperation(inner.Get(), scope.Get(), out);
}

CZorPtr<IZorRc> CZorAcGAResolver::ResolveStatements(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                    CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const auto statements = OperandsOf(node);
    // Every statement writes into the same out, and each step resets it first, so after the loop
    // out holds the value of the last statement.
    for (uint64_t i = 0; i < CountOf(statements.Get()); ++i)
        if (auto rc = ResolveOperation(OperandAt(statements.Get(), i).Get(), map, out))
            return rc;
    return nullptr;
}
