// A list of real functions evaluated as one flat program: every structurally
// distinct node once per evaluation, through one instruction array and one
// array of double slots, with each node's own arithmetic in its own order,
// so that every value is bit for bit the trees' value.
//
// Made once from a list (raw or optimized). Evaluating allocates nothing and
// takes no reference; one thread at a time uses a plan, as for the trees
// (which share its proxies). Failures are left to the trees: on any failure
// the list is evaluated again element by element through its trees, so the
// caller sees exactly their code, note and values.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Evaluation/PlanCode.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/EvaluationContext.h"

#include <cstdint>
#include <vector>

class CZorAcEvaluationPlan {
public:
    // list: real functions; a null element, or one that is no real function,
    // is absent. A null list is an empty one.
    explicit CZorAcEvaluationPlan(IZorArray* list);
    CZorAcEvaluationPlan(const CZorAcEvaluationPlan&) = delete;
    CZorAcEvaluationPlan& operator=(const CZorAcEvaluationPlan&) = delete;

    uint64_t Count() const noexcept { return elements_.size(); }
    bool IsAbsent(uint64_t index) const noexcept { return !elements_[index]; }

    // What evaluating the elements in order through their trees does, each
    // with the one context: values[k] receives element k's result (absent
    // elements leave theirs as it was); the first failure stops, its element
    // having received what its tree returned. Returns the index of the
    // failing element, or Count() when none failed. A context that already
    // holds a code is handed to the trees.
    uint64_t Evaluate(double* values, ZorAcEvaluationContext& context);

    // The program, for tests and benchmarks that look at its size.
    const ZorAcPlanCode& Code() const noexcept { return plan_; }
    // How many evaluations the trees made: those that failed, or began
    // with a code.
    uint64_t TreeRuns() const noexcept { return treeRuns_; }

private:
    // True when the whole program ran without a failure.
    bool Run();
    uint64_t EvaluateTrees(double* values, ZorAcEvaluationContext& context);

    CZorPtr<IZorArray> list_;
    std::vector<IZorAcrValue*> elements_;
    std::vector<CZorPtr<IZorAcrValue>> held_;
    ZorAcPlanCode plan_;
    std::vector<double> slots_;
    // Where the program's calls report; it never leaves the plan.
    ZorAcEvaluationContext scratch_;
    uint64_t treeRuns_ = 0;
};
