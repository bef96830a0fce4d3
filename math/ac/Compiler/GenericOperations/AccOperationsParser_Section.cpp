// The statement half of the parser: unary signs, then reduction by priority.
//
// The reduction folds the choice with the lowest priority, leftmost among
// equals, again and again. Rescanning the statement for each choice would
// make a statement of n operators cost n^2, so the items stay in their slots
// and the candidates wait in a heap keyed by priority and slot: the slots
// keep the items' order, so the smallest key is always the leftmost of the
// lowest. A fold changes only the run of operands around it, which is found
// again through two disjoint-set forests over the slots; a heap entry the
// folds have made stale is recognised when it comes up and dropped. The
// work is then n log n, with the folds, trees and failures of the rescan.
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"

#include <array>
#include <functional>
#include <queue>
#include <utility>

using namespace zor_acc_parser;

namespace {

constexpr uint64_t kSiteSignLast = 0x6e288fbbe200f4fb;
constexpr uint64_t kSiteSignAfterBracket = 0xa7ff86d070eeff22;
constexpr uint64_t kSiteOperandRequired = 0x9a98f36083e3a368;
constexpr uint64_t kSiteOperatorFirst = 0x18e97016e6bf2826;
constexpr uint64_t kSiteJuxtapositionLost = 0x95506c751a825790;
constexpr uint64_t kSiteListNoFirstOperand = 0x849382016514b2bd;
constexpr uint64_t kSiteListOperandsAdjacent = 0x58b5d693bcc3763e;
constexpr uint64_t kSiteListForeignOperator = 0xa0e626e161d28cfc;
constexpr uint64_t kSiteListBracket = 0xf24047612bbc4767;
constexpr uint64_t kSiteLeftOver = 0xaa5b23946e2677cf;

constexpr int64_t kNoPriority = 0xFFFFFFFF;

CZorPtr<IZorRc> FailAt(uint64_t site, uint32_t code, const Item& at)
{
    return ZorAccRcAt(site, code, LocationOf(at).Get());
}

using Items = XZorAccOperationsParser::Items;

bool IsSign(const Item& item)
{
    return IsOperatorToken(item, ZorAccOpCode::kAdd) || IsOperatorToken(item, ZorAccOpCode::kSubtract);
}

// A token that is neither a name nor a constant ends a run of operands.
bool IsSeparator(const Item& item)
{
    return item.token && !IsKind(item, ZorAccElementKind::kName) && !IsKind(item, ZorAccElementKind::kConstant);
}

// A name token or a node can lead a juxtaposition.
bool CanLead(const Item& item) { return item.node || IsKind(item, ZorAccElementKind::kName); }

// Slots that are passed over point to a neighbour, with path halving;
// a slot that stops the search points to itself. Slot 0 and slot n + 1 are
// the two ends; items take slots 1 to n.
class SlotForest {
public:
    explicit SlotForest(size_t slots) : parent_(slots)
    {
        for (size_t k = 0; k < slots; ++k)
            parent_[k] = k;
    }
    size_t Find(size_t k) noexcept
    {
        while (parent_[k] != k) {
            parent_[k] = parent_[parent_[k]];
            k = parent_[k];
        }
        return k;
    }
    void PassOver(size_t k, size_t towards) noexcept { parent_[k] = towards; }

private:
    std::vector<size_t> parent_;
};

class SectionReducer {
public:
    explicit SectionReducer(Items& items)
        : items_(items), n_(items.size()), prev_(n_ + 2), next_(n_ + 2), separators_(n_ + 2), leaders_(n_ + 2)
    {
        for (size_t s = 1; s <= n_; ++s) {
            prev_[s] = s - 1;
            next_[s] = s + 1;
            if (!IsSeparator(At(s)))
                separators_.PassOver(s, s - 1);
            if (!IsSeparator(At(s)) && !CanLead(At(s)))
                leaders_.PassOver(s, s + 1);
        }
        next_[0] = 1;
        prev_[n_ + 1] = n_;
    }

