/*
 * Maps a member name to the vector member it selects by exact comparison of its UTF-16 view;
 * GetMember of both vector classes dispatches on the result.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/AcVectorMembers.h"

#include "core/common/Values/String.h"

#include <string_view>

ZorAcVectorMember ZorAcVectorMemberOf(IZorString* name) noexcept
{
    if (!name)
        return ZorAcVectorMember::kNone;
    const std::u16string_view text = XZorString::View(name);
    if (text == u"Dimension")
        return ZorAcVectorMember::kDimension;
    if (text == u"Coordinate")
        return ZorAcVectorMember::kCoordinate;
    return ZorAcVectorMember::kNone;
}
