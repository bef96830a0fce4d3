/*
 * Gives port parameters a checksum, an order, a hash and a stored form over their four reals.
 * Comparison, hashing and storage all walk the kRealFields table, so they share one order:
 * exposure, margin, short, borrow. The checksum instead feeds the CRC the in-memory bytes of the
 * four doubles, in an order of its own.
 */
#include "client/runtime/Input/Config/PortParams.h"

#include "client/runtime/Input/RecordFields.h"
#include "client/runtime/Input/RecordOrder.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Values/CRC/Crc.h"

#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write or read each field is reported.
constexpr ZorWriteSite kWriteExposureSite{0x815921d3547026bf};
constexpr ZorWriteSite kWriteMaxMarginSite{0xc66d159d20334fa1};
constexpr ZorWriteSite kWriteMaxShortSite{0xc18271ee119b5130};
constexpr ZorWriteSite kWriteMaxBorrowSite{0x5180a7171316439c};
constexpr ZorWriteSite kWriteEndSite{0x9c3e83c5706004eb};
constexpr ZorReadSite kReadExposureSite{0x5cf56571626aba66};
constexpr ZorReadSite kReadMaxMarginSite{0xa706a2937155691b};
constexpr ZorReadSite kReadMaxShortSite{0xdb056401d850f1e3};
constexpr ZorReadSite kReadMaxBorrowSite{0x2bf7ef7e25c053f2};
constexpr ZorReadSite kReadEndSite{0x4e5f106dd44e3717};

// The stored order, which is also the order of comparison.
constexpr QmrtRealField<QmrtPortLimits> kRealFields[] = {
    {&QmrtPortLimits::exposure, kWriteExposureSite, kReadExposureSite},
    {&QmrtPortLimits::maxMargin, kWriteMaxMarginSite, kReadMaxMarginSite},
    {&QmrtPortLimits::maxShort, kWriteMaxShortSite, kReadMaxShortSite},
    {&QmrtPortLimits::maxBorrow, kWriteMaxBorrowSite, kReadMaxBorrowSite},
};

} // namespace

void CQmrtPortParams::GetChecksum(CZorPtr<IZorBlockInteger>& out)
{
    XZorCrc::State state = XZorCrc::NewState();
    // The order here is borrow, margin, exposure, short, apart from the table, and each double
    // goes in as its sizeof bytes, so the checksum follows the exact bits of each value.
    for (const double value : {limits_.maxBorrow, limits_.maxMargin, limits_.exposure, limits_.maxShort})
        XZorCrc::Add(state, &value, sizeof value);
    XZorCrc::Result(state, out);
}

int64_t CQmrtPortParams::Compare(IZorClassId* other)
{
    return QmrtCompareRecords(*this, other, [this](CQmrtPortParams& that) -> int64_t {
        return QmrtCompareReals<QmrtPortLimits>(limits_, that.limits_, kRealFields);
    });
}

uint64_t CQmrtPortParams::Hash()
{
    // Wraps around.
    return kClassId + QmrtHashReals<QmrtPortLimits>(limits_, kRealFields);
}

auto CQmrtPortParams::StoredFields() noexcept
{
    // The four reals go out in table order, then the record end.
    return std::tuple{
        QmrtRealsField<QmrtPortLimits>{limits_, kRealFields},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

CZorPtr<IZorRc> CQmrtPortParams::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmrtPortParams::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto params = ZorNew<CQmrtPortParams>();
    // The defaults of a new strategy are overwritten as the stream's four reals are read into
    // limits_.
    return ZorLoadFields(in, registry, params->StoredFields(), params, out);
}
