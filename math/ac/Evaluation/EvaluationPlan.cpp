/*
 * Evaluates a list of real-valued trees, preferring a compiled instruction program and falling
 * back to the trees themselves. The constructor gathers each list element as an IZorAcrValue and
 * compiles the list into plan_ with ZorAcCompilePlan. Evaluate runs the program over slots_
 * through Run, which dispatches each instruction and returns false on any checked failure. In that
 * case, EvaluateTrees evaluates every element with the caller's context instead. Sum instructions
 * come in batches of consecutive instructions that the Sums templates execute together, and Run
 * skips past the batched followers.
 */
#include "math/ac/Evaluation/EvaluationPlan.h"

#include "math/ac/Evaluation/PlanCompiler.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrACos/AcrACos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan/AcrAtan.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a sum stands in its terms. One term of a linear sum is a slot, or
// the product of two as the trees' two-factor product computes it.
struct LinearTerms {
    // o walks the operand pairs starting at in.a. Each term uses two entries, and the second is
    // kZorAcPlanNoSlot for a lone slot.
    const uint32_t* o = nullptr;

    LinearTerms() noexcept = default;
    LinearTerms(const ZorAcPlanCode& plan, const ZorAcPlanInstruction& in) noexcept
        : o(plan.operands.data() + in.a)
    {
    }
    double Next(const double* s) noexcept
    {
        const uint32_t* term = o;
        o += 2;
        if (term[1] == kZorAcPlanNoSlot)
            return s[term[0]];
        // Starting from 1.0 and multiplying in order is the same sequence kProduct runs, so a
        // two-slot term rounds exactly as that product would.
        double product = 1.0;
        product *= s[term[0]];
        product *= s[term[1]];
        return product;
    }
};

// A plain sum's term: a slot.
struct SlotTerms {
    const uint32_t* o = nullptr;

    SlotTerms() noexcept = default;
    SlotTerms(const ZorAcPlanCode& plan, const ZorAcPlanInstruction& in) noexcept
        : o(plan.operands.data() + in.a)
    {
    }
    // Each term is one operand entry.
    double Next(const double* s) noexcept { return s[*o++]; }
};

// A scaled sum's term: the same product with the constant factor at hand.
struct ScaledTerms {
    const uint32_t* o = nullptr;
    const double* factor = nullptr;

    ScaledTerms() noexcept = default;
    // factors and operands are parallel arrays indexed from the same in.a, so the i-th term pairs
    // operand i with factor i.
    ScaledTerms(const ZorAcPlanCode& plan, const ZorAcPlanInstruction& in) noexcept
        : o(plan.operands.data() + in.a), factor(plan.factors.data() + in.a)
    {
    }
    double Next(const double* s) noexcept
    {
        double product = 1.0;
        product *= s[*o++];
        product *= *factor++;
        return product;
    }
};

// n independent sums side by side: each adds its own terms in its own order,
// but none waits for another's additions.
template <class Terms, int n>
void Sums(const ZorAcPlanCode& plan, const ZorAcPlanInstruction* in, double* s) noexcept
{
    // in points at n consecutive instructions. Each has its own term count in b and its
    // destination in dst.
    double sums[n];
    Terms terms[n];
    uint32_t common = in[0].b;
    for (int j = 0; j < n; ++j) {
        sums[j] = 0.0;
        terms[j] = Terms(plan, in[j]);
        // common is the shortest term count. Example: counts 3 and 5 give common 3, so the shared
        // loop adds three terms to each sum, and then the second sum alone adds its last two.
        common = std::min(common, in[j].b);
    }
    // Interleaving lets the n addition chains overlap. Each sum still adds its own terms first to
    // last, so every result equals a plain one-by-one sum.
    for (uint32_t i = 0; i < common; ++i)
        for (int j = 0; j < n; ++j)
            sums[j] += terms[j].Next(s);
    for (int j = 0; j < n; ++j) {
        for (uint32_t i = common; i < in[j].b; ++i)
            sums[j] += terms[j].Next(s);
        s[in[j].dst] = sums[j];
    }
}

template <class Terms>
void Batch(const ZorAcPlanCode& plan, const ZorAcPlanInstruction& in, double* s) noexcept
{
    // batch counts the instructions that follow this one in the same batch: 0 runs one sum, and 3
    // or more runs four. Run then skips those followers with pc += in.batch.
    switch (in.batch) {
    case 0: Sums<Terms, 1>(plan, &in, s); break;
    case 1: Sums<Terms, 2>(plan, &in, s); break;
    case 2: Sums<Terms, 3>(plan, &in, s); break;
    default: Sums<Terms, 4>(plan, &in, s); break;
    }
}

