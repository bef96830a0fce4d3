#include "explorer/TreeView/TreeControl/TreeControlInit.h"

#include "core/common/Object/Tracer.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

#include <unordered_set>
#include <vector>

namespace {

// The rest of a sibling chain to link once the current node's children are done.
struct Chain {
    CZorPtr<IZorStnKey> key;
    CZorPtr<IZorStnKey> parent;
    CZorPtr<IZorStnKey> previous;
};

} // namespace

bool XZorUiExpTreeControlInit::LinkSubtree(IZorStnKey* first, IZorStnKey* parent, IZorStnKey* previous)
{
    // An explicit stack and the set of linked ids: a chain thousands of
    // levels deep must not exhaust the thread's stack, and a damaged file's
    // links must not lead round for ever.
    std::vector<Chain> pending;
    std::unordered_set<uint64_t> linked;
    Chain current{CZorPtr<IZorStnKey>(first), CZorPtr<IZorStnKey>(parent), CZorPtr<IZorStnKey>(previous)};
    for (;;) {
        while (current.key) {
            CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(current.key.Get());
            if (!node) {
                ZOR_TRACE();
                return false;
            }
            if (!linked.insert(current.key->GetId()).second) {
                ZOR_TRACE();
                return false;
            }
            node->SetParentKey(current.parent.Get());
            node->SetPreviousKey(current.previous.Get());
            CZorPtr<IZorStnKey> next = ZorUiExpNextKey(node.Get());
            if (CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(node.Get())) {
                pending.push_back(Chain{std::move(next), current.parent, current.key});
                current = Chain{std::move(child), current.key, nullptr};
            } else {
                current = Chain{std::move(next), std::move(current.parent), std::move(current.key)};
            }
        }
        if (pending.empty())
            return true;
        current = std::move(pending.back());
        pending.pop_back();
    }
}
