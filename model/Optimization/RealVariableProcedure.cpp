/*
 * Compiles Optimization.Variable. One pass over the arguments collects the Id and any Min and Max,
 * then the session's map of real variables is searched by Id. A found variable is returned once
 * its bounds match this call's. Otherwise a new variable is made with the default bounds filled in
 * and stored under the Id, so every later declaration gets that same object.
 */
#include "model/Optimization/RealVariableProcedure.h"

#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "model/Interface/ModelErrors.h"
#include "model/Optimization/RealVariable.h"
#include "model/Resolution/ConstantArguments.h"

namespace {

// The bounds a variable gets when the model gives none: wide enough for the
// usual weights and rates, and never a constraint.
constexpr double kDefaultMin = -100;
constexpr double kDefaultMax = 100;

struct Bound {
    bool given = false;
    double value = 0;
};

// A redeclaration agrees with the variable when it gives the same bounds,
// compared exactly, and leaves out the same ones.
bool SameBounds(IQmcxRealVariable& variable, const Bound& min, const Bound& max)
{
    // Whether a bound was given is compared as well as its value. A variable declared without Min
    // stores -100, yet a redeclaration with Min: -100 fails, since only one of the two gave the
    // bound.
    double stored = 0;
    const bool hasMin = variable.GetMin(&stored);
    if (hasMin != min.given || (hasMin && !(stored == min.value)))
        return false;
    const bool hasMax = variable.GetMax(&stored);
    return hasMax == max.given && (!hasMax || stored == max.value);
}

} // namespace

CZorPtr<IZorRc> CQmcxProcedureRealVariable::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorString> id;
    Bound min;
    Bound max;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (!label)
                return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:Unlabelled"),
                                   ZorAccErrorCode::kUnknownArgumentLabel);
            if (ZorAcLabelIs(label, u"Id")) {
                id = QmcxStringConstantOf(value);
                if (!id)
                    return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:IdType"), ZorAccErrorCode::kArgumentType,
                                       label->GetText());
                return nullptr;
            }
            // Min and Max share one code path through a pointer to the matching Bound; a repeated
            // label overwrites the value.
            Bound* bound = ZorAcLabelIs(label, u"Min") ? &min : ZorAcLabelIs(label, u"Max") ? &max : nullptr;
            if (!bound)
                return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:UnknownLabel"),
                                   ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
            if (!QmcxRealConstantOf(value, bound->value))
                return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:BoundType"), ZorAccErrorCode::kArgumentType,
                                   label->GetText());
            bound->given = true;
            return nullptr;
        }))
        return rc;
    if (!id)
        return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:NoId"), ZorAccErrorCode::kMissingArgument, u"Id");

    CZorPtr<IZorObjectMapV> variables;
    session_->GetRealVariableMap(variables);
    if (!variables) {
        // The session was let go; nothing can be declared in it any more.
        ZOR_TRACE();
        return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:NoSession"), ZorAccErrorCode::kInternal,
                           id->GetText());
    }
    CZorPtr<IZorBase> declared;
    variables->Get(declared, id.Get(), nullptr);
    // An entry that is absent, or is not a real variable, makes the query null, and a new variable
    // is then declared.
    if (const auto variable = CZorPtr<IQmcxRealVariable>::Query(declared)) {
        if (!SameBounds(*variable, min, max))
            return ZorAccRcNew(ZOR_SITE("RealVariableProcedure.cpp:Redefinition"), QmcxCodeVariableRedefinition,
                               id->GetText());
        out.QueryFrom(variable);
        return nullptr;
    }
    // Defaults stand in only for the stored values. The given flags travel separately, so GetMin
    // and GetMax still report a missing bound.
    const auto variable = ZorNew<CQmcxRealVariable>(id.Get(), min.given ? min.value : kDefaultMin, min.given,
                                                    max.given ? max.value : kDefaultMax, max.given);
    // Storing happens only after every check has passed, so a failing call leaves the map as it
    // was.
    variables->Set(id.Get(), variable->AsBase());
    out.Assign(variable.Get());
    return nullptr;
}
