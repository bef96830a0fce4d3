#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"

#include "client/runtime/Input/StoredFields.h"

#include <cstdint>
#include <tuple>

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

auto CQmrtAtomicSolution::StoredFields() noexcept
{
    return std::tuple{
        QmrtObjectField{points_, kWritePointsSite, kReadPointsSite, kBadPointsSite, kNoPointsSite},
        QmrtObjectField{searchState_, kWriteSearchStateSite, kReadSearchStateSite, kBadSearchStateSite},
        QmrtValueField{completed_, kWriteCompletedSite, kReadCompletedSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtAtomicSolution::Serialize(IZorDataStreamO& out)
{
    return QmrtWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtAtomicSolution::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    // The empty map of a new solution must not stand in for a stored null.
    solution->points_.Reset();
    return QmrtLoadFields(in, registry, solution->StoredFields(),
                          static_cast<IZorDataStreamable*>(solution.Get()), out);
}
