// Settable blocks of reals made and read back, for tests.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <cstdint>
#include <vector>

// A new settable block of count reals, each set to fill, so that a test sees
// which entries a routine wrote.
inline CZorPtr<IZorBlockRealM> ZorTestFilledBlock(uint64_t count, double fill)
{
    XZorBlockReal::Builder b;
    XZorBlockRealM::New(b, count);
    for (uint64_t i = 0; i < count; ++i)
        b->Set(i, fill);
    CZorPtr<IZorBlockRealM> out;
    XZorBlockReal::FreezeM(b, out);
    return out;
}

// A new settable block holding the values.
inline CZorPtr<IZorBlockRealM> ZorTestBlockM(const std::vector<double>& values)
{
    const auto block = ZorTestFilledBlock(values.size(), 0);
    for (uint64_t i = 0; i < values.size(); ++i)
        block->Set(i, values[i]);
    return block;
}

inline std::vector<double> ZorTestBlockValues(IZorBlockReal* block)
{
    std::vector<double> out;
    for (uint64_t i = 0; i < block->GetCount(); ++i)
        out.push_back(block->Get(i));
    return out;
}
