/*
 * Hoists repeated sub-expressions of a function list into registers, then optimizes the operands
 * of variable-binding nodes separately. HoistRegisters repeats HoistOneRegister; each pass takes
 * the first candidate whose register lowers TotalCost, puts the register in front and replaces the
 * candidate everywhere by its proxy. BuildOutput then folds the registers into an optimized value
 * placed at element 0. Dependence and substitution walks go through ZorAcMemoized and a
 * ZorAcStructureIndex, so shared sub-trees are classified and visited once. Afterwards each
 * element's bound sub-functions are optimized, each one as a one-element list of its own.
 */
#include "math/ac/Optimization/AcOptimization.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Optimization/BuildVariablesList/AcOptStructureIndex.h"
#include "math/ac/Optimization/BuildVariablesList/AcOptVariablesList.h"
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"
#include "math/ac/Optimization/Register/AcOptRegister.h"
#include "math/ac/Optimization/RegistersMap/AcRegistersMap.h"

#include <unordered_map>
#include <utility>

namespace {

// A run of accepted passes this long means the candidate count is not
// falling the way it must; the last accepted list stands.
constexpr uint64_t kMaxAcceptedPasses = 1000000;

// Compares objects by their IZorBase pointer rather than by whichever interface pointer the caller
// happens to hold.
IZorBase* IdentityOf(IZorBase* object) noexcept
{
    return object ? static_cast<IZorBase*>(object->QueryInterface(IZorBase::kIid)) : nullptr;
}

// True when f, or any operand at any depth, falls in target, the structural class of x. The answer
// is memoized under kDependsOn with f and x, so a sub-tree shared by several parents is walked
// once while the memo lives.
bool DependsOnMemoized(ZorAcStructureIndex& index, IZorAcFunction* f, IZorAcFunction* x,
                       ZorAcStructureIndex::Class target)
{
    // The memo keeps objects, so a hit is remembered as x and a miss as null.
    CZorPtr<IZorBase> found;
    ZorAcMemoized(ZorAcMemoOperation::kDependsOn, f, x, nullptr, found, [&](CZorPtr<IZorBase>& result) {
        result = nullptr;
        if (index.ClassOf(f) == target) {
            result.Assign(x);
            return;
        }
        CZorPtr<IZorArray> operands;
        f->Operands(operands);
        const uint64_t n = operands ? operands->GetCount() : 0;
        for (uint64_t i = 0; i < n; ++i) {
            const auto operand = ZorArrayGetAs<IZorAcFunction>(operands.Get(), i);
            if (operand && DependsOnMemoized(index, operand.Get(), x, target)) {
                result.Assign(x);
                return;
            }
        }
    });
    return static_cast<bool>(found);
}

// Rebuilds f only where an operand falls in the target class. Such operands become y, the others
// are rewritten recursively, and sub-trees that did not change keep their original objects. A null
// result means nothing under f changed, so the caller keeps f.
void SubstituteMemoized(ZorAcStructureIndex& index, IZorAcFunction* f, IZorAcFunction* x, IZorAcFunction* y,
                        ZorAcStructureIndex::Class target, CZorPtr<IZorAcFunction>& out)
{
    ZorAcMemoized(ZorAcMemoOperation::kSubstitute, f, x, y, out, [&](CZorPtr<IZorAcFunction>& result) {
        result = nullptr;
        CZorPtr<IZorArray> operands;
        f->Operands(operands);
        const uint64_t n = operands ? operands->GetCount() : 0;
        // A leaf gives null, because only operands are tested against the target class.
        if (n == 0)
            return;
        XZorArray::Builder rebuilt;
        XZorArray::NewSized(rebuilt, n);
        bool changed = false;
        for (uint64_t i = 0; i < n; ++i) {
            CZorPtr<IZorBase> element;
            operands->Get(element, i);
            const auto operand = CZorPtr<IZorAcFunction>::Query(element);
            if (!operand) {
                if (!element)
                    ZOR_TRACE();
                // A non-function operand stays in its slot, so the operand positions passed to
                // Rebuild keep their alignment.
                rebuilt->Set(i, element.Get());
                continue;
            }
            if (index.ClassOf(operand.Get()) == target) {
                rebuilt->Set(i, y);
                changed = true;
                continue;
            }
            CZorPtr<IZorAcFunction> replaced;
            SubstituteMemoized(index, operand.Get(), x, y, target, replaced);
            // Example: operands (a, s, b), where s is in the target class and a contains s deeper
            // down, give (a', y, b); b stays the same object.
            rebuilt->Set(i, replaced ? static_cast<IZorBase*>(replaced.Get()) : element.Get());
            changed = changed || replaced;
        }
        // When nothing changed no node is built: the memo records null and callers go on sharing
        // the original sub-tree.
        if (!changed)
            return;
        CZorPtr<IZorArray> array;
        XZorArray::Freeze(rebuilt, array);
        f->Rebuild(array.Get(), result);
    });
}

// SubstituteFunction with the caller's index, so that the elements of one
// list classify their shared sub-trees once.
void SubstituteIndexed(ZorAcStructureIndex& index, IZorAcFunction* f, IZorAcFunction* x, IZorAcFunction* y,
                       CZorPtr<IZorAcFunction>& out)
{
    out = nullptr;
    if (!f)
        return;
    ZorAcNodeMemo memo;
    // The target class is taken from x once here, so each operand test is a class lookup in the
    // shared index.
    SubstituteMemoized(index, f, x, y, index.ClassOf(x), out);
}

// Which nodes contain a proxy of the registers already made: one walk over
// the distinct nodes of a pass answers the test for every candidate and
// every proxy, where a dependence test per proxy and candidate would walk
// the trees once per register.
class ProxyReaders {
public:
    // Proxies are grouped by structural hash; IsProxy settles equal hashes with Compare.
    explicit ProxyReaders(IZorArray* proxies)
    {
        const uint64_t n = proxies ? proxies->GetCount() : 0;
        for (uint64_t i = 0; i < n; ++i) {
            auto proxy = ZorArrayGetAs<IZorBase>(proxies, i);
            if (!proxy) {
                ZOR_TRACE();
                continue;
            }
            byHash_.emplace(ZorComparable::Hash(proxy.Get()), std::move(proxy));
        }
    }

