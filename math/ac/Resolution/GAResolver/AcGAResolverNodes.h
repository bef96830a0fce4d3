// Reading parse nodes the way the resolver steps need them: a missing
// operand array reads as no operands and an index past the end as an absent
// operand, so a step checks counts once and never trips the array's trace.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"

#include <cstdint>

namespace zor_ac_resolver {

inline CZorPtr<IZorArray> OperandsOf(IZorAccGOperation* node)
{
    CZorPtr<IZorArray> operands;
    if (node)
        node->GetOperands(operands);
    return operands;
}

inline uint64_t CountOf(IZorArray* operands) noexcept
{
    return operands ? operands->GetCount() : 0;
}

inline CZorPtr<IZorAccGOperation> OperandAt(IZorArray* operands, uint64_t index)
{
    if (index >= CountOf(operands))
        return nullptr;
    return ZorArrayGetAs<IZorAccGOperation>(operands, index);
}

inline bool HasCode(IZorAccGOperation* node, int32_t code) noexcept
{
    return node && node->GetCode() == code;
}

// The zero-terminated text of a name, or null for none: how names and
// labels travel into return codes.
inline const char16_t* TextOrNull(IZorString* text) noexcept
{
    return text ? text->GetText() : nullptr;
}

} // namespace zor_ac_resolver