// n scaled sums over the same operands: each operand is read once, and each
// sum still computes its own products and adds them in its own order.
template <int n>
void SharedScaledSums(const ZorAcPlanCode& plan, const ZorAcPlanInstruction* in, double* s) noexcept
{
    // Every sum reads the operands and term count of in[0], but takes its factors from its own a
    // offset.
    double sums[n];
    const double* factors[n];
    for (int j = 0; j < n; ++j) {
        sums[j] = 0.0;
        factors[j] = plan.factors.data() + in[j].a;
    }
    const uint32_t* o = plan.operands.data() + in[0].a;
    for (uint32_t i = 0; i < in[0].b; ++i) {
        // Each operand value is loaded once and multiplied into all n sums, in the same 1.0,
        // value, factor order that ScaledTerms uses.
        const double value = s[o[i]];
        for (int j = 0; j < n; ++j) {
            double product = 1.0;
            product *= value;
            product *= factors[j][i];
            sums[j] += product;
        }
    }
    for (int j = 0; j < n; ++j)
        s[in[j].dst] = sums[j];
}

void SharedScaledBatch(const ZorAcPlanCode& plan, const ZorAcPlanInstruction& in, double* s) noexcept
{
    switch (in.batch) {
    case 1: SharedScaledSums<2>(plan, &in, s); break;
    case 2: SharedScaledSums<3>(plan, &in, s); break;
    default: SharedScaledSums<4>(plan, &in, s); break;
    }
}

// Ties the four-way switches above to the plan's batch limit.
static_assert(kZorAcPlanLinearSumBatch == 4, "Batch runs up to four sums");

} // namespace

CZorAcEvaluationPlan::CZorAcEvaluationPlan(IZorArray* list) : list_(list)
{
    // A null list gives no elements and is still passed to the plan compiler.
    const uint64_t count = list ? list->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        auto element = ZorArrayGetAs<IZorAcrValue>(list, i);
        // The raw pointer is taken before element is moved into held_. held_ keeps the node alive
        // while elements_ points at it.
        elements_.push_back(element.Get());
        held_.push_back(std::move(element));
    }
    ZorAcCompilePlan(list, plan_);
    // Run works in slots_, which starts from the plan's compiled slot values.
    slots_ = plan_.slots;
}

uint64_t CZorAcEvaluationPlan::Evaluate(double* values, ZorAcEvaluationContext& context)
{
    // A context that has already failed skips the plan and goes straight to the trees.
    if (context.Failed())
        return EvaluateTrees(values, context);
    if (!Run()) {
        // The plan runs in its own scratch_ context. That context is cleared on failure, and the
        // trees rerun with the caller's context, so any error is reported there.
        scratch_.Clear();
        return EvaluateTrees(values, context);
    }
    const std::vector<uint32_t>& outputs = plan_.outputs;
    // An output without a slot leaves values[k] as it was. The return value is the count of
    // outputs.
    for (size_t k = 0; k < outputs.size(); ++k)
        if (outputs[k] != kZorAcPlanNoSlot)
            values[k] = slots_[outputs[k]];
    return outputs.size();
}

uint64_t CZorAcEvaluationPlan::EvaluateTrees(double* values, ZorAcEvaluationContext& context)
{
    ++treeRuns_;
    for (size_t k = 0; k < elements_.size(); ++k) {
        // Null elements are skipped and their values are left untouched.
        if (!elements_[k])
            continue;
        values[k] = elements_[k]->Evaluate(context);
        // Returns the index of the first failing element; the values before it are already
        // written.
        if (context.Failed())
            return k;
    }
    return elements_.size();
}