    // FunctionDependsOn(f, p) for some proxy p.
    bool Reads(IZorAcFunction* f)
    {
        if (byHash_.empty())
            return false;
        // Keyed by the IZorBase pointer, so every interface of one node hits the same entry.
        auto* identity = static_cast<IZorBase*>(f->QueryInterface(IZorBase::kIid));
        if (const auto known = known_.find(identity); known != known_.end())
            return known->second.reads;
        // A node that is itself a proxy reads one. Otherwise the first operand found to read one
        // ends the search.
        bool reads = IsProxy(identity);
        if (!reads) {
            CZorPtr<IZorArray> operands;
            f->Operands(operands);
            const uint64_t n = operands ? operands->GetCount() : 0;
            for (uint64_t i = 0; i < n && !reads; ++i) {
                const auto operand = ZorArrayGetAs<IZorAcFunction>(operands.Get(), i);
                reads = operand && Reads(operand.Get());
            }
        }
        known_.emplace(identity, Known{CZorPtr<IZorBase>(identity), reads});
        return reads;
    }

private:
    struct Known {
        CZorPtr<IZorBase> node;  // keeps the address from being reused
        bool reads;
    };

    bool IsProxy(IZorBase* f) const
    {
        const auto [first, last] = byHash_.equal_range(ZorComparable::Hash(f));
        for (auto at = first; at != last; ++at) {
            if (ZorComparable::Compare(at->second.Get(), f) == 0)
                return true;
        }
        return false;
    }

