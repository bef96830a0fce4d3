/*
 * Presents one model's generic variables to the discrete minimizer as integer coordinates. Open
 * resolves the base model and reads its generic variables, and it must come first: until then
 * GetCount is 0 and every non-null position is excluded. A position becomes a frozen assignment
 * map. The model resolved with that map is kept in resolved_, so a cached assignment is not
 * resolved again. Exclusion answers are kept per position in excluded_.
 */
#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/Discrete/InterfaceMinDiscreteFunction.h"

#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/AtomicPointExec.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"

CQmrtInterfaceMinDiscreteFunction::CQmrtInterfaceMinDiscreteFunction(IZorBase* environment, IZorBase* breakFlag,
                                                                     IZorBase* projectInput, uint64_t modelIndex)
    : modelIndex_(modelIndex)
{
    environment_.QueryFrom(environment);
    breakFlag_.QueryFrom(breakFlag);
    projectInput_.QueryFrom(projectInput);
    // resolved_ starts as an empty map, and ResolveModel adds to it later.
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMapV::Freeze(b, resolved_);
}

CZorPtr<IZorRc> CQmrtInterfaceMinDiscreteFunction::Open()
{
    CZorPtr<IQmcxInterface> base;
    if (CZorPtr<IZorRc> rc = ResolveModel(nullptr, base))
        return rc;
    base_ = base;
    base_->GetGenericVariables(generics_);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtInterfaceMinDiscreteFunction::ResolveModel(IZorObjectMap* assignment,
                                                                CZorPtr<IQmcxInterface>& out)
{
    out.Reset();
    CZorPtr<IQmrtProjectConfig> config;
    CZorPtr<IQmrtAtomicInput> atomicInput;
    if (projectInput_) {
        projectInput_->GetProjectConfig(config);
        CZorPtr<IZorArray> inputs;
        projectInput_->GetAtomicInputs(inputs);
        // A model index beyond the inputs leaves atomicInput null, and the model is then resolved
        // without sources.
        if (inputs && modelIndex_ < inputs->GetCount())
            atomicInput = ZorArrayGetAs<IQmrtAtomicInput>(inputs.Get(), modelIndex_);
    }
    CZorPtr<IZorAcStdSourceFactory> sources;
    if (atomicInput)
        atomicInput->GetSources(sources);
    else
        ZOR_TRACE();
    CZorPtr<IQmcxInterface> model;
    if (CZorPtr<IZorRc> rc = QmrtResolveSearchModel(breakFlag_.Get(), environment_.Get(), config.Get(),
                                                    sources.Get(), assignment, model))
        return rc;
    // Only a model that reports a generic assignment is cached, and the base model, resolved with
    // a null assignment, never is.
    CZorPtr<IZorObjectMap> settled;
    model->GetGenericAssignment(settled);
    if (assignment && settled)
        resolved_->Set(assignment, static_cast<IZorBase*>(model.Get()));
    out = model;
    return nullptr;
}

CZorPtr<IZorRc> CQmrtInterfaceMinDiscreteFunction::GetPoint(IZorBlockInteger* position,
                                                            CZorPtr<IZorObjectMap>* assignment,
                                                            CZorPtr<IQmcxInterface>* model)
{
    if (assignment)
        assignment->Reset();
    if (model)
        model->Reset();
    if (!position) {
        if (model)
            *model = base_;
        return nullptr;
    }
    // Before Open, or when the base model gave no generic variables array, there is no assignment
    // to build: the call succeeds with both outputs empty.
    if (!generics_) {
        ZOR_TRACE();
        return nullptr;
    }
    const CZorPtr<IZorObjectMap> map = PositionToAssignment(position);
    if (assignment)
        *assignment = map;
    if (!model)
        return nullptr;
    CZorPtr<IZorBase> found;
    resolved_->Get(found, map.Get(), nullptr);
    // A second request for an assignment that is already cached reuses its model instead of
    // resolving again.
    if (const auto known = CZorPtr<IQmcxInterface>::Query(found)) {
        *model = known;
        return nullptr;
    }
    return ResolveModel(map.Get(), *model);
}

CZorPtr<IQmcxDiscreteVariable> CQmrtInterfaceMinDiscreteFunction::Variable(uint64_t i)
{
    auto variable = generics_ ? ZorArrayGetAs<IQmcxDiscreteVariable>(generics_.Get(), i) : nullptr;
    if (!variable)
        ZOR_TRACE();
    return variable;
}

size_t CQmrtInterfaceMinDiscreteFunction::PositionHash::operator()(const std::vector<int64_t>& position) const noexcept
{
    // FNV-1a over the indices' bits.
    constexpr uint64_t kOffsetBasis = 0xcbf29ce484222325;
    constexpr uint64_t kPrime = 0x100000001b3;
    uint64_t hash = kOffsetBasis;
    for (const int64_t index : position) {
        hash ^= static_cast<uint64_t>(index);
        hash *= kPrime;
    }
    return static_cast<size_t>(hash);
}

bool CQmrtInterfaceMinDiscreteFunction::IsExcluded(IZorBlockInteger* position)
{
    if (!position)
        return false;
    // The key copies the indices, so positions are compared by value: a later call with the same
    // numbers, say (2, 0, 1), finds the stored answer.
    std::vector<int64_t> key(position->GetCount());
    for (uint64_t i = 0; i < key.size(); ++i)
        key[i] = position->Get(i);
    const auto known = excluded_.find(key);
    if (known != excluded_.end())
        return known->second;
    const bool excluded = DecideExcluded(position);
    excluded_.emplace(std::move(key), excluded);
    return excluded;
}

bool CQmrtInterfaceMinDiscreteFunction::DecideExcluded(IZorBlockInteger* position)
{
    const uint64_t n = GetCount();
    // A position whose length differs from the variable count cannot map onto the variables, so it
    // counts as excluded.
    if (position->GetCount() != n) {
        ZOR_TRACE();
        return true;
    }
    for (uint64_t i = 0; i < n; ++i) {
        // Example: for a variable with 3 values, index 3 is excluded, while index 2 goes on to the
        // model check.
        const auto variable = Variable(i);
        // Unsigned, so that a negative index counts as too large.
        if (variable && static_cast<uint64_t>(position->Get(i)) >= variable->GetCount())
            return true;
    }
    CZorPtr<IZorObjectMap> assignment;
    CZorPtr<IQmcxInterface> model;
    // A failed resolve, or a missing assignment or model, excludes the position rather than
    // stopping the search.
    if (GetPoint(position, &assignment, &model))
        return true;
    if (!assignment || !model) {
        ZOR_TRACE();
        return true;
    }
    bool valid = true;
    // A failed validation also excludes the position; otherwise the model's own answer decides.
    if (model->EvaluateValidate(valid))
        return true;
    return !valid;
}

void CQmrtInterfaceMinDiscreteFunction::GetRange(uint64_t i, ZorLabMinDiscreteRange& range)
{
    range = ZorLabMinDiscreteRange{};
    if (i >= GetCount()) {
        ZOR_TRACE();
        return;
    }
    const auto variable = Variable(i);
    if (!variable)
        return;
    // The coordinate runs over the variable's value indices: 4 values give lo 0 and hi 3, and a
    // variable with no values gets 0 to 0 rather than a negative hi.
    const uint64_t count = variable->GetCount();
    range.lo = 0;
    range.hi = count == 0 ? 0 : static_cast<int64_t>(count - 1);
    range.mean = variable->GetIndexMean();
    range.deviation = variable->GetIndexDeviation();
}
