// The statement half of the parser: unary signs, then reduction by priority.
// Each fold rescans the section from its start, so the work grows with the
// square of a statement's length; statements are short.
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"

#include <array>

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

void EraseRange(Items& items, size_t from, size_t to)
{
    items.erase(items.begin() + static_cast<ptrdiff_t>(from), items.begin() + static_cast<ptrdiff_t>(to));
}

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
// after an operand or an absent item it is left for the infix fold.
CZorPtr<IZorRc> XZorAccOperationsParser::FoldUnarySigns()
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!IsSign(items_[i]))
            continue;
        if (i > 0) {
            if (IsKind(items_[i - 1], ZorAccElementKind::kBracket)) {
                ZOR_TRACE();
                return FailAt(kSiteSignAfterBracket, ZorAccErrorCode::kInternal, items_[i]);
            }
            if (!IsKind(items_[i - 1], ZorAccElementKind::kOperator))
                continue;
        }
        // A sign taking a sign leaves an absent item that no later fold can
        // use, so the section fails as a left-over one; failing here spares
        // a long run of signs a rescan and a trace per sign.
        if (i + 1 < items_.size() && IsSign(items_[i + 1]))
            return ZorAccRcAt(kSiteLeftOver, ZorAccErrorCode::kInternal, nullptr);
        if (auto rc = FoldUnary(i))
            return rc;
    }
    return nullptr;
}

// The sign takes the single next item, with whatever the bracket and member
// pass already folded into it.
CZorPtr<IZorRc> XZorAccOperationsParser::FoldUnary(size_t i)
{
    if (i + 1 == items_.size())
        return FailAt(kSiteSignLast, ZorAccErrorCode::kOperandRequired, items_[i]);
    auto node = CZorAccGOperation::MakeSingle(items_[i].token->GetCode(), AsBase(items_[i + 1]),
                                              LocationOf(items_[i]).Get());
    if (auto rc = DepthFailure(node.Get(), LocationOf(items_[i]).Get()))
        return rc;
    items_[i] = NodeItem(std::move(node));
    EraseRange(items_, i + 1, i + 2);
    return nullptr;
}

CZorPtr<IZorRc> XZorAccOperationsParser::ReduceSection()
{
    while (items_.size() > 1) {
        int64_t best = kNoPriority;
        size_t chosen = items_.size();
        bool juxtaposition = false;
        for (size_t i = 0; i < items_.size(); ++i) {
            size_t followers = 0;
            int64_t priority = 0;
            if (FindJuxtaposition(i, followers, priority)) {
                if (priority < best) {
                    best = priority;
                    chosen = i;
                    juxtaposition = true;
                }
                i += followers;
            } else if (IsKind(items_[i], ZorAccElementKind::kOperator)) {
                priority = ZorAccPriority(items_[i].token->GetCode());
                if (priority < best) {
                    best = priority;
                    chosen = i;
                    juxtaposition = false;
                }
            }
        }
        // What is left is reported by FinishSection.
        if (chosen == items_.size())
            return nullptr;
        if (juxtaposition) {
            if (auto rc = FoldJuxtaposition(chosen))
                return rc;
            continue;
        }
        const int32_t code = items_[chosen].token->GetCode();
        if (code == ZorAccOpCode::kSequence) {
            ZOR_TRACE();
            return nullptr;
        }
        if (auto rc = code == ZorAccOpCode::kList ? FoldList(chosen) : FoldOperator(chosen))
            return rc;
    }
    return nullptr;
}

// A name token or a node followed by operands or absent items, up to the
// next operator; a leading "real" orders the fold after the comma.
bool XZorAccOperationsParser::FindJuxtaposition(size_t i, size_t& followers, int64_t& priority) const
{
    if (items_.size() < 2 || i + 1 >= items_.size())
        return false;
    const Item& leader = items_[i];
    if (leader.node) {
        priority = ZorAccPriority(ZorAccOpCode::kJuxtaposition);
    } else if (IsKind(leader, ZorAccElementKind::kName)) {
        CZorPtr<IZorString> text;
        leader.token->GetText(text);
        priority = XZorString::View(text) == u"real" ? kZorAccRealJuxtapositionPriority
                                                      : ZorAccPriority(ZorAccOpCode::kJuxtaposition);
    } else {
        if (leader.IsAbsent())
            ZOR_TRACE();
        return false;
    }
    size_t count = 0;
    for (size_t j = i + 1; j < items_.size(); ++j, ++count) {
        const Item& item = items_[j];
        if (item.token && !IsKind(item, ZorAccElementKind::kName) && !IsKind(item, ZorAccElementKind::kConstant))
            break;
    }
    followers = count;
    return count > 0;
}