    std::unordered_multimap<uint64_t, CZorPtr<IZorBase>> byHash_;
    std::unordered_map<IZorBase*, Known> known_;
};

// The working list of a pass that replaces s by register r's proxy, with r
// in front; null when no element contained s.
CZorPtr<IZorArray> SubstituteIntoList(ZorAcStructureIndex& index, IZorArray* working, IZorAcFunction* s,
                                      IZorAcOptRegister* r)
{
    CZorPtr<IZorAcFunction> proxy;
    r->Proxy(proxy);
    const uint64_t n = working->GetCount();
    XZorArray::Builder next;
    // One slot more than working: r goes to index 0 and element i moves to i + 1. For example,
    // three elements give four slots, with element 2 at index 3.
    XZorArray::NewSized(next, n + 1);
    next->Set(0, r);
    bool replaced = false;
    for (uint64_t i = 0; i < n; ++i) {
        CZorPtr<IZorBase> element;
        working->Get(element, i);
        CZorPtr<IZorAcFunction> rewritten;
        if (const auto function = CZorPtr<IZorAcFunction>::Query(element))
            SubstituteIndexed(index, function.Get(), s, proxy.Get(), rewritten);
        replaced = replaced || rewritten;
        next->Set(i + 1, rewritten ? static_cast<IZorBase*>(rewritten.Get()) : element.Get());
    }
    // A candidate found in no element would only add a register, so the pass is given null and
    // tries the next candidate.
    if (!replaced)
        return nullptr;
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(next, out);
    return out;
}

// [optimized value over the k registers in front and the first function]
// followed by the other functions.
CZorPtr<IZorArray> BuildOutput(IZorArray* current, uint64_t k)
{
    // With k registers in front, c elements become c - k. Example: [r2, r1, f, g] with k = 2 gives
    // [optimized(r2, r1; f), g], and the registers keep their newest-first order.
    const uint64_t c = current->GetCount();
    XZorArray::Builder registers;
    XZorArray::NewSized(registers, k);
    for (uint64_t i = 0; i < k; ++i)
        registers->Set(i, ZorArrayGetAs<IZorAcOptRegister>(current, i).Get());
    CZorPtr<IZorArray> registerArray;
    XZorArray::Freeze(registers, registerArray);

    XZorArray::Builder output;
    XZorArray::NewSized(output, c - k);
    const auto tree = ZorArrayGetAs<IZorAcrValue>(current, k);
    output->Set(0, ZorNew<CZorAcrOptimizedValue>(registerArray.Get(), tree.Get())->AsBase());
    for (uint64_t i = k + 1; i < c; ++i)
        output->Set(i - k, ZorArrayGetAs<IZorAcrValue>(current, i).Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(output, out);
    return out;
}

} // namespace

bool FunctionDependsOn(IZorAcFunction* f, IZorAcFunction* x)
{
    if (!f || !x)
        return false;
    // x's class is looked up once, and then every node of f is classified against it.
    ZorAcStructureIndex index;
    ZorAcNodeMemo memo;
    return DependsOnMemoized(index, f, x, index.ClassOf(x));
}

void SubstituteFunction(IZorAcFunction* f, IZorAcFunction* x, IZorAcFunction* y, CZorPtr<IZorAcFunction>& out)
{
    ZorAcStructureIndex index;
    SubstituteIndexed(index, f, x, y, out);
}

bool DependsOnAnyVariable(IZorAcFunction* f, IZorArray* variables)
{
    if (!f) {
        ZOR_TRACE();
        return false;
    }
    const uint64_t n = variables ? variables->GetCount() : 0;
    for (uint64_t i = 0; i < n; ++i) {
        const auto variable = ZorArrayGetAs<IZorAcFunction>(variables, i);
        if (!variable) {
            ZOR_TRACE();
            continue;
        }
        // Each variable gets its own FunctionDependsOn walk with a fresh index and memo, and the
        // loop stops at the first hit.
        if (FunctionDependsOn(f, variable.Get()))
            return true;
    }
    return false;
}

double TotalCost(IZorArray* list)
{
    const uint64_t n = list ? list->GetCount() : 0;
    double total = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const auto function = ZorArrayGetAs<IZorAcFunction>(list, i);
        // The + 1 charges each element itself. For example, costs 3 and 5 plus a non-function give
        // 4 + 6 + 1 = 11, so a register pays only when it saves more than its own cost + 1.
        total += (function ? function->Cost() : 0) + 1;
    }
    return total;
}

void CollectRegisterProxies(IZorArray* list, CZorPtr<IZorArray>& out)
{
    XZorArray::Builder proxies;
    XZorArray::New(proxies);
    const uint64_t n = list ? list->GetCount() : 0;
    for (uint64_t i = 0; i < n; ++i) {
        // Elements that are not registers are skipped, so the result holds only as many proxies as
        // the list has registers.
        if (const auto r = ZorArrayGetAs<IZorAcOptRegister>(list, i)) {
            CZorPtr<IZorAcFunction> proxy;
            r->Proxy(proxy);
            XZorArray::Append(proxies, proxy.Get());
        }
    }
    XZorArray::Freeze(proxies, out);
}

