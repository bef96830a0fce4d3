// The compile passes of a model with generic variables: the choice made in
// one pass can change what the model declares in the next, so passes run
// until one reproduces the assignment it started from.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

#include <cstdint>
#include <functional>

// One pass: compiles from previous (Id to IZorInteger index, may be null)
// and gives the assignment it ended with.
using QmcxAssignmentPass = std::function<CZorPtr<IZorRc>(IZorObjectMap* previous, CZorPtr<IZorObjectMap>& next)>;

// The most passes that run, numbered 0 to this.
inline constexpr uint64_t QmcxLastAssignmentPass = 1000;

// Runs passes from initial until one ends with the assignment it started
// from (none and an empty one count alike); a pass's failure ends the run
// unchanged. An assignment that an earlier pass ended with, or one still
// changing in the last pass, fails with QmcxErrModel. The initial
// assignment is not remembered: reaching it again is no cycle.
[[nodiscard]] CZorPtr<IZorRc> QmcxSettleAssignment(IZorObjectMap* initial, const QmcxAssignmentPass& pass);

// The same Ids with equal indices, whatever classes the maps and boxes are.
bool QmcxSameAssignment(IZorObjectMap* a, IZorObjectMap* b);
