#include "client/runtime/Input/Config/TradingConfig.h"

#include "client/runtime/Input/Config/RealOrder.h"
#include "client/runtime/Input/RecordFields.h"
#include "client/runtime/Input/RecordOrder.h"
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"

#include <bit>
#include <cstdint>

namespace {

// Where a failure to write each field is reported.
constexpr uint64_t kWriteMaxCostSite = 0x3a553f17943eed7d;
constexpr uint64_t kWriteTransactionCostSite = 0x7de29c1956d9a15f;
constexpr uint64_t kWriteEndSite = 0x517c2df694842bb3;

} // namespace

int64_t CQmrtTradingConfig::Compare(IZorClassId* other)
{
    return QmrtCompareRecords(*this, other, [this](CQmrtTradingConfig& that) -> int64_t {
        if (const int64_t order = QmrtCompareReals(maxCost_, that.maxCost_))
            return order;
        return ZorComparable::Compare(transactionCost_.Get(), that.transactionCost_.Get());
    });
}

uint64_t CQmrtTradingConfig::Hash()
{
    // Wraps around.
    uint64_t hash = kClassId + std::bit_cast<uint64_t>(maxCost_);
    if (transactionCost_)
        hash += ZorComparable::Hash(transactionCost_.Get());
    return hash;
}

CZorPtr<IZorRc> CQmrtTradingConfig::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteReal(maxCost_))
        return ZorRcStack(kWriteMaxCostSite, rc);
    if (auto rc = out.WriteObject(transactionCost_.Get()))
        return ZorRcStack(kWriteTransactionCostSite, rc);
    return QmrtWriteRecordEnd(out, kWriteEndSite);
}
