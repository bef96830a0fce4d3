// The program an evaluation plan runs: instructions over one array of double
// slots. Every node of the planned trees that is the same computation has one
// slot; constants are slots filled once, bools are slots holding 0 or 1.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <vector>

enum class ZorAcPlanOp : uint8_t {
    // slot[dst] = the node's own Evaluate (a proxy, or a node the plan does
    // not know), real or bool.
    kCallReal,
    kCallBool,
    // slot[dst] = 0.0 + each of the count operand slots from first, in order.
    kSum,
    // slot[dst] = 1.0 * each of the count operand slots from first, in order.
    kProduct,
    // kSum whose count terms are operand pairs from first: (x, kNoSlot) adds
    // slot x, (x, y) adds the two-factor product (1.0 * slot x) * slot y.
    kLinearSum,
    // kSum whose count terms are the two-factor products (1.0 * slot x) *
    // factor, operand x from first and factor the constant at the same index
    // of the factor list: a linear sum whose terms are all slots (factor 1)
    // or slots scaled by constants, with the constants at hand.
    kScaledSum,
    // slot[dst] = f(slot a) through the node class's own Apply.
    kPower,
    kExp,
    kLn,
    kSin,
    kCos,
    kAtan,
    kACos,
    // slot[dst] = atan2(slot a, slot b).
    kAtan2,
    // slot[dst] = (slot a op slot b) ? 1 : 0.
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual,
    kEqual,
    kNotEqual,
    kCopy,
    // Continue at instruction target: always, or when slot a is (not) 0.
    kJump,
    kJumpIfZero,
    kJumpIfNonZero,
    // The register's proxy gets slot a as value and no error, as computing
    // the register through its tree leaves it.
    kStoreRegister,
};

inline constexpr uint32_t kZorAcPlanNoSlot = UINT32_MAX;

// Linear sums run interleaved, each in its own order, up to this many at once:
// enough independent additions to cover the latency of one.
inline constexpr uint8_t kZorAcPlanLinearSumBatch = 4;

struct ZorAcPlanInstruction {
    ZorAcPlanOp op = ZorAcPlanOp::kCopy;
    // kSum, kLinearSum, kScaledSum, kPower, kExp: how many of the
    // instructions right after it are of its kind and run with it as one
    // batch (none of them reads or writes a slot another of them writes):
    // sums interleaved, the others one after another. They are skipped when
    // it has run.
    uint8_t batch = 0;
    // kScaledSum heading a batch: every sum of the batch scales the same
    // operands, in the same order, so each operand is read once for all.
    bool sharedOperands = false;
    uint32_t dst = 0;
    // The first operand slot, or the first index into the operand list.
    uint32_t a = 0;
    // The second operand slot, the operand count, or the jump target.
    uint32_t b = 0;
    // The power's exponent.
    double parameter = 0;
    // IZorAcrValue, IZorAcbValue or IZorAcrProxy, by op; kept alive by
    // ZorAcPlanCode::held.
    void* node = nullptr;
};

struct ZorAcPlanCode {
    std::vector<ZorAcPlanInstruction> code;
    std::vector<uint32_t> operands;
    // Beside the operands of a kScaledSum, the constant each one is scaled by.
    std::vector<double> factors;
    // Every slot's value before the first instruction: the constants, 0
    // elsewhere.
    std::vector<double> slots;
    // The slot of each list element, kZorAcPlanNoSlot for an absent one.
    std::vector<uint32_t> outputs;
    // The objects the instructions name.
    std::vector<CZorPtr<IZorBase>> held;
};
