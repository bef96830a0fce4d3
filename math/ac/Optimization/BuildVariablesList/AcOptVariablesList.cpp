#include "math/ac/Optimization/BuildVariablesList/AcOptVariablesList.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Sets/Sorting.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "math/ac/Optimization/BuildVariablesList/AcOptStructureIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr uint64_t kMaxCount = std::numeric_limits<uint64_t>::max();

// Counts saturate instead of wrapping; the sum of non-negative terms is then
// the same whatever order they are added in.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) noexcept
{
    const uint64_t sum = a + b;
    return sum < a ? kMaxCount : sum;
}

uint64_t SaturatingMultiply(uint64_t a, uint64_t b) noexcept
{
    return a != 0 && b > kMaxCount / a ? kMaxCount : a * b;
}

using ClassCounts = std::unordered_map<ZorAcStructureIndex::Class, uint64_t>;

bool BindsVariables(IZorAcFunction* f, CZorPtr<IZorArray>& bound)
{
    f->BoundVariables(bound);
    return bound && bound->GetCount() > 0;
}

// Occurrence counts of one pass, in time linear in the distinct nodes.
//
// A count is the number of paths that lead to a sub-function from the
// roots through eligible nodes. Recursing into every operand walks every
// path, and merging one map per node, as the counts are defined, still costs
// the depth of a shared chain for each of its nodes. Here each distinct node
// is visited once: path counts flow from the roots down the graph in
// topological order, and each node adds what reaches it to its structural
// class. A node that binds variables counts differently (its operands that
// depend on a bound variable add one more to what they hold, and what depends
// on such a variable is not counted above it), so it stops the flow: its own
// map is counted by that rule, once, and added times the paths that reach it.
class OccurrenceCounter {
public:
    explicit OccurrenceCounter(const ZorAcOptimizationParams& params) : params_(params) {}

    ZorAcStructureIndex& Index() noexcept { return index_; }

    // The merged counts below the roots; a root listed twice counts twice.
    ClassCounts CountBelow(const std::vector<IZorAcFunction*>& roots)
    {
        Graph graph;
        for (IZorAcFunction* root : roots)
            ++graph.nodes[Discover(graph, root)].start;

        ClassCounts counts;
        // Post-order puts every node behind its operands; walked backwards
        // each node has its paths complete before it passes them on.
        for (auto at = graph.order.rbegin(); at != graph.order.rend(); ++at) {
            Node& node = graph.nodes[*at];
            const uint64_t paths = SaturatingAdd(node.start, node.in);
            if (node.reached) {
                uint64_t& count = counts[index_.ClassOf(node.f)];
                count = SaturatingAdd(count, node.in);
            }
            if (node.binds) {
                for (const auto& [s, k] : CountsOf(node.f)) {
                    uint64_t& count = counts[s];
                    count = SaturatingAdd(count, SaturatingMultiply(paths, k));
                }
                continue;
            }
            for (const uint32_t below : node.operands) {
                Node& operand = graph.nodes[below];
                operand.in = SaturatingAdd(operand.in, paths);
                operand.reached = true;
            }
        }
        return counts;
    }

    // The counts below f alone (f not counted), kept by identity.
    const ClassCounts& CountsOf(IZorAcFunction* f)
    {
        auto* identity = static_cast<IZorBase*>(f->QueryInterface(IZorBase::kIid));
        if (const auto found = known_.find(identity); found != known_.end())
            return found->second.counts;
        CZorPtr<IZorArray> bound;
        ClassCounts counts = BindsVariables(f, bound) ? CountBinding(f, bound.Get()) : CountBelow({f});
        return known_.emplace(identity, Known{CZorPtr<IZorBase>(identity), std::move(counts)}).first->second.counts;
    }

private:
    struct Node {
        IZorAcFunction* f = nullptr;
        CZorPtr<IZorBase> held;  // keeps the address from being reused
        std::vector<uint32_t> operands;  // eligible ones, repeated as they repeat
        bool binds = false;
        bool reached = false;  // an operand of some node met
        uint64_t start = 0;    // times listed as a root
        uint64_t in = 0;       // paths arriving through operands
    };
    struct Graph {
        std::vector<Node> nodes;
        std::unordered_map<IZorBase*, uint32_t> byNode;
        std::vector<uint32_t> order;  // post-order
    };
    struct Known {
        CZorPtr<IZorBase> node;
        ClassCounts counts;
    };

