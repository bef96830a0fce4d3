/*
 * Builds canonical n-ary sums. MakeSumOfList runs three rewriting passes over a working list until
 * none of them changes anything: Flatten drops zeros and splices in nested sums,
 * DistributeConstantFactors multiplies constant factors into sums, and CollectLikeTerms merges
 * like terms and constants. It then returns the zero constant, the single remaining term, or a new
 * sorted CZorAcrSum. The node evaluates its terms in stored order and differentiates term by term
 * through the node memo. Derivatives and Rebuild go back through the same factory, so their
 * results are canonical as well.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <utility>
#include <vector>

namespace {

// Pass 1: drops absent, zero and non-real terms and puts the terms of
// nested sums in their place. True when anything changed.
bool Flatten(ZorAcrValueList& list)
{
    bool changed = false;
    ZorAcrValueList flat;
    flat.reserve(list.size());
    for (auto& term : list) {
        // A null term, which comes from an absent or non-real element, also counts as zero here
        // and is dropped.
        if (ZorAcIsZeroConstant(term.Get())) {
            changed = true;
            continue;
        }
        // The inner terms are not examined again in this pass. Because changed is true,
        // MakeSumOfList runs the passes again, and that round catches any zero or nested sum among
        // them.
        if (const auto sum = CZorPtr<IZorAcrSum>::Query(term)) {
            CZorPtr<IZorArray> terms;
            sum->Terms(terms);
            for (auto& inner : ZorAcrValuesOf(terms.Get()))
                flat.push_back(std::move(inner));
            changed = true;
            continue;
        }
        flat.push_back(std::move(term));
    }
    list = std::move(flat);
    return changed;
}

// Pass 2: c·(t1 + t2 + …) becomes c·t1, c·t2, … in its place. True when any
// term was distributed.
bool DistributeConstantFactors(ZorAcrValueList& list)
{
    bool changed = false;
    ZorAcrValueList distributed;
    distributed.reserve(list.size());
    for (const auto& term : list) {
        CZorPtr<IZorAcrValue> constant;
        CZorPtr<IZorAcrValue> rest;
        const auto product = CZorPtr<IZorAcrProduct>::Query(term);
        // A term is distributed only when SplitConstant succeeds and the remainder it gives is
        // itself a sum; for example, 2·(x + y) becomes 2·x and 2·y.
        const auto restSum = product && product->SplitConstant(&constant, &rest, nullptr)
                                 ? CZorPtr<IZorAcrSum>::Query(rest)
                                 : CZorPtr<IZorAcrSum>();
        if (!restSum) {
            distributed.push_back(term);
            continue;
        }
        CZorPtr<IZorArray> inner;
        restSum->Terms(inner);
        for (const auto& t : ZorAcrValuesOf(inner.Get())) {
            CZorPtr<IZorAcrValue> scaled;
            MakeProduct(constant.Get(), t.Get(), scaled);
            // An empty result from MakeProduct is skipped rather than pushed as a null term.
            if (scaled)
                distributed.push_back(std::move(scaled));
        }
        changed = true;
    }
    // The list is replaced only when something changed, so an unchanged list keeps its own
    // elements.
    if (changed)
        list = std::move(distributed);
    return changed;
}

// Where a term of the collecting pass is filed: under the rest of a product
// with a leading constant, with that constant's value as coefficient, or
// else under itself with coefficient 1. Only a leading constant counts, so
// x·(-1), whose constant sorts after the proxy x, is filed under itself.
void FileTerm(IZorAcrValue* term, CZorPtr<IZorAcrValue>& key, double& coefficient)
{
    const auto product = CZorPtr<IZorAcrProduct>::Query(term);
    // For example, 3·x is filed under x with coefficient 3, and a plain x is filed under x with
    // coefficient 1.
    if (product && product->SplitConstant(nullptr, &key, &coefficient))
        return;
    key.Assign(term);
    coefficient = 1;
}

// One group of the collecting pass. It holds its key, the original terms filed under that key
// (kept so a single term passes through untouched) and the running sum of their coefficients.
struct LikeTerms {
    CZorPtr<IZorAcrValue> key;
    ZorAcrValueList terms;
    double coefficient = 0.0;
};

// Pass 3: merges the terms filed under one key into one term and the
// constants into one leading constant. The result replaces the list only
// when it is shorter; true then.
bool CollectLikeTerms(ZorAcrValueList& list)
{
    ZorAcrValueList constants;
    std::vector<LikeTerms> groups;
    // Maps each key to its group's index in groups, boxed as an integer. Groups keep the order in
    // which their keys were first met.
    const auto index = ZorNew<CZorObjectMapV>();
    for (const auto& term : list) {
        // Skipped zeros are left out of the result, so they also count toward shortening the list.
        if (ZorAcIsZeroConstant(term.Get()))
            continue;
        if (CZorPtr<IZorAcrConstant>::Query(term)) {
            constants.push_back(term);
            continue;
        }
        CZorPtr<IZorAcrValue> key;
        double coefficient = 1;
        FileTerm(term.Get(), key, coefficient);
        CZorPtr<IZorBase> found;
        index->Get(found, key.Get(), nullptr);
        const auto slot = CZorPtr<IZorInteger>::Query(found);
        // at defaults to the next free index, which is the one a new key receives.
        size_t at = groups.size();
        if (slot) {
            at = static_cast<size_t>(slot->GetValue());
        } else {
            const CZorPtr<IZorInteger> position = ZorNew<CZorInteger>(static_cast<int64_t>(at));
            index->Set(key.Get(), position.Get());
            groups.push_back(LikeTerms{key, {}, 0.0});
        }
        groups[at].terms.push_back(term);
        groups[at].coefficient += coefficient;
    }

    ZorAcrValueList collected;
    collected.reserve(groups.size() + 1);
    for (auto& group : groups) {
        // A lone term is kept as it was, so a single 3·x is not rebuilt.
        if (group.terms.size() == 1) {
            collected.push_back(std::move(group.terms.front()));
            continue;
        }
        // Terms that cancel vanish completely; for example, 2·x and -2·x sum to a coefficient of
        // 0.
        if (group.coefficient == 0)
            continue;
        // For example, 3·x and -2·x give a coefficient of 1, and the result is the bare key x.
        if (group.coefficient == 1) {
            collected.push_back(std::move(group.key));
            continue;
        }
        CZorPtr<IZorAcrValue> merged;
        // For example, x, x and 2·x give 1 + 1 + 2 = 4 and become 4·x.
        MakeProduct(ZorAcMakeRealConstant(group.coefficient).Get(), group.key.Get(), merged);
        collected.push_back(std::move(merged));
    }
    // Only the non-constant terms are sorted; the one constant is then inserted in front of them.
    ZorAcrSortValues(collected);
    if (constants.size() == 1) {
        collected.insert(collected.begin(), std::move(constants.front()));
    } else if (!constants.empty()) {
        double total = 0.0;
        for (const auto& constant : constants)
            total += CZorPtr<IZorAcrConstant>::Query(constant)->Value();
        collected.insert(collected.begin(), ZorAcMakeRealConstant(total));
    }

    // A result longer than the input is traced. A result that is not strictly shorter is thrown
    // away, so this pass reports change only when the list really shrinks.
    if (collected.size() > list.size())
        ZOR_TRACE();
    if (collected.size() >= list.size())
        return false;
    list = std::move(collected);
    return true;
}

} // namespace

CZorAcrSum::CZorAcrSum(Key, ZorAcrValueList&& terms) : CZorAcrNary(kClassId, std::move(terms)) {}

void CZorAcrSum::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    CZorPtr<IZorAcrValue> rebuilt;
    MakeSumOfList(operands, rebuilt);
    out = std::move(rebuilt);
}

void CZorAcrSum::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"+");
}

double CZorAcrSum::Evaluate(ZorAcEvaluationContext& context)
{
    double sum = 0.0;
    for (const auto& term : OperandList()) {
        sum += term->Evaluate(context);
        if (context.Failed())
            return 0;
    }
    return sum;
}

void CZorAcrSum::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // The result is memoized under the derivative operation, this node and the variable, so a
    // sub-tree shared along several paths is differentiated once while the memo is open.
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out,
                  [&](CZorPtr<IZorAcrValue>& result) {
                      // Differentiating with respect to the sum itself gives 1, as it does for a
                      // leaf.
                      if (ZorComparable::Compare(AsBase(), variable) == 0) {
                          result = ZorAcMakeRealConstant(1);
                          return;
                      }
                      ZorAcrValueList derivatives;
                      for (const auto& term : OperandList()) {
                          CZorPtr<IZorAcrValue> d;
                          term->Derivative(variable, d);
                          // Zero derivatives are left out here; Flatten would drop them anyway.
                          if (!ZorAcIsZeroConstant(d.Get()))
                              derivatives.push_back(std::move(d));
                      }
                      MakeSumOfList(ZorAcrArrayOf(derivatives).Get(), result);
                  });
}

void MakeSum(IZorAcrValue* a, IZorAcrValue* b, CZorPtr<IZorAcrValue>& out)
{
    if (ZorAcIsZeroConstant(a)) {
        out.Assign(b);
        return;
    }
    if (ZorAcIsZeroConstant(b)) {
        out.Assign(a);
        return;
    }
    MakeSumOfList(ZorAcrArrayOf({a, b}).Get(), out);
}

void MakeSumOfList(IZorArray* operands, CZorPtr<IZorAcrValue>& out)
{
    ZorAcrValueList list = ZorAcrValuesOf(operands);
    // Each pass can expose work for another. For example, 2·(x + y) next to 3·x is distributed
    // into 2·x, 2·y, 3·x, which the collecting pass turns into 5·x and 2·y.
    for (;;) {
        const bool flattened = Flatten(list);
        const bool distributed = DistributeConstantFactors(list);
        const bool shortened = CollectLikeTerms(list);
        if (!flattened && !distributed && !shortened)
            break;
    }
    if (list.empty()) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    if (list.size() == 1) {
        out = std::move(list.front());
        return;
    }
    // A list that CollectLikeTerms did not shorten was never replaced by its sorted result, so the
    // list is sorted again here.
    ZorAcrSortValues(list);
    // Key can only be built here, through the friend declaration, so every sum node passes through
    // the canonical passes above.
    out = ZorNew<CZorAcrSum>(CZorAcrSum::Key(), std::move(list));
}
