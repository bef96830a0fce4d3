// The typed assignments of formula references: each asks the source for its
// interface the way CZorPtr::QueryFrom does (reference added to the source,
// released when it does not answer, previous pointer released), so an
// operand of another kind becomes null.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

inline void AssignAcFunction(CZorPtr<IZorAcFunction>& holder, IZorBase* source) noexcept
{
    holder.QueryFrom(source);
}
inline void AssignAcrProxy(CZorPtr<IZorAcrProxy>& holder, IZorBase* source) noexcept
{
    holder.QueryFrom(source);
}
inline void AssignAcrValue(CZorPtr<IZorAcrValue>& holder, IZorBase* source) noexcept
{
    holder.QueryFrom(source);
}
inline void AssignAcrConstant(CZorPtr<IZorAcrConstant>& holder, IZorBase* source) noexcept
{
    holder.QueryFrom(source);
}
