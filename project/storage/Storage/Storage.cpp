/*
 * Keeps a storage's live keys in an integer map by id and the ids of detached keys in a set, so
 * that new ids collide with neither. NewKey tries the counter on its first attempt and otherwise
 * draws random ids; id 0, the root id and the detached-marker id are reserved. DetachKey moves a
 * key's id from the map into the detached set. ReattachKey puts a key back in the map, and
 * ForgetDetachedId frees an id from the set. Clear, also run by the destructor, empties both after
 * cutting each live key loose from its object.
 */
#include "project/storage/Storage/Storage.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Random/RandomSource.h"
#include "project/storage/Key/Key.h"

#include <string_view>
#include <vector>

namespace {

// Failures of NewKey.
constexpr uint64_t kTooManyKeysSite = 0x9350e739d86d4d3;
constexpr uint64_t kNoFreeIdSite = 0xcb854fe51a8bac21;
// Failures of DetachKey.
constexpr uint64_t kDetachNotAKeySite = 0xdb07d4e6834500c4;
constexpr uint64_t kDetachRootSite = 0xa1ed43950a652643;
constexpr uint64_t kDetachMarkerSite = 0x54cbb7718ac7b111;

// After 1000 failed attempts one trace is written; past a million attempts NewKey gives up.
constexpr uint64_t kTraceAfterAttempts = 1000;
constexpr uint64_t kMaxAttempts = 1000000;

bool IsReservedId(uint64_t id) noexcept
{
    // Id 0 and the two special ids are never given to new keys.
    return id == 0 || id == ZorStnRootKeyId || id == ZorStnDetachedKeyId;
}

bool IsBlank(char16_t c) noexcept
{
    // Blanks are space and tab through carriage return, as the C locale's isspace counts them.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// A signed decimal number read the way the key's text was once read back:
// leading blanks, an optional sign, digits; the value wraps modulo 2^64
// rather than saturating, so the unsigned text of an id of 2^63 or above
// gives that id's bit pattern again.
bool ReadWrappedDecimal(std::u16string_view text, uint64_t& value) noexcept
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const size_t digits = at;
    uint64_t number = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // Multiplication wraps silently; e.g. "18446744073709551615" comes back as all ones, and
        // "-1" gives that same id.
        number = number * 10 + static_cast<uint64_t>(text[at] - u'0');
        ++at;
    }
    // At least one digit is required; text after the digits is ignored, so "12abc" reads as 12.
    if (at == digits)
        return false;
    value = negative ? 0 - number : number;
    return true;
}

} // namespace

CZorStnStorage::CZorStnStorage(CZorPtr<IZorRandomGenerator> generator) : generator_(std::move(generator))
{
    // A new storage starts with only the root key and a fresh identity block of random integers.
    XZorIntegerMapV::Builder map;
    XZorIntegerMapV::New(map);
    XZorIntegerMapV::Freeze(map, keys_);
    const auto root = ZorNew<CZorStnKey>(ZorStnRootKeyId);
    keys_->Set(ZorStnRootKeyId, static_cast<IZorStnKey*>(root.Get()));

    XZorBlockInteger::Builder identity;
    XZorBlockInteger::New(identity, kIdentityCount);
    for (uint64_t i = 0; i < kIdentityCount; ++i)
        identity->Set(i, static_cast<int64_t>(generator_->Next64()));
    XZorBlockInteger::Freeze(identity, identity_);
}

// Restores a storage from a saved map, counter and identity block; the map is taken as it is, and
// no root is added.
CZorStnStorage::CZorStnStorage(CZorPtr<IZorIntegerMapV> keys, uint64_t nextKeyId, CZorPtr<IZorBlockInteger> identity,
                               CZorPtr<IZorRandomGenerator> generator)
    : keys_(std::move(keys)), generator_(std::move(generator)), identity_(std::move(identity)), nextKeyId_(nextKeyId)
{
}

CZorStnStorage::~CZorStnStorage()
{
    Clear();
}

// An id counts as taken while its key is live or while it is remembered as detached, so a detached
// key keeps its id for reattaching.
bool CZorStnStorage::IsTaken(uint64_t id)
{
    bool live = false;
    CZorPtr<IZorBase> ignored;
    keys_->Get(ignored, id, &live);
    return live || detached_.contains(id);
}

CZorPtr<IZorRc> CZorStnStorage::GetRootKey(CZorPtr<IZorStnKey>& out)
{
    FindKey(out, ZorStnRootKeyId);
    if (out)
        return nullptr;
    // A root missing from the map is traced and recreated, so the caller gets a root either way.
    ZOR_TRACE();
    const auto root = ZorNew<CZorStnKey>(ZorStnRootKeyId);
    keys_->Set(ZorStnRootKeyId, static_cast<IZorStnKey*>(root.Get()));
    out = root;
    return nullptr;
}