CZorPtr<IZorRc> XZorAccOperationsParser::FoldJuxtaposition(size_t i)
{
    size_t followers = 0;
    int64_t priority = 0;
    if (!FindJuxtaposition(i, followers, priority)) {
        ZOR_TRACE();
        return ZorAccRcAt(kSiteJuxtapositionLost, ZorAccErrorCode::kInternal, LocationAtOrBefore(i).Get());
    }
    std::vector<IZorBase*> operands;
    operands.reserve(followers + 1);
    CZorPtr<IZorAccLocation> location;
    for (size_t j = i; j <= i + followers; ++j) {
        operands.push_back(AsBase(items_[j]));
        if (!location)
            location = LocationOf(items_[j]);
    }
    auto node = MakeOver(ZorAccOpCode::kJuxtaposition, operands, location.Get());
    if (auto rc = DepthFailure(node.Get(), location.Get()))
        return rc;
    items_[i] = NodeItem(std::move(node));
    EraseRange(items_, i + 1, i + 1 + followers);
    return nullptr;
}

CZorPtr<IZorRc> XZorAccOperationsParser::FoldOperator(size_t i)
{
    const Item& op = items_[i];
    if (i + 1 == items_.size())
        return FailAt(kSiteOperandRequired, ZorAccErrorCode::kOperandRequired, op);
    if (i == 0) {
        ZOR_TRACE();
        return FailAt(kSiteOperatorFirst, ZorAccErrorCode::kInternal, op);
    }
    const bool takeRight = IsOperand(items_[i + 1]);
    if (!takeRight)
        ZOR_TRACE();
    const std::array<IZorBase*, 2> operands{AsBase(items_[i - 1]), AsBase(items_[i + 1])};
    auto node = MakeOver(op.token->GetCode(), std::span(operands.data(), takeRight ? 2 : 1), LocationOf(op).Get());
    if (auto rc = DepthFailure(node.Get(), LocationOf(op).Get()))
        return rc;
    items_[i - 1] = NodeItem(std::move(node));
    EraseRange(items_, i, takeRight ? i + 2 : i + 1);
    return nullptr;
}

// One list node replaces the whole run of operands and commas around the
// chosen comma; leading, trailing and doubled commas add nothing.
CZorPtr<IZorRc> XZorAccOperationsParser::FoldList(size_t i)
{
    const Item& comma = items_[i];
    std::vector<IZorBase*> members;
    size_t first = i;
    if (i > 0) {
        if (!IsOperand(items_[i - 1]))
            return FailAt(kSiteListNoFirstOperand, ZorAccErrorCode::kUnsupportedOperation, comma);
        members.push_back(AsBase(items_[i - 1]));
        first = i - 1;
    }
    bool afterOperand = false;
    size_t end = i + 1;
    for (; end < items_.size(); ++end) {
        const Item& item = items_[end];
        if (item.IsAbsent()) {
            ZOR_TRACE();
            break;
        }
        if (item.node || IsKind(item, ZorAccElementKind::kName) || IsKind(item, ZorAccElementKind::kConstant)) {
            if (afterOperand)
                return FailAt(kSiteListOperandsAdjacent, ZorAccErrorCode::kUnsupportedOperation, comma);
            members.push_back(AsBase(item));
            afterOperand = true;
            continue;
        }
        if (!IsKind(item, ZorAccElementKind::kOperator)) {
            ZOR_TRACE();
            return FailAt(kSiteListBracket, ZorAccErrorCode::kInternal, comma);
        }
        if (item.token->GetCode() != ZorAccOpCode::kList)
            return FailAt(kSiteListForeignOperator, ZorAccErrorCode::kUnsupportedOperation, comma);
        afterOperand = false;
    }
    auto node = MakeOver(ZorAccOpCode::kList, members, LocationOf(comma).Get());
    if (auto rc = DepthFailure(node.Get(), LocationOf(comma).Get()))
        return rc;
    items_[first] = NodeItem(std::move(node));
    EraseRange(items_, first + 1, end);
    return nullptr;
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
