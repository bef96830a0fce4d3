// The arithmetic operators: which factory builds each operator for each
// kind of operand, and the combinations that have no meaning.
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"
#include "math/ac/Functions/Structures/Set/AcSet.h"
#include "math/ac/Functions/Structures/String/StringArithmetic/StringSum/AcStringSum.h"
#include "math/ac/Functions/Structures/Vector/VectorArithmetic/ScalarProduct/AcVectorScalarProduct.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverOperands.h"

#include <cmath>

using namespace zor_ac_resolver;
namespace Op = ZorAccOpCode;
namespace Err = ZorAccErrorCode;

namespace {

// Each constant is passed as the site argument when the matching failure below becomes a return
// code; kSiteOtherType serves both the value-kind check and the default of the type switch in
// ResolveArithmetic.
constexpr uint64_t kSiteVectorOperator = 0x201310be6915d7c2;
constexpr uint64_t kSiteVectorCount = 0x50a6c8578aaf63b3;
constexpr uint64_t kSiteScalarProduct = 0xd132471f9ebea4c9;
constexpr uint64_t kSiteSetOperator = 0x28d1010f2afdb929;
constexpr uint64_t kSiteDateOperator = 0x184d97d9c15c5764;
constexpr uint64_t kSiteDateCount = 0x412c6687ca0a3f6e;
constexpr uint64_t kSiteRemainder = 0x2c0438ac2ba6f7e2;
constexpr uint64_t kSiteStringOperator = 0xd419c8d77e092009;
constexpr uint64_t kSiteOtherType = 0x3605bdc662935d43;
constexpr uint64_t kSitePowerCount = 0x45d31e24d041ffd0;
constexpr uint64_t kSiteExponent = 0xcb1f34105e485f97;
constexpr uint64_t kSiteDivisor = 0xe46d43f3c1542ca4;

// Null when the slot is absent, past the end, or holds something that is not a real function; each
// caller decides whether that null reads as a zero operand, is skipped, or fails.
CZorPtr<IZorAcrValue> RealAt(IZorArray* values, uint64_t index)
{
    return CZorPtr<IZorAcrValue>::Query(ElementAt(values, index));
}

// True for any value that is not a constant, so only a constant that came out infinite or NaN is
// refused; a non-constant expression cannot be judged at compile time.
bool IsFiniteOrNotConstant(IZorAcrValue* value)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
    return !constant || std::isfinite(constant->Value());
}

// The exponent must be fixed at compile time, so it is the product of
// constants. The factory folds 0 to a non-positive power, and powers that
// overflow or leave the reals, into constants that would hide the fault, so
// they fail here.
CZorPtr<IZorRc> ResolvePower(IZorAccGOperation* node, IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    const uint64_t count = CountOf(values);
    // A power needs a base and at least one exponent; a lone operand fails here rather than
    // reading as its own first power.
    if (count < 2) {
        ZOR_TRACE();
        return ZorAccRcAtNode(kSitePowerCount, Err::kArgumentsNumber, node);
    }
    const auto nodes = OperandsOf(node);
    // Further operands multiply into one exponent, so a^b^c is taken as a^(b·c): for operands 2,
    // 3, 2 the loop gives 6 and the power is 64. Starting at 1.0 leaves a single exponent
    // unchanged.
    double exponent = 1.0;
    for (uint64_t i = 1; i < count; ++i) {
        const auto constant = CZorPtr<IZorAcrConstant>::Query(ElementAt(values, i));
        // A non-constant exponent is reported at that operand's own text when it has a location,
        // so the message points at the exponent that failed.
        if (!constant)
            return RcAtOperandOr(kSiteExponent, Err::kNotConstant, OperandAt(nodes.Get(), i).Get(), node);
        exponent *= constant->Value();
    }
    const auto base = RealAt(values, 0);
    // !(exponent > 0) also holds for a NaN exponent, so a zero base fails with a NaN exponent as
    // well as with 0 or -1.
    if (ZorAcIsZeroConstant(base.Get()) && !(exponent > 0))
        return ZorAccRcAtNode(ZOR_SITE("AcGAResolver_Arithmetic.cpp:ZeroBase"), Err::kInvalidArgumentValue, node);
    CZorPtr<IZorAcrValue> power;
    MakePower(base.Get(), exponent, true, power);
    // Checked after the factory because the folding happens there; for 10^400 the folded constant
    // is infinite and is rejected here.
    if (!IsFiniteOrNotConstant(power.Get()))
        return ZorAccRcAtNode(ZOR_SITE("AcGAResolver_Arithmetic.cpp:NotFinite"), Err::kInvalidArgumentValue, node);
    out = power;
    return nullptr;
}