    CZorPtr<IZorRc> Reduce()
    {
        for (size_t s = 1; s <= n_; ++s) {
            if (IsKind(At(s), ZorAccElementKind::kOperator))
                Offer(s);
            else if (s == 1 || IsSeparator(At(s - 1)))
                OfferRunOf(s);
        }
        while (next_[0] != n_ + 1 && next_[next_[0]] != n_ + 1) {
            size_t chosen = 0;
            int64_t priority = 0;
            bool juxtaposition = false;
            for (;;) {
                // What is left is reported by FinishSection.
                if (heap_.empty())
                    return nullptr;
                const auto [p, s] = heap_.top();
                heap_.pop();
                if (CandidacyOf(s, priority, juxtaposition) && priority == p) {
                    chosen = s;
                    break;
                }
            }
            if (juxtaposition) {
                if (auto rc = FoldJuxtaposition(chosen))
                    return rc;
                continue;
            }
            const int32_t code = At(chosen).token->GetCode();
            if (code == ZorAccOpCode::kSequence) {
                ZOR_TRACE();
                return nullptr;
            }
            if (auto rc = code == ZorAccOpCode::kList ? FoldList(chosen) : FoldOperator(chosen))
                return rc;
        }
        return nullptr;
    }

    // The remaining items, in order.
    void Compact()
    {
        Items remaining;
        for (size_t s = next_[0]; s != n_ + 1; s = next_[s])
            remaining.push_back(std::move(At(s)));
        items_ = std::move(remaining);
    }

private:
    using Entry = std::pair<int64_t, size_t>;

    Item& At(size_t s) { return items_[s - 1]; }
    bool IsEnd(size_t s) const noexcept { return s == 0 || s == n_ + 1; }

    // Whether slot s now holds a choice, and of which priority: an operator
    // token, or the first item that can lead in its run of operands when an
    // item follows it in that run.
    bool CandidacyOf(size_t s, int64_t& priority, bool& juxtaposition)
    {
        if (!alive(s))
            return false;
        const Item& item = At(s);
        if (IsKind(item, ZorAccElementKind::kOperator)) {
            priority = ZorAccPriority(item.token->GetCode());
            juxtaposition = false;
            return priority < kNoPriority;
        }
        if (!CanLead(item) || leaders_.Find(separators_.Find(s) + 1) != s)
            return false;
        const size_t follower = next_[s];
        if (IsEnd(follower) || IsSeparator(At(follower)))
            return false;
        juxtaposition = true;
        priority = ZorAccPriority(ZorAccOpCode::kJuxtaposition);
        if (!item.node) {
            CZorPtr<IZorString> text;
            item.token->GetText(text);
            if (XZorString::View(text) == u"real")
                priority = kZorAccRealJuxtapositionPriority;
        }
        return true;
    }

    void Offer(size_t s)
    {
        int64_t priority = 0;
        bool juxtaposition = false;
        if (CandidacyOf(s, priority, juxtaposition))
            heap_.emplace(priority, s);
    }

    // The leader of the run of operands that holds slot s, if it has one.
    void OfferRunOf(size_t s)
    {
        const size_t first = leaders_.Find(separators_.Find(s) + 1);
        if (!IsEnd(first))
            Offer(first);
    }

    bool alive(size_t s) const noexcept { return !dead_[s]; }

    void Remove(size_t s)
    {
        if (IsSeparator(At(s)))
            separators_.PassOver(s, s - 1);
        leaders_.PassOver(s, s + 1);
        dead_[s] = true;
        next_[prev_[s]] = next_[s];
        prev_[next_[s]] = prev_[s];
        At(s) = Item();
    }

    // Puts the fold's result into slot s, which held one of its parts.
    void Place(size_t s, CZorPtr<IZorAccGOperation> node)
    {
        if (IsSeparator(At(s)))
            separators_.PassOver(s, s - 1);
        if (!node)
            leaders_.PassOver(s, s + 1);
        At(s) = NodeItem(std::move(node));
        OfferRunOf(s);
    }

