// Turns a list of real functions into the program of an evaluation plan.
#pragma once

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Evaluation/PlanCode.h"

// Bottom-up over the list's trees, in each node's stored operand order, so
// the program evaluates exactly what the trees evaluate and in their order.
// Nodes that are the same computation share one slot: keyed by class id,
// their own parameters as bit patterns and their operand slots; proxies and
// other leaves set from outside by object identity. A branch of an
// if-then-else or of "&&"/"||" keeps what it computes to itself, so branches
// stay lazy. A node over operands that the plan does not know is a call of
// its own Evaluate wherever it stands, after which nothing computed before
// is reused (it may set proxies). A null or non-real element is absent.
// The program is then scheduled (PlanSchedule.h).
void ZorAcCompilePlan(IZorArray* list, ZorAcPlanCode& out);
