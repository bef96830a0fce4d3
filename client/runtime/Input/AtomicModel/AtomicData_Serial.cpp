#include "client/runtime/Input/AtomicModel/AtomicData.h"

#include "client/runtime/Input/StoredFields.h"
#include "core/common/ReturnCode/ErrorIds.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWriteModelKeySite = 0x5d823d232871c1ca;
constexpr uint64_t kWriteSourceIdentitySite = 0x24b89fcf88faa7c5;
constexpr uint64_t kWriteNameSite = 0xf07a48437ec37f03;
constexpr uint64_t kWriteSolutionsSite = 0xc1fbd5342e822747;
constexpr uint64_t kWriteStoredSolutionsSite = 0x8ab139ed7b415393;
constexpr uint64_t kWriteCursorSite = 0x4a8fab729720ce00;
constexpr uint64_t kWriteRunFlagSite = 0x773458417d076a83;
constexpr uint64_t kWriteErrorSite = 0x779f2fb37c3201e0;
constexpr uint64_t kWriteEndSite = 0x6c1af18fae9ba69c;
constexpr uint64_t kReadModelKeySite = 0x7c8bdc00e3c61183;
constexpr uint64_t kBadModelKeySite = 0x131232f279409740;
constexpr uint64_t kNoModelKeySite = 0xa0bb9ab7e232da3d;
constexpr uint64_t kReadSourceIdentitySite = 0xe43d6308218687fb;
constexpr uint64_t kBadSourceIdentitySite = 0x763634098a065d95;
constexpr uint64_t kNoSourceIdentitySite = 0xd71ed430838e1251;
constexpr uint64_t kReadNameSite = 0x3a887e17374b8971;
constexpr uint64_t kBadNameSite = 0xd1aa231485fdb2aa;
constexpr uint64_t kNoNameSite = 0x5bb51c5275eaf135;
constexpr uint64_t kReadSolutionsSite = 0x7e5d6c2812d544f7;
constexpr uint64_t kBadSolutionsSite = 0xcfb4d29c3382938c;
constexpr uint64_t kReadStoredSolutionsSite = 0x570849ad7aa09204;
constexpr uint64_t kBadStoredSolutionsSite = 0x5922685c53fb4e39;
constexpr uint64_t kReadCursorSite = 0x686ed74e764a48da;
constexpr uint64_t kReadErrorSite = 0xdeccc90f5b1fffc9;
constexpr uint64_t kBadErrorSite = 0x479307f8be08df64;
constexpr uint64_t kReadEndSite = 0x37fe07e6a2ffb3f5;

// A stopped run is no failure of the model: its results keep no error.
bool IsCancellation(IZorRc* error)
{
    return error && error->GetErrorId() == ZorErrCancelled;
}

} // namespace

// The error is bound apart: a stopped run's is written as none.
auto CQmrtAtomicData::StoredFields(CZorPtr<IZorRc>& error) noexcept
{
    // Null and another kind of solutions share one site; the elements are not
    // checked. A failed read of the run flag is passed on as it is.
    return std::tuple{
        QmrtObjectField{modelKey_, kWriteModelKeySite, kReadModelKeySite, kBadModelKeySite, kNoModelKeySite},
        QmrtObjectField{sourceIdentity_, kWriteSourceIdentitySite, kReadSourceIdentitySite, kBadSourceIdentitySite,
                        kNoSourceIdentitySite},
        QmrtObjectField{name_, kWriteNameSite, kReadNameSite, kBadNameSite, kNoNameSite},
        QmrtObjectField{solutions_, kWriteSolutionsSite, kReadSolutionsSite, kBadSolutionsSite, kBadSolutionsSite},
        QmrtObjectField{storedSolutions_, kWriteStoredSolutionsSite, kReadStoredSolutionsSite,
                        kBadStoredSolutionsSite},
        QmrtValueField{cursor_, kWriteCursorSite, kReadCursorSite},
        QmrtValueField{runFlag_, kWriteRunFlagSite, std::nullopt},
        QmrtObjectField{error, kWriteErrorSite, kReadErrorSite, kBadErrorSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtAtomicData::Serialize(IZorDataStreamO& out)
{
    CZorPtr<IZorRc> error = IsCancellation(error_.Get()) ? nullptr : error_;
    return QmrtWriteFields(out, StoredFields(error));
}

CZorPtr<IZorRc> CQmrtAtomicData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtAtomicData>();
    if (auto rc = QmrtLoadFields(in, registry, data->StoredFields(data->error_),
                                 static_cast<IZorDataStreamable*>(data.Get()), out))
        return rc;
    if (IsCancellation(data->error_.Get()))
        data->error_.Reset();
    return nullptr;
}
