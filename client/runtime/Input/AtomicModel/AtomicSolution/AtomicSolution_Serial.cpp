/*
 * Stores a solution as its points map, its search state, its completed flag and a record end,
 * through one field tuple shared by Serialize and Load. The points map is required, with separate
 * report sites for a map of another kind and for none; the search state has only a kind site.
 */
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Serialization/StoredFields.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWritePointsSite{0x6b5c968e1ff4e752};
constexpr ZorWriteSite kWriteSearchStateSite{0xa49ca1e6ad5cc213};
constexpr ZorWriteSite kWriteCompletedSite{0x59c399130bc36778};
constexpr ZorWriteSite kWriteEndSite{0xaba2f23cc493925f};
constexpr ZorReadSite kReadPointsSite{0x525b270daa46fb5d};
constexpr ZorKindSite kBadPointsSite{0x85430dac9bf6b036};
constexpr ZorNullSite kNoPointsSite{0xdb269dce33d609bc};
constexpr ZorReadSite kReadSearchStateSite{0x4b884646f5407e37};
constexpr ZorKindSite kBadSearchStateSite{0x3e28cb0c5ef85c20};
constexpr ZorReadSite kReadCompletedSite{0x401653866b6df948};
constexpr ZorReadSite kReadEndSite{0x99842790cdf78a63};

} // namespace

auto CQmrtAtomicSolution::StoredFields() noexcept
{
    // Changing this order changes the record layout that Load expects to read.
    return std::tuple{
        ZorObjectField{points_, kWritePointsSite, kReadPointsSite, ZorRequired{kBadPointsSite, kNoPointsSite}},
        ZorObjectField{searchState_, kWriteSearchStateSite, kReadSearchStateSite, kBadSearchStateSite},
        ZorValueField{completed_, kWriteCompletedSite, kReadCompletedSite},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtAtomicSolution::Serialize(IZorDataStreamO& out)
{
    // Writes in the order of StoredFields and returns the report from ZorWriteFields.
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtAtomicSolution::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    // The empty map of a new solution must not stand in for a stored null.
    solution->points_.Reset();
    return ZorLoadFields(in, registry, solution->StoredFields(), solution, out);
}
