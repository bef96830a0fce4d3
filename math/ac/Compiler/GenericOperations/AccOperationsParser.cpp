/*
 * Turns a flat array of tokens and already-built nodes into a generic operation tree. The free
 * entry points take the caller's array, wrap its entries as items and hand them to an
 * XZorAccOperationsParser. ParseOperations first folds bracket groups, calls and member accesses
 * into single items, then splits the folded items on sequence operators and parses each statement
 * as a section, joining several statements into one sequence node. Bracket matching is computed
 * once per token list in Tokens and shared by nested parsers, each of which covers a from/to index
 * range and carries a nesting count bounded by kZorAccMaxBracketNesting.
 */
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"

#include <array>
#include <iterator>

using namespace zor_acc_parser;

namespace {

constexpr uint64_t kSiteOperationsNoItems = 0x2a1bf5f5d9d7c91a;
constexpr uint64_t kSiteSectionNoItems = 0x45934b3661a55514;
constexpr uint64_t kSiteClosingWithoutOpening = 0x8f18e616fd67b440;
constexpr uint64_t kSiteOpeningWithoutClosing = 0xc2c15a2615aee84b;
constexpr uint64_t kSiteBracketTooDeep = ZOR_SITE("AccOperationsParser.cpp:BracketNesting");
constexpr uint64_t kSiteTreeTooDeep = ZOR_SITE("AccOperationsParser.cpp:TreeDepth");
constexpr uint64_t kSiteBadBracketKind = 0xb028da24cdd4ca9;
constexpr uint64_t kSiteOperandRequired = 0x9a98f36083e3a368;
constexpr uint64_t kSiteOperatorFirst = 0x18e97016e6bf2826;

// The caller's array is consumed: its entries become working items and it
// is left empty. An entry that is neither token nor node counts as absent.
XZorAccOperationsParser::Items TakeItems(IZorArrayV* array)
{
    XZorAccOperationsParser::Items items;
    const uint64_t count = array->GetCount();
    items.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> entry;
        array->Get(entry, i);
        Item item;
        // A token is tried first, and only an entry that is not a token is tried as a node, so an
        // item holds at most one of the two.
        item.token.QueryFrom(entry);
        if (!item.token)
            item.node.QueryFrom(entry);
        // A null entry becomes an absent item without a trace; a non-null entry of another type is
        // traced but still kept as an absent item.
        if (entry && item.IsAbsent())
            ZOR_TRACE();
        items.push_back(std::move(item));
    }
    array->Clear();
    return items;
}

CZorPtr<IZorAccLocation> TokenLocation(IZorAccElement* token)
{
    CZorPtr<IZorAccLocation> location;
    token->GetLocation(location);
    return location;
}

CZorPtr<IZorRc> FailAt(uint64_t site, uint32_t code, IZorAccElement* token)
{
    return ZorAccRcAt(site, code, TokenLocation(token).Get());
}

} // namespace