    CZorPtr<IZorAccLocation> LocationAtOrBefore(size_t s)
    {
        for (; !IsEnd(s); s = prev_[s]) {
            if (At(s).token)
                return LocationOf(At(s));
        }
        return nullptr;
    }

    CZorPtr<IZorRc> FoldJuxtaposition(size_t leader)
    {
        std::vector<IZorBase*> operands;
        CZorPtr<IZorAccLocation> location;
        size_t end = leader;
        for (; !IsEnd(end) && (end == leader || !IsSeparator(At(end))); end = next_[end]) {
            operands.push_back(AsBase(At(end)));
            if (!location)
                location = LocationOf(At(end));
        }
        if (operands.size() < 2) {
            ZOR_TRACE();
            return ZorAccRcAt(kSiteJuxtapositionLost, ZorAccErrorCode::kInternal, LocationAtOrBefore(leader).Get());
        }
        auto node = MakeOver(ZorAccOpCode::kJuxtaposition, operands, location.Get());
        if (auto rc = DepthFailure(node.Get(), location.Get()))
            return rc;
        for (size_t s = next_[leader]; s != end;) {
            const size_t after = next_[s];
            Remove(s);
            s = after;
        }
        Place(leader, std::move(node));
        return nullptr;
    }

    CZorPtr<IZorRc> FoldOperator(size_t op)
    {
        const size_t left = prev_[op];
        const size_t right = next_[op];
        if (IsEnd(right))
            return FailAt(kSiteOperandRequired, ZorAccErrorCode::kOperandRequired, At(op));
        if (IsEnd(left)) {
            ZOR_TRACE();
            return FailAt(kSiteOperatorFirst, ZorAccErrorCode::kInternal, At(op));
        }
        const bool takeRight = IsOperand(At(right));
        if (!takeRight)
            ZOR_TRACE();
        const std::array<IZorBase*, 2> operands{AsBase(At(left)), AsBase(At(right))};
        const auto location = LocationOf(At(op));
        auto node = MakeOver(At(op).token->GetCode(), std::span(operands.data(), takeRight ? 2 : 1), location.Get());
        if (auto rc = DepthFailure(node.Get(), location.Get()))
            return rc;
        Remove(left);
        if (takeRight)
            Remove(right);
        Place(op, std::move(node));
        return nullptr;
    }

    // One list node replaces the whole run of operands and commas around the
    // chosen comma; leading, trailing and doubled commas add nothing.
    CZorPtr<IZorRc> FoldList(size_t comma)
    {
        std::vector<IZorBase*> members;
        const size_t before = prev_[comma];
        if (!IsEnd(before)) {
            if (!IsOperand(At(before)))
                return FailAt(kSiteListNoFirstOperand, ZorAccErrorCode::kUnsupportedOperation, At(comma));
            members.push_back(AsBase(At(before)));
        }
        bool afterOperand = false;
        size_t end = next_[comma];
        for (; !IsEnd(end); end = next_[end]) {
            const Item& item = At(end);
            if (item.IsAbsent()) {
                ZOR_TRACE();
                break;
            }
            if (item.node || IsKind(item, ZorAccElementKind::kName) || IsKind(item, ZorAccElementKind::kConstant)) {
                if (afterOperand)
                    return FailAt(kSiteListOperandsAdjacent, ZorAccErrorCode::kUnsupportedOperation, At(comma));
                members.push_back(AsBase(item));
                afterOperand = true;
                continue;
            }
            if (!IsKind(item, ZorAccElementKind::kOperator)) {
                ZOR_TRACE();
                return FailAt(kSiteListBracket, ZorAccErrorCode::kInternal, At(comma));
            }
            if (item.token->GetCode() != ZorAccOpCode::kList)
                return FailAt(kSiteListForeignOperator, ZorAccErrorCode::kUnsupportedOperation, At(comma));
            afterOperand = false;
        }
        const auto location = LocationOf(At(comma));
        auto node = MakeOver(ZorAccOpCode::kList, members, location.Get());
        if (auto rc = DepthFailure(node.Get(), location.Get()))
            return rc;
        if (!IsEnd(before))
            Remove(before);
        for (size_t s = next_[comma]; s != end;) {
            const size_t after = next_[s];
            Remove(s);
            s = after;
        }
        Place(comma, std::move(node));
        return nullptr;
    }

