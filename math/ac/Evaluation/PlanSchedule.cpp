#include "math/ac/Evaluation/PlanSchedule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool IsBarrier(ZorAcPlanOp op) noexcept
{
    switch (op) {
    case ZorAcPlanOp::kCallReal:
    case ZorAcPlanOp::kCallBool:
    case ZorAcPlanOp::kJump:
    case ZorAcPlanOp::kJumpIfZero:
    case ZorAcPlanOp::kJumpIfNonZero:
    case ZorAcPlanOp::kStoreRegister: return true;
    default: return false;
    }
}

bool IsJump(ZorAcPlanOp op) noexcept
{
    return op == ZorAcPlanOp::kJump || op == ZorAcPlanOp::kJumpIfZero || op == ZorAcPlanOp::kJumpIfNonZero;
}

// The slots an arithmetic instruction reads.
template <class Visit>
void ForEachRead(const ZorAcPlanInstruction& in, const std::vector<uint32_t>& operands, Visit visit)
{
    switch (in.op) {
    case ZorAcPlanOp::kSum:
    case ZorAcPlanOp::kProduct:
    case ZorAcPlanOp::kScaledSum:
        for (uint32_t i = 0; i < in.b; ++i)
            visit(operands[in.a + i]);
        break;
    case ZorAcPlanOp::kLinearSum:
        for (uint32_t i = 0; i < 2 * in.b; ++i)
            if (operands[in.a + i] != kZorAcPlanNoSlot)
                visit(operands[in.a + i]);
        break;
    case ZorAcPlanOp::kAtan2:
    case ZorAcPlanOp::kLess:
    case ZorAcPlanOp::kLessOrEqual:
    case ZorAcPlanOp::kGreater:
    case ZorAcPlanOp::kGreaterOrEqual:
    case ZorAcPlanOp::kEqual:
    case ZorAcPlanOp::kNotEqual:
        visit(in.a);
        visit(in.b);
        break;
    default: visit(in.a); break;
    }
}

// How many instructions of the kind run as one batch: sums interleaved,
// powers and exponentials one after another without a dispatch between.
size_t BatchLimit(ZorAcPlanOp op) noexcept
{
    switch (op) {
    case ZorAcPlanOp::kSum:
    case ZorAcPlanOp::kLinearSum:
    case ZorAcPlanOp::kScaledSum: return kZorAcPlanLinearSumBatch;
    case ZorAcPlanOp::kPower:
    case ZorAcPlanOp::kExp: return UINT8_MAX + size_t{1};
    default: return 1;
    }
}

// True when the count scaled sums from first all read the same operands in
// the same order.
bool SameOperands(const ZorAcPlanInstruction* first, size_t count, const std::vector<uint32_t>& operands)
{
    for (size_t j = 1; j < count; ++j) {
        if (first[j].b != first[0].b ||
            !std::equal(operands.begin() + first[0].a, operands.begin() + first[0].a + first[0].b,
                        operands.begin() + first[j].a))
            return false;
    }
    return true;
}

class Scheduler {
public:
    explicit Scheduler(ZorAcPlanCode& plan)
        : plan_(plan), lastWrite_(plan.slots.size(), 0), lastRead_(plan.slots.size(), 0)
    {
    }

