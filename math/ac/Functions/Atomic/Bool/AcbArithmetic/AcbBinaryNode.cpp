/*
 * Helpers for the bool nodes over two operands. Each node's constructor sums its operands' hashes
 * and costs through them, and Text and Operands build its label and two-element array.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbBinaryNode.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"

uint64_t ZorAcbOperandHash(IZorBase* operand) noexcept
{
    // An operand without IZorComparable adds 0 to the hash, as an absent one does.
    auto* comparable = operand ? static_cast<IZorComparable*>(operand->QueryInterface(IZorComparable::kIid)) : nullptr;
    return comparable ? comparable->Hash() : 0;
}

double ZorAcbOperandCost(IZorAcFunction* operand)
{
    return operand ? operand->Cost() : 0.0;
}

void ZorAcbNodeText(const char16_t* prefix, uint32_t opCode, CZorPtr<IZorString>& out)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    XZorString::Format(b, u"%s%I64u]", prefix, static_cast<uint64_t>(opCode));
    XZorString::Freeze(b, out);
}

void ZorAcbNodeOperands(IZorBase* left, IZorBase* right, CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    // The array is sized 2 so that an absent operand keeps its place, and ZorAcbRebuildOperands
    // reads it back by index.
    XZorArray::NewSized(b, 2);
    b->Set(0, left);
    b->Set(1, right);
    XZorArray::Freeze(b, out);
}