CZorPtr<IZorRc> CZorStnStorage::NewKey(CZorPtr<IZorStnKey>& out)
{
    out.Reset();
    if (keys_->GetCount() > kCounterLimit)
        return ZorRcNew(kTooManyKeysSite, ZorStnErrNoFreeKey);
    for (uint64_t attempt = 0;; ++attempt) {
        uint64_t candidate = 0;
        // Only the first attempt may use the counter; each later one draws a random id.
        if (attempt == 0 && nextKeyId_ < kCounterLimit)
            candidate = nextKeyId_++;
        else
            candidate = generator_->Next64();
        // Reserved ids are skipped without counting toward the give-up limit.
        if (IsReservedId(candidate))
            continue;
        if (IsTaken(candidate)) {
            // Counter ids are never handed out twice, so a collision while
            // the counter still runs means ids were stored inconsistently.
            if (nextKeyId_ < kCounterLimit)
                ZOR_TRACE();
            if (attempt == kTraceAfterAttempts)
                ZOR_TRACE();
            if (attempt > kMaxAttempts)
                return ZorRcNew(kNoFreeIdSite, ZorStnErrNoFreeKey);
            continue;
        }
        const auto key = ZorNew<CZorStnKey>(candidate);
        keys_->Set(candidate, static_cast<IZorStnKey*>(key.Get()));
        out = key;
        return nullptr;
    }
}

CZorPtr<IZorRc> CZorStnStorage::DetachKey(IZorBase* key)
{
    if (!key) {
        ZOR_TRACE();
        return nullptr;
    }
    // Held here: the live map may hold the only other reference.
    const auto held = CZorPtr<IZorStxKey>::Query(key);
    if (!held) {
        ZOR_TRACE();
        return ZorRcNew(kDetachNotAKeySite, ZorErrInvalidCall);
    }
    const uint64_t id = held->GetId();
    if (id == ZorStnRootKeyId) {
        ZOR_TRACE();
        return ZorRcNew(kDetachRootSite, ZorErrInvalidCall);
    }
    if (id == ZorStnDetachedKeyId) {
        ZOR_TRACE();
        return ZorRcNew(kDetachMarkerSite, ZorErrInvalidCall);
    }
    // The id leaves the live map, is recorded as detached, and only then does the key learn which
    // storage it left, so that it can free its id here later.
    keys_->Remove(id);
    MarkIdDetached(id);
    held->SetDetachedFrom(this);
    return nullptr;
}

void CZorStnStorage::Clear()
{
    // Emptying keys releases objects, and with them detached keys that free
    // their ids here; the live keys are taken out of the map first so that
    // nothing walks a map that is changing.
    std::vector<CZorPtr<IZorStnKey>> live;
    live.reserve(keys_->GetCount());
    // Live keys are gathered through a cursor, and the cursor is dropped before any object is cut
    // loose.
    CZorPtr<IZorIntegerMapCursor> cursor;
    keys_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        live.push_back(CZorPtr<IZorStnKey>::Query(value));
    }
    cursor.Reset();
    for (const CZorPtr<IZorStnKey>& key : live) {
        // Storing in a key only swaps a reference; it never fails.
        if (key)
            (void)key->SetObject(nullptr);
    }
    keys_->Clear();
    detached_.clear();
    // Once cleared, a detached id that is no longer known is expected and not traced.
    cleared_ = true;
}

uint64_t CZorStnStorage::GetKeyCount()
{
    return keys_->GetCount();
}

void CZorStnStorage::FindKeyByText(CZorPtr<IZorStnKey>& out, const char16_t* text)
{
    out.Reset();
    uint64_t id = 0;
    if (text && ReadWrappedDecimal(text, id))
        FindKey(out, id);
}

void CZorStnStorage::FindKey(CZorPtr<IZorStnKey>& out, uint64_t id)
{
    CZorPtr<IZorBase> value;
    keys_->Get(value, id, nullptr);
    out = CZorPtr<IZorStnKey>::Query(value);
}

void CZorStnStorage::ForgetDetachedId(uint64_t id)
{
    // Forgetting an id that was never detached is traced, except after Clear.
    if (detached_.erase(id) == 0 && !cleared_)
        ZOR_TRACE();
}

void CZorStnStorage::ReattachKey(IZorStnKey* key)
{
    if (!key) {
        ZOR_TRACE();
        return;
    }
    const uint64_t id = key->GetId();
    if (id == ZorStnDetachedKeyId) {
        ZOR_TRACE();
        return;
    }
    // The key goes back into the map under its own id, and that id is dropped from the detached
    // set.
    keys_->Set(id, key);
    ForgetDetachedId(id);
}

void CZorStnStorage::MarkIdDetached(uint64_t id)
{
    if (id == ZorStnDetachedKeyId) {
        ZOR_TRACE();
        return;
    }
    // Detaching the same id a second time is traced but changes nothing.
    if (!detached_.insert(id).second)
        ZOR_TRACE();
}

void ZorStnNewEntropyGenerator(CZorPtr<IZorRandomGenerator>& out)
{
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    source.GetGenerator(out);
}

void ZorStnCreateStorage(CZorPtr<IZorStnStorage>& out)
{
    CZorPtr<IZorRandomGenerator> generator;
    ZorStnNewEntropyGenerator(generator);
    // The storage gets its own entropy-seeded generator for identity values and random key ids.
    out = ZorNew<CZorStnStorage>(std::move(generator));
}