void HoistOneRegister(const ZorAcOptimizationParams& params, IZorArray* working, uint64_t& count,
                      CZorPtr<IZorArray>& out)
{
    count = 0;
    out = nullptr;
    if (!working)
        return;
    // One memo for the pass: the substitutions of the candidates tried share
    // their sub-trees.
    ZorAcNodeMemo memo;
    // c0 is the cost to beat. A candidate is taken only when the rewritten list, with the new
    // register counted at its cost + 1, costs strictly less.
    const double c0 = TotalCost(working);
    CZorPtr<IZorArray> proxies;
    CollectRegisterProxies(working, proxies);
    ProxyReaders readers(proxies.Get());
    ZorAcStructureIndex index;
    CZorPtr<IZorArray> candidates;
    // Candidates are tried in the order BuildVariablesList returns them. The first one that pays
    // ends the pass, so later candidates are left for the next pass.
    BuildVariablesList(params, working, candidates);
    if (!candidates || candidates->GetCount() == 0)
        return;
    // count is set even when no candidate pays; HoistRegisters reads it only when out is non-null.
    count = candidates->GetCount();

    for (uint64_t i = 0; i < count; ++i) {
        const auto s = ZorArrayGetAs<IZorAcFunction>(candidates.Get(), i);
        // The new register is computed before every older one, so it may not
        // read their proxies.
        if (!s || readers.Reads(s.Get()))
            continue;
        CZorPtr<IZorAcOptRegister> r;
        MakeRegister(s.Get(), r);
        // MakeRegister may leave r null; such a candidate is skipped.
        if (!r)
            continue;
        CZorPtr<IZorArray> next = SubstituteIntoList(index, working, s.Get(), r.Get());
        if (!next) {
            ZOR_TRACE();
            continue;
        }
        if (c0 > TotalCost(next.Get())) {
            out = std::move(next);
            return;
        }
    }
}

void HoistRegisters(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out)
{
    out = nullptr;
    if (!list)
        return;
    // c0 is the input's cost. The final output is checked against it again, because the optimized
    // value adds its own cost.
    const double c0 = TotalCost(list);
    CZorPtr<IZorArray> current(list);
    uint64_t previousCount = 0;
    for (uint64_t accepted = 0;;) {
        uint64_t n = 0;
        CZorPtr<IZorArray> next;
        HoistOneRegister(params, current.Get(), n, next);
        if (!next)
            break;
        // Each accepted pass must find fewer candidates than the pass before; the first pass is
        // not checked, since previousCount starts at 0. A pass that finds as many or more is
        // traced and stops the loop, and the list from the last accepted pass stands.
        if (n == 0 || (previousCount != 0 && n >= previousCount)) {
            ZOR_TRACE();
            break;
        }
        current = std::move(next);
        previousCount = n;
        if (++accepted > kMaxAcceptedPasses) {
            ZOR_TRACE();
            break;
        }
    }

    // Each accepted pass adds exactly one element in front, so c - d is the number of registers.
    // Example: d = 2 with three accepted passes gives c = 5 and k = 3.
    const uint64_t c = current->GetCount();
    const uint64_t d = list->GetCount();
    if (c < d) {
        ZOR_TRACE();
        return;
    }
    // No register was made, so out stays null.
    if (c == d)
        return;
    // With d = 0 there is no function at index c - d to carry the registers, so nothing is built.
    if (d == 0) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorArray> output = BuildOutput(current.Get(), c - d);
    // The output is kept only when it is still cheaper than the input, counting the optimized
    // value in place of the separate registers; otherwise out stays null.
    if (c0 > TotalCost(output.Get()))
        out = std::move(output);
}

bool OptimizeFunctions(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out)
{
    out.Assign(list);
    if (!list) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorArray> hoisted;
    HoistRegisters(params, list, hoisted);
    // Hoisting runs first over the whole list. The bound-operand pass then works element by
    // element on whichever list came out of it.
    OptimizeBoundOperandsOfList(params, hoisted ? hoisted.Get() : list, out);
    return IdentityOf(out.Get()) != IdentityOf(list);
}

bool OptimizeFunction(const ZorAcOptimizationParams& params, IZorAcrValue* f, CZorPtr<IZorAcrValue>& out)
{
    out.Assign(f);
    // f is wrapped as a frozen one-element list. Registers hoisted from it end up inside the
    // single optimized value, so the count stays 1.
    XZorArray::Builder single;
    XZorArray::NewSized(single, 1);
    single->Set(0, f);
    CZorPtr<IZorArray> list;
    XZorArray::Freeze(single, list);
    CZorPtr<IZorArray> optimized;
    OptimizeFunctions(params, list.Get(), optimized);
    if (!optimized || optimized->GetCount() != 1) {
        ZOR_TRACE();
        return false;
    }
    out = ZorArrayGetAs<IZorAcrValue>(optimized.Get(), 0);
    return IdentityOf(out.Get()) != IdentityOf(f);
}