    uint32_t NodeOf(Graph& graph, IZorAcFunction* f, bool& isNew)
    {
        auto* identity = static_cast<IZorBase*>(f->QueryInterface(IZorBase::kIid));
        const auto [at, inserted] = graph.byNode.emplace(identity, static_cast<uint32_t>(graph.nodes.size()));
        isNew = inserted;
        if (inserted) {
            Node node;
            node.f = f;
            node.held.Assign(identity);
            graph.nodes.push_back(std::move(node));
        }
        return at->second;
    }

    // The eligible operands of a node that does not bind; a binding node's
    // operands are counted by its own rule.
    void ReadOperands(Node& node)
    {
        CZorPtr<IZorArray> bound;
        node.binds = BindsVariables(node.f, bound);
        if (node.binds)
            return;
        CZorPtr<IZorArray> operands;
        node.f->Operands(operands);
        const uint64_t n = operands ? operands->GetCount() : 0;
        pending_.clear();
        for (uint64_t i = 0; i < n; ++i) {
            const auto operand = ZorArrayGetAs<IZorAcFunction>(operands.Get(), i);
            if (!operand) {
                ZOR_TRACE();
                continue;
            }
            if (IsRegisterCandidate(params_, operand.Get()))
                pending_.push_back(operand);
        }
    }

    // Adds root and everything reachable from it through eligible operands,
    // without recursion so that depth costs no stack.
    uint32_t Discover(Graph& graph, IZorAcFunction* root)
    {
        bool isNew = false;
        const uint32_t first = NodeOf(graph, root, isNew);
        if (!isNew)
            return first;
        struct Frame {
            uint32_t node;
            std::vector<CZorPtr<IZorAcFunction>> operands;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        ReadOperands(graph.nodes[first]);
        stack.push_back(Frame{first, std::move(pending_)});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next == top.operands.size()) {
                graph.order.push_back(top.node);
                stack.pop_back();
                continue;
            }
            IZorAcFunction* operand = top.operands[top.next++].Get();
            const uint32_t below = NodeOf(graph, operand, isNew);
            graph.nodes[top.node].operands.push_back(below);
            if (!isNew)
                continue;
            ReadOperands(graph.nodes[below]);
            stack.push_back(Frame{below, std::move(pending_)});
        }
        return first;
    }

    // A binding node: an operand that does not depend on a bound variable
    // counts once; what lies below an operand counts as there, plus one when
    // that operand depends on a bound variable, unless it depends on one
    // itself.
    ClassCounts CountBinding(IZorAcFunction* f, IZorArray* bound)
    {
        ClassCounts counts;
        CZorPtr<IZorArray> operands;
        f->Operands(operands);
        const uint64_t n = operands ? operands->GetCount() : 0;
        for (uint64_t i = 0; i < n; ++i) {
            const auto operand = ZorArrayGetAs<IZorAcFunction>(operands.Get(), i);
            if (!operand) {
                ZOR_TRACE();
                continue;
            }
            if (!IsRegisterCandidate(params_, operand.Get()))
                continue;
            const bool dependent = DependsOnAnyVariable(operand.Get(), bound);
            if (!dependent) {
                uint64_t& count = counts[index_.ClassOf(operand.Get())];
                count = SaturatingAdd(count, 1);
            }
            const ClassCounts& below = CountsOf(operand.Get());
            for (const auto& [s, k] : below) {
                if (DependsOnAnyVariable(index_.FunctionOf(s), bound))
                    continue;
                uint64_t& count = counts[s];
                count = SaturatingAdd(count, SaturatingAdd(k, dependent ? 1 : 0));
            }
        }
        return counts;
    }

    const ZorAcOptimizationParams params_;
    ZorAcStructureIndex index_;
    std::unordered_map<IZorBase*, Known> known_;
    std::vector<CZorPtr<IZorAcFunction>> pending_;
};

// Pairs are [score, sub-function] arrays; comparing them with the operands
// swapped sorts by decreasing score, then decreasing structural order.
int64_t CompareSwapped(IZorArrayM* set, uint64_t i, uint64_t j, void*) noexcept
{
    CZorPtr<IZorBase> a;
    CZorPtr<IZorBase> b;
    set->Get(a, i);
    set->Get(b, j);
    return ZorComparable::Compare(b.Get(), a.Get());
}

// Whether two scores are equal, or one is NaN and so equal to none and
// ordered against none.
bool ScoresTie(std::vector<double> scores)
{
    for (const double score : scores) {
        if (std::isnan(score))
            return true;
    }
    std::sort(scores.begin(), scores.end());
    return std::adjacent_find(scores.begin(), scores.end()) != scores.end();
}

} // namespace

