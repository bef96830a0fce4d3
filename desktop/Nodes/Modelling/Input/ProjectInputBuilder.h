// XQmdeProjectInput: the project input of a whole tree (the project tree or
// its background copy), found from the tree's top key through its first
// strategy node. A tree without a strategy has nothing to run: no input,
// and no error.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorStnKey;

struct XQmdeProjectInput {
    // The first strategy's input for the mode. No key: traced, success, the
    // slot as it was. No strategy, or a strategy key holding something else
    // (traced): success and an empty slot. Otherwise what the strategy's
    // builder answers, its failure unchanged.
    [[nodiscard]] static CZorPtr<IZorRc> BuildModellingInput(IZorStnKey* top, uint8_t mode,
                                                             CZorPtr<IQmrtProjectInput>& input);
    // Whether the first strategy's results are current for an optimization;
    // somethingToRun (may be null) is set when results are missing or
    // outdated. No key (traced) or no strategy: false, the flag untouched.
    static bool HasRunnableModels(IZorStnKey* top, bool* somethingToRun);
};
