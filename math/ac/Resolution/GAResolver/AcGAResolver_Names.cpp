// The leaves of a formula and what hangs directly on them: names, number
// and string constants, signs and member access.
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"
#include "platform/Text/Scan.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

using namespace zor_ac_resolver;

namespace {

constexpr uint64_t kSiteUnknownName = 0x7e3e346f7e1da55f;
constexpr uint64_t kSiteConstantSyntax = 0xe39b447c24a993e6;
constexpr uint64_t kSiteSignOperands = 0x30ba7b0ed9f327fe;
constexpr uint64_t kSiteSignType = 0xbd97277759101df1;
constexpr uint64_t kSiteMemberOperands = 0xa5d385e1a540a232;
constexpr uint64_t kSiteMemberNotClass = 0x97491b687b971a05;
constexpr uint64_t kSiteMemberNotName = 0xed056c1328fbf1a1;
constexpr uint64_t kSiteMemberCode = 0xefb41b74c93b2543;

bool HasSource(IZorAccRc* rc)
{
    CZorPtr<IZorBase> source;
    rc->GetSource(source);
    return static_cast<bool>(source);
}

// The longest numeric prefix of a number token, without regard to the
// locale: "1e" and "1e+" read 1. False when nothing is read, or when the
// value is too large for a double: an infinite constant would silently
// poison every formula that uses it. A value too small reads as zero.
bool ScanNumber(std::u16string_view text, double& value)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit >= 0x80)
            break;
        ascii.push_back(static_cast<char>(unit));
    }
    const char* first = ascii.data();
    const auto [end, error] = std::from_chars(first, first + ascii.size(), value);
    if (end == first)
        return false;
    if (error == std::errc::result_out_of_range) {
        // from_chars gives no value out of range; the platform scan says
        // which side of the range the text lies on.
        double saturated = 0;
        zor::platform::ScanDouble(std::string_view(first, static_cast<size_t>(end - first)), saturated);
        if (std::isinf(saturated))
            return false;
        value = saturated;
        return true;
    }
    return error == std::errc();
}

} // namespace

// A lookup that fails with a formula code of its own keeps it once it is
// located; anything else (the map's link code above all) becomes "Unknown
// name" at the name.
CZorPtr<IZorRc> CZorAcGAResolver::ResolveName(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                              CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorString> name;
    node->GetText(name);
    auto rc = map->Lookup(name.Get(), out);
    if (!rc)
        return nullptr;
    out.Reset();
    if (const auto acc = CZorPtr<IZorAccRc>::Query(rc)) {
        if (!HasSource(acc.Get())) {
            CZorPtr<IZorAccLocation> location;
            node->GetLocation(location);
            acc->SetLocation(location.Get());
        }
        if (HasSource(acc.Get()))
            return rc;
    }
    return ZorAccRcAtNode(kSiteUnknownName, ZorAccErrorCode::kUnknownName, node, TextOrNull(name.Get()));
}

CZorPtr<IZorRc> CZorAcGAResolver::ResolveConstant(IZorAccGOperation* node, IZorAcResolutionMap*,
                                                  CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorString> text;
    node->GetText(text);
    if (node->GetCode() == ZorAccOpCode::kStringConstant) {
        out = MakeStringConstantFromString(text.Get());
        return nullptr;
    }
    double value = 0;
    if (!ScanNumber(XZorString::View(text), value))
        return ZorAccRcAtNode(kSiteConstantSyntax, ZorAccErrorCode::kConstantSyntax, node);
    // A literal keeps exactly the value written, so it is made directly
    // rather than through the folding factory.
    out = ZorNew<CZorAcrConstant>(value);
    return nullptr;
}

CZorPtr<IZorRc> CZorAcGAResolver::ResolveSign(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                              CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const auto operands = OperandsOf(node);
    if (CountOf(operands.Get()) != 1)
        return ZorAccRcAtNode(kSiteSignOperands, ZorAccErrorCode::kArgumentsNumber, node);
    CZorPtr<IZorAcOperator> operand;
    if (auto rc = ResolveOperation(OperandAt(operands.Get(), 0).Get(), map, operand))
        return rc;
    const auto real = CZorPtr<IZorAcrValue>::Query(operand);
    if (operand && !real)
        return ZorAccRcAtNode(kSiteSignType, ZorAccErrorCode::kArgumentType, node);
    if (node->GetCode() == ZorAccOpCode::kUnaryPlus) {
        out = operand;
        return nullptr;
    }
    // An operand that yields nothing is the zero function, and so is its
    // negation.
    CZorPtr<IZorAcrValue> negated;
    MakeProduct(ZorAcMakeRealConstant(-1.0).Get(), real.Get(), negated);
    out = negated;
    return nullptr;
}

CZorPtr<IZorRc> CZorAcGAResolver::ResolveMember(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const auto operands = OperandsOf(node);
    if (CountOf(operands.Get()) != 2) {
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteMemberOperands, ZorAccErrorCode::kArgumentsNumber, node);
    }
    CZorPtr<IZorAcOperator> left;
    if (auto rc = ResolveOperation(OperandAt(operands.Get(), 0).Get(), map, left))
        return rc;
    const auto structure = CZorPtr<IZorAcClass>::Query(left);
    if (!structure)
        return ZorAccRcAtNode(kSiteMemberNotClass, ZorAccErrorCode::kNotStructure, node);
    const auto member = OperandAt(operands.Get(), 1);
    if (!HasCode(member.Get(), ZorAccOpCode::kName))
        return ZorAccRcAtNode(kSiteMemberNotName, ZorAccErrorCode::kArgumentType, node);
    CZorPtr<IZorString> name;
    member->GetText(name);
    if (const uint32_t code = structure->GetMember(name.Get(), out)) {
        out.Reset();
        return ZorAccRcAtNode(kSiteMemberCode, code, member.Get());
    }
    return nullptr;
}
