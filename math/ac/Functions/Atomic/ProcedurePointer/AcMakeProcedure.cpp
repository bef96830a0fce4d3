// The procedure of a definition node: its name, its parameter map and its
// body, read off the parse tree.
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"
#include "math/ac/Functions/Atomic/ProcedurePointer/AcProcedurePointer.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"

using namespace zor_ac_resolver;

namespace {

// The text of a name leaf; null for anything else, so that a label or a
// local name can only be a name.
CZorPtr<IZorString> NameText(IZorAccGOperation* node)
{
    CZorPtr<IZorString> text;
    if (HasCode(node, ZorAccOpCode::kName))
        node->GetText(text);
    return text;
}

// One parameter, x (label and local name x) or Year: y (label Year, local
// name y), into the map. False for an entry that is no parameter or a label
// already taken.
bool AddParameter(IZorAccGOperation* entry, XZorObjectMap::Builder& parameters, bool& labelled)
{
    if (!entry) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorString> label;
    CZorPtr<IZorString> local;
    switch (entry->GetCode()) {
    case ZorAccOpCode::kLabel: {
        const auto parts = OperandsOf(entry);
        const auto localNode = OperandAt(parts.Get(), 1);
        if (!localNode) {
            ZOR_TRACE();
            return false;
        }
        label = NameText(OperandAt(parts.Get(), 0).Get());
        local = NameText(localNode.Get());
        labelled = true;
        break;
    }
    case ZorAccOpCode::kName:
        entry->GetText(label);
        local = label;
        break;
    default:
        ZOR_TRACE();
        return false;
    }
    if (!label || !local) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorBase> taken;
    bool found = false;
    parameters->Get(taken, label.Get(), &found);
    if (found)
        return false;
    parameters->Set(label.Get(), local.Get());
    return true;
}

// The parameter list of f(...): none, one parameter, or a comma list.
bool BuildParameters(IZorAccGOperation* list, CZorPtr<IZorObjectMap>& out, bool& labelled)
{
    XZorObjectMap::Builder parameters;
    XZorObjectMap::New(parameters);
    if (HasCode(list, ZorAccOpCode::kList)) {
        const auto entries = OperandsOf(list);
        for (uint64_t i = 0; i < CountOf(entries.Get()); ++i)
            if (!AddParameter(OperandAt(entries.Get(), i).Get(), parameters, labelled))
                return false;
    } else if (list && !AddParameter(list, parameters, labelled)) {
        return false;
    }
    XZorObjectMap::Freeze(parameters, out);
    return true;
}

} // namespace

CZorPtr<IZorString> ZorAcProcedureName(IZorAccGOperation* left)
{
    if (HasCode(left, ZorAccOpCode::kCall))
        return NameText(OperandAt(OperandsOf(left).Get(), 0).Get());
    return NameText(left);
}

CZorPtr<IZorAcProcedurePointer> ZorAcMakeProcedure(IZorAccGOperation* definition, IZorAcResolutionMap* scope,
                                                   CZorPtr<IZorString>* name)
{
    const auto operands = OperandsOf(definition);
    if (!HasCode(definition, ZorAccOpCode::kDefine) || CountOf(operands.Get()) != 2) {
        ZOR_TRACE();
        return nullptr;
    }
    const auto left = OperandAt(operands.Get(), 0);
    const auto procedureName = ZorAcProcedureName(left.Get());
    if (!procedureName) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorObjectMap> parameters;
    bool labelled = false;
    if (HasCode(left.Get(), ZorAccOpCode::kCall)) {
        if (!BuildParameters(OperandAt(OperandsOf(left.Get()).Get(), 1).Get(), parameters, labelled))
            return nullptr;
    } else {
        // A plain name: a procedure that takes no argument map at all.
        ZOR_TRACE();
    }
    CZorPtr<IZorAcProcedurePointer> procedure = ZorNew<CZorAcProcedurePointer>(
        procedureName.Get(), parameters.Get(), OperandAt(operands.Get(), 1).Get(), scope, labelled);
    if (name)
        *name = procedureName;
    return procedure;
}
