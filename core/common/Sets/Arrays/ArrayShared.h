// The behaviour the three array classes share: order, hash, stored body, and
// the slot moves of Move and Swap. Internal to the array units.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

namespace ZorArrayShared {

// Class ids first, then element by element, then the longer array after.
int64_t Compare(IZorArray* self, uint64_t classId, IZorClassId* other) noexcept;
// class id + count, folded with each element's hash by 19, 17, 13, 7 in turn.
uint64_t Hash(IZorArray* self, uint64_t classId) noexcept;

// Count, then each element as an object; failures wrapped with the given sites.
[[nodiscard]] CZorPtr<IZorRc> Serialize(IZorArray* self, IZorDataStreamO& out, uint64_t countSite,
                                        uint64_t elementSite);
// Reads the count and refuses one the stream cannot hold (each element takes at
// least the 8 bytes of its class id) before anything is allocated for it.
[[nodiscard]] CZorPtr<IZorRc> ReadCount(IZorDataStreamI& in, uint64_t countSite, uint64_t& count);
// Reads count objects into slots 0 .. count - 1 of target.
[[nodiscard]] CZorPtr<IZorRc> ReadElements(IZorDataStreamI& in, IZorIntegerMap* registry, IZorArrayM& target,
                                           uint64_t count, uint64_t elementSite);

// The slot at `from` ends at `to`, those between shift toward `from`; both
// indexes already checked. No reference changes hands.
void MoveSlots(IZorBase** slots, uint64_t from, uint64_t to) noexcept;

} // namespace ZorArrayShared
