// IZorUiFont, the framework's font token, and IZorUiWinFont, the window
// layer's font behind it, which only drawing code asks for.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "platform/ui/Text.h"

#include <cstdint>

struct IZorUiFont : IZorBase {
    static constexpr uint64_t kIid = 0xc701467480468f4f;
    using Extends = IZorBase;

protected:
    ~IZorUiFont() = default;
};

struct IZorUiWinFont : IZorBase {
    static constexpr uint64_t kIid = 0xc51dd7198edf4e48;
    using Extends = IZorBase;

    virtual zor::platform::ui::HFONT GetHandle() = 0;
    // Copies the description when out is not null; answers whether it is known.
    virtual bool GetLogFont(zor::platform::ui::LOGFONTW* out) = 0;

protected:
    ~IZorUiWinFont() = default;
};
