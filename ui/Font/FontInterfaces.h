// IZorUiFont, the framework's font token, and IZorUiWinFont, the window
// layer's font behind it, which only drawing code asks for.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "platform/ui/Text.h"

#include <cstdint>

struct IZorUiFont : IZorBase {
    ZOR_INTERFACE(IZorUiFont, IZorBase, 0xc701467480468f4f)
};

struct IZorUiWinFont : IZorBase {
    ZOR_INTERFACE(IZorUiWinFont, IZorBase, 0xc51dd7198edf4e48)

    virtual zor::platform::ui::HFONT GetHandle() = 0;
    // Copies the description when out is not null; answers whether it is known.
    virtual bool GetLogFont(zor::platform::ui::LOGFONTW* out) = 0;
};