    Items& items_;
    const size_t n_;
    std::vector<size_t> prev_;
    std::vector<size_t> next_;
    std::vector<bool> dead_ = std::vector<bool>(n_ + 2, false);
    // From a slot back to the nearest separator at or before it (0: none).
    SlotForest separators_;
    // From a slot on to the nearest item at or after it that can lead or is
    // a separator (n + 1: none).
    SlotForest leaders_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
};

} // namespace

CZorPtr<IZorRc> XZorAccOperationsParser::ParseSection(CZorPtr<IZorAccGOperation>& out)
{
    if (auto rc = FoldUnarySigns())
        return rc;
    if (auto rc = ReduceSection())
        return rc;
    return FinishSection(out);
}

// A sign is unary at the start of the section or right after an operator;
// after an operand or an absent item it is left for the infix fold. The
// sign takes the single next item, with whatever the bracket and member
// pass already folded into it. One pass copies the items forward, so a
// statement of many signs is not shifted once per sign.
CZorPtr<IZorRc> XZorAccOperationsParser::FoldUnarySigns()
{
    Items folded;
    folded.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (!IsSign(item) || (!folded.empty() && !IsKind(folded.back(), ZorAccElementKind::kOperator))) {
            if (IsSign(item) && IsKind(folded.back(), ZorAccElementKind::kBracket)) {
                ZOR_TRACE();
                return FailAt(kSiteSignAfterBracket, ZorAccErrorCode::kInternal, item);
            }
            folded.push_back(std::move(item));
            continue;
        }
        // A sign taking a sign leaves an absent item that no later fold can
        // use, so the section fails as a left-over one; failing here spares
        // a long run of signs a trace per sign.
        if (i + 1 < items_.size() && IsSign(items_[i + 1]))
            return ZorAccRcAt(kSiteLeftOver, ZorAccErrorCode::kInternal, nullptr);
        if (i + 1 == items_.size())
            return FailAt(kSiteSignLast, ZorAccErrorCode::kOperandRequired, item);
        const auto location = LocationOf(item);
        auto node = CZorAccGOperation::MakeSingle(item.token->GetCode(), AsBase(items_[i + 1]), location.Get());
        if (auto rc = DepthFailure(node.Get(), location.Get()))
            return rc;
        folded.push_back(NodeItem(std::move(node)));
        ++i;
    }
    items_ = std::move(folded);
    return nullptr;
}

CZorPtr<IZorRc> XZorAccOperationsParser::ReduceSection()
{
    if (items_.size() < 2)
        return nullptr;
    SectionReducer reducer(items_);
    auto rc = reducer.Reduce();
    if (!rc)
        reducer.Compact();
    return rc;
}

CZorPtr<IZorRc> XZorAccOperationsParser::FinishSection(CZorPtr<IZorAccGOperation>& out)
{
    if (items_.empty())
        return nullptr;
    if (items_.size() > 1)
        return ZorAccRcAt(kSiteLeftOver, ZorAccErrorCode::kInternal, LocationAtOrBefore(0).Get());
    Item& last = items_.front();
    out = last.token ? CZorAccGOperation::FromToken(last.token.Get()) : std::move(last.node);
    return nullptr;
}

CZorPtr<IZorAccLocation> XZorAccOperationsParser::LocationAtOrBefore(size_t i) const
{
    for (size_t k = i + 1; k-- > 0;) {
        if (k < items_.size() && items_[k].token)
            return LocationOf(items_[k]);
    }
    return nullptr;
}
