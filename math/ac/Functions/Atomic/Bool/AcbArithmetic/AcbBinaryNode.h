// The shape the real comparisons and the bool operations share: a bool node
// over a left and a right operand of one kind, either of which may be
// absent, with one class per operation code.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

// The operation codes of the operator tokens these nodes stand for. The real
// and the bool "==" share one code, as do the two "!=": their classes differ.
namespace ZorAcbOpCode {
inline constexpr uint32_t kLess = 0x600;
inline constexpr uint32_t kLessOrEqual = 0x601;
inline constexpr uint32_t kGreater = 0x602;
inline constexpr uint32_t kGreaterOrEqual = 0x603;
inline constexpr uint32_t kEqual = 0x700;
inline constexpr uint32_t kNotEqual = 0x701;
inline constexpr uint32_t kAnd = 0x800;
inline constexpr uint32_t kOr = 0x900;
} // namespace ZorAcbOpCode

// An operand's share of a node's hash: 0 when absent or not comparable.
uint64_t ZorAcbOperandHash(IZorBase* operand) noexcept;
// An operand's share of a node's cost: 0 when absent.
double ZorAcbOperandCost(IZorAcFunction* operand);
// prefix + the op code in decimal + "]".
void ZorAcbNodeText(const char16_t* prefix, uint32_t opCode, CZorPtr<IZorString>& out);
// A node's operand array: left then right, an absent one as a null element.
void ZorAcbNodeOperands(IZorBase* left, IZorBase* right, CZorPtr<IZorArray>& out);

// Elements 0 and 1 of a Rebuild array as Operand; missing, null or of
// another kind they are absent. Another count than two is traced.
template <class Operand>
void ZorAcbRebuildOperands(IZorArray* operands, CZorPtr<Operand>& left, CZorPtr<Operand>& right)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 2)
        ZOR_TRACE();
    left = count > 0 ? ZorArrayGetAs<Operand>(operands, 0) : CZorPtr<Operand>();
    right = count > 1 ? ZorArrayGetAs<Operand>(operands, 1) : CZorPtr<Operand>();
}

template <class Own, class Operand, uint64_t ClassBase, uint32_t Op>
class CZorAcbBinaryNode : public CZorAcFunction<Own> {
public:
    static constexpr uint64_t kClassId = ClassBase + Op;
    static constexpr uint32_t kOpCode = Op;

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override { ZorAcbNodeOperands(left_.Get(), right_.Get(), out); }
    uint64_t ValueType() override { return ZorAcValueType::kBool; }
    uint32_t OpCode() override { return Op; }
    void Left(CZorPtr<Operand>& out) override { out = left_; }
    void Right(CZorPtr<Operand>& out) override { out = right_; }

protected:
    // Each reference is held as Operand; one of another kind becomes absent.
    CZorAcbBinaryNode(IZorBase* left, IZorBase* right)
    {
        left_.QueryFrom(left);
        right_.QueryFrom(right);
        this->SetStructure(kClassId + Op + ZorAcbOperandHash(left_.Get()) + ZorAcbOperandHash(right_.Get()),
                           ZorAcbOperandCost(left_.Get()) + ZorAcbOperandCost(right_.Get()) + 1.0);
    }
    ~CZorAcbBinaryNode() override = default;

    // Left operands first, then right ones.
    int64_t CompareSameClass(CZorObject& other) override
    {
        auto& theirs = static_cast<CZorAcbBinaryNode&>(other);
        const int64_t byLeft = ZorComparable::Compare(left_.Get(), theirs.left_.Get());
        return byLeft != 0 ? byLeft : ZorComparable::Compare(right_.Get(), theirs.right_.Get());
    }
    int64_t CompareOtherClass(IZorClassId* other) override { return this->CompareOtherClassTraced(other); }

    // Read by Evaluate without asking any interface.
    CZorPtr<Operand> left_;
    CZorPtr<Operand> right_;
};
