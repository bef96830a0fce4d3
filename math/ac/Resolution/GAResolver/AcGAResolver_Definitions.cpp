// Definitions and calls: the forms by which a formula source changes the map
// and runs procedures while it is resolved.
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/Atomic/ProcedurePointer/AcProcedurePointer.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"

using namespace zor_ac_resolver;

namespace {

constexpr uint64_t kSiteDefinitionOperands = 0x31f33e11cbaadcec;
constexpr uint64_t kSiteNotLeftHandSide = 0xb55187e69ac56100;
constexpr uint64_t kSiteNameRedefined = 0x22e523d1c8753903;
constexpr uint64_t kSiteParametersRefused = 0x31e23e094473833e;
constexpr uint64_t kSiteProcedureRedefined = 0x7d2676152b7a8ab2;
constexpr uint64_t kSiteCallOperands = 0x20b586d820b2cd84;
constexpr uint64_t kSiteCalleeAbsent = 0x3645b1cac52d1d98;
constexpr uint64_t kSiteNotProcedure = 0xcdafb244de879030;
constexpr uint64_t kSiteArgumentAbsent = 0x20e4335397b719d7;
constexpr uint64_t kSiteLabelAbsent = 0x6cc5a8ccc3425eb2;
constexpr uint64_t kSiteLabelNotName = 0xae70062c518a80e3;
constexpr uint64_t kSiteLabelledValueAbsent = 0x3768aa4072d0385a;
constexpr uint64_t kSiteLabelTaken = 0x64776eb44a7e7cde;

// f(params) = body. The procedure's scope is cloned before f is defined, so
// the body sees neither f nor what this scope defines later, but does see
// later definitions of the enclosing scopes, which the clone shares.
CZorPtr<IZorRc> DefineProcedure(IZorAccGOperation* node, IZorAccGOperation* left, IZorAcResolutionMap* map,
                                CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcResolutionMap> scope;
    map->Clone(scope);
    CZorPtr<IZorString> name;
    const auto procedure = ZorAcMakeProcedure(node, scope.Get(), &name);
    if (!procedure) {
        const auto refused = ZorAcProcedureName(left);
        return ZorAccRcAtNode(kSiteParametersRefused, ZorAccErrorCode::kArgumentsNumber, node,
                              TextOrNull(refused.Get()));
    }
    if (!map->Define(name.Get(), procedure.Get()))
        return ZorAccRcAtNode(kSiteProcedureRedefined, ZorAccErrorCode::kSymbolRedefinition, node,
                              TextOrNull(name.Get()));
    out = procedure;
    return nullptr;
}

// name = value. The value is resolved before the name is defined, so it
// sees an enclosing scope's meaning of the same name.
CZorPtr<IZorRc> DefineName(IZorAccGOperation* node, IZorAccGOperation* left, IZorAccGOperation* right,
                           IZorAcResolutionMap* map, CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcOperator> value;
    if (auto rc = CZorAcGAResolver::ResolveOperation(right, map, value))
        return rc;
    CZorPtr<IZorString> name;
    left->GetText(name);
    if (!map->Define(name.Get(), value.Get()))
        return ZorAccRcAtNode(kSiteNameRedefined, ZorAccErrorCode::kSymbolRedefinition, node,
                              TextOrNull(name.Get()));
    out = value;
    return nullptr;
}

// One argument into the map: label: value under the label's text, anything
// else under the null key. A key met twice fails only after its value has
// been resolved.
CZorPtr<IZorRc> AddArgument(IZorAccGOperation* call, IZorAccGOperation* argument, IZorAcResolutionMap* map,
                            IZorObjectMapV* arguments)
{
    if (!argument) {
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteArgumentAbsent, ZorAccErrorCode::kArgumentsNumber, call);
    }
    CZorPtr<IZorString> label;
    CZorPtr<IZorAccGOperation> valueNode(argument);
    if (argument->GetCode() == ZorAccOpCode::kLabel) {
        const auto parts = OperandsOf(argument);
        const auto labelNode = OperandAt(parts.Get(), 0);
        if (!labelNode) {
            ZOR_TRACE();
            return ZorAccRcAtNode(kSiteLabelAbsent, ZorAccErrorCode::kMissingArgument, argument);
        }
        if (labelNode->GetCode() != ZorAccOpCode::kName)
            return ZorAccRcAtNode(kSiteLabelNotName, ZorAccErrorCode::kUnknownArgumentLabel, labelNode.Get());
        labelNode->GetText(label);
        valueNode = OperandAt(parts.Get(), 1);
        if (!valueNode) {
            ZOR_TRACE();
            return ZorAccRcAtNode(kSiteLabelledValueAbsent, ZorAccErrorCode::kArgumentsNumber, argument);
        }
    }
    CZorPtr<IZorAcOperator> value;
    if (auto rc = CZorAcGAResolver::ResolveOperation(valueNode.Get(), map, value))
        return rc;
    CZorPtr<IZorBase> taken;
    bool found = false;
    arguments->Get(taken, label.Get(), &found);
    if (found)
        return ZorAccRcAtNode(kSiteLabelTaken, ZorAccErrorCode::kDuplicateArgumentLabel, valueNode.Get());
    arguments->Set(label.Get(), value.Get());
    return nullptr;
}

