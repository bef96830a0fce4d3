// The help object as the framework's slots and callbacks know it; its
// operations come with the help viewer.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorUiHelp : IZorBase {
    static constexpr uint64_t kIid = 0x4492e30b81856735;
    using Extends = IZorBase;

protected:
    ~IZorUiHelp() = default;
};
