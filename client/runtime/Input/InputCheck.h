// What a run refuses before it reads an input: a getter that gives nothing
// where a run cannot do without (the models array, a model, a model's
// sources or configuration) fails with ZorErrInvalidArgument and a site of
// its own, so that nothing dereferences the missing object. An empty models
// array is not refused here.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

[[nodiscard]] CZorPtr<IZorRc> QmrtCheckAtomicInput(IQmrtAtomicInput* input);
// The input itself, its models array and every model in it.
[[nodiscard]] CZorPtr<IZorRc> QmrtCheckProjectInput(IQmrtProjectInput* input);
