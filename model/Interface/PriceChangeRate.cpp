// The model's objective: PriceChangeRate for the current symbol, derived once
// symbolically by every real variable it depends on. Variables it does not
// depend on leave the session, so the optimizer searches only those that
// matter.
#include "model/Interface/ModelInterface.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/Interface/ModelErrors.h"
#include "model/Interface/VariableIds.h"
#include "model/Optimization/RealVariable.h"

#include <cstdint>
#include <vector>

namespace {

// Where a price change rate of the wrong kind is reported.
constexpr uint64_t kNoProcedureSite = 0x25fd10ad4ebec7a7;
// Used when the procedure's result cannot be queried as a real value.
constexpr uint64_t kNotRealSite = 0xb242dbce6a1b56c2;

// One real variable's derivation in a single pass, kept until a full pass succeeds.
struct Derived {
    CZorPtr<IZorString> id;
    CZorPtr<IQmcxRealVariable> variable;
    CZorPtr<IZorAcrValue> first;
    // The second derivatives by this variable and each one whose Id is not
    // greater, in the variables' order.
    std::vector<std::pair<CZorPtr<IZorString>, CZorPtr<IZorAcrValue>>> seconds;
};

} // namespace

// Resolves the name, which must be a procedure. The procedure is called with the symbol
// placeholder, and its result must be a real value. The result is then differentiated by each real
// variable, and the first and second derivatives are frozen into Id-keyed maps.
CZorPtr<IZorRc> CQmcxInterface::ResolvePriceChangeRate()
{
    priceChangeRate_.Reset();
    CZorPtr<IZorAcOperator> object;
    if (auto rc = LookupName(u"PriceChangeRate", object))
        return rc;
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(object);
    if (!procedure)
        return ZorRcNew(kNoProcedureSite, QmcxErrModel, ZorAccErrorCode::kTypeMismatch, u"PriceChangeRate");
    CZorPtr<IZorAcOperator> result;
    if (auto failure = procedure->Call(SymbolArguments().Get(), result))
        return failure;
    // A procedure that yields nothing counts as the constant 0; every first derivative is then
    // zero, and each variable is removed.
    if (!result)
        priceChangeRate_ = ZorAcMakeRealConstant(0);
    else
        priceChangeRate_.QueryFrom(result);
    if (!priceChangeRate_)
        return ZorRcNew(kNotRealSite, QmcxErrModel, ZorAccErrorCode::kNotRealVariable);

    // The objective counts as linear until some second derivative is not the constant zero.
    linear_ = true;
    CZorPtr<IZorObjectMapV> variableMap;
    session_->GetRealVariableMap(variableMap);
    std::vector<Derived> derived;
    // A zero first derivative removes that variable from the session's map and restarts the pass
    // with the variables the session then reports. For variables a, b, c where only a and c
    // matter, the first pass removes b and the second pass finishes.
    for (bool restart = true; restart;) {
        restart = false;
        derived.clear();
        CZorPtr<IZorArray> variables;
        session_->GetRealVariables(variables);
        const uint64_t count = variables ? variables->GetCount() : 0;
        for (uint64_t i = 0; i < count; ++i) {
            Derived entry;
            entry.variable = ZorArrayGetAs<IQmcxRealVariable>(variables.Get(), i);
            entry.variable->GetId(entry.id);
            derived.push_back(std::move(entry));
        }
        for (auto& n : derived) {
            priceChangeRate_->Derivative(n.variable.Get(), n.first);
            if (ZorAcIsZeroConstant(n.first.Get())) {
                variableMap->Remove(n.id.Get());
                restart = true;
                break;
            }
            // Each unordered pair is derived once, from the variable with the greater Id; this is
            // the rule PrepareOptimization and GetSecondDerivative rely on.
            for (const auto& m : derived) {
                if (!QmcxIdNotGreater(m.id.Get(), n.id.Get()))
                    continue;
                CZorPtr<IZorAcrValue> second;
                n.first->Derivative(m.variable.Get(), second);
                if (!ZorAcIsZeroConstant(second.Get()))
                    linear_ = false;
                n.seconds.emplace_back(m.id, std::move(second));
            }
        }
    }

    // Only the derivations of the last, complete pass are stored.
    XZorObjectMap::Builder firsts;
    XZorObjectMap::New(firsts);
    XZorObjectMap::Builder rows;
    XZorObjectMap::New(rows);
    for (const auto& n : derived) {
        firsts->Set(n.id.Get(), n.first.Get());
        XZorObjectMap::Builder row;
        XZorObjectMap::New(row);
        for (const auto& [id, second] : n.seconds)
            row->Set(id.Get(), second.Get());
        CZorPtr<IZorObjectMap> frozen;
        XZorObjectMap::Freeze(row, frozen);
        rows->Set(n.id.Get(), frozen.Get());
    }
    XZorObjectMap::Freeze(firsts, firstDerivatives_);
    XZorObjectMap::Freeze(rows, secondDerivatives_);

    // Validation and the interest rate are resolved only after the objective succeeds, and the
    // first failure is returned.
    if (auto rc = ResolveValidate())
        return rc;
    return ResolveInterestRate();
}