namespace zor_acc_parser {

bool IsOperatorToken(const Item& item, int32_t code) noexcept
{
    // IsKind checks for a token before GetCode is called, so a node item is never taken for an
    // operator.
    return IsKind(item, ZorAccElementKind::kOperator) && item.token->GetCode() == code;
}

bool IsKind(const Item& item, uint32_t kind) noexcept
{
    return item.token && item.token->GetKind() == kind;
}

bool IsOperand(const Item& item) noexcept
{
    if (item.IsAbsent()) {
        ZOR_TRACE();
        return false;
    }
    // A folded node, a name or a constant can stand as an operand; brackets and operators cannot.
    return item.node || IsKind(item, ZorAccElementKind::kName) || IsKind(item, ZorAccElementKind::kConstant);
}

CZorPtr<IZorAccLocation> LocationOf(const Item& item)
{
    CZorPtr<IZorAccLocation> location;
    // The token's location is preferred; an absent item gives a null location.
    if (item.token)
        item.token->GetLocation(location);
    else if (item.node)
        item.node->GetLocation(location);
    return location;
}

IZorBase* AsBase(const Item& item) noexcept
{
    if (item.token)
        return item.token.Get();
    return item.node.Get();
}

Item NodeItem(CZorPtr<IZorAccGOperation> node) noexcept
{
    Item item;
    item.node = std::move(node);
    return item;
}

CZorPtr<IZorAccGOperation> MakeOver(int32_t code, std::span<IZorBase* const> operands, IZorAccLocation* location)
{
    XZorArray::Builder b;
    // The operands go into a frozen array in the span's order, so operand 0 is the left side or
    // the callee.
    XZorArray::NewSized(b, operands.size());
    for (size_t i = 0; i < operands.size(); ++i)
        b->Set(i, operands[i]);
    CZorPtr<IZorArray> array;
    XZorArray::Freeze(b, array);
    return CZorAccGOperation::Make(code, array.Get(), location);
}

CZorPtr<IZorRc> DepthFailure(IZorAccGOperation* node, IZorAccLocation* at)
{
    // Null means the new node is within kZorAccMaxOperationDepth. Otherwise the failure is placed
    // at "at", which callers pass as the bracket or dot token rather than the node's own location.
    if (ZorAccOperationDepth(node) <= kZorAccMaxOperationDepth)
        return nullptr;
    return ZorAccRcAt(kSiteTreeTooDeep, ZorAccErrorCode::kBracketsDoNotMatch, at);
}

} // namespace zor_acc_parser

CZorPtr<IZorRc> ParseOperations(IZorArrayV* items, CZorPtr<IZorAccGOperation>& out)
{
    out.Reset();
    // A null array is a caller error, not a formula error, so it gets a plain return code instead
    // of a CZorAccRc.
    if (!items) {
        ZOR_TRACE();
        return ZorRcNew(kSiteOperationsNoItems, ZorErrInvalidCall);
    }
    // The top-level parser covers all items at nesting 0. Tokens owns the items, and nested
    // parsers share it through the range constructor.
    XZorAccOperationsParser::Tokens tokens(TakeItems(items));
    XZorAccOperationsParser parser(tokens, 0, tokens.items.size(), 0);
    return parser.ParseOperations(out);
}

CZorPtr<IZorRc> ParseSection(IZorArrayV* items, CZorPtr<IZorAccGOperation>& out)
{
    out.Reset();
    if (!items) {
        ZOR_TRACE();
        return ZorRcNew(kSiteSectionNoItems, ZorErrInvalidCall);
    }
    XZorAccOperationsParser parser(TakeItems(items));
    return parser.ParseSection(out);
}

// After the loop, closing[i] is the index of the matching closer for each matched opener and
// kNoMatch everywhere else.
XZorAccOperationsParser::Tokens::Tokens(Items tokens) : items(std::move(tokens)), closing(items.size(), kNoMatch)
{
    // One stack per kind: brackets of other kinds do not count.
    std::array<std::vector<size_t>, 4> open;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!IsKind(items[i], ZorAccElementKind::kBracket))
            continue;
        const uint32_t kind = items[i].token->GetBracketKind();
        // Kinds outside the four stacks, and kNone, are skipped here and so never match;
        // GroupBracket rejects them when it reaches them.
        if (kind >= open.size() || kind == ZorAccBracketKind::kNone)
            continue;
        if (items[i].token->IsOpening()) {
            open[kind].push_back(i);
        } else if (!open[kind].empty()) {
            closing[open[kind].back()] = i;
            open[kind].pop_back();
        }
    }
}

