// The layer's rectangles (right and bottom exclusive) as Qt's, and back.
#pragma once

#include "platform/ui/Types.h"

#include <QRect>

namespace zor::platform::ui::internal {

inline QRect ToQRect(const RECT& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

inline RECT FromQRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace zor::platform::ui::internal
