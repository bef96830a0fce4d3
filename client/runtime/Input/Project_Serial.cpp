#include "client/runtime/Input/Project.h"

#include "client/runtime/Input/StoredFields.h"
#include "core/common/Object/Tracer.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWriteIdentitySite = 0xa8721d8f5dd4a725;
constexpr uint64_t kWriteNameSite = 0x89388a7dbe117df2;
constexpr uint64_t kWriteCyclesSite = 0xeb76850f1a985830;
constexpr uint64_t kWriteCycleCountSite = 0x159119d9e5601934;
constexpr uint64_t kWriteRunFlagSite = 0x893b67561954ab03;
constexpr uint64_t kWriteEndSite = 0xf3559493f72ce49e;
constexpr uint64_t kReadIdentitySite = 0x94be23cc7a792c5e;
constexpr uint64_t kBadIdentitySite = 0x4268c0ce4be2d8a2;
constexpr uint64_t kNoIdentitySite = 0xdc17665e8f8ca77;
constexpr uint64_t kReadNameSite = 0xb7af83fdf7b0371b;
constexpr uint64_t kBadNameSite = 0x8fbc487f80fb9bfc;
constexpr uint64_t kNoNameSite = 0x3253ccb93d0bc0ac;
constexpr uint64_t kReadCyclesSite = 0x5bab8ecbd547463f;
constexpr uint64_t kBadCyclesSite = 0x734a286690923bcd;
constexpr uint64_t kReadCycleCountSite = 0x74e71cc8bedc9899;
constexpr uint64_t kReadRunFlagSite = 0x55130063c715767a;
constexpr uint64_t kReadEndSite = 0x35c93d6457e635d9;

} // namespace

// Written without the lock: a stored object is one the run no longer fills.
auto CQmrtProjectData::StoredFields() noexcept
{
    return std::tuple{
        QmrtObjectField{identity_, kWriteIdentitySite, kReadIdentitySite, kBadIdentitySite, kNoIdentitySite},
        QmrtObjectField{name_, kWriteNameSite, kReadNameSite, kBadNameSite, kNoNameSite},
        QmrtObjectField{cycles_, kWriteCyclesSite, kReadCyclesSite, kBadCyclesSite},
        QmrtValueField{cycleCount_, kWriteCycleCountSite, kReadCycleCountSite},
        QmrtValueField{runFlag_, kWriteRunFlagSite, kReadRunFlagSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

// Written without the lock: a stored object is one the run no longer fills.
CZorPtr<IZorRc> CQmrtProjectData::Serialize(IZorDataStreamO& out)
{
    if (!identity_ || !name_)
        ZOR_TRACE();
    return QmrtWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtProjectData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtProjectData>();
    return QmrtLoadFields(in, registry, data->StoredFields(),
                          static_cast<IZorDataStreamable*>(data.Get()), out);
}
