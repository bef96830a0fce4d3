// A memo of structural recursions (derivatives, dependence tests,
// substitutions) keyed by the identity of the node and its arguments.
//
// Trees share sub-trees freely, and a recursion that visits each operand
// anew costs 2^depth on a chain whose every level uses the level below
// twice. Each such recursion opens a ZorAcNodeMemo on entry: the outermost
// one on the thread creates the memo and clears it on exit, the inner ones
// join it, so a shared sub-tree is processed once per outermost call. Nodes
// are immutable for as long as the call runs, so a result found by identity
// is the result the recursion would compute again. The memo holds a
// reference to every node and argument it keys on, so no address is reused
// while the memo lives.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

// Operations that share the memo keep apart by a tag of their own.
namespace ZorAcMemoOperation {
inline constexpr uint64_t kDerivative = 1;
inline constexpr uint64_t kVectorDerivative = 2;
inline constexpr uint64_t kDependsOn = 3;
inline constexpr uint64_t kSubstitute = 4;
} // namespace ZorAcMemoOperation

class ZorAcNodeMemo {
public:
    ZorAcNodeMemo() noexcept;
    ~ZorAcNodeMemo();
    ZorAcNodeMemo(const ZorAcNodeMemo&) = delete;
    ZorAcNodeMemo& operator=(const ZorAcNodeMemo&) = delete;

    // True when a result was kept for the key; out is that result (which may
    // be null). Arguments may be null.
    bool Find(uint64_t operation, IZorBase* node, IZorBase* first, IZorBase* second, CZorPtr<IZorBase>& out) const;
    void Keep(uint64_t operation, IZorBase* node, IZorBase* first, IZorBase* second, IZorBase* result);

    // Keys kept in the thread's memo now; for tests.
    static uint64_t KeptCount() noexcept;
};

// Runs compute(out) unless the open memo has the result for (operation,
// node, first, second); keeps what it computed. The body of every composite
// Derivative goes through it.
template <class I, class Compute>
void ZorAcMemoized(uint64_t operation, IZorBase* node, IZorBase* first, IZorBase* second, CZorPtr<I>& out,
                   Compute&& compute)
{
    ZorAcNodeMemo memo;
    CZorPtr<IZorBase> kept;
    if (memo.Find(operation, node, first, second, kept)) {
        out.QueryFrom(kept);
        return;
    }
    compute(out);
    memo.Keep(operation, node, first, second, out.Get());
}
