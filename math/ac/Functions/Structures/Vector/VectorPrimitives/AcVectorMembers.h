// The class members that both kinds of vector answer, told apart by name.
#pragma once

struct IZorString;

enum class ZorAcVectorMember { kNone, kDimension, kCoordinate };

// "Dimension" or "Coordinate", matched exactly (UTF-16 units, so case and
// length count); anything else, null included, is kNone.
ZorAcVectorMember ZorAcVectorMemberOf(IZorString* name) noexcept;
