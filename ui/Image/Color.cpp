#include "ui/Image/Color.h"

#include "core/common/Object/Tracer.h"

namespace {

zor::platform::ui::BYTE ChannelByte(double channel)
{
    const double scaled = channel * 255.0;
    // Compared before converting, so that no value (NaN included) reaches an
    // out-of-range conversion.
    if (!(scaled >= 0.0 && scaled < 256.0)) {
        ZOR_TRACE();
        return 255;
    }
    return static_cast<zor::platform::ui::BYTE>(scaled);
}

} // namespace

zor::platform::ui::COLORREF ZorUiWinColor(IZorUiColor* color)
{
    if (!color) {
        ZOR_TRACE();
        return zor::platform::ui::RGB(0, 0, 0);
    }
    return zor::platform::ui::RGB(ChannelByte(color->GetRed()), ChannelByte(color->GetGreen()),
                                  ChannelByte(color->GetBlue()));
}
