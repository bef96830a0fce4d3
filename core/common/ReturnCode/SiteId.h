// Site ids name the code location that detected or passed on a failure. Where
// no fixed id exists, ZOR_SITE makes one at compile time from a literal naming
// the file and the place, so no two locations share one.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

consteval uint64_t ZorSiteId(std::string_view place)
{
    uint64_t hash = 0xcbf29ce484222325;  // 64-bit FNV-1a
    for (const char c : place) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3;
    }
    return hash;
}

#define ZOR_SITE(place) (std::integral_constant<uint64_t, ZorSiteId(place)>::value)