CZorPtr<IZorRc> XZorAccOperationsParser::ParseOperations(CZorPtr<IZorAccGOperation>& out)
{
    // Folding must come first: a sequence operator inside brackets is then hidden in a group node,
    // so the split below sees only top-level statements.
    if (auto rc = FoldBracketsAndMembers())
        return rc;

    // Statements are cut out front to back; the start index moves instead of
    // the items, so a long text is not shifted once per statement.
    std::vector<CZorPtr<IZorAccGOperation>> statements;
    bool split = false;
    size_t start = 0;
    const auto parseRange = [&](size_t from, size_t to, CZorPtr<IZorAccGOperation>& node) {
        // The range is moved out of items_, so each index is parsed at most once.
        Items section(std::make_move_iterator(items_.begin() + static_cast<ptrdiff_t>(from)),
                      std::make_move_iterator(items_.begin() + static_cast<ptrdiff_t>(to)));
        XZorAccOperationsParser parser(std::move(section));
        return parser.ParseSection(node);
    };
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!IsOperatorToken(items_[i], ZorAccOpCode::kSequence))
            continue;
        CZorPtr<IZorAccGOperation> node;
        if (auto rc = parseRange(start, i, node))
            return rc;
        statements.push_back(std::move(node));
        start = i + 1;
        split = true;
    }
    if (!split)
        return ParseSection(out);
    // A trailing sequence operator adds no empty statement: "a; b;" gives two statements.
    if (start < items_.size()) {
        CZorPtr<IZorAccGOperation> node;
        if (auto rc = parseRange(start, items_.size(), node))
            return rc;
        statements.push_back(std::move(node));
    }
    XZorArray::Builder b;
    XZorArray::NewSized(b, statements.size());
    for (size_t i = 0; i < statements.size(); ++i)
        b->Set(i, statements[i].Get());
    CZorPtr<IZorArray> array;
    XZorArray::Freeze(b, array);
    out = CZorAccGOperation::Make(ZorAccOpCode::kSequence, array.Get(), ZorAccFirstOperandLocation(array.Get()).Get());
    return nullptr;
}

CZorPtr<IZorRc> XZorAccOperationsParser::FoldBracketsAndMembers()
{
    // Reads shared list entries from from_ up to to_ and collects the folded results in done,
    // which then replaces items_.
    Items done;
    size_t i = from_;
    while (i < to_) {
        Item& item = tokens_->items[i];
        if (IsKind(item, ZorAccElementKind::kBracket)) {
            if (auto rc = GroupBracket(done, i))
                return rc;
        } else if (IsOperatorToken(item, ZorAccOpCode::kMember)) {
            if (auto rc = FoldMember(done, i))
                return rc;
        } else {
            // The shared entry is moved out; each index in the range is visited by exactly one
            // parser, either this one or one nested in a bracket.
            done.push_back(std::move(item));
            ++i;
        }
    }
    items_ = std::move(done);
    return nullptr;
}