// The argument part of a call: none, one argument, or a comma list.
CZorPtr<IZorRc> ResolveArguments(IZorAccGOperation* call, IZorAccGOperation* part, IZorAcResolutionMap* map,
                                 CZorPtr<IZorObjectMap>& out)
{
    const auto arguments = ZorNew<CZorObjectMapV>(1);
    if (HasCode(part, ZorAccOpCode::kList)) {
        const auto items = OperandsOf(part);
        for (uint64_t i = 0; i < CountOf(items.Get()); ++i)
            if (auto rc = AddArgument(call, OperandAt(items.Get(), i).Get(), map, arguments.Get()))
                return rc;
    } else if (part) {
        if (auto rc = AddArgument(call, part, map, arguments.Get()))
            return rc;
    }
    out = arguments;
    return nullptr;
}

// A code raised where no parse node was at hand (inside the procedure) is
// placed at the call; one that already names a source keeps its place.
void LocateAtCall(IZorRc* rc, IZorAccGOperation* call)
{
    const auto acc = CZorPtr<IZorAccRc>::Query(rc);
    if (!acc)
        return;
    CZorPtr<IZorBase> source;
    acc->GetSource(source);
    if (source)
        return;
    CZorPtr<IZorAccLocation> location;
    call->GetLocation(location);
    acc->SetLocation(location.Get());
}

} // namespace

CZorPtr<IZorRc> CZorAcGAResolver::ResolveDefinition(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                    CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const auto operands = OperandsOf(node);
    const uint64_t count = CountOf(operands.Get());
    if (count != 2) {
        if (count < 2)
            ZOR_TRACE();
        return ZorAccRcAtNode(kSiteDefinitionOperands, ZorAccErrorCode::kArgumentsNumber, node);
    }
    const auto left = OperandAt(operands.Get(), 0);
    if (HasCode(left.Get(), ZorAccOpCode::kCall))
        return DefineProcedure(node, left.Get(), map, out);
    if (HasCode(left.Get(), ZorAccOpCode::kName))
        return DefineName(node, left.Get(), OperandAt(operands.Get(), 1).Get(), map, out);
    return ZorAccRcAtNode(kSiteNotLeftHandSide, ZorAccErrorCode::kNotLeftHandSide, node);
}

CZorPtr<IZorRc> CZorAcGAResolver::ResolveCall(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                              CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const auto operands = OperandsOf(node);
    if (CountOf(operands.Get()) != 2) {
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteCallOperands, ZorAccErrorCode::kUnsupportedOperation, node);
    }
    const auto calleeNode = OperandAt(operands.Get(), 0);
    if (!calleeNode) {
        ZOR_TRACE();
        return ZorAccRcAtNode(kSiteCalleeAbsent, ZorAccErrorCode::kNotFunction, node);
    }
    CZorPtr<IZorAcOperator> callee;
    if (auto rc = ResolveOperation(calleeNode.Get(), map, callee))
        return rc;
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(callee);
    if (!procedure)
        return ZorAccRcAtNode(kSiteNotProcedure, ZorAccErrorCode::kNotFunction, node);
    CZorPtr<IZorObjectMap> arguments;
    if (auto rc = ResolveArguments(node, OperandAt(operands.Get(), 1).Get(), map, arguments))
        return rc;
    if (auto rc = procedure->Call(arguments.Get(), out)) {
        out.Reset();
        LocateAtCall(rc.Get(), node);
        return rc;
    }
    return nullptr;
}