bool IsRegisterCandidate(const ZorAcOptimizationParams& params, IZorAcFunction* f)
{
    if (!f || !(f->Cost() > params.CostThreshold))
        return false;
    auto* id = static_cast<IZorClassId*>(f->QueryInterface(IZorClassId::kIid));
    if (!id)
        return true;
    const uint64_t classId = id->GetClassId();
    return classId != CZorAcrProxy::kClassId && classId != CZorAcrConstant::kClassId &&
           classId != CZorAcVectorProxy::kClassId;
}

uint64_t ZorAcOccurrenceCount(IZorBase* box) noexcept
{
    const auto integer = CZorPtr<IZorInteger>::Query(box);
    return integer ? static_cast<uint64_t>(integer->GetValue()) : 0;
}

void AddOccurrences(IZorObjectMapV* map, IZorAcFunction* f, uint64_t k)
{
    if (!map) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> value;
    map->Get(value, f, nullptr);
    auto box = CZorPtr<IZorIntegerV>::Query(value);
    if (!box) {
        box = ZorNew<CZorIntegerV>(0);
        map->Set(f, box.Get());
    }
    box->SetValue(static_cast<int64_t>(SaturatingAdd(static_cast<uint64_t>(box->GetValue()), k)));
}

void CountSubFunctions(const ZorAcOptimizationParams& params, IZorAcFunction* f, CZorPtr<IZorObjectMap>& out)
{
    out = nullptr;
    if (!f)
        return;
    ZorAcNodeMemo memo;
    OccurrenceCounter counter(params);
    const ClassCounts& counts = counter.CountsOf(f);
    if (counts.empty())
        return;
    XZorObjectMap::Builder map;
    XZorObjectMap::New(map);
    for (const auto& [s, k] : counts)
        AddOccurrences(map.Get(), counter.Index().FunctionOf(s), k);
    XZorObjectMap::Freeze(map, out);
}

void BuildVariablesList(const ZorAcOptimizationParams& params, IZorArray* list, CZorPtr<IZorArray>& out)
{
    out = nullptr;
    const uint64_t n = list ? list->GetCount() : 0;
    if (n == 0)
        return;
    ZorAcNodeMemo memo;
    OccurrenceCounter counter(params);
    std::vector<CZorPtr<IZorAcFunction>> elements;
    std::vector<IZorAcFunction*> roots;
    for (uint64_t i = 0; i < n; ++i) {
        if (auto element = ZorArrayGetAs<IZorAcFunction>(list, i)) {
            roots.push_back(element.Get());
            elements.push_back(std::move(element));
        }
    }
    const ClassCounts counts = counter.CountBelow(roots);
    if (counts.empty())
        return;

    const auto pairs = ZorNew<CZorArrayV>();
    std::vector<double> scores;
    // The quicksort orders the pairs completely (no two hold equal
    // sub-functions), so the order they are collected in does not matter.
    for (const auto& [c, k] : counts) {
        IZorAcFunction* s = counter.Index().FunctionOf(c);
        if (!s || k <= 1)
            continue;
        const double cost = s->Cost();
        if (!(cost > params.CostThreshold))
            continue;
        XZorArray::Builder pair;
        XZorArray::NewSized(pair, 2);
        const double score = (cost - 1) * static_cast<double>(k) + 1;
        scores.push_back(score);
        pair->Set(0, ZorNew<CZorReal>(score)->AsBase());
        pair->Set(1, s);
        CZorPtr<IZorArray> frozen;
        XZorArray::Freeze(pair, frozen);
        pairs->Append(frozen.Get());
    }
    const uint64_t count = pairs->GetCount();
    if (count == 0)
        return;
    if (count > 1) {
        // Tied scores fall back on the structural order, which ranks give
        // without walking candidates that share a long chain down to where
        // they part; the order is the same either way.
        ZorAcStructureRanks ranks(counter.Index());
        const ZorAcKnownOrderScope scope(ScoresTie(scores) && ranks.Build() ? &ranks : nullptr);
        XZorSorting_Quick::Sort(pairs.Get(), CompareSwapped, nullptr);
    }

    XZorArray::Builder result;
    XZorArray::NewSized(result, count);
    for (uint64_t i = 0; i < count; ++i) {
        const auto pair = ZorArrayGetAs<IZorArray>(pairs.Get(), i);
        CZorPtr<IZorBase> s;
        pair->Get(s, 1);
        result->Set(i, s.Get());
    }
    XZorArray::Freeze(result, out);
}
