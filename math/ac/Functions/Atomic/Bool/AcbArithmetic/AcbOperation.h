// The four operations on two bools: "==", "!=", and the short-circuit "&&"
// and "||". An absent operand reads as false, when folding and when
// evaluating alike.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbBinaryNode.h"

#include <cstdint>

struct IZorAcbOperation : IZorAcbValue {
    ZOR_INTERFACE(IZorAcbOperation, IZorAcbValue, 0xd7634bfe382175c4)

    virtual uint32_t OpCode() = 0;
    // Null when absent.
    virtual void Left(CZorPtr<IZorAcbValue>& out) = 0;
    virtual void Right(CZorPtr<IZorAcbValue>& out) = 0;
};

// The factory of the operation Op; the named factories below are its four
// instances, each with the folding rules given there.
template <uint32_t Op>
[[nodiscard]] CZorPtr<IZorAcbValue> ZorAcbMakeOperation(IZorBase* left, IZorBase* right);

template <uint32_t Op>
class CZorAcbOperation final : public CZorAcbBinaryNode<IZorAcbOperation, IZorAcbValue, 0x9620e32ce1523b7e, Op> {
    using Node = CZorAcbBinaryNode<IZorAcbOperation, IZorAcbValue, 0x9620e32ce1523b7e, Op>;
    static_assert(Op == ZorAcbOpCode::kEqual || Op == ZorAcbOpCode::kNotEqual || Op == ZorAcbOpCode::kAnd ||
                      Op == ZorAcbOpCode::kOr,
                  "not a bool operation");

public:
    CZorAcbOperation(IZorBase* left, IZorBase* right) : Node(left, right) {}

    // The operation's factory over elements 0 and 1, so it folds again.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override
    {
        CZorPtr<IZorAcbValue> left;
        CZorPtr<IZorAcbValue> right;
        ZorAcbRebuildOperands(operands, left, right);
        out = ZorAcbMakeOperation<Op>(left.Get(), right.Get());
    }
    // "Bool[" + the op code in decimal + "]".
    void Text(CZorPtr<IZorString>& out) override { ZorAcbNodeText(u"Bool[", Op, out); }

    // The left first; the right is not evaluated once the left failed, nor
    // when the left decides "&&" or "||" alone.
    bool Evaluate(ZorAcEvaluationContext& context) override
    {
        if constexpr (Op == ZorAcbOpCode::kAnd) {
            if (!this->left_ || !this->left_->Evaluate(context) || context.Failed())
                return false;
            if (!this->right_)
                return false;
            const bool r = this->right_->Evaluate(context);
            return r && !context.Failed();
        } else if constexpr (Op == ZorAcbOpCode::kOr) {
            if (this->left_) {
                const bool l = this->left_->Evaluate(context);
                if (context.Failed())
                    return false;
                if (l)
                    return true;
            }
            if (!this->right_)
                return false;
            const bool r = this->right_->Evaluate(context);
            return r && !context.Failed();
        } else {
            bool l = false;
            if (this->left_) {
                l = this->left_->Evaluate(context);
                if (context.Failed())
                    return false;
            }
            bool r = false;
            if (this->right_) {
                r = this->right_->Evaluate(context);
                if (context.Failed())
                    return false;
            }
            return Op == ZorAcbOpCode::kEqual ? l == r : l != r;
        }
    }

private:
    ~CZorAcbOperation() override = default;
};

extern template class CZorAcbOperation<ZorAcbOpCode::kEqual>;
extern template class CZorAcbOperation<ZorAcbOpCode::kNotEqual>;
extern template class CZorAcbOperation<ZorAcbOpCode::kAnd>;
extern template class CZorAcbOperation<ZorAcbOpCode::kOr>;

// Each takes either operand absent. A present operand that is no bool
// function, where the node has to be built, is traced and gives null.
//
// Both constant (IZorAcbConstant) or absent: the constant l == r.
[[nodiscard]] CZorPtr<IZorAcbValue> MakeBoolEqual(IZorBase* left, IZorBase* right);
// Both constant or absent: the constant l != r.
[[nodiscard]] CZorPtr<IZorAcbValue> MakeBoolNotEqual(IZorBase* left, IZorBase* right);
// false when either operand is absent or a false constant, whatever the
// other is; a true constant left with a constant right gives the right's
// value; otherwise a node, a true constant left included.
[[nodiscard]] CZorPtr<IZorAcbValue> MakeBoolAnd(IZorBase* left, IZorBase* right);
// true when either operand is a true constant, whatever the other is; both
// absent false; a false or absent left with a constant or absent right gives
// the right's value; otherwise a node, keeping an absent or false left and an
// absent right.
[[nodiscard]] CZorPtr<IZorAcbValue> MakeBoolOr(IZorBase* left, IZorBase* right);
