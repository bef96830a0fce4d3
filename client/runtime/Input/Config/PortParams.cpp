#include "client/runtime/Input/Config/PortParams.h"

#include "client/runtime/Input/Config/RealOrder.h"
#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CRC/Crc.h"

#include <bit>
#include <cstdint>

namespace {

// Where a failure to write or read each field is reported.
constexpr uint64_t kWriteExposureSite = 0x815921d3547026bf;
constexpr uint64_t kWriteMaxMarginSite = 0xc66d159d20334fa1;
constexpr uint64_t kWriteMaxShortSite = 0xc18271ee119b5130;
constexpr uint64_t kWriteMaxBorrowSite = 0x5180a7171316439c;
constexpr uint64_t kWriteEndSite = 0x9c3e83c5706004eb;
constexpr uint64_t kReadExposureSite = 0x5cf56571626aba66;
constexpr uint64_t kReadMaxMarginSite = 0xa706a2937155691b;
constexpr uint64_t kReadMaxShortSite = 0xdb056401d850f1e3;
constexpr uint64_t kReadMaxBorrowSite = 0x2bf7ef7e25c053f2;
constexpr uint64_t kReadEndSite = 0x4e5f106dd44e3717;

} // namespace

void CQmrtPortParams::GetChecksum(CZorPtr<IZorBlockInteger>& out)
{
    XZorCrc::State state = XZorCrc::NewState();
    for (const double value : {maxBorrow_, maxMargin_, exposure_, maxShort_})
        XZorCrc::Add(state, &value, sizeof value);
    XZorCrc::Result(state, out);
}

int64_t CQmrtPortParams::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = static_cast<CQmrtPortParams&>(*CZorObject::FromClassId(other));
    if (const int64_t order = QmrtCompareReals(exposure_, that.exposure_))
        return order;
    if (const int64_t order = QmrtCompareReals(maxMargin_, that.maxMargin_))
        return order;
    if (const int64_t order = QmrtCompareReals(maxShort_, that.maxShort_))
        return order;
    return QmrtCompareReals(maxBorrow_, that.maxBorrow_);
}

uint64_t CQmrtPortParams::Hash()
{
    // Wraps around.
    return kClassId + std::bit_cast<uint64_t>(exposure_) + std::bit_cast<uint64_t>(maxMargin_) +
           std::bit_cast<uint64_t>(maxShort_) + std::bit_cast<uint64_t>(maxBorrow_);
}

CZorPtr<IZorRc> CQmrtPortParams::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteReal(exposure_))
        return ZorRcStack(kWriteExposureSite, rc);
    if (auto rc = out.WriteReal(maxMargin_))
        return ZorRcStack(kWriteMaxMarginSite, rc);
    if (auto rc = out.WriteReal(maxShort_))
        return ZorRcStack(kWriteMaxShortSite, rc);
    if (auto rc = out.WriteReal(maxBorrow_))
        return ZorRcStack(kWriteMaxBorrowSite, rc);
    return QmrtWriteRecordEnd(out, kWriteEndSite);
}

CZorPtr<IZorRc> CQmrtPortParams::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto params = ZorNew<CQmrtPortParams>();
    if (auto rc = in.ReadReal(params->exposure_))
        return ZorRcStack(kReadExposureSite, rc);
    if (auto rc = in.ReadReal(params->maxMargin_))
        return ZorRcStack(kReadMaxMarginSite, rc);
    if (auto rc = in.ReadReal(params->maxShort_))
        return ZorRcStack(kReadMaxShortSite, rc);
    if (auto rc = in.ReadReal(params->maxBorrow_))
        return ZorRcStack(kReadMaxBorrowSite, rc);
    if (auto rc = QmrtReadRecordEnd(in, registry, kReadEndSite))
        return rc;
    out.Assign(static_cast<IZorDataStreamable*>(params.Get()));
    return nullptr;
}
