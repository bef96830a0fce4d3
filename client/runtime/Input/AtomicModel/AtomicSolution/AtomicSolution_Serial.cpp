#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "client/runtime/Input/RecordFields.h"
#include "core/common/ReturnCode/ReturnCode.h"

#include <cstdint>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWritePointsSite = 0x6b5c968e1ff4e752;
constexpr uint64_t kWriteSearchStateSite = 0xa49ca1e6ad5cc213;
constexpr uint64_t kWriteCompletedSite = 0x59c399130bc36778;
constexpr uint64_t kWriteEndSite = 0xaba2f23cc493925f;
constexpr uint64_t kReadPointsSite = 0x525b270daa46fb5d;
constexpr uint64_t kBadPointsSite = 0x85430dac9bf6b036;
constexpr uint64_t kNoPointsSite = 0xdb269dce33d609bc;
constexpr uint64_t kReadSearchStateSite = 0x4b884646f5407e37;
constexpr uint64_t kBadSearchStateSite = 0x3e28cb0c5ef85c20;
constexpr uint64_t kReadCompletedSite = 0x401653866b6df948;
constexpr uint64_t kReadEndSite = 0x99842790cdf78a63;

} // namespace

CZorPtr<IZorRc> CQmrtAtomicSolution::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(points_.Get()))
        return ZorRcStack(kWritePointsSite, rc);
    if (auto rc = out.WriteObject(searchState_.Get()))
        return ZorRcStack(kWriteSearchStateSite, rc);
    if (auto rc = out.WriteBool(completed_))
        return ZorRcStack(kWriteCompletedSite, rc);
    return QmrtWriteRecordEnd(out, kWriteEndSite);
}

CZorPtr<IZorRc> CQmrtAtomicSolution::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    // The empty map of a new solution must not stand in for a stored null.
    solution->points_.Reset();
    if (auto rc = QmrtReadRequiredObject(in, registry, kReadPointsSite, kBadPointsSite, kNoPointsSite,
                                         solution->points_))
        return rc;
    if (auto rc =
            QmrtReadOptionalObject(in, registry, kReadSearchStateSite, kBadSearchStateSite, solution->searchState_))
        return rc;
    if (auto rc = in.ReadBool(solution->completed_))
        return ZorRcStack(kReadCompletedSite, rc);
    if (auto rc = QmrtReadRecordEnd(in, registry, kReadEndSite))
        return rc;
    out.Assign(static_cast<IZorDataStreamable*>(solution.Get()));
    return nullptr;
}
