// Blocks, placeholders and texts that the basis tests build over and over.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

#include <cstdint>
#include <vector>

namespace qm_orthonormals_test {

// A settable block of count entries, each fill, so that a test sees which
// entries a routine wrote.
inline CZorPtr<IZorBlockRealM> Block(uint64_t count, double fill = 7)
{
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, count);
    for (uint64_t i = 0; i < count; ++i)
        b->Set(i, fill);
    CZorPtr<IZorBlockRealM> out;
    XZorBlockReal::FreezeM(b, out);
    return out;
}

inline std::vector<double> Values(IZorBlockRealM* block)
{
    std::vector<double> out;
    for (uint64_t i = 0; i < block->GetCount(); ++i)
        out.push_back(block->Get(i));
    return out;
}

inline CZorPtr<IZorAcrProxy> Proxy(const char16_t* name = u"T")
{
    return CZorPtr<IZorAcrProxy>(ZorNew<CZorAcrProxy>(name).Get());
}

inline CZorPtr<IZorString> Text(const char16_t* text)
{
    CZorPtr<CZorString> b;
    XZorString::FromText(b, text);
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

} // namespace qm_orthonormals_test
