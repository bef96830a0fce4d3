// The operations parser: the token array of one source item becomes one tree
// of parse nodes (IZorAccGOperation), or the first syntax error as a
// CZorAccRc. It groups brackets into calls, square calls and blocks, folds
// member access, splits statements at ";", folds unary signs, and reduces
// each statement by operator priority, lowest first and leftmost among
// equals, into infix nodes, lists and juxtapositions. It gives no meaning to
// names or operators; which shapes are accepted is the resolver's business.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Compiler/LinearInput/AccElement.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Groups nest up to this many levels; the bracket that would open one more
// fails with 0x2001, since every level is parsed by a nested parser.
inline constexpr uint32_t kZorAccMaxBracketNesting = 256;
// A parse tree is at most this many nodes deep, brackets or not: the
// resolver, comparisons and the release of a tree recurse once per level,
// and a member chain (a.b.c...) or an operator chain (x = y = z..., 1 + 2 +
// 3...) deepens the tree without any bracket. The fold that would go deeper
// fails with 0x2001 at its operator, as a bracket too many does.
inline constexpr uint32_t kZorAccMaxOperationDepth = 2048;

// items holds tokens (the lexer's array); it is consumed and left empty. out
// is emptied first and receives the root only on success; it stays null when
// there is nothing to parse (no items, or a single statement that comes out
// absent). No array is traced and fails with ZorErrInvalidCall.
[[nodiscard]] CZorPtr<IZorRc> ParseOperations(IZorArrayV* items, CZorPtr<IZorAccGOperation>& out);
// The same for one statement whose brackets and members are already folded
// and which holds no ";".
[[nodiscard]] CZorPtr<IZorRc> ParseSection(IZorArrayV* items, CZorPtr<IZorAccGOperation>& out);

// The parser of one token array, one statement or one bracket group; a new
// one is made for each, on the stack.
class XZorAccOperationsParser {
public:
    // A working item: a token, a parse node, or absent (neither), which
    // stands for an empty group or statement or a node that could not be built.
    struct Item {
        CZorPtr<IZorAccElement> token;
        CZorPtr<IZorAccGOperation> node;

        bool IsAbsent() const noexcept { return !token && !node; }
    };
    using Items = std::vector<Item>;

    // The token array of a whole parse with, for every opening bracket, the
    // index of the closing bracket of its kind that matches it (counting
    // brackets of that kind only), or kNoMatch. Groups are parsed in place
    // from it: a group's tokens are neither copied nor searched again at
    // every level of nesting.
    struct Tokens {
        static constexpr size_t kNoMatch = static_cast<size_t>(-1);

        explicit Tokens(Items items);

        Items items;
        std::vector<size_t> closing;
    };

    // The tokens in [from, to) of a whole parse, nested in `nesting` groups.
    XZorAccOperationsParser(Tokens& tokens, size_t from, size_t to, uint32_t nesting) noexcept
        : tokens_(&tokens), from_(from), to_(to), nesting_(nesting)
    {
    }
    // One statement's items.
    explicit XZorAccOperationsParser(Items items) noexcept : items_(std::move(items)) {}

    // Only for a parser made over tokens.
    [[nodiscard]] CZorPtr<IZorRc> ParseOperations(CZorPtr<IZorAccGOperation>& out);
    [[nodiscard]] CZorPtr<IZorRc> ParseSection(CZorPtr<IZorAccGOperation>& out);

private:
    // Bracket and member pass: the tokens are read left to right into
    // items_, each group's result standing where the group was.
    [[nodiscard]] CZorPtr<IZorRc> FoldBracketsAndMembers();
    [[nodiscard]] CZorPtr<IZorRc> GroupBracket(Items& done, size_t& i);
    [[nodiscard]] CZorPtr<IZorRc> FoldMember(Items& done, size_t& i);

    [[nodiscard]] CZorPtr<IZorRc> FoldUnarySigns();
    [[nodiscard]] CZorPtr<IZorRc> ReduceSection();
    [[nodiscard]] CZorPtr<IZorRc> FinishSection(CZorPtr<IZorAccGOperation>& out);

    // The location of the nearest token at i or before it; null when none.
    CZorPtr<IZorAccLocation> LocationAtOrBefore(size_t i) const;

    Tokens* tokens_ = nullptr;
    size_t from_ = 0;
    size_t to_ = 0;
    // How many groups enclose this parser's tokens.
    uint32_t nesting_ = 0;
    Items items_;
};

// Helpers shared by the two halves of the parser.
namespace zor_acc_parser {

using Item = XZorAccOperationsParser::Item;

bool IsOperatorToken(const Item& item, int32_t code) noexcept;
bool IsKind(const Item& item, uint32_t kind) noexcept;
// A node, a name token or a constant token; an absent item is traced.
bool IsOperand(const Item& item) noexcept;
// The token's or the node's location; null for an absent item.
CZorPtr<IZorAccLocation> LocationOf(const Item& item);
IZorBase* AsBase(const Item& item) noexcept;
Item NodeItem(CZorPtr<IZorAccGOperation> node) noexcept;
// A node over the operands in order (tokens, nodes or null) through
// CZorAccGOperation::Make; null when it cannot be built.
CZorPtr<IZorAccGOperation> MakeOver(int32_t code, std::span<IZorBase* const> operands, IZorAccLocation* location);
// Null while node is within kZorAccMaxOperationDepth; else the failure at at.
CZorPtr<IZorRc> DepthFailure(IZorAccGOperation* node, IZorAccLocation* at);

} // namespace zor_acc_parser
