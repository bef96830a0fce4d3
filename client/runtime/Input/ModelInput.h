// What the runtime looks up about one model of a strategy's inputs.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

// The model input at modelIndex; null for no project input, an index out of
// range (untraced) or an element of another kind.
[[nodiscard]] CZorPtr<IQmrtAtomicInput> QmrtModelInput(IQmrtProjectInput* input, uint64_t modelIndex);

// The results a model input carries from an earlier run, when they are a
// model's results; null for no input.
[[nodiscard]] CZorPtr<IQmrtAtomicData> QmrtPreviousAtomicData(IQmrtAtomicInput* input);
