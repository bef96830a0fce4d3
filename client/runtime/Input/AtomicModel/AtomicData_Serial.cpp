/*
 * Writes and reads a model data record as a fixed tuple of field descriptors, so Serialize and
 * Load share one field order and one set of failure sites. The error is the one field bound from
 * outside the object. Serialize binds a local copy in which a cancellation becomes null, while
 * Load binds the new object's own error and clears a cancellation after reading it.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Serialization/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWriteModelKeySite{0x5d823d232871c1ca};
constexpr ZorWriteSite kWriteSourceIdentitySite{0x24b89fcf88faa7c5};
constexpr ZorWriteSite kWriteNameSite{0xf07a48437ec37f03};
constexpr ZorWriteSite kWriteSolutionsSite{0xc1fbd5342e822747};
constexpr ZorWriteSite kWriteStoredSolutionsSite{0x8ab139ed7b415393};
constexpr ZorWriteSite kWriteCursorSite{0x4a8fab729720ce00};
constexpr ZorWriteSite kWriteRunFlagSite{0x773458417d076a83};
constexpr ZorWriteSite kWriteErrorSite{0x779f2fb37c3201e0};
constexpr ZorWriteSite kWriteEndSite{0x6c1af18fae9ba69c};
constexpr ZorReadSite kReadModelKeySite{0x7c8bdc00e3c61183};
constexpr ZorKindSite kBadModelKeySite{0x131232f279409740};
constexpr ZorNullSite kNoModelKeySite{0xa0bb9ab7e232da3d};
constexpr ZorReadSite kReadSourceIdentitySite{0xe43d6308218687fb};
constexpr ZorKindSite kBadSourceIdentitySite{0x763634098a065d95};
constexpr ZorNullSite kNoSourceIdentitySite{0xd71ed430838e1251};
constexpr ZorReadSite kReadNameSite{0x3a887e17374b8971};
constexpr ZorKindSite kBadNameSite{0xd1aa231485fdb2aa};
constexpr ZorNullSite kNoNameSite{0x5bb51c5275eaf135};
constexpr ZorReadSite kReadSolutionsSite{0x7e5d6c2812d544f7};
constexpr uint64_t kBadSolutionsSite = 0xcfb4d29c3382938c;
constexpr ZorReadSite kReadStoredSolutionsSite{0x570849ad7aa09204};
constexpr ZorKindSite kBadStoredSolutionsSite{0x5922685c53fb4e39};
constexpr ZorReadSite kReadCursorSite{0x686ed74e764a48da};
constexpr ZorReadSite kReadErrorSite{0xdeccc90f5b1fffc9};
constexpr ZorKindSite kBadErrorSite{0x479307f8be08df64};
constexpr ZorReadSite kReadEndSite{0x37fe07e6a2ffb3f5};

// A stopped run is no failure of the model: its results keep no error.
bool IsCancellation(IZorRc* error)
{
    // Only the cancelled error id matches, and a null error never does; any other error is kept.
    return error && error->GetErrorId() == ZorErrCancelled;
}

} // namespace

// The error is bound apart: a stopped run's is written as none.
auto CQmrtAtomicData::StoredFields(CZorPtr<IZorRc>& error) noexcept
{
    // Null and another kind of solutions share one site; the elements are not
    // checked. A failed read of the run flag is passed on as it is.
    return std::tuple{
        ZorObjectField{modelKey_, kWriteModelKeySite, kReadModelKeySite,
                       ZorRequired{kBadModelKeySite, kNoModelKeySite}},
        ZorObjectField{sourceIdentity_, kWriteSourceIdentitySite, kReadSourceIdentitySite,
                       ZorRequired{kBadSourceIdentitySite, kNoSourceIdentitySite}},
        ZorObjectField{name_, kWriteNameSite, kReadNameSite, ZorRequired{kBadNameSite, kNoNameSite}},
        ZorObjectField{solutions_, kWriteSolutionsSite, kReadSolutionsSite, ZorRequired::OneSite(kBadSolutionsSite)},
        ZorObjectField{storedSolutions_, kWriteStoredSolutionsSite, kReadStoredSolutionsSite, kBadStoredSolutionsSite},
        ZorValueField{cursor_, kWriteCursorSite, kReadCursorSite},
        ZorValueField{runFlag_, kWriteRunFlagSite, ZorPassedOn{}},
        ZorObjectField{error, kWriteErrorSite, kReadErrorSite, kBadErrorSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtAtomicData::Serialize(IZorDataStreamO& out)
{
    // The object's own error is left as it is; only the value that is written drops a
    // cancellation.
    CZorPtr<IZorRc> error = IsCancellation(error_.Get()) ? nullptr : error_;
    return ZorWriteFields(out, StoredFields(error));
}

CZorPtr<IZorRc> CQmrtAtomicData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtAtomicData>();
    // The new object's own error is bound, so the error that is read lands directly in it. A read
    // failure is returned before the cancellation check runs.
    if (auto rc = ZorLoadFields(in, registry, data->StoredFields(data->error_), data, out))
        return rc;
    // Clearing on read as well means a cancellation stored in a record never comes back as the
    // model's error.
    if (IsCancellation(data->error_.Get()))
        data->error_.Reset();
    return nullptr;
}
