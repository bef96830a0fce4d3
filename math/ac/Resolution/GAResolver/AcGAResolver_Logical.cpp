// Comparisons, equalities and logic. === and !== compare formulas, not
// values, so they are settled at compile time for every kind; strings are
// compared only as constants.
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbCompareReal.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbOperation.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverOperands.h"

#include <string_view>

using namespace zor_ac_resolver;
namespace Op = ZorAccOpCode;
namespace Err = ZorAccErrorCode;

namespace {

// Each constant tags the site of one failure below; kSiteOtherType is used both by the value-kind
// check and by the default of the type switch in ResolveLogical.
constexpr uint64_t kSiteStructuralCount = 0x48542f8b1b33d60b;
constexpr uint64_t kSiteRealCount = 0xca6a3fdf4980c5f1;
constexpr uint64_t kSiteRealLogic = 0x35319bdd7896c03b;
constexpr uint64_t kSiteBoolCount = 0x68fc4674d17750aa;
constexpr uint64_t kSiteBoolOrder = 0x7a636cf469857368;
constexpr uint64_t kSiteStringCount = 0x86e86e4e6a0c0cc1;
constexpr uint64_t kSiteStringNotConstant = 0x32a0ab080aa45456;
constexpr uint64_t kSiteStringLogic = 0x238134a2390b5af4;
constexpr uint64_t kSiteOtherType = 0x822306601228c58b;

CZorPtr<IZorRc> CompareOperands(IZorAccGOperation* node, IZorArray* values, int64_t& c)
{
    // Structural comparison needs exactly two operands; Compare then orders any two objects, and
    // only whether its result is zero matters to the caller.
    if (CountOf(values) != 2)
        return ZorAccRcAtNode(kSiteStructuralCount, Err::kArgumentsNumber, node);
    c = ZorComparable::Compare(ElementAt(values, 0).Get(), ElementAt(values, 1).Get());
    return nullptr;
}

CZorPtr<IZorRc> ResolveRealComparison(IZorAccGOperation* node, IZorArray* values, int32_t op,
                                      CZorPtr<IZorAcOperator>& out)
{
    if (CountOf(values) != 2)
        return ZorAccRcAtNode(kSiteRealCount, Err::kArgumentsNumber, node);
    const auto left = ElementAt(values, 0);
    const auto right = ElementAt(values, 1);
    // The six comparisons map one to one onto the real comparison factories; kAnd and kOr on reals
    // fail as argument type, not as unknown operation.
    switch (op) {
    case Op::kLess:
        out = MakeCompareLess(left.Get(), right.Get());
        return nullptr;
    case Op::kLessOrEqual:
        out = MakeCompareLessOrEqual(left.Get(), right.Get());
        return nullptr;
    case Op::kGreater:
        out = MakeCompareGreater(left.Get(), right.Get());
        return nullptr;
    case Op::kGreaterOrEqual:
        out = MakeCompareGreaterOrEqual(left.Get(), right.Get());
        return nullptr;
    case Op::kEqual:
        out = MakeCompareEqual(left.Get(), right.Get());
        return nullptr;
    case Op::kNotEqual:
        out = MakeCompareNotEqual(left.Get(), right.Get());
        return nullptr;
    default:
        return ZorAccRcAtNode(kSiteRealLogic, Err::kArgumentType, node);
    }
}

CZorPtr<IZorRc> ResolveBoolOperation(IZorAccGOperation* node, IZorArray* values, int32_t op,
                                     CZorPtr<IZorAcOperator>& out)
{
    if (CountOf(values) != 2)
        return ZorAccRcAtNode(kSiteBoolCount, Err::kArgumentsNumber, node);
    const auto left = ElementAt(values, 0);
    const auto right = ElementAt(values, 1);
    // Bools have equality and logic but no order, so kLess and the other orderings fall to the
    // default and fail as argument type.
    switch (op) {
    case Op::kEqual:
        out = MakeBoolEqual(left.Get(), right.Get());
        return nullptr;
    case Op::kNotEqual:
        out = MakeBoolNotEqual(left.Get(), right.Get());
        return nullptr;
    case Op::kAnd:
        out = MakeBoolAnd(left.Get(), right.Get());
        return nullptr;
    case Op::kOr:
        out = MakeBoolOr(left.Get(), right.Get());
        return nullptr;
    default:
        return ZorAccRcAtNode(kSiteBoolOrder, Err::kArgumentType, node);
    }
}

// An absent operand reads as the empty text.
bool ConstantText(IZorBase* operand, std::u16string_view& text, CZorPtr<IZorString>& holder)
{
    text = {};
    if (!operand)
        return true;
    // Only a string constant has text known now; any other string value returns false, which the
    // caller turns into kNotConstant.
    const auto constant = CZorPtr<IZorAcStringConstant>::Query(operand);
    if (!constant)
        return false;
    // The holder keeps the string alive because text is only a view into it, so the holder must
    // outlive every use of that view.
    constant->Value(holder);
    text = XZorString::View(holder);
    return true;
}

// Ordinal over UTF-16 code units; a prefix is the smaller text.
CZorPtr<IZorRc> CompareStringConstants(IZorAccGOperation* node, IZorArray* values, int64_t& c)
{
    if (CountOf(values) != 2)
        return ZorAccRcAtNode(kSiteStringCount, Err::kArgumentsNumber, node);
    std::u16string_view a;
    std::u16string_view b;
    CZorPtr<IZorString> holdA;
    CZorPtr<IZorString> holdB;
    // Either operand being non-constant fails the whole comparison; both holders live in this
    // frame until the compare below is done.
    if (!ConstantText(ElementAt(values, 0).Get(), a, holdA) || !ConstantText(ElementAt(values, 1).Get(), b, holdB))
        return ZorAccRcAtNode(kSiteStringNotConstant, Err::kNotConstant, node);
    // compare may return any negative or positive int, so it is folded to -1, 0 or 1; "b" against
    // "ab" gives 1 because the first code units decide.
    const int order = a.compare(b);
    c = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return nullptr;
}

CZorPtr<IZorRc> ResolveStringComparison(IZorAccGOperation* node, IZorArray* values, int32_t op,
                                        CZorPtr<IZorAcOperator>& out)
{
    int64_t c = 0;
    if (auto rc = CompareStringConstants(node, values, c))
        return rc;
    // The outcome is already known, so it becomes a bool constant rather than a comparison
    // function.
    bool result = false;
    switch (op) {
    case Op::kLess:
        result = c < 0;
        break;
    case Op::kLessOrEqual:
        result = c <= 0;
        break;
    case Op::kGreater:
        result = c > 0;
        break;
    case Op::kGreaterOrEqual:
        result = c >= 0;
        break;
    case Op::kEqual:
        result = c == 0;
        break;
    case Op::kNotEqual:
        result = c != 0;
        break;
    // kAnd and kOr on strings fail here as unknown operation, unlike the argument-type code used
    // for reals and bools.
    default:
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteStringLogic, Err::kUnknownOperation, node);
    }
    out = MakeBoolConstant(result);
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> CZorAcGAResolver::ResolveLogical(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                 CZorPtr<IZorAcOperator>& out)
{
    // Cleared first so that any failure leaves out empty.
    out.Reset();
    CZorPtr<IZorArray> values;
    if (auto rc = ResolveOperands(OperandsOf(node).Get(), map, values))
        return rc;
    const int32_t op = node->GetCode();
    // Decided before the value-kind check and the type switch, so === and !== accept classes,
    // procedures, sets and vectors alike and yield a bool constant.
    if (op == Op::kStructurallyEqual || op == Op::kStructurallyNotEqual) {
        int64_t c = 0;
        if (auto rc = CompareOperands(node, values.Get(), c))
            return rc;
        out = MakeBoolConstant(op == Op::kStructurallyEqual ? c == 0 : c != 0);
        return nullptr;
    }
    // A class or procedure beside values would reach the factories as an
    // absent operand and give no object at all.
    if (AnyPresentWithoutValueKind(values.Get()))
        return ZorAccRcAtNode(kSiteOtherType, Err::kArgumentType, node);
    // Dates, vectors and sets have no comparison here and fail as argument type, under the same
    // site as the value-kind check.
    switch (OperandType(values.Get())) {
    case ZorAcValueType::kReal:
        return ResolveRealComparison(node, values.Get(), op, out);
    case ZorAcValueType::kBool:
        return ResolveBoolOperation(node, values.Get(), op, out);
    case ZorAcValueType::kString:
        return ResolveStringComparison(node, values.Get(), op, out);
    default:
        return ZorAccRcAtNode(kSiteOtherType, Err::kArgumentType, node);
    }
}
