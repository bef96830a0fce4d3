#include "client/runtime/Input/Project.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Serialization/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWriteIdentitySite{0xa8721d8f5dd4a725};
constexpr ZorWriteSite kWriteNameSite{0x89388a7dbe117df2};
constexpr ZorWriteSite kWriteCyclesSite{0xeb76850f1a985830};
constexpr ZorWriteSite kWriteCycleCountSite{0x159119d9e5601934};
constexpr ZorWriteSite kWriteRunFlagSite{0x893b67561954ab03};
constexpr ZorWriteSite kWriteEndSite{0xf3559493f72ce49e};
constexpr ZorReadSite kReadIdentitySite{0x94be23cc7a792c5e};
constexpr ZorKindSite kBadIdentitySite{0x4268c0ce4be2d8a2};
constexpr ZorNullSite kNoIdentitySite{0xdc17665e8f8ca77};
constexpr ZorReadSite kReadNameSite{0xb7af83fdf7b0371b};
constexpr ZorKindSite kBadNameSite{0x8fbc487f80fb9bfc};
constexpr ZorNullSite kNoNameSite{0x3253ccb93d0bc0ac};
constexpr ZorReadSite kReadCyclesSite{0x5bab8ecbd547463f};
constexpr ZorKindSite kBadCyclesSite{0x734a286690923bcd};
constexpr ZorReadSite kReadCycleCountSite{0x74e71cc8bedc9899};
using ProjectCountSite = ZorRefusingSite<struct ProjectCountRole>;
constexpr ProjectCountSite kCycleCountDisagreesSite{CQmrtProjectData::kCycleCountDisagreesSite};
constexpr ZorReadSite kReadRunFlagSite{0x55130063c715767a};
constexpr ZorReadSite kReadEndSite{0x35c93d6457e635d9};

// The cycle count, read after the cycles array and refused when an array
// was stored that holds another number of entries.
struct ProjectCycleCountField {
    uint64_t& count;
    const CZorPtr<IZorArray>& cycles;

    [[nodiscard]] CZorPtr<IZorRc> Write(IZorDataStreamO& out) const
    {
        return kWriteCycleCountSite.Wrap(ZorWriteValue(out, count));
    }
    [[nodiscard]] CZorPtr<IZorRc> Read(IZorDataStreamI& in, IZorIntegerMap*) const
    {
        if (auto rc = kReadCycleCountSite.Wrap(ZorReadValue(in, count)))
            return rc;
        if (cycles && cycles->GetCount() != count) {
            ZOR_TRACE();
            return kCycleCountDisagreesSite.Failure();
        }
        return nullptr;
    }
};

} // namespace

// Written without the lock: a stored object is one the run no longer fills.
auto CQmrtProjectData::StoredFields() noexcept
{
    return std::tuple{
        ZorObjectField{identity_, kWriteIdentitySite, kReadIdentitySite,
                       ZorRequired{kBadIdentitySite, kNoIdentitySite}},
        ZorObjectField{name_, kWriteNameSite, kReadNameSite, ZorRequired{kBadNameSite, kNoNameSite}},
        ZorObjectField{cycles_, kWriteCyclesSite, kReadCyclesSite, kBadCyclesSite},
        ProjectCycleCountField{cycleCount_, cycles_},
        ZorValueField{runFlag_, kWriteRunFlagSite, kReadRunFlagSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

// Written without the lock: a stored object is one the run no longer fills.
CZorPtr<IZorRc> CQmrtProjectData::Serialize(IZorDataStreamO& out)
{
    if (!identity_ || !name_)
        ZOR_TRACE();
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtProjectData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtProjectData>();
    return ZorLoadFields(in, registry, data->StoredFields(), data, out);
}
