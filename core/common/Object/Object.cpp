#include "core/common/Object/Object.h"

#include "core/common/Object/Tracer.h"
#include "platform/System/CacheLine.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// The live-object count is one process-wide figure, but worker threads
// create and drop objects by the million: a single counter would be one cache
// line every processor fights over. Each thread changes one of these padded
// shards instead (still with locked operations, as an object may die on
// another thread than the one that made it), and the count is their sum.
constexpr size_t kLiveObjectShards = 64;

struct alignas(zor::platform::kCacheLineBytes) LiveObjectShard {
    std::atomic<int64_t> count{0};
};

std::array<LiveObjectShard, kLiveObjectShards> gLiveObjects;
std::atomic<size_t> gNextShard{0};

std::atomic<int64_t>& ThisThreadsShard() noexcept
{
    thread_local const size_t shard = gNextShard.fetch_add(1, std::memory_order_relaxed) % kLiveObjectShards;
    return gLiveObjects[shard].count;
}

// Nothing in the program has a way back from exhausted memory, so it stops at
// once rather than writing through a failed allocation.
[[noreturn]] void OutOfMemory()
{
    std::set_new_handler(nullptr);  // a failing trace below must not come back here
    try {
        ZorTracer::Print(u"*** out of memory ***");
    } catch (...) {
    }
    std::abort();
}

const bool gNewHandlerInstalled = (std::set_new_handler(OutOfMemory), true);

// Set while Release asks a dying object for its class id. The answer only
// becomes the dead mark, and most classes that are never stored have no id of
// their own, so there the default answers without the trace that a direct
// question (a class without an id about to be stored or compared) deserves.
thread_local bool tMarkingDeath = false;

} // namespace

int64_t ZorLiveObjectCount()
{
    int64_t live = 0;
    for (const LiveObjectShard& shard : gLiveObjects)
        live += shard.count.load(std::memory_order_relaxed);
    return live;
}

CZorObject::CZorObject() noexcept
{
    ThisThreadsShard().fetch_add(1, std::memory_order_relaxed);
}

CZorObject::~CZorObject()
{
    ThisThreadsShard().fetch_sub(1, std::memory_order_relaxed);
}

void* CZorObject::QueryInterface(uint64_t iid)
{
    if (iid == IZorBase::kIid || iid == IZorClassId::kIid || iid == IZorComparable::kIid)
        return static_cast<IZorComparable*>(this);
    return nullptr;
}

void CZorObject::AddRef()
{
    count_.fetch_add(1, std::memory_order_relaxed);
}

int64_t CZorObject::Release()
{
    const int64_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count != 0)
        return count;
    // The dead mark keeps references taken and dropped during destruction
    // from reaching zero a second time.
    const bool outer = std::exchange(tMarkingDeath, true);
    const uint64_t classId = GetClassId();
    tMarkingDeath = outer;
    const uint64_t mark = (classId & ~uint64_t{0xff}) | 0x80;
    count_.store(static_cast<int64_t>(mark), std::memory_order_relaxed);
    Delete();
    return 0;
}

uint64_t CZorObject::GetClassId()
{
    if (!tMarkingDeath)
        ZOR_TRACE();
    return kClassId;
}

int64_t CZorObject::Compare(IZorClassId* other)
{
    ZOR_TRACE();
    if (other) {
        other->AddRef();
        IZorClassId* id = static_cast<IZorClassId*>(other->QueryInterface(IZorClassId::kIid));
        if (!id) {
            other->Release();
            other = nullptr;
        } else {
            const uint64_t mine = GetClassId();
            const uint64_t theirs = id->GetClassId();
            other->Release();
            if (mine != theirs)
                return static_cast<int64_t>(mine - theirs);
            other = id;
        }
    }
    // One class without an order of its own: objects sort by address, after null.
    const auto self = reinterpret_cast<intptr_t>(this);
    const auto that = reinterpret_cast<intptr_t>(other);
    return static_cast<int64_t>(self - that) / 8;
}

uint64_t CZorObject::Hash()
{
    ZOR_TRACE();
    return reinterpret_cast<uintptr_t>(this);
}
