// The factory of date constants.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"

// A new constant over date (queried as IZorDate; anything else is traced and
// gives a constant over no date).
[[nodiscard]] CZorPtr<IZorAcDateConstant> MakeDateConstant(IZorBase* date);
