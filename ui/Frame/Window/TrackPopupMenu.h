// Every popup menu of the program is shown here: the first popup of a menu
// resource at a point next to an owner window; the choice is answered, not
// sent.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Geometry/Point.h"

#include <cstdint>

// The menu shown at the end of a right-button tree drag, and its commands.
inline constexpr uint16_t ZorUiDropMenuId = 7601;
inline constexpr uint32_t ZorUiDropCancel = 7602;
inline constexpr uint32_t ZorUiDropMove = 7603;
inline constexpr uint32_t ZorUiDropCopy = 7604;
inline constexpr uint32_t ZorUiDropLink = 7605;

struct ZorUiPopupRecord {
    CZorPtr<IZorUiFrame> owner;
    // Null counts as (0, 0).
    CZorPtr<IZorUiPoint> point;
    uint64_t reserved = 0;
    // The resource id; its low 16 bits count.
    uint64_t menuId = 0;
    // False: the point is in the owner's client coordinates.
    bool screenPoint = false;
};

struct XZorUiTrackPopupMenu {
    // The chosen command, 0 when the menu was dismissed or not shown.
    static uint32_t Track(const ZorUiPopupRecord& record);
    // Puts the framework's own menus among the module's resources.
    static void AddResources(zor::platform::ui::HINSTANCE instance);
};