// a / b is a · b^-1. A divisor known to be zero at compile time would fold
// to zero in the power factory, so it fails here instead.
CZorPtr<IZorRc> MakeQuotient(IZorAccGOperation* node, IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    const auto nodes = OperandsOf(node);
    XZorArray::Builder list;
    XZorArray::New(list);
    // The first operand is the dividend and goes into the product unchanged; only operands from
    // index 1 on are inverted.
    XZorArray::Append(list, ElementAt(values, 0).Get());
    for (uint64_t i = 1; i < CountOf(values); ++i) {
        const auto divisor = RealAt(values, i);
        // A divisor that is absent or not a real function fails with the same dividing-by-zero
        // code as a literal zero divisor.
        if (!divisor)
            return RcAtOperandOr(kSiteDivisor, Err::kDividingByZero, OperandAt(nodes.Get(), i).Get(), node);
        if (ZorAcIsZeroConstant(divisor.Get()))
            return RcAtOperandOr(ZOR_SITE("AcGAResolver_Arithmetic.cpp:ZeroDivisor"), Err::kDividingByZero,
                                 OperandAt(nodes.Get(), i).Get(), node);
        CZorPtr<IZorAcrValue> inverse;
        // Each divisor becomes its own factor, so a / b / c gives the product a · b^-1 · c^-1;
        // with a single operand the list holds a alone.
        MakePower(divisor.Get(), -1.0, true, inverse);
        XZorArray::Append(list, inverse.Get());
    }
    CZorPtr<IZorArray> factors;
    XZorArray::Freeze(list, factors);
    CZorPtr<IZorAcrValue> product;
    MakeProductOfList(factors.Get(), product);
    out = product;
    return nullptr;
}

// a - b is a + (-1)·b; further operands that are no real functions stand
// for zero and are left out.
void MakeDifference(IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    XZorArray::Builder list;
    XZorArray::New(list);
    XZorArray::Append(list, ElementAt(values, 0).Get());
    // Built once and shared by every negated term.
    const auto minusOne = ZorAcMakeRealConstant(-1.0);
    for (uint64_t i = 1; i < CountOf(values); ++i) {
        const auto term = RealAt(values, i);
        // Skipped rather than failed: a subtrahend that is absent or not real adds nothing, so a -
        // x with x absent resolves to a alone.
        if (!term)
            continue;
        CZorPtr<IZorAcrValue> negated;
        MakeProduct(minusOne.Get(), term.Get(), negated);
        XZorArray::Append(list, negated.Get());
    }
    CZorPtr<IZorArray> terms;
    XZorArray::Freeze(list, terms);
    CZorPtr<IZorAcrValue> sum;
    MakeSumOfList(terms.Get(), sum);
    out = sum;
}

// Sets contribute their elements, anything else itself; the first of
// structurally equal items stays. An operand that resolved to nothing is an
// item like any other, as it is between the braces of a listed set, so a
// union keeps one absent element where its operands hold any.
void MakeSetUnion(IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    XZorArray::Builder list;
    XZorArray::New(list);
    // Counts the items appended so far, which is the range the duplicate scan reads back from the
    // builder.
    uint64_t kept = 0;
    const auto add = [&](IZorBase* item) {
        // A linear scan over every kept item, so duplicates cost comparisons quadratic in the item
        // count; {1,2} + 2 + {3,1} gives 1, 2, 3 in that order.
        for (uint64_t j = 0; j < kept; ++j) {
            CZorPtr<IZorBase> held;
            list->Get(held, j);
            if (ZorComparable::Compare(held.Get(), item) == 0)
                return;
        }
        XZorArray::Append(list, item);
        ++kept;
    };
    for (uint64_t i = 0; i < CountOf(values); ++i) {
        const auto element = ElementAt(values, i);
        // Only one level is flattened: a set found among a set's elements is added whole, as a
        // single item.
        if (const auto set = CZorPtr<IZorAcSet>::Query(element)) {
            CZorPtr<IZorArray> members;
            set->Elements(members);
            for (uint64_t j = 0; j < CountOf(members.Get()); ++j)
                add(ElementAt(members.Get(), j).Get());
        } else {
            add(element.Get());
        }
    }
    CZorPtr<IZorArray> items;
    XZorArray::Freeze(list, items);
    CZorPtr<IZorAcSet> set;
    MakeSet(items.Get(), set);
    out = set;
}

