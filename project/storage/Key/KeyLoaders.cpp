/*
 * Reads a stored key id from the stream and hands back the key that id stands for, looked up in
 * id-to-key maps. The store loader asks only its one map. The clip loader asks the pasted map
 * first and falls back to the live map only when pasting into the same store. An id that no map
 * gives leaves out null without an error; only a failed read returns one.
 */
#include "project/storage/Key/KeyLoaders.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "project/storage/Key/Key.h"

namespace {

constexpr uint64_t kReadIdSite = 0x94c6fad3e8410231;

[[nodiscard]] CZorPtr<IZorRc> ReadId(IZorDataStreamI& in, uint64_t& id)
{
    if (auto rc = in.ReadUInteger(id))
        return ZorRcStack(kReadIdSite, rc);
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> CZorStnKeyClassLoader::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    // Cleared first, so every early return leaves no stale key in out.
    out.Reset();
    uint64_t id = 0;
    if (auto rc = ReadId(in, id))
        return rc;
    if (keys_)
        keys_->Get(out, id, nullptr);
    return nullptr;
}

uint64_t CZorStnKeyClassLoader::GetLoadedClassId()
{
    return CZorStnKey::kClassId;
}

CZorPtr<IZorRc> CZorStnClipKeyClassLoader::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    out.Reset();
    uint64_t id = 0;
    if (auto rc = ReadId(in, id))
        return rc;
    bool pasted = false;
    if (pasted_)
        pasted_->Get(out, id, &pasted);
    // The pasted map wins whenever its Get sets the flag.
    if (!pasted && sameStorage_ && live_)
        live_->Get(out, id, nullptr);
    return nullptr;
}

uint64_t CZorStnClipKeyClassLoader::GetLoadedClassId()
{
    return CZorStnKey::kClassId;
}
