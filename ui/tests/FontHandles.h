// What the platform sees of a toolkit font: its handle and its description.
#pragma once

#include "platform/ui/Gdi.h"
#include "ui/Font/FontInterfaces.h"

#include <gtest/gtest.h>

inline zor::platform::ui::HFONT HandleOf(const CZorPtr<IZorUiFont>& font)
{
    const auto win = CZorPtr<IZorUiWinFont>::Query(font);
    return win ? win->GetHandle() : nullptr;
}

inline zor::platform::ui::LOGFONTW DescriptionOf(const CZorPtr<IZorUiFont>& font)
{
    zor::platform::ui::LOGFONTW log;
    const auto win = CZorPtr<IZorUiWinFont>::Query(font);
    EXPECT_TRUE(win && win->GetLogFont(&log));
    return log;
}
