// The sites a stored field reports its failures at, one type per role, so
// that a field's write site cannot stand where its read site belongs (or a
// null site where a kind site does) without the compiler saying so. Each
// is made explicitly from its id; nothing converts to one by itself.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"

#include <cstdint>

// A site that wraps a failure passed on from the stream; Role only tells
// the roles apart. Wrap passes success (null) on as it is.
template <class Role>
class ZorWrappingSite {
public:
    explicit constexpr ZorWrappingSite(uint64_t id) noexcept : id_(id) {}
    constexpr uint64_t Id() const noexcept { return id_; }
    [[nodiscard]] CZorPtr<IZorRc> Wrap(const CZorPtr<IZorRc>& rc) const
    {
        return rc ? ZorRcStack(id_, rc) : nullptr;
    }

private:
    uint64_t id_;
};

// A site where a stored value the field refuses fails first-hand: bad data
// unless the record stored another error id.
template <class Role>
class ZorRefusingSite {
public:
    explicit constexpr ZorRefusingSite(uint64_t id, uint64_t errorId = ZorErrBadData) noexcept
        : id_(id), errorId_(errorId)
    {
    }
    [[nodiscard]] CZorPtr<IZorRc> Failure() const { return ZorRcNew(id_, errorId_); }

private:
    uint64_t id_;
    uint64_t errorId_;
};

// Wraps a failed write of the field.
using ZorWriteSite = ZorWrappingSite<struct ZorWriteRole>;
// Wraps a failed read of the field.
using ZorReadSite = ZorWrappingSite<struct ZorReadRole>;
// A stored value of another kind than the field's.
using ZorKindSite = ZorRefusingSite<struct ZorKindRole>;
// A stored null where the field needs an object.
using ZorNullSite = ZorRefusingSite<struct ZorNullRole>;

// In place of a read site: a failed read is passed on as the stream gave
// it, as records stored before their reads were wrapped keep doing.
struct ZorPassedOn {
    [[nodiscard]] CZorPtr<IZorRc> Wrap(const CZorPtr<IZorRc>& rc) const { return rc; }
};

// In place of a read site and a check: a field that is written and never
// read back. A read of such a field does not compile.
struct ZorNotRead {};