void CollectBoundSubFunctions(const ZorAcOptimizationParams& params, IZorAcFunction* f, CZorPtr<IZorArray>& out)
{
    out = nullptr;
    if (!f)
        return;
    CZorPtr<IZorArray> operands;
    f->Operands(operands);
    const uint64_t n = operands ? operands->GetCount() : 0;
    if (n == 0)
        return;
    CZorPtr<IZorArray> bound;
    f->BoundVariables(bound);
    if (!bound)
        return;
    XZorArray::Builder found;
    XZorArray::New(found);
    for (uint64_t i = 0; i < n; ++i) {
        const auto operand = ZorArrayGetAs<IZorAcFunction>(operands.Get(), i);
        if (!operand) {
            ZOR_TRACE();
            continue;
        }
        // An operand that is not eligible as a register is neither collected nor searched.
        if (!IsRegisterCandidate(params, operand.Get()))
            continue;
        // A dependent operand is taken whole and not searched further. An independent one is
        // searched in turn, which collects operands that depend on that operand's own bound
        // variables.
        if (DependsOnAnyVariable(operand.Get(), bound.Get())) {
            XZorArray::Append(found, operand.Get());
            continue;
        }
        CZorPtr<IZorArray> nested;
        CollectBoundSubFunctions(params, operand.Get(), nested);
        XZorArray::AppendAll(found, nested.Get());
    }
    if (found->GetCount() == 0)
        return;
    XZorArray::Freeze(found, out);
}

void OptimizeBoundOperands(const ZorAcOptimizationParams&, IZorAcrValue* f, CZorPtr<IZorAcrValue>& out)
{
    out = nullptr;
    // params is ignored: every bound sub-function is optimized with default-constructed
    // parameters.
    const ZorAcOptimizationParams standard;
    CZorPtr<IZorArray> bound;
    CollectBoundSubFunctions(standard, f, bound);
    if (!bound)
        return;
    XZorObjectMap::Builder replacements;
    XZorObjectMap::New(replacements);
    // Each bound sub-function is optimized as a list of its own, so registers hoisted from it are
    // computed inside it and not in the outer list.
    for (uint64_t i = 0; i < bound->GetCount(); ++i) {
        const auto g = ZorArrayGetAs<IZorAcrValue>(bound.Get(), i);
        CZorPtr<IZorAcrValue> optimized;
        if (g && OptimizeFunction(standard, g.Get(), optimized))
            replacements->Set(g.Get(), optimized.Get());
    }
    if (replacements->GetCount() == 0)
        return;

    CZorPtr<IZorAcFunction> current(f);
    CZorPtr<IZorObjectMapCursor> cursor;
    replacements->NewCursor(cursor);
    // Replacements apply one after another to the tree left by the previous one. A replacement
    // that changes nothing is traced and skipped.
    while (cursor->Next()) {
        CZorPtr<IZorBase> g;
        CZorPtr<IZorBase> optimized;
        cursor->GetKey(g);
        cursor->GetValue(optimized);
        CZorPtr<IZorAcFunction> replaced;
        SubstituteFunction(current.Get(), CZorPtr<IZorAcFunction>::Query(g).Get(),
                           CZorPtr<IZorAcFunction>::Query(optimized).Get(), replaced);
        if (!replaced) {
            ZOR_TRACE();
            continue;
        }
        current = std::move(replaced);
    }
    // out stays null unless some replacement produced a new object.
    if (IdentityOf(current.Get()) != IdentityOf(f))
        out.QueryFrom(current);
}

void OptimizeBoundOperandsOfList(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out)
{
    const uint64_t n = list ? list->GetCount() : 0;
    XZorArray::Builder result;
    XZorArray::NewSized(result, n);
    for (uint64_t i = 0; i < n; ++i) {
        const auto element = ZorArrayGetAs<IZorAcrValue>(list, i);
        if (!element)
            continue;
        CZorPtr<IZorAcrValue> optimized;
        OptimizeBoundOperands(params, element.Get(), optimized);
        // Unchanged elements are the very objects of the input; only the array is new.
        result->Set(i, optimized ? optimized.Get() : element.Get());
    }
    XZorArray::Freeze(result, out);
}
