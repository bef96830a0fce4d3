// IQmdeNodeSource: what source, link and special-source nodes (and the source
// tab) share: the formula text they stand for and the compile error to show.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;

inline constexpr uint64_t kQmdeNodeSourceClassId = 0xf31469c88fb2b92a;
inline constexpr uint64_t kQmdeNodeSourceLoaderId = 0xf31469c8d6392f1a;

struct IQmdeNodeSource : IZorBase {
    ZOR_INTERFACE(IQmdeNodeSource, IZorBase, 0x589807db0558c925)

    // Null when there is no text (a tab without editor, a broken link).
    virtual void GetSourceText(CZorPtr<IZorString>& out) = 0;
    // Kept when it is a formula compile error, otherwise the held one is
    // cleared; nodes that show no errors ignore it.
    virtual void SetCompileError(IZorBase* error) = 0;
};