    // Orders the run [begin, end) of arithmetic instructions by depth.
    void Run(size_t begin, size_t end)
    {
        std::vector<ZorAcPlanInstruction>& code = plan_.code;
        order_.clear();
        touched_.clear();
        for (size_t i = begin; i < end; ++i) {
            const ZorAcPlanInstruction& in = code[i];
            uint32_t depth = std::max(lastWrite_[in.dst], lastRead_[in.dst]);
            ForEachRead(in, plan_.operands, [&](uint32_t slot) { depth = std::max(depth, lastWrite_[slot]); });
            ++depth;
            lastWrite_[in.dst] = depth;
            touched_.push_back(in.dst);
            ForEachRead(in, plan_.operands, [&](uint32_t slot) {
                lastRead_[slot] = std::max(lastRead_[slot], depth);
                touched_.push_back(slot);
            });
            order_.push_back({depth, i});
        }
        for (const uint32_t slot : touched_)
            lastWrite_[slot] = lastRead_[slot] = 0;
        std::stable_sort(order_.begin(), order_.end(),
                         [](const Placed& x, const Placed& y) { return x.depth < y.depth; });

        moved_.clear();
        for (const Placed& placed : order_)
            moved_.push_back(code[placed.index]);
        for (size_t k = 0; k < moved_.size();) {
            const size_t limit = BatchLimit(moved_[k].op);
            size_t group = 1;
            while (k + group < moved_.size() && group < limit && moved_[k + group].op == moved_[k].op &&
                   order_[k + group].depth == order_[k].depth)
                ++group;
            moved_[k].batch = static_cast<uint8_t>(group - 1);
            moved_[k].sharedOperands = group > 1 && moved_[k].op == ZorAcPlanOp::kScaledSum &&
                                       SameOperands(&moved_[k], group, plan_.operands);
            k += group;
        }
        std::copy(moved_.begin(), moved_.end(), code.begin() + static_cast<std::ptrdiff_t>(begin));
    }

private:
    struct Placed {
        uint32_t depth;
        size_t index;
    };

    ZorAcPlanCode& plan_;
    // Per slot, within the current run: the depth of its last writer and of
    // its deepest reader, 0 when none.
    std::vector<uint32_t> lastWrite_;
    std::vector<uint32_t> lastRead_;
    std::vector<uint32_t> touched_;
    std::vector<Placed> order_;
    std::vector<ZorAcPlanInstruction> moved_;
};

bool WritesSlot(ZorAcPlanOp op) noexcept
{
    return !IsJump(op) && op != ZorAcPlanOp::kStoreRegister;
}

// Linear sums whose every term is a slot, or a slot scaled by a slot no
// instruction writes (a constant), become scaled sums with the constants
// beside their operands. A lone slot is scaled by 1: x * 1 is x, as the
// trees' products take 1 * x to be x.
void ScaleSums(ZorAcPlanCode& plan)
{
    std::vector<bool> written(plan.slots.size(), false);
    for (const ZorAcPlanInstruction& in : plan.code)
        if (WritesSlot(in.op))
            written[in.dst] = true;
    const auto factorOf = [&](uint32_t slot) { return slot == kZorAcPlanNoSlot ? 1.0 : plan.slots[slot]; };
    std::vector<uint32_t>& operands = plan.operands;
    for (ZorAcPlanInstruction& in : plan.code) {
        if (in.op != ZorAcPlanOp::kLinearSum)
            continue;
        bool scaled = true;
        for (uint32_t i = 0; scaled && i < in.b; ++i) {
            const uint32_t factor = operands[in.a + 2 * i + 1];
            scaled = factor == kZorAcPlanNoSlot || !written[factor];
        }
        if (!scaled)
            continue;
        const auto first = static_cast<uint32_t>(operands.size());
        plan.factors.resize(first + in.b, 0.0);
        for (uint32_t i = 0; i < in.b; ++i) {
            operands.push_back(operands[in.a + 2 * i]);
            plan.factors[first + i] = factorOf(operands[in.a + 2 * i + 1]);
        }
        in.op = ZorAcPlanOp::kScaledSum;
        in.a = first;
    }
    plan.factors.resize(operands.size(), 0.0);
}

} // namespace

void ZorAcSchedulePlan(ZorAcPlanCode& plan)
{
    ScaleSums(plan);
    std::vector<ZorAcPlanInstruction>& code = plan.code;
    // A jump target starts a run: code before and after it is reached apart.
    std::vector<bool> target(code.size() + 1, false);
    for (const ZorAcPlanInstruction& in : code)
        if (IsJump(in.op))
            target[in.b] = true;
    Scheduler scheduler(plan);
    size_t begin = 0;
    for (size_t i = 0; i <= code.size(); ++i) {
        const bool boundary = i == code.size() || target[i] || IsBarrier(code[i].op);
        if (!boundary)
            continue;
        if (i > begin + 1)
            scheduler.Run(begin, i);
        begin = IsBarrier(i < code.size() ? code[i].op : ZorAcPlanOp::kJump) ? i + 1 : i;
    }
}