bool CZorAcEvaluationPlan::Run()
{
    double* const s = slots_.data();
    const uint32_t* const operands = plan_.operands.data();
    const ZorAcPlanInstruction* const code = plan_.code.data();
    const size_t size = plan_.code.size();
    ZorAcEvaluationContext& scratch = scratch_;
    // pc is advanced before the switch. A jump therefore sets an absolute target, and batched ops
    // add only their followers.
    for (size_t pc = 0; pc < size;) {
        const ZorAcPlanInstruction& in = code[pc++];
        switch (in.op) {
        case ZorAcPlanOp::kCallReal:
            // Tree calls evaluate into scratch; any failure ends the run with false.
            s[in.dst] = static_cast<IZorAcrValue*>(in.node)->Evaluate(scratch);
            if (scratch.Failed())
                return false;
            break;
        case ZorAcPlanOp::kCallBool:
            // Booleans become 1.0 or 0.0, so comparisons and jumps can test them as slots.
            s[in.dst] = static_cast<IZorAcbValue*>(in.node)->Evaluate(scratch) ? 1.0 : 0.0;
            if (scratch.Failed())
                return false;
            break;
        case ZorAcPlanOp::kSum:
            Batch<SlotTerms>(plan_, in, s);
            pc += in.batch;
            break;
        case ZorAcPlanOp::kProduct: {
            // Multiplies from 1.0 in operand order; zero operands give 1.0.
            const uint32_t* o = operands + in.a;
            double product = 1.0;
            for (uint32_t i = 0; i < in.b; ++i)
                product *= s[o[i]];
            s[in.dst] = product;
            break;
        }
        case ZorAcPlanOp::kLinearSum:
            Batch<LinearTerms>(plan_, in, s);
            pc += in.batch;
            break;
        case ZorAcPlanOp::kScaledSum:
            if (in.sharedOperands)
                SharedScaledBatch(plan_, in, s);
            else
                Batch<ScaledTerms>(plan_, in, s);
            pc += in.batch;
            break;
        // A batch of independent powers or exponentials: a failure anywhere
        // in it sends the list to its trees all the same.
        case ZorAcPlanOp::kPower:
            // p runs over this instruction and its in.batch followers. Each has its own a and dst,
            // and for powers its own parameter.
            for (const ZorAcPlanInstruction* p = &in; p <= &in + in.batch; ++p)
                s[p->dst] = CZorAcrPower::Apply(s[p->a], p->parameter, scratch);
            if (scratch.Failed())
                return false;
            pc += in.batch;
            break;
        case ZorAcPlanOp::kExp:
            for (const ZorAcPlanInstruction* p = &in; p <= &in + in.batch; ++p)
                s[p->dst] = CZorAcrExp::Apply(s[p->a], scratch);
            if (scratch.Failed())
                return false;
            pc += in.batch;
            break;
        case ZorAcPlanOp::kLn:
            s[in.dst] = CZorAcrLn::Apply(s[in.a], scratch);
            if (scratch.Failed())
                return false;
            break;
        case ZorAcPlanOp::kSin: s[in.dst] = CZorAcrSin::Apply(s[in.a], scratch); break;
        case ZorAcPlanOp::kCos: s[in.dst] = CZorAcrCos::Apply(s[in.a], scratch); break;
        case ZorAcPlanOp::kAtan: s[in.dst] = CZorAcrAtan::Apply(s[in.a], scratch); break;
        case ZorAcPlanOp::kACos:
            s[in.dst] = CZorAcrACos::Apply(s[in.a], scratch);
            if (scratch.Failed())
                return false;
            break;
        case ZorAcPlanOp::kAtan2: s[in.dst] = std::atan2(s[in.a], s[in.b]); break;
        // Comparisons yield 1.0 or 0.0 for the jumps below. With a NaN operand, all of them except
        // kNotEqual give 0.0.
        case ZorAcPlanOp::kLess: s[in.dst] = s[in.a] < s[in.b] ? 1.0 : 0.0; break;
        case ZorAcPlanOp::kLessOrEqual: s[in.dst] = s[in.a] <= s[in.b] ? 1.0 : 0.0; break;
        case ZorAcPlanOp::kGreater: s[in.dst] = s[in.a] > s[in.b] ? 1.0 : 0.0; break;
        case ZorAcPlanOp::kGreaterOrEqual: s[in.dst] = s[in.a] >= s[in.b] ? 1.0 : 0.0; break;
        case ZorAcPlanOp::kEqual: s[in.dst] = s[in.a] == s[in.b] ? 1.0 : 0.0; break;
        case ZorAcPlanOp::kNotEqual: s[in.dst] = s[in.a] != s[in.b] ? 1.0 : 0.0; break;
        case ZorAcPlanOp::kCopy: s[in.dst] = s[in.a]; break;
        // b holds an absolute instruction index.
        case ZorAcPlanOp::kJump: pc = in.b; break;
        case ZorAcPlanOp::kJumpIfZero:
            if (s[in.a] == 0.0)
                pc = in.b;
            break;
        case ZorAcPlanOp::kJumpIfNonZero:
            // Any nonzero value, including NaN, counts as true here, while NaN never triggers
            // kJumpIfZero.
            if (s[in.a] != 0.0)
                pc = in.b;
            break;
        case ZorAcPlanOp::kStoreRegister: {
            // Hands the slot value to a proxy node and clears its error through its setters.
            auto* proxy = static_cast<IZorAcrProxy*>(in.node);
            proxy->SetValue(s[in.a]);
            proxy->SetError(nullptr);
            break;
        }
        }
    }
    // Reaching the end means every checked step succeeded, and the outputs' slots hold their
    // values.
    return true;
}
