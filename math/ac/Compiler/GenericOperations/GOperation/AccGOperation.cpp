/*
 * Builds, hashes and compares the nodes of the parse tree. FromToken turns a name or constant
 * token into a leaf. MakeSingle and Make first pass each operand through AsOperand, which swaps
 * tokens for their leaves, and then freeze the operands into a new array. The constructor fixes
 * the node's hash and depth once, since nodes never change. ZorAccOperationDepth reads that depth
 * back only from objects whose class id matches. Compare orders nodes by code, then text, then
 * operand arrays, so locations never affect order or hash.
 */
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

namespace {

uint64_t TextHash(IZorString* text) noexcept
{
    // A node without text hashes as the empty text its GetText gives.
    return text ? ZorComparable::Hash(text) : CZorString::HashUnits(u"", 0);
}

int64_t CompareTexts(IZorString* a, IZorString* b) noexcept
{
    // A missing text equals an empty one, which matches TextHash. Example: a null and b of length
    // 3 gives -1; a null and b of length 0 gives 0.
    if (a && b)
        return ZorComparable::Compare(a, b);
    // A missing text counts as the empty text.
    if (a)
        return a->GetLength() != 0 ? 1 : 0;
    if (b)
        return b->GetLength() != 0 ? -1 : 0;
    return 0;
}

// The leaf of a token, the node itself, or null for an absent entry; ok is
// false when the entry is a token that gives no leaf.
CZorPtr<IZorBase> AsOperand(IZorBase* entry, bool& ok)
{
    ok = true;
    // Only a token entry is replaced; a node or a null entry passes through as it is, with ok left
    // true.
    if (const auto token = CZorPtr<IZorAccElement>::Query(entry)) {
        auto leaf = CZorAccGOperation::FromToken(token.Get());
        ok = static_cast<bool>(leaf);
        return CZorPtr<IZorBase>(leaf);
    }
    return CZorPtr<IZorBase>(entry);
}

} // namespace

CZorAccGOperation::CZorAccGOperation(int32_t code, IZorString* text, IZorArray* operands,
                                     IZorAccLocation* location) noexcept
    : text_(text), operands_(operands), location_(location), code_(code)
{
    // The code is sign-extended to 64 bits before the unsigned sum, and every addition wraps on
    // overflow.
    hash_ = kClassId + static_cast<uint64_t>(static_cast<int64_t>(code)) + TextHash(text);
    if (!operands)
        return;
    hash_ += ZorComparable::Hash(operands);
    const uint64_t count = operands->GetCount();
    // depth_ starts at 1 and rises to one more than its deepest operand of this class. Operands of
    // any other kind count as 0. Example: operand depths 2 then 5 give 3, then 6. A depth of
    // UINT32_MAX stays there instead of wrapping to 0.
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> operand;
        operands->Get(operand, i);
        const uint32_t below = ZorAccOperationDepth(operand.Get());
        if (below >= depth_)
            depth_ = below == UINT32_MAX ? below : below + 1;
    }
}

uint32_t ZorAccOperationDepth(IZorBase* node) noexcept
{
    auto* id = node ? static_cast<IZorClassId*>(node->QueryInterface(IZorClassId::kIid)) : nullptr;
    if (!id || id->GetClassId() != CZorAccGOperation::kClassId)
        return 0;
    // The static cast relies on the class-id check just above.
    return static_cast<CZorAccGOperation*>(CZorObject::FromClassId(id))->Depth();
}

CZorPtr<IZorAccGOperation> CZorAccGOperation::FromToken(IZorAccElement* token)
{
    if (!token) {
        ZOR_TRACE();
        return nullptr;
    }
    int32_t code = 0;
    // Every name leaf gets kName, while a constant leaf takes the token's own code.
    switch (token->GetKind()) {
    case ZorAccElementKind::kName:
        code = ZorAccOpCode::kName;
        break;
    case ZorAccElementKind::kConstant:
        code = token->GetCode();
        break;
    default:
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorString> text;
    token->GetText(text);
    CZorPtr<IZorAccLocation> location;
    token->GetLocation(location);
    return ZorNew<CZorAccGOperation>(code, text.Get(), nullptr, location.Get());
}

CZorPtr<IZorAccGOperation> CZorAccGOperation::MakeSingle(int32_t code, IZorBase* operand, IZorAccLocation* location)
{
    if (code == ZorAccOpCode::kAdd)
        code = ZorAccOpCode::kUnaryPlus;
    else if (code == ZorAccOpCode::kSubtract)
        code = ZorAccOpCode::kNegate;
    // A null operand gives a node with no operand array, not an array holding null, so its depth
    // stays 1.
    if (!operand)
        return ZorNew<CZorAccGOperation>(code, nullptr, nullptr, location);
    bool ok = false;
    const CZorPtr<IZorBase> node = AsOperand(operand, ok);
    if (!ok) {
        ZOR_TRACE();
        return nullptr;
    }
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, node.Get());
    CZorPtr<IZorArray> operands;
    XZorArray::Freeze(b, operands);
    return ZorNew<CZorAccGOperation>(code, nullptr, operands.Get(), location);
}

CZorPtr<IZorAccGOperation> CZorAccGOperation::Make(int32_t code, IZorArray* operands, IZorAccLocation* location)
{
    if (!operands) {
        ZOR_TRACE();
        return nullptr;
    }
    const uint64_t count = operands->GetCount();
    // Any failing entry abandons the whole node, so no partly converted node is ever built.
    XZorArray::Builder b;
    XZorArray::NewSized(b, count);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> entry;
        operands->Get(entry, i);
        bool ok = false;
        const CZorPtr<IZorBase> node = AsOperand(entry.Get(), ok);
        if (!ok) {
            ZOR_TRACE();
            return nullptr;
        }
        b->Set(i, node.Get());
    }
    CZorPtr<IZorArray> copy;
    XZorArray::Freeze(b, copy);
    return ZorNew<CZorAccGOperation>(code, nullptr, copy.Get(), location);
}

int64_t CZorAccGOperation::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = static_cast<CZorAccGOperation&>(*CZorObject::FromClassId(other));
    // A node compared with itself returns 0 without walking its operand arrays.
    if (&that == this)
        return 0;
    if (code_ != that.code_)
        return code_ > that.code_ ? 1 : -1;
    if (const int64_t order = CompareTexts(text_.Get(), that.text_.Get()))
        return order;
    return ZorComparable::Compare(operands_.Get(), that.operands_.Get());
}

void CZorAccGOperation::GetText(CZorPtr<IZorString>& out)
{
    if (text_) {
        out = text_;
        return;
    }
    // A node without text traces and hands out a newly built empty string.
    ZOR_TRACE();
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::Freeze(b, out);
}

CZorPtr<IZorAccLocation> ZorAccFirstOperandLocation(IZorArray* operands)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        // Entries that are not nodes are skipped, and so are nodes that carry no location.
        const auto node = ZorArrayGetAs<IZorAccGOperation>(operands, i);
        if (!node)
            continue;
        CZorPtr<IZorAccLocation> location;
        node->GetLocation(location);
        if (location)
            return location;
    }
    return nullptr;
}
