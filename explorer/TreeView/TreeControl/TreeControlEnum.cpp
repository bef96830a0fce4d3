/*
 * Two depth-first walks over first-child and next-sibling links, each with an explicit vector of
 * keys in place of recursion: Enumerate in pre-order, EnumerateDescendants in post-order. Both
 * stop early when Visit returns false, and WithSiblings decides whether the walk goes past start's
 * own subtree. The visitors either gather keys, pass each key to a project callback and remember a
 * refusal, or gather keys and nodes side by side.
 */
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "explorer/Project/ProjectInterfaces.h"

#include <vector>

namespace {

CZorPtr<IZorStnKey> FirstChildOf(IZorStnKey* key)
{
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    return node ? ZorUiExpFirstChildKey(node.Get()) : nullptr;
}

// A key without node object ends its sibling chain.
CZorPtr<IZorStnKey> NextOf(IZorStnKey* key)
{
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    return node ? ZorUiExpNextKey(node.Get()) : nullptr;
}

// Callers check that the stack is not empty before calling.
CZorPtr<IZorStnKey> Pop(std::vector<CZorPtr<IZorStnKey>>& stack)
{
    CZorPtr<IZorStnKey> top = std::move(stack.back());
    stack.pop_back();
    return top;
}

} // namespace

uint64_t XZorUiExpTreeControlEnum::Enumerate(IZorStnKey* start)
{
    std::vector<CZorPtr<IZorStnKey>> stack; // the ancestors below start's level
    CZorPtr<IZorStnKey> current(start);
    uint64_t count = 0;
    for (;;) {
        // A null current means a sibling chain has ended, and the nearest saved ancestor is
        // resumed.
        if (current) {
            if (!Visit(current.Get()))
                return count;
            ++count;
            if (CZorPtr<IZorStnKey> child = FirstChildOf(current.Get())) {
                stack.push_back(std::move(current));
                current = std::move(child);
                continue;
            }
        } else {
            if (stack.empty())
                return count;
            // The popped ancestor was already visited before its children, so only its next
            // sibling is taken.
            current = Pop(stack);
        }
        // Back at start's level: only its subtree was asked for.
        if (!WithSiblings && stack.empty())
            return count;
        current = NextOf(current.Get());
    }
}

uint64_t XZorUiExpTreeControlEnum::EnumerateDescendants(XZorUiExpTreeControlEnum& visitor, IZorStnKey* start)
{
    std::vector<CZorPtr<IZorStnKey>> stack; // ancestors whose children are being walked
    CZorPtr<IZorStnKey> current(start);
    uint64_t count = 0;
    for (;;) {
        while (current) {
            CZorPtr<IZorStnKey> child = FirstChildOf(current.Get());
            if (!child)
                break;
            stack.push_back(std::move(current));
            current = std::move(child);
        }
        // The chain at this level is done, so the parent is popped. It is visited in this same
        // pass, after the descent loop, so it is not descended into again. For S with children A
        // and B, the order is A, B, S.
        if (!current) {
            if (stack.empty())
                return count;
            current = Pop(stack); // its children are done
        }
        CZorPtr<IZorStnKey> next = NextOf(current.Get());
        if (!visitor.Visit(current.Get()))
            return count;
        ++count;
        // With WithSiblings on, the walk goes on to start's following siblings and ends when the
        // stack is empty and the chain runs out.
        if (!visitor.WithSiblings && ZorComparable::IsSame(current.Get(), start))
            return count;
        current = std::move(next);
    }
}

bool XZorUiExpTreeControlDelete_Tavo::Visit(IZorStnKey* key)
{
    keys_.Append(key);
    return true;
}

CZorUiExpAddEnum::CZorUiExpAddEnum(CZorPtr<IZorUiExpProjectCallback> callback) : callback_(std::move(callback))
{
    // Off, so Enumerate covers only the key's own subtree.
    WithSiblings = false;
}

CZorUiExpAddEnum::~CZorUiExpAddEnum() = default;

bool CZorUiExpAddEnum::Run(IZorBase* callback, IZorStnKey* key)
{
    CZorPtr<IZorUiExpProjectCallback> projectCallback = CZorPtr<IZorUiExpProjectCallback>::Query(callback);
    if (!projectCallback) {
        ZOR_TRACE();
        return false;
    }
    // The visitor lives on this stack for one walk; the private constructor leaves Run as the only
    // way to make one.
    CZorUiExpAddEnum visitor(std::move(projectCallback));
    visitor.Enumerate(key);
    return visitor.result_;
}

bool CZorUiExpAddEnum::Visit(IZorStnKey* key)
{
    if (callback_->OnNodeAdded(key))
        return true;
    // Enumerate returns only a count, so the refusal is kept in result_ for Run to return.
    result_ = false;
    return false;
}

bool XZorUiExpKeyAcc::Visit(IZorStnKey* key)
{
    keys_.Append(key);
    // A key without a node appends a null element, which keeps the two lists aligned by index.
    nodes_.Append(ZorUiExpNodeOf(key).Get());
    return true;
}

void XZorUiExpKeyAcc::Freeze(CZorPtr<IZorArray>& keys, CZorPtr<IZorArray>& nodes)
{
    keys_.Freeze(keys);
    nodes_.Freeze(nodes);
}