// done holds what the items before i became; on success i is past the
// closing bracket and the group's result stands at the end of done.
CZorPtr<IZorRc> XZorAccOperationsParser::GroupBracket(Items& done, size_t& i)
{
    const CZorPtr<IZorAccElement> bracket = tokens_->items[i].token;
    if (!bracket->IsOpening())
        return FailAt(kSiteClosingWithoutOpening, ZorAccErrorCode::kBracketsDoNotMatch, bracket.Get());
    // nesting_ grows by one for each enclosing group, so kZorAccMaxBracketNesting bounds how deep
    // groups can nest.
    if (nesting_ >= kZorAccMaxBracketNesting)
        return FailAt(kSiteBracketTooDeep, ZorAccErrorCode::kBracketsDoNotMatch, bracket.Get());
    const uint32_t kind = bracket->GetBracketKind();
    if (kind != ZorAccBracketKind::kParentheses && kind != ZorAccBracketKind::kSquare &&
        kind != ZorAccBracketKind::kCurly) {
        ZOR_TRACE();
        return FailAt(kSiteBadBracketKind, ZorAccErrorCode::kInternal, bracket.Get());
    }
    // A match beyond this group's end is no match within it: "( [ ) ]"
    // leaves the "[" alone inside the parentheses.
    const size_t closing = tokens_->closing[i];
    if (closing == Tokens::kNoMatch || closing >= to_)
        return FailAt(kSiteOpeningWithoutClosing, ZorAccErrorCode::kBracketsDoNotMatch, bracket.Get());

    CZorPtr<IZorAccGOperation> content;
    // The nested parser shares the token list and bracket table and covers only the content
    // strictly between the brackets.
    XZorAccOperationsParser parser(*tokens_, i + 1, closing, nesting_ + 1);
    if (auto rc = parser.ParseOperations(content))
        return rc;
    i = closing + 1;

    // A curly group always becomes a block node, never a call. It takes its content's location, or
    // the brace's location when the content gives none.
    if (kind == ZorAccBracketKind::kCurly) {
        CZorPtr<IZorAccLocation> location;
        if (content)
            content->GetLocation(location);
        if (!location)
            location = TokenLocation(bracket.Get());
        done.push_back(NodeItem(CZorAccGOperation::MakeSingle(ZorAccOpCode::kBlock, content.Get(), location.Get())));
        return nullptr;
    }
    // A group right after a node or a name is a call on it: f(x) becomes a call of f with x, and
    // a[i] becomes a square call. After anything else, or at the start, the group's content stands
    // alone, as in (a+b).
    const bool callee = !done.empty() && (done.back().node || IsKind(done.back(), ZorAccElementKind::kName));
    if (!callee) {
        done.push_back(NodeItem(std::move(content)));
        return nullptr;
    }
    Item& target = done.back();
    const int32_t code = kind == ZorAccBracketKind::kParentheses ? ZorAccOpCode::kCall : ZorAccOpCode::kSquareCall;
    const std::array<IZorBase*, 2> operands{AsBase(target), content.Get()};
    // The call takes the callee's location, but a depth failure is reported at the opening
    // bracket.
    auto call = MakeOver(code, operands, LocationOf(target).Get());
    if (auto rc = DepthFailure(call.Get(), TokenLocation(bracket.Get()).Get()))
        return rc;
    // The callee item is replaced in place, so f(x)(y) folds left to right into a call of a call.
    target = NodeItem(std::move(call));
    return nullptr;
}

// The "." at i takes the item before it, whatever it is, and the token after
// it when that is a name or constant.
CZorPtr<IZorRc> XZorAccOperationsParser::FoldMember(Items& done, size_t& i)
{
    IZorAccElement* dot = tokens_->items[i].token.Get();
    // A dot as the last item in the range has nothing to take, so it fails as a missing operand.
    if (i + 1 == to_)
        return FailAt(kSiteOperandRequired, ZorAccErrorCode::kOperandRequired, dot);
    // A dot with no folded item before it fails as an internal error.
    if (done.empty()) {
        ZOR_TRACE();
        return FailAt(kSiteOperatorFirst, ZorAccErrorCode::kInternal, dot);
    }
    const CZorPtr<IZorAccLocation> location = TokenLocation(dot);
    const Item& right = tokens_->items[i + 1];
    // When the next item cannot be an operand, the member node gets only the left operand and that
    // item stays for the next pass. E.g. in "a.(b)" the member of a is built first, and the
    // bracket then makes it a call.
    const bool takeRight = IsOperand(right);
    if (!takeRight)
        ZOR_TRACE();
    Item& left = done.back();
    const std::array<IZorBase*, 2> operands{AsBase(left), AsBase(right)};
    auto node = MakeOver(ZorAccOpCode::kMember, std::span(operands.data(), takeRight ? 2 : 1), location.Get());
    if (auto rc = DepthFailure(node.Get(), location.Get()))
        return rc;
    // Skips the dot and, when taken, its right operand. That operand is read from the token list
    // rather than from done, so a name after a dot is never folded before the dot.
    i += takeRight ? 2 : 1;
    left = NodeItem(std::move(node));
    return nullptr;
}