CZorPtr<IZorRc> ResolveReal(IZorAccGOperation* node, IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcrValue> result;
    // Power, divide and subtract fill out themselves and return directly; only multiply and add
    // leave their result for the shared assignment after the switch.
    switch (node->GetCode()) {
    case Op::kPower:
        return ResolvePower(node, values, out);
    case Op::kMultiply:
        MakeProductOfList(values, result);
        break;
    case Op::kDivide:
        return MakeQuotient(node, values, out);
    case Op::kAdd:
        MakeSumOfList(values, result);
        break;
    case Op::kSubtract:
        MakeDifference(values, out);
        return nullptr;
    default:
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteRemainder, Err::kUnknownOperation, node);
    }
    out = result;
    return nullptr;
}

CZorPtr<IZorRc> ResolveDateDifference(IZorAccGOperation* node, IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    // Subtraction is the only arithmetic on dates, and it takes exactly two operands; d1 - d2 - d3
    // fails on the count.
    if (node->GetCode() != Op::kSubtract)
        return ZorAccRcAtNode(kSiteDateOperator, Err::kUnknownOperation, node);
    if (CountOf(values) != 2)
        return ZorAccRcAtNode(kSiteDateCount, Err::kArgumentsNumber, node);
    CZorPtr<IZorAcrValue> negated;
    // Both dates become intervals, so the result is the real function interval(d0) +
    // (-1)·interval(d1).
    MakeProduct(ZorAcMakeRealConstant(-1.0).Get(), MakeDateInterval(ElementAt(values, 1).Get()).Get(), negated);
    CZorPtr<IZorAcrValue> difference;
    MakeSum(MakeDateInterval(ElementAt(values, 0).Get()).Get(), negated.Get(), difference);
    out = difference;
    return nullptr;
}

CZorPtr<IZorRc> ResolveScalarProduct(IZorAccGOperation* node, IZorArray* values, CZorPtr<IZorAcOperator>& out)
{
    // Multiply is the only operator on vectors, read as the scalar product of exactly two
    // operands.
    if (node->GetCode() != Op::kMultiply) {
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteVectorOperator, Err::kUnknownOperation, node);
    }
    if (CountOf(values) != 2)
        return ZorAccRcAtNode(kSiteVectorCount, Err::kArgumentsNumber, node);
    // Query yields null for an operand that is not a vector; that null goes to MakeScalarProduct,
    // and any nonzero code it returns is placed at the operator.
    const auto left = CZorPtr<IZorAcVector>::Query(ElementAt(values, 0));
    const auto right = CZorPtr<IZorAcVector>::Query(ElementAt(values, 1));
    CZorPtr<IZorAcrValue> product;
    if (const uint32_t code = MakeScalarProduct(left.Get(), right.Get(), product))
        return ZorAccRcAtNode(kSiteScalarProduct, code, node);
    out = product;
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> CZorAcGAResolver::ResolveArithmetic(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                    CZorPtr<IZorAcOperator>& out)
{
    // Cleared first so that every failure path leaves out empty.
    out.Reset();
    CZorPtr<IZorArray> values;
    if (auto rc = ResolveOperands(OperandsOf(node).Get(), map, values))
        return rc;
    // One kind, read from the resolved array as a whole, chooses the branch taken below.
    const uint64_t type = OperandType(values.Get());
    // Sets are handled before the value-kind check, so a union takes any item, a class or
    // procedure included, and addition is the only operator on them.
    if (type == ZorAcValueType::kSet) {
        if (node->GetCode() != Op::kAdd) {
            ZOR_TRACE();
            return ZorAccRcAtNode(kSiteSetOperator, Err::kUnknownOperation, node);
        }
        MakeSetUnion(values.Get(), out);
        return nullptr;
    }
    // A class or procedure beside values is no operand of any operator.
    if (AnyPresentWithoutValueKind(values.Get()))
        return ZorAccRcAtNode(kSiteOtherType, Err::kArgumentType, node);
    switch (type) {
    case ZorAcValueType::kReal:
        return ResolveReal(node, values.Get(), out);
    case ZorAcValueType::kString:
        if (node->GetCode() != Op::kAdd)
            return ZorAccRcAtNode(kSiteStringOperator, Err::kUnknownOperation, node);
        out = MakeStringSum(values.Get());
        return nullptr;
    case ZorAcValueType::kDate:
        return ResolveDateDifference(node, values.Get(), out);
    case ZorAcValueType::kVector:
        return ResolveScalarProduct(node, values.Get(), out);
    // Bool operands and every other kind have no arithmetic and fail as argument type, under the
    // same site as the value-kind check.
    default:
        return ZorAccRcAtNode(kSiteOtherType, Err::kArgumentType, node);
    }
}
